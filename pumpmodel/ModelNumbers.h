#pragma once
// Number helpers of the pump model: its two roundings, decimal rounding as a
// fixed-point text shows a value, and a division that never yields a value
// that is not a number.

#include <cstdint>

// Nearest integer with halves to even (-0.5 .. 0.5 give 0); 0 for a value
// that is not a number, the Integer bounds beyond them.
int32_t RoundHalfEven(double X);

// X rounded to Digits decimals exactly as its fixed-point text with that many
// decimals reads back (Digits limited to 0..18); 0 when X is not finite.
double RoundToDecimals(double X, int32_t Digits);

// X as a 32-bit float: limited to the float range, 0 for a value that is not a number.
float ToSingle(double X);

// Numerator / Denominator, or Fallback when the denominator is 0 or the
// quotient is not finite.
double GuardedRatio(double Numerator, double Denominator, double Fallback = 0.0);
