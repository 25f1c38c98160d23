/*
 * Turns doubles into integers, decimal values, floats and ratios, catching values that are not
 * numbers, infinities and out-of-range results so that they do not spread through the model's
 * arithmetic.
 */
#include "ModelNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

int32_t RoundHalfEven(double X)
{
    if (std::isnan(X))
        return 0;
    const double r = std::nearbyint(X); // the default rounding mode: halves to even
    // An out-of-range double must not reach the cast below, whose result would be undefined. In
    // range, 2.5 gives 2 and 3.5 gives 4.
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

double RoundToDecimals(double X, int32_t Digits)
{
    if (!std::isfinite(X))
        return 0.0;
    if (Digits < 0)
        Digits = 0;
    if (Digits > 18)
        Digits = 18;
    // Locale-independent text, so the user's separators play no part.
    char text[400];
    // The longest finite value needs 309 digits, a sign, the point and 18 decimals, 329 characters
    // in all, so it fits the 400.
    const auto written = std::to_chars(text, text + sizeof text, X, std::chars_format::fixed, Digits);
    if (written.ec != std::errc())
        return X;
    double value = 0.0;
    const auto read = std::from_chars(text, written.ptr, value);
    if (read.ec != std::errc())
        return X;
    return value == 0.0 ? 0.0 : value; // no negative zero
}

float ToSingle(double X)
{
    if (std::isnan(X))
        return 0.0f;
    constexpr double top = std::numeric_limits<float>::max();
    return static_cast<float>(X > top ? top : (X < -top ? -top : X));
}

double GuardedRatio(double Numerator, double Denominator, double Fallback)
{
    if (Denominator == 0.0)
        return Fallback;
    const double q = Numerator / Denominator;
    return std::isfinite(q) ? q : Fallback;
}
