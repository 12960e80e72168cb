#pragma once
// Decibels of a linear magnitude, as the meters compute them.
#include <cmath>

namespace ovf {

// 20·log10(x) as ln(x) times 20 / ln 10 (a 32-bit float); 0 gives -inf.
inline float linearToDb(float x) { return std::log(x) * 8.685889f; }

}  // namespace ovf
