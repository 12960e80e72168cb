/*
 * Loads three caller settings into the SSE and x87 control registers in turn, checks the fixed
 * state inside the guard's scope and the caller's state after it, then puts back the values it
 * started with.
 */
#include <gtest/gtest.h>

#include "framework/core/fpguard.h"

namespace {

TEST(FPControlGuard, SetsAndRestoresBothControlWords) {
    const uint32_t savedM = fw::FPControlGuard::readMXCSR();
    const uint16_t savedX = fw::FPControlGuard::readX87();
    struct {
        uint32_t mxcsr;
        uint16_t x87;
    } callers[] = {{0x1F80, 0x37F}, {0x3F80, 0x27F}, {0x9FC0, 0x07F}};
    for (auto c : callers) {
        fw::FPControlGuard::writeMXCSR(c.mxcsr);
        fw::FPControlGuard::writeX87(c.x87);
        {
            fw::FPControlGuard g;
            EXPECT_EQ(fw::FPControlGuard::readMXCSR() & 0xFFC0, 0x9FC0u);
            EXPECT_EQ(fw::FPControlGuard::readMXCSR() & 0x3F, 0x9FFFu & 0x3F);  // sticky flags included
            EXPECT_EQ(fw::FPControlGuard::readX87(), 0x37F);
        }
        // The mask drops the six sticky exception flags, leaving denormal, rounding and
        // exception-mask bits.
        EXPECT_EQ(fw::FPControlGuard::readMXCSR() & 0xFFC0, c.mxcsr & 0xFFC0);
        EXPECT_EQ(fw::FPControlGuard::readX87(), c.x87);
    }
    fw::FPControlGuard::writeMXCSR(savedM);
    fw::FPControlGuard::writeX87(savedX);
}

}  // namespace
