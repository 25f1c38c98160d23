#pragma once
// The one way a parameter value is changed: index, limit, selection and
// dependency checks, the special roles, and the write-through to a drive data
// library. Results: 0 accepted, 1 below minimum, 2 above maximum, 3 not one of
// the selections, 4 invalid index, -1 refused.

#include "DriveRecords.h"

#include <QVariant>
#include <cstdint>

// Describe the last call of SetParameterValue.
extern bool Last_Set_Value_Unchanged;
extern int32_t Last_Set_Value;
// Set when the access-level parameter changed; the monitor panel refills its
// signal lists on its next showing and clears it.
extern bool Monitor_Lists_Changed;

int32_t SetParameterValue(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex, int32_t NewValue,
                          bool ShowDialog, bool ShowProgress, bool CheckMax, bool RefreshDll);
// Value is a display value: divided by the unit multiplier (unless that is 0)
// and rounded half away from zero.
int32_t SetParameterDisplayValue(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex, double Value,
                                 bool ShowDialog, bool ShowProgress, bool CheckMax, bool RefreshDll);
// Checks a value and stages it in Temp_Value without applying it.
int32_t SetParameterTempValue(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex, int32_t NewValue);

// Whether a value as a drive holds it (a register's bit pattern) may be the
// parameter's working value: within its limits and, for a parameter with a
// list of settings the user cannot type into, one of them. A value read from
// a drive passes this before it is taken, and is shown as outside when not.
enum class TValueFit { Fits, BelowMinimum, AboveMaximum, NotInList };
struct TFittedValue {
    TValueFit Fit = TValueFit::Fits;
    int32_t Value = 0; // the number the bit pattern stands for (sign-extended for a signed parameter)
};
TFittedValue FitParameterValue(const PRM_Rec& P, int32_t NewValue);
// Sets the value of the entry chosen in a selection list: ChosenIndex its
// position (-1 none), ChosenValue the selection's value it holds.
int32_t SetParameterFromSelection(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                  int32_t ChosenIndex, const QVariant& ChosenValue, bool ShowDialog, bool CheckCount);
// Sets the value of entry Entry (from 1; 0 none) of the drive's user-constant list.
int32_t SetParameterFromUserConstant(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                     int32_t Entry, bool ShowDialog, bool ShowProgress);
