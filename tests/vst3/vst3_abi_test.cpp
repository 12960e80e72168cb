// The compile-time checks of our VST3 declarations (vst3_abi_check.h), for
// this platform; the test case only reports that they compiled. The same
// checks compiled for Windows are the test VST3ABIMatchesOnWindows.
#include <gtest/gtest.h>

#include "tests/vst3/vst3_abi_check.h"

TEST(VST3ABI, DeclarationsMatchTheIndependentCHeaders) { SUCCEED() << "checked at compile time"; }
