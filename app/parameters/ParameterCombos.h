#pragma once
// A parameter's selection and user-constant lists in combo boxes: filled from
// the entries the model lists, and the value of the entry chosen set through
// the set-value path.

#include "model/DisplayFormatting.h"
#include "model/DriveRecords.h"

#include <cstdint>

class QComboBox;

// Fills the combo with the parameter's selection list (each entry holding the
// selection's value); the position of the entry with the value shown.
int32_t FillParameterSelectionCombo(int32_t Drive_Record, const PRM_Rec& PRM, QComboBox* Combo,
                                    Parameter_Value_Type ValueType);
int32_t FillUserConstantCombo(int32_t Drive_Record, const PRM_Rec& PRM, QComboBox* Combo);

// The entry chosen in the parameter's Combo_field.
int32_t SetParameterFromSelectionCombo(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                       bool ShowDialog, bool CheckCount);
int32_t SetParameterFromUserConstantCombo(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                          bool ShowDialog, bool ShowProgress);
