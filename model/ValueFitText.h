#pragma once
// How a value that does not fit its parameter is named wherever a drive's
// value is shown or reported: after the value and its unit, why it does not
// fit ("6500.0 s — outside 0.0 … 6000.0", "9 — not in its list").

#include "DisplayFormatting.h"
#include "SetValue.h"

#include <QString>
#include <cstdint>

// Empty for a value that fits; Info is the value's formatted info (its limit texts).
QString ValueFitSuffix(const parameter_info& Info, TValueFit Fit);
// The value with its unit, and the suffix when it does not fit.
QString FittedValueText(int32_t Drive_Record, const PRM_Rec& P, const TFittedValue& Value);
