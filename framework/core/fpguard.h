#pragma once
// Scoped floating-point environment for every host entry that creates,
// resets or runs an instance: MXCSR 0x9FFF (all exceptions masked,
// flush-to-zero, denormals-are-zero, round to nearest) and the x87 control
// word 0x37F. The caller's MXCSR is written back first, then its x87 word.
#include <cstdint>

namespace fw {

class FPControlGuard {
public:
    static constexpr uint32_t kMXCSR = 0x9FFF;
    static constexpr uint16_t kX87 = 0x37F;

    FPControlGuard() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        __asm__ volatile("stmxcsr %0" : "=m"(savedMXCSR_));
        __asm__ volatile("fnstcw %0" : "=m"(savedX87_));
        uint32_t m = kMXCSR;
        uint16_t x = kX87;
        __asm__ volatile("ldmxcsr %0" : : "m"(m));
        __asm__ volatile("fldcw %0" : : "m"(x));
#endif
    }
    ~FPControlGuard() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        __asm__ volatile("ldmxcsr %0" : : "m"(savedMXCSR_));
        __asm__ volatile("fldcw %0" : : "m"(savedX87_));
#endif
    }
    FPControlGuard(const FPControlGuard&) = delete;
    FPControlGuard& operator=(const FPControlGuard&) = delete;

    static uint32_t readMXCSR() noexcept {
        uint32_t m = 0;
#if defined(__x86_64__) || defined(__i386__)
        __asm__ volatile("stmxcsr %0" : "=m"(m));
#endif
        return m;
    }
    static uint16_t readX87() noexcept {
        uint16_t x = 0;
#if defined(__x86_64__) || defined(__i386__)
        __asm__ volatile("fnstcw %0" : "=m"(x));
#endif
        return x;
    }
    static void writeMXCSR(uint32_t m) noexcept {
#if defined(__x86_64__) || defined(__i386__)
        __asm__ volatile("ldmxcsr %0" : : "m"(m));
#endif
    }
    static void writeX87(uint16_t x) noexcept {
#if defined(__x86_64__) || defined(__i386__)
        __asm__ volatile("fldcw %0" : : "m"(x));
#endif
    }

private:
    uint32_t savedMXCSR_ = 0;
    uint16_t savedX87_ = 0;
};

}  // namespace fw
