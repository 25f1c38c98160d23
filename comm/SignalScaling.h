#pragma once
// Custom scales of the monitor panel's meters (and of oscilloscope signals,
// kept for a window that may use them): a minimum, a maximum and a switch per
// entry. The minimum and maximum live in the settings (key below, section
// "SCALE"); the switches are never stored, so every start begins with custom
// scaling off. The Signal Scaling dialog edits the entry Scale_Signal_Index
// of the store Scale_Mode names.

#include "platform/OneBased.h"

#include <QChar>
#include <QString>
#include <cstdint>

class TCustomRegistry;

constexpr int32_t kScaleEntries = 6;
constexpr double kScaleLimit = 20000.0;

extern OneBased<double, kScaleEntries> Monitor_Scale_Max;
extern OneBased<double, kScaleEntries> Monitor_Scale_Min;
extern OneBased<bool, kScaleEntries> Monitor_Scale_Active;
extern OneBased<double, kScaleEntries> Oscilloscope_Scale_Max;
extern OneBased<double, kScaleEntries> Oscilloscope_Scale_Min;
extern OneBased<bool, kScaleEntries> Oscilloscope_Scale_Active;
constexpr uint16_t kScaleModeMonitor = 0;
constexpr uint16_t kScaleModeOscilloscope = 1;
extern uint16_t Scale_Mode;
extern int32_t Scale_Signal_Index;

inline const QString kMonitorScaleKeyPath = QStringLiteral("SOFTWARE\\KORVANE\\TVMAXSIM\\MONITOR");
inline const QString kMonitorScaleSection = QStringLiteral("SCALE");

// Sets the store to its start values, then reads the stored minima and
// maxima; a stored text that is not a number keeps the start value.
void LoadSignalScaling(TCustomRegistry& Registry);

// The dialog's caption and comment for an entry of a mode.
QString SignalScalingCaption(uint16_t Mode, int32_t Index);
QString SignalScalingComment(uint16_t Mode);

// Keys the scale fields take: digits, "-", the decimal and thousand separators, Backspace and Enter.
bool IsScaleFieldKey(QChar Key);
// A field's text as a number: the thousand separator dropped, the decimal
// separator read as "."; Fallback when the text is no number.
double ReadScaleText(const QString& Text, double Fallback);
// A value as the fields show it: no decimals.
QString ScaleText(double Value);
// A value limited to -20000 ... 20000.
double LimitScaleValue(double Value);

struct TScaleRange {
    double Min = 0.0;
    double Max = 100.0;
};
// What Accept makes of two values: in order, and never equal.
TScaleRange AcceptedScaleRange(double Min, double Max);

// Accept: stores the range and the switch into entry Index of the mode's
// store and writes the two field texts to the settings.
void StoreSignalScaling(TCustomRegistry& Registry, uint16_t Mode, int32_t Index, const TScaleRange& Range, bool Active);
