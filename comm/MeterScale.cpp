/*
 * Derives a meter's scale from a signal's range and decimals. MeterScaleFor picks format and
 * divisions from the bounds as given, then rounds the bounds and takes the font size and LED
 * sections from the rounded ones. The format string also serves as the store of the digit counts,
 * which the methods read back from it.
 */
#include "MeterScale.h"

#include "model/SharedHelpers.h"

#include <algorithm>
#include <cmath>

int32_t TMeterScale::IntegerDigits() const
{
    const qsizetype point = ValueFormat.indexOf(u'.');
    return static_cast<int32_t>(point < 0 ? ValueFormat.size() : point);
}

int32_t TMeterScale::Decimals() const
{
    const qsizetype point = ValueFormat.indexOf(u'.');
    return point < 0 ? 0 : static_cast<int32_t>(ValueFormat.size() - point - 1);
}

int32_t TMeterScale::LabelDecimals() const
{
    const double step = Divisions > 0 ? (Maximum - Minimum) / Divisions : 0.0;
    // Whole steps and empty ranges need no decimals. 0 to 4 over 8 divisions steps by 0.5 and gets
    // one; a step of 0.05 gets two.
    if (!(step > 0) || std::abs(step - std::round(step)) < 1e-9)
        return 0;
    return step >= 0.1 ? 1 : 2;
}

double RoundMeterMaximum(double Value, int32_t Step)
{
    const int32_t r = RoundHalfAway(Value);
    if (r % Step == 0)
        return Value;
    return static_cast<double>((r / Step) * Step + Step);
}

double RoundMeterMinimum(double Value, int32_t Step)
{
    const int32_t r = RoundHalfAway(Value);
    if (r % Step == 0)
        return Value;
    // Integer division would cut -1.5 to -1 and lift -15 to -10 instead of lowering it to -20.
    return std::floor(static_cast<double>(r) / Step) * Step;
}

TMeterScale MeterScaleFor(int32_t Meter, double Min, double Max, int32_t Digits)
{
    TMeterScale s;
    const double m = std::max(std::abs(Min), std::abs(Max));
    s.Divisions = 10;
    if (m < 1) {
        s.ValueFormat = QStringLiteral("0");
    } else if (m < 10) {
        s.ValueFormat = QStringLiteral("0");
        s.Divisions = 8;
    } else if (m < 100) {
        s.ValueFormat = QStringLiteral("00");
    } else if (m < 1000) {
        s.ValueFormat = QStringLiteral("000");
    } else if (m < 10000) {
        s.ValueFormat = QStringLiteral("0000");
    } else {
        s.ValueFormat = QStringLiteral("00000");
    }
    if (Digits > 0)
        s.ValueFormat += u'.' + QString(Digits, u'0');

    const double aMin = std::abs(Min), aMax = std::abs(Max);
    // The larger magnitude decides for both bounds: 0 to 1500 becomes 0 to 2000. Signals below 100
    // skip this step.
    if (aMax < 1000 && aMin < 1000 && (aMax >= 100 || aMin >= 100)) {
        Min = RoundMeterMinimum(Min, 10);
        Max = RoundMeterMaximum(Max, 10);
    } else if (aMax >= 1000 || aMin >= 1000) {
        Min = RoundMeterMinimum(Min, 1000);
        Max = RoundMeterMaximum(Max, 1000);
    }
    s.ValueFontSize = std::abs(Min) < 1000 && std::abs(Max) < 1000 ? 11 : 9;

    const auto whole = [Meter](double x) {
        return Meter == 1 ? static_cast<double>(RoundHalfAway(x)) : std::nearbyint(x);
    };
    s.Minimum = whole(Min);
    s.Maximum = whole(Max);
    s.LedSection1 = s.Maximum / 2.0;
    s.LedSection2 = s.Maximum * 0.75;
    return s;
}

TMeterScale NoSignalMeterScale()
{
    return TMeterScale{};
}
