#pragma once
// The values of a parameter made by a test.

#include "model/DriveRecords.h"

#include <cstdint>

// One value as the parameter's committed, previous and default value, with
// its range and how it is shown.
inline void SetParameterValues(PRM_Rec& P, int32_t Value, int32_t Min, int32_t Max, double Multiplier, int32_t Digits,
                               int32_t DisplayType)
{
    P.Actual_Value.SetValue(Value);
    P.Previous_Value.SetValue(Value);
    P.default_value.SetValue(Value);
    P.Min.SetValue(Min);
    P.Max.SetValue(Max);
    P.Unit_Multiplier.SetValue(Multiplier);
    P.Display_Digits.SetValue(Digits);
    P.Display_Type.SetValue(DisplayType);
}
