#pragma once
// The pump quick setup rows of a drive's current application: the rows of
// script table 14 whose set value is the application selection parameter's
// working value (group 0). In these rows lValue is the register address of a
// quick setup parameter.

#include "ScriptTables.h"

#include <cstdint>

inline constexpr int32_t kQuickSetupScriptTable = 14;

// No rows for a drive without an application selection parameter or without a script table source.
LPSCRIPTGETDBINFO QuickSetupParameterRows(int32_t Drive_Record);
