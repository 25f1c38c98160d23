#pragma once
// The parameters the modified-parameter views can list, and whether a drive
// holds any whose working value differs from its default.

#include "DriveRecords.h"

#include <cstdint>
#include <functional>

// Not display-only, not kept out of the modified views, and visible at some
// level of the drive's access level.
bool TakesPartInModifiedViews(const Drive_Prm_Array& Drive, int32_t Index);

// Whether a parameter counts as modified: it takes part in the modified views
// and its working value differs from its default. The overview's red values,
// the modified views and the reports' marks all follow this one rule.
bool IsModifiedFromDefault(const Drive_Prm_Array& Drive, int32_t Index);

// Some parameter that takes part in the modified views holds another value
// than its default: one that restoring the defaults changes (the drive's
// control method, initialization mode and model stay). Values for which
// Expected (when given) answers true do not count.
bool HoldsModifiedParameters(const Drive_Prm_Array& Drive, const std::function<bool(int32_t Index)>& Expected = {});
