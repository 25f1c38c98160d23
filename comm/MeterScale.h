#pragma once
// The scale a meter of the monitor panel takes for a signal: its range
// rounded to whole tens or thousands, the number of divisions, the value
// format and the sections of its LED bar.

#include <QString>
#include <cstdint>

struct TMeterScale {
    double Minimum = 0.0; // whole numbers
    double Maximum = 100.0;
    int32_t Divisions = 10;
    QString ValueFormat = QStringLiteral("000.00"); // digits before and after the point
    int32_t ValueFontSize = 11;                     // points, smaller for wide numbers
    double LedSection1 = 50.0;                      // the LED bar's first and second section ends
    double LedSection2 = 75.0;

    int32_t IntegerDigits() const;
    int32_t Decimals() const;
    // Decimals the scale's labels need to tell the divisions apart (0 to 2).
    int32_t LabelDecimals() const;
};

// The scale of meter 1..4 for a signal of Min ... Max shown with Digits decimals.
// Meter 1 rounds halves of its bounds away from zero, meters 2 to 4 to even.
TMeterScale MeterScaleFor(int32_t Meter, double Min, double Max, int32_t Digits);
// The scale of a meter without a signal: 0 ... 100, "000.00", 10 divisions.
TMeterScale NoSignalMeterScale();

// The bounds rounded to whole Step (10 or 1000) where they are not so
// already: the maximum up (155 gives 160), the minimum down (-15 gives -20),
// so that the scale holds the whole signal.
double RoundMeterMaximum(double Value, int32_t Step);
double RoundMeterMinimum(double Value, int32_t Step);
