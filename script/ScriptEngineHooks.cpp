#include "ScriptEngineHooks.h"

#include "Catalogue.h"
#include "ParameterLookup.h"
#include "ParameterVisibility.h"

TScriptEngineHooks& ScriptEngineHooks()
{
    static TScriptEngineHooks hooks;
    return hooks;
}

bool RelatedParameterShown(const Drive_Prm_Array& Drive, int32_t Index)
{
    return IsParameterAssigned(Drive.Parameters, Index) && Drive.Parameters[Index]->Visible_Prm &&
           IsParameterVisible(Drive, Index, false, false);
}

bool ApplyPendingUnit(Drive_Prm_Array& Drive, int32_t Index)
{
    if (!IsParameterAssigned(Drive.Parameters, Index))
        return false;
    PRM_Rec& p = *Drive.Parameters[Index];
    const int32_t id = p.Unit_Id.ScriptValue;
    for (int32_t u = 1; u <= Units_Series_Count && u <= kMaxUnits; ++u) {
        const UnitData* unit = Units_Series[u];
        if (!unit || unit->UnitID != id)
            continue;
        p.Unit_Name.ScriptValue = unit->UnitName;
        p.Unit_Name2.ScriptValue = unit->Unit_Str;
        p.Display_Digits.ScriptValue = unit->UnitDigit;
        p.Unit_Multiplier.ScriptValue = unit->UnitCoef;
        return true;
    }
    return false;
}
