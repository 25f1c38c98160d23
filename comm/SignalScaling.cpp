/*
 * Keeps scale ranges for two sets of signals in arrays counted from 1, next to their text form in
 * the settings. Loading fills the arrays with start values and lets readable stored numbers
 * replace them; storing writes array and settings together. Between the two stand helpers that
 * filter keys, parse and format field text, limit a value and put a range in order.
 */
#include "SignalScaling.h"

#include "model/ProgramGlobals.h"
#include "model/SharedHelpers.h"
#include "model/uReg.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

OneBased<double, kScaleEntries> Monitor_Scale_Max;
OneBased<double, kScaleEntries> Monitor_Scale_Min;
OneBased<bool, kScaleEntries> Monitor_Scale_Active;
OneBased<double, kScaleEntries> Oscilloscope_Scale_Max;
OneBased<double, kScaleEntries> Oscilloscope_Scale_Min;
OneBased<bool, kScaleEntries> Oscilloscope_Scale_Active;
uint16_t Scale_Mode = kScaleModeMonitor;
int32_t Scale_Signal_Index = 1;

namespace
{

QString maxName(uint16_t mode, int32_t n)
{
    return (mode == kScaleModeOscilloscope ? QStringLiteral("OSCALE") : QStringLiteral("MSCALE")) + QString::number(n);
}

// The minimum's key is the maximum's key with an M added: monitor entry 3 uses MSCALE3 and
// MSCALE3M.
QString minName(uint16_t mode, int32_t n)
{
    return maxName(mode, n) + u'M';
}

void readStored(TCustomRegistry& r, const QString& name, const QString& fallback, double& entry)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(r.ReadString(kMonitorScaleSection, name, fallback).trimmed(), &ok);
    // The entry keeps what the caller put there when the text is no number, so it must be filled
    // beforehand. The finite test is needed because "inf" and "nan" also convert successfully.
    if (ok && std::isfinite(v))
        entry = v;
}

} // namespace

void LoadSignalScaling(TCustomRegistry& r)
{
    Monitor_Scale_Max.fill(100.0);
    Monitor_Scale_Min.fill(0.0);
    Monitor_Scale_Active.fill(false);
    Oscilloscope_Scale_Max.fill(100.0);
    Oscilloscope_Scale_Min.fill(100.0);
    Oscilloscope_Scale_Active.fill(false);
    for (int32_t n = 1; n <= kScaleEntries; ++n) {
        readStored(r, maxName(kScaleModeMonitor, n), QStringLiteral("100"), Monitor_Scale_Max[n]);
        readStored(r, minName(kScaleModeMonitor, n), QStringLiteral("0"), Monitor_Scale_Min[n]);
        readStored(r, maxName(kScaleModeOscilloscope, n), QStringLiteral("100"), Oscilloscope_Scale_Max[n]);
        readStored(r, minName(kScaleModeOscilloscope, n), QStringLiteral("0"), Oscilloscope_Scale_Min[n]);
    }
}

QString SignalScalingCaption(uint16_t Mode, int32_t Index)
{
    return (Mode == kScaleModeOscilloscope ? QStringLiteral("Oscilloscope Signal ")
                                           : QStringLiteral("Monitor Signal ")) +
           QString::number(Index) + QStringLiteral(" Scaling");
}

QString SignalScalingComment(uint16_t Mode)
{
    return Mode == kScaleModeOscilloscope ? QStringLiteral("Equals 100%") : QString();
}

bool IsScaleFieldKey(QChar Key)
{
    return Key == u'\b' || Key == u'\r' || Key == u'-' || (Key >= u'0' && Key <= u'9') || Key == Decimal_Separator ||
           Key == Thousand_Separator;
}

double ReadScaleText(const QString& Text, double Fallback)
{
    QString t = Text.trimmed();
    // Thousand separators must go before the decimal one becomes a point. With "." for thousands
    // and "," for decimals, "1.234,5" turns into "1234,5" and then "1234.5"; the other order would
    // delete the decimal point too. Equal separators are left to count as decimal.
    if (Thousand_Separator != Decimal_Separator)
        t.remove(Thousand_Separator);
    t.replace(Decimal_Separator, u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : Fallback;
}

QString ScaleText(double Value)
{
    return FloatToFixedText(0, Value);
}

double LimitScaleValue(double Value)
{
    return std::clamp(Value, -kScaleLimit, kScaleLimit);
}

TScaleRange AcceptedScaleRange(double Min, double Max)
{
    if (Min > Max)
        std::swap(Min, Max);
    // Equal ends are moved one apart without leaving the limit: 5 and 5 give 5 to 6, while 20000
    // and 20000 give 19999 to 20000.
    if (Min == Max) {
        if (Max < kScaleLimit)
            Max += 1.0;
        else if (Min > -kScaleLimit)
            Min -= 1.0;
    }
    return {Min, Max};
}

void StoreSignalScaling(TCustomRegistry& r, uint16_t Mode, int32_t Index, const TScaleRange& Range, bool Active)
{
    // An index outside 1 to kScaleEntries changes neither the arrays nor the settings.
    if (Index < 1 || Index > kScaleEntries)
        return;
    const bool osc = Mode == kScaleModeOscilloscope;
    (osc ? Oscilloscope_Scale_Min : Monitor_Scale_Min)[Index] = Range.Min;
    (osc ? Oscilloscope_Scale_Max : Monitor_Scale_Max)[Index] = Range.Max;
    (osc ? Oscilloscope_Scale_Active : Monitor_Scale_Active)[Index] = Active;
    r.WriteString(kMonitorScaleSection, maxName(Mode, Index), ScaleText(Range.Max));
    r.WriteString(kMonitorScaleSection, minName(Mode, Index), ScaleText(Range.Min));
}
