// The compile-time checks of our VST3 declarations, compiled for Windows
// (COM byte order, COM result codes) by the test VST3ABIMatchesOnWindows.
#include "tests/vst3/vst3_abi_check.h"
