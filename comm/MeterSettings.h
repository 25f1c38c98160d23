#pragma once
// How each of the monitor panel's four meters looks: its type, the colour of
// its LED display, its trender's line colour and time span. The Meter
// Selection dialog edits them for the meter in Meter_Selected; the panel
// keeps them in the settings, one section per meter ("SIGNAL1" ... "SIGNAL4"
// of the key below), together with the signal the meter shows.

#include "platform/OneBased.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class TCustomRegistry;

constexpr int32_t kMeterCount = 4;

// Meter types.
constexpr int32_t kMeterAngularGauge = 0;
constexpr int32_t kMeterSlidingScale = 1;
constexpr int32_t kMeterLedDisplay = 2;
constexpr int32_t kMeterTrender = 3;

extern int32_t Meter_Selected; // the meter 1..4 the selection dialog edits
extern OneBased<int32_t, kMeterCount> Meter_Type;
extern OneBased<int32_t, kMeterCount> Meter_Led_Color;    // 0 lime, 1 red, 2 blue, 3 yellow
extern OneBased<int32_t, kMeterCount> Meter_Signal_Color; // 0 black, 1 red, 2 blue, 3 yellow, 4 lime
extern OneBased<int32_t, kMeterCount> Meter_Time_Base;    // index into Meter_Time_Spans

constexpr int32_t kMeterTimeSpanCount = 27;
// The trender's time spans in days (seconds times 0.000011574), "1 sec" to "24 hrs".
extern const std::array<double, kMeterTimeSpanCount> Meter_Time_Spans;
const QStringList& MeterTimeSpanTexts();
// The span of an index in seconds; an index outside the table takes its nearest end.
double MeterTimeSpanSeconds(int32_t Index);

// The colours by their list index; an index without a colour of its own gives the first.
QColor MeterLedColor(int32_t Index);
QColor MeterSignalColor(int32_t Index);
const QStringList& MeterLedColorNames();    // "Lime", "Red", "Blue", "Yellow"
const QStringList& MeterSignalColorNames(); // "Black", "Red", "Blue", "Yellow", "Lime"

inline const QString kMonitorSettingsKeyPath = QStringLiteral("SOFTWARE\\KORVANE\\TVMAXSIM\\MONITOR\\SETTINGS");
QString MeterSettingsSection(int32_t Meter);

// Reads meter k's type, colours and span with their defaults; a value out of
// its range is limited and the limited value written back.
void LoadMeterSettings(TCustomRegistry& Registry, int32_t Meter);
// Writes meter k's type, colours and span.
void SaveMeterSettings(TCustomRegistry& Registry, int32_t Meter);
// Writes the type of every meter.
void SaveMeterTypes(TCustomRegistry& Registry);

// The signal list text a meter showed last ("No Signal Selected" when none is stored).
QString LoadMeterSignal(TCustomRegistry& Registry, int32_t Meter);
void SaveMeterSignal(TCustomRegistry& Registry, int32_t Meter, const QString& Text);
