#pragma once
// A caller with its own floating-point control values (round toward zero,
// no flush-to-zero; x87 at 53-bit precision), to show that an entry leaves
// them as they were. The destructor puts the usual values back.
#include <cstdint>

#include "framework/core/fpguard.h"

namespace testsupport {

class CallerFP {
public:
    static constexpr uint32_t kMXCSR = 0x7F80;
    static constexpr uint16_t kX87 = 0x027F;

    CallerFP() : savedMXCSR_(fw::FPControlGuard::readMXCSR()), savedX87_(fw::FPControlGuard::readX87()) {
        fw::FPControlGuard::writeMXCSR(kMXCSR);
        fw::FPControlGuard::writeX87(kX87);
    }
    ~CallerFP() {
        fw::FPControlGuard::writeMXCSR(savedMXCSR_);
        fw::FPControlGuard::writeX87(savedX87_);
    }
    CallerFP(const CallerFP&) = delete;
    // Reads the control values now, then sets the caller's own again for the next check.
    bool unchanged() {
        const bool same = fw::FPControlGuard::readMXCSR() == kMXCSR && fw::FPControlGuard::readX87() == kX87;
        fw::FPControlGuard::writeMXCSR(kMXCSR);
        fw::FPControlGuard::writeX87(kX87);
        return same;
    }

private:
    uint32_t savedMXCSR_;
    uint16_t savedX87_;
};

}  // namespace testsupport
