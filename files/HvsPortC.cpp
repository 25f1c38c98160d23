/*
 * Keeps random numbers repeatable for a given seed and turns unreadable number text into 0 instead
 * of an error.
 */
#include "HvsPortC.h"

#include <cmath>

int32_t THvsRandom::Next()
{
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int32_t>((state_ >> 16) % 32767u);
}

int64_t HvsDecimalValue(const QString& Text)
{
    bool ok = false;
    const double v = Text.trimmed().toDouble(&ok); // QString reads numbers in the C locale
    // Casting a double outside int64_t's range is undefined, so such values give 0.
    if (!ok || !std::isfinite(v) || v >= 9.2e18 || v <= -9.2e18)
        return 0;
    return static_cast<int64_t>(std::trunc(v));
}

int64_t HvsStrToInteger(const QString& Text, int Base)
{
    if (Base != 10 && Base != 16)
        return 0;
    bool ok = false;
    const qlonglong v = Text.trimmed().toLongLong(&ok, Base);
    return ok ? v : 0;
}
