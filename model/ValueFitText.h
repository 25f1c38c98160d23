#pragma once
// How a value that does not fit its parameter is named wherever a drive's
// value is shown or reported: after the value and its unit, why it does not
// fit ("6500.0 s — outside 0.0 … 6000.0", "9 — not in its list").

#include "DisplayFormatting.h"
#include "SetValue.h"

#include <QString>
#include <cstdint>
#include <vector>

// Empty for a value that fits; Info is the value's formatted info (its limit texts).
QString ValueFitSuffix(const parameter_info& Info, TValueFit Fit);
// The value with its unit, and the suffix when it does not fit.
QString FittedValueText(int32_t Drive_Record, const PRM_Rec& P, const TFittedValue& Value);

// A value offered from outside the project (a drive, a copy unit) that the
// project did not take, as it did not fit.
struct TOutsideValue {
    int32_t Index = 0; // the parameter's index in the drive record
    TFittedValue Value;
};
// One warning for such values, a line each: the parameter, the value offered
// and why it does not fit, and what the project holds instead; a long list is
// cut short. Source says where they came from ("the drive").
QString OutsideValuesText(int32_t Drive_Record, const QString& Source, const std::vector<TOutsideValue>& Outside);
