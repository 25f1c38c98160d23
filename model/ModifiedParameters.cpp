/*
 * Builds one rule in three steps: whether a parameter may be listed, whether its value differs
 * from the default, and whether the drive holds such a parameter outside the three exempt ones.
 */
#include "ModifiedParameters.h"

#include "ParameterLookup.h"
#include "ParameterVisibility.h"

#include <algorithm>

bool TakesPartInModifiedViews(const Drive_Prm_Array& Drive, int32_t Index)
{
    if (!IsParameterAssigned(Drive.Parameters, Index))
        return false;
    const PRM_Rec& p = *Drive.Parameters[Index];
    return p.Display_Flag.Value() != 2 && !p.NotDisplayedinModified && IsParameterVisible(Drive, Index, true, true);
}

bool IsModifiedFromDefault(const Drive_Prm_Array& Drive, int32_t Index)
{
    // The first test must stay in front: it also proves the slot is assigned before the pointer is
    // used.
    return TakesPartInModifiedViews(Drive, Index) &&
           Drive.Parameters[Index]->Actual_Value.Value() != Drive.Parameters[Index]->default_value.Value();
}

bool HoldsModifiedParameters(const Drive_Prm_Array& Drive, const std::function<bool(int32_t Index)>& Expected)
{
    const int32_t n = std::min(Drive.Number_of_Parameters, kMaxParameters);
    // Expected is asked only about parameters already found modified.
    for (int32_t i = 1; i <= n; ++i)
        if (i != Drive.control_method_motor1_address && i != Drive.init_mode_selection_address &&
            i != Drive.kva_selection_address && IsModifiedFromDefault(Drive, i) && !(Expected && Expected(i)))
            return true;
    return false;
}
