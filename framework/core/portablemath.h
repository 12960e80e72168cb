#pragma once
// The C maths functions that the processing and the parameter mappings
// need, written out in basic IEEE operations (+ - * / sqrt, no fused
// multiply-add): every C library and every compiler that neither contracts
// nor reorders floating-point arithmetic gives the same bits, so a Linux
// and a Windows build compute the same results. Accuracy against the C
// library (measured by tests/core/portablemath_test.cpp): exp, log, log10
// and pow within 1 ulp, sin and cos within 1 ulp for |x| up to 1e5, expf
// within 0.5 ulp plus the one rounding of a double to float.
namespace fw::math {

double exp(double x);
double log(double x);
double log10(double x);
// With the C99 special cases; y = 2 gives x * x and y = 0.5 gives sqrt(x)
// (both correctly rounded).
double pow(double x, double y);
// Arguments up to about 1.6e6 in magnitude are reduced exactly enough for
// the 1 ulp bound; beyond that the reduction loses accuracy.
double sin(double x);
double cos(double x);
// e^x in double precision, rounded once to float.
float expf(float x);

}  // namespace fw::math
