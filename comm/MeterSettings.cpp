/*
 * Holds the looks of the four meters in global arrays indexed from 1, and moves them to and from
 * the settings. Loading limits what it reads, so the arrays receive usable indexes; the lookup
 * functions then turn an index into a colour, a text or a span and tolerate indexes outside their
 * lists. The time span values and their texts are parallel tables, tied together by position
 * alone.
 */
#include "MeterSettings.h"

#include "model/MonitorSignalList.h"
#include "model/uReg.h"

#include <QHash>
#include <algorithm>

int32_t Meter_Selected = 1;
OneBased<int32_t, kMeterCount> Meter_Type;
OneBased<int32_t, kMeterCount> Meter_Led_Color;
OneBased<int32_t, kMeterCount> Meter_Signal_Color;
OneBased<int32_t, kMeterCount> Meter_Time_Base;

namespace
{

constexpr double kDayPerSecond = 0.000011574;

constexpr std::array<double, kMeterTimeSpanCount> timeSpans()
{
    // The order and count must match MeterTimeSpanTexts: index 5 is 10 seconds here and "10 sec"
    // there. Stored settings hold these indexes, so moving an entry changes the meaning of saved
    // values.
    constexpr std::array<double, kMeterTimeSpanCount> seconds = {
        1,   2,   3,    4,    5,    10,   20,   30,   40,    50,    60,    120,   180,  240,
        300, 600, 1200, 1800, 2400, 3000, 3600, 7200, 10800, 14400, 18000, 36000, 86400};
    std::array<double, kMeterTimeSpanCount> days{};
    for (std::size_t i = 0; i < seconds.size(); ++i)
        days[i] = seconds[i] * kDayPerSecond;
    return days;
}

const QString kSig = QStringLiteral("SIG");
const QString kType = QStringLiteral("MONITORTYPE");
const QString kLed = QStringLiteral("MONITORLEDC");
const QString kSpan = QStringLiteral("MONITORTB");
const QString kLine = QStringLiteral("MONITORSIGC");

// Reads a value of 0..High; one above High is read as Above, one below 0 as 0, and written back so.
int32_t readLimited(TCustomRegistry& r, const QString& section, const QString& name, int32_t fallback, int32_t high,
                    int32_t above)
{
    const int32_t v = r.ReadInteger(section, name, fallback);
    // Below 0 always gives 0, but the result above the range is the caller's choice: the highest
    // index for colours and spans, the angular gauge for types.
    const int32_t limited = v < 0 ? 0 : (v > high ? above : v);
    // A value already in range causes no write, so a plain load leaves the settings untouched.
    if (limited != v)
        r.WriteInteger(section, name, limited);
    return limited;
}

// The colour a list shows under a name; a list's index without a colour of its own gives its first.
QColor colourAt(const QStringList& names, int32_t index)
{
    static const QHash<QString, QColor> colours = {{QStringLiteral("Black"), QColor(0, 0, 0)},
                                                   {QStringLiteral("Red"), QColor(255, 0, 0)},
                                                   {QStringLiteral("Blue"), QColor(0, 0, 255)},
                                                   {QStringLiteral("Yellow"), QColor(255, 255, 0)},
                                                   {QStringLiteral("Lime"), QColor(0, 255, 0)}};
    // Two fallbacks work here: an index outside the list takes the first name, and a name missing
    // from the hash would give an invalid QColor. Each name added to a list therefore needs an
    // entry in the hash as well.
    return colours.value(names.value(index, names.first()));
}

} // namespace

const std::array<double, kMeterTimeSpanCount> Meter_Time_Spans = timeSpans();

const QStringList& MeterTimeSpanTexts()
{
    static const QStringList texts = {"1 sec",  "2 sec",  "3 sec",  "4 sec",  "5 sec",  "10 sec", "20 sec",
                                      "30 sec", "40 sec", "50 sec", "1 min",  "2 min",  "3 min",  "4 min",
                                      "5 min",  "10 min", "20 min", "30 min", "40 min", "50 min", "1 hr",
                                      "2 hrs",  "3 hrs",  "4 hrs",  "5 hrs",  "10 hrs", "24 hrs"};
    return texts;
}

double MeterTimeSpanSeconds(int32_t Index)
{
    const auto i = static_cast<std::size_t>(std::clamp(Index, 0, kMeterTimeSpanCount - 1));
    // Undoes the multiplication in timeSpans, so index 10 gives 60 seconds up to floating-point
    // rounding.
    return Meter_Time_Spans[i] / kDayPerSecond;
}

QColor MeterLedColor(int32_t Index)
{
    return colourAt(MeterLedColorNames(), Index);
}

QColor MeterSignalColor(int32_t Index)
{
    return colourAt(MeterSignalColorNames(), Index);
}

const QStringList& MeterLedColorNames()
{
    static const QStringList names = {"Lime", "Red", "Blue", "Yellow"};
    return names;
}

const QStringList& MeterSignalColorNames()
{
    static const QStringList names = {"Black", "Red", "Blue", "Yellow", "Lime"};
    return names;
}

QString MeterSettingsSection(int32_t Meter)
{
    return QStringLiteral("SIGNAL%1").arg(Meter);
}

void LoadMeterSettings(TCustomRegistry& r, int32_t k)
{
    const QString s = MeterSettingsSection(k);
    // An unknown type such as 7 becomes the angular gauge, not the nearest type, which would be
    // the trender.
    Meter_Type[k] = readLimited(r, s, kType, kMeterAngularGauge, kMeterTrender, kMeterAngularGauge);
    // Index 4 passes the limit although the LED list ends at 3; MeterLedColor shows it as lime,
    // the first colour.
    Meter_Led_Color[k] = readLimited(r, s, kLed, 0, 4, 4);
    // The default index 2 is "3 sec".
    Meter_Time_Base[k] = readLimited(r, s, kSpan, 2, kMeterTimeSpanCount - 1, kMeterTimeSpanCount - 1);
    Meter_Signal_Color[k] = readLimited(r, s, kLine, 0, 4, 4);
}

void SaveMeterSettings(TCustomRegistry& r, int32_t k)
{
    // The batch object lives until the function returns, so all the writes below happen while it
    // is held.
    const platform::SettingsBatch batch = r.WriteBatch();
    const QString s = MeterSettingsSection(k);
    r.WriteInteger(s, kType, Meter_Type[k]);
    r.WriteInteger(s, kLed, Meter_Led_Color[k]);
    r.WriteInteger(s, kLine, Meter_Signal_Color[k]);
    r.WriteInteger(s, kSpan, Meter_Time_Base[k]);
}

void SaveMeterTypes(TCustomRegistry& r)
{
    const platform::SettingsBatch batch = r.WriteBatch();
    for (int32_t k = 1; k <= kMeterCount; ++k)
        r.WriteInteger(MeterSettingsSection(k), kType, Meter_Type[k]);
}

QString LoadMeterSignal(TCustomRegistry& r, int32_t k)
{
    return r.ReadString(MeterSettingsSection(k), kSig, kNoSignalSelected);
}

void SaveMeterSignal(TCustomRegistry& r, int32_t k, const QString& Text)
{
    r.WriteString(MeterSettingsSection(k), kSig, Text);
}
