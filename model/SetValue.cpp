#include "SetValue.h"

#include "Catalogue.h"
#include "CatalogueLookups.h"
#include "DriveDllTable.h"
#include "DrvDatabase.h"
#include "ParameterLookup.h"
#include "ProgramGlobals.h"
#include "ScriptChangeConfirmation.h"
#include "SharedHelpers.h"
#include "UserConstantList.h"

bool Last_Set_Value_Unchanged = true;
int32_t Last_Set_Value = 0xFFFFFF;
bool Monitor_Lists_Changed = false;

namespace {

// ---- the set-value steps

int32_t roleValue(const Drive_Prm_Array& d, int32_t index)
{
    return IsParameterAssigned(d.Parameters, index) ? d.Parameters[index]->Actual_Value.Value() : 0;
}

// A value of a parameter with a negative minimum read as the signed number of its size.
int32_t signExtended(const PRM_Rec& p, int32_t value)
{
    if (p.Min.Value() >= 0)
        return value;
    if (p.Size == 1 && (value & 0x80) != 0)
        return static_cast<int8_t>(static_cast<uint8_t>(value & 0xFF));
    if (p.Size == 2 && (value & 0x8000) != 0)
        return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
    return value;
}

bool acceptsBelowMinimum(const PRM_Rec& p)
{
    return p.Edit_Type % 1000 == 3;
}

// 0 within the limits, 1 below the minimum, 2 above the maximum.
int32_t rangeVerdict(const PRM_Rec& p, int32_t value)
{
    if (value < p.Min.Value() && !acceptsBelowMinimum(p))
        return 1;
    return value > p.Max.Value() ? 2 : 0;
}

// A list the user may type into takes any value.
bool hasFixedList(const PRM_Rec& p)
{
    return p.Selections.Total_Selections.Value() > 0 && p.Selections.SelectionEditType != 1;
}

bool isListed(const PRM_Rec& p, int32_t value)
{
    const int32_t total = std::min(p.Selections.Total_Selections.Value(), kMaxSelections);
    for (int32_t i = 1; i <= total; ++i)
        if (p.Selections.SelectionData[i].Value() == value)
            return true;
    return false;
}

// Follows a parameter with a special role after its value changed; the
// catalogue lookups use the drive's own series and version.
void updateRoles(Drive_Prm_Array& Drive, const PRM_Rec& P)
{
    const int32_t s = Drive.Active_Drive_Series_Index;
    const int32_t v = Drive.Active_Flash_Series_Index;
    switch (P.FixedID) {
    case 7:
        if (const int32_t m = FindModelByKVA(s, v, roleValue(Drive, Drive.kva_selection_address)); m > 0)
            Drive.Active_Model_Series_Index = m;
        break;
    case 2:
        Monitor_Lists_Changed = true;
        RebuildUserConstantList(Drive);
        break;
    case 1:
        if (const int32_t c = FindControlMethodByValue(s, v, roleValue(Drive, Drive.control_method_motor1_address));
            c > 0) {
            Drive.Active_Control_Method_Index = c;
            RebuildUserConstantList(Drive);
        }
        break;
    case 6:
        if (const int32_t i = FindInitModeByValue(s, v, roleValue(Drive, Drive.init_mode_selection_address)); i > 0)
            Drive.Active_Init_Mode_Index = i;
        break;
    default:
        break;
    }
}

// The drive data library's automatic dependency switch, turned on for the
// write and put back afterwards.
class AutoDependency {
public:
    AutoDependency(const Inverter_Flash_Version_Rec* version, const PRM_Rec& P)
        : id_(version ? version->autodependency_PrmID : -1), used_(id_ > 0 && P.FixedID != 5 && P.FixedID != 201)
    {
    }
    // Remembers the library's value and sets the switch; false when a call fails.
    bool switchOn()
    {
        if (!used_)
            return true;
        if (CallDriveDll(DriveDllFunctions.Param_GetValue, id_, &remembered_) != 0)
            return false;
        known_ = true;
        return CallDriveDll(DriveDllFunctions.Param_SetValue, id_, 1) == 0 &&
               CallDriveDll(DriveDllFunctions.Param_SetEnter) == 0;
    }
    // Puts the remembered value back; false when a call fails.
    bool restore()
    {
        if (!used_ || !known_)
            return true;
        known_ = false;
        return CallDriveDll(DriveDllFunctions.Param_SetValue, id_, remembered_) == 0 &&
               CallDriveDll(DriveDllFunctions.Param_SetEnter) == 0;
    }

private:
    int32_t id_;
    bool used_;
    bool known_ = false;
    int32_t remembered_ = 0;
};

// What a call changes in the edited parameter and its drive, so that a value
// the library refuses is taken back whole.
struct EditSnapshot {
    explicit EditSnapshot(const Drive_Prm_Array& d, const PRM_Rec& p)
        : actual(p.Actual_Value.Value()), previous(p.Previous_Value.Value()),
          actualModified(p.Actual_Value.IsModified), previousModified(p.Previous_Value.IsModified),
          fromDefault(p.Value_Modified_From_Default), refresh2(p.Refresh_Prm2), driveModified(d.Modified)
    {
    }
    void restore(Drive_Prm_Array& d, PRM_Rec& p) const
    {
        p.Actual_Value.SetValue(actual);
        p.Previous_Value.SetValue(previous);
        p.Actual_Value.IsModified = actualModified;
        p.Previous_Value.IsModified = previousModified;
        p.Value_Modified_From_Default = fromDefault;
        d.Modified = driveModified;
    }
    int32_t actual, previous;
    bool actualModified, previousModified, fromDefault, refresh2, driveModified;
};

} // namespace

int32_t SetParameterValue(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex, int32_t NewValue,
                          bool ShowDialog, bool ShowProgress, bool CheckMax, bool RefreshDll)
{
    Last_Set_Value_Unchanged = true;
    Last_Set_Value = 0xFFFFFF;
    if (!IsParameterAssigned(Drive.Parameters, ParameterIndex))
        return 4;
    PRM_Rec& P = *Drive.Parameters[ParameterIndex];

    TScriptEngineChangesSettings settings = TScriptEngineChangesSetting::scsConfirmationDialog |
                                            TScriptEngineChangesSetting::scsProgressDialog |
                                            TScriptEngineChangesSetting::scsTrackChanges;
    if (!ShowDialog)
        settings &= ~TScriptEngineChangesSettings(TScriptEngineChangesSetting::scsConfirmationDialog);
    if (!ShowProgress)
        settings &= ~TScriptEngineChangesSettings(TScriptEngineChangesSetting::scsProgressDialog);

    Last_Set_Value = NewValue;
    // The same value, also when written as its unsigned pattern: nothing to do.
    const int32_t value = signExtended(P, NewValue);
    if (value == P.Actual_Value.Value())
        return 0;

    Last_Set_Value_Unchanged = false;
    const EditSnapshot before(Drive, P);
    const Drive_Prm_Array& network = IsValidDriveNumber(Drive_Record) ? DriveRecord(Drive_Record) : Drive;
    const Inverter_Flash_Version_Rec* version = ActiveVersionOf(network);
    const bool library = version && version->boolExternalDLLUsed;
    AutoDependency autoDependency(library ? version : nullptr, P);
    if (!autoDependency.switchOn()) {
        autoDependency.restore();
        return -1;
    }

    P.Refresh_Prm = true;
    P.Refresh_Prm2 = true;
    int32_t result = rangeVerdict(P, value);
    if (result == 2 && !CheckMax)
        result = 0;
    if (result == 0) {
        Last_Set_Value = value;
        result = 3;
        const QString message = strWait_Processing_Dependencies + u' ' + P.Parameter_Number + QStringLiteral("...");
        if (!hasFixedList(P) || isListed(P, value)) {
            if (ScriptChangeConfirmation().ConfirmScriptChanges(Drive_Record, Drive, ParameterIndex, value, settings,
                                                                message)) {
                P.Value_Modified_From_Default = P.Actual_Value.Value() != P.default_value.Value();
                // An unmodified change never clears what an earlier one marked.
                Drive.Modified = Drive.Modified || P.Actual_Value.IsModified;
                result = 0;
            } else {
                result = -1;
            }
        }
    }

    if (library) {
        // The library takes the value before the roles follow it, so that a
        // value it refuses changes nothing at all.
        if (result == 0) {
            const int32_t status = CallDriveDll(DriveDllFunctions.Param_SetValue, P.ID, P.Actual_Value.Value());
            if (status != 0 || (P.EnterRequired && CallDriveDll(DriveDllFunctions.Param_SetEnter) != 0)) {
                before.restore(Drive, P);
                result = -1;
            }
        }
        if (!autoDependency.restore() && result == 0) {
            before.restore(Drive, P);
            result = -1;
        }
    }
    if (result == 0)
        updateRoles(Drive, P);
    if (library && RefreshDll) {
        // The library may have changed other attributes of the drive.
        if (DDB)
            DDB->refresh_DLL_Parameters(Drive_Record, ShowDialog);
        if (IsValidDriveNumber(Drive_Record))
            RebuildUserConstantList(DriveRecord(Drive_Record));
    }
    // A refused value is not to be written to a drive.
    if (result != 0)
        P.Refresh_Prm2 = before.refresh2;
    return result;
}

int32_t SetParameterDisplayValue(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex, double Value,
                                 bool ShowDialog, bool ShowProgress, bool CheckMax, bool RefreshDll)
{
    if (!IsParameterAssigned(Drive.Parameters, ParameterIndex))
        return 4;
    const PRM_Rec& P = *Drive.Parameters[ParameterIndex];
    const double multiplier = P.Unit_Multiplier.Value();
    const int32_t raw = RoundHalfAway(multiplier == 0.0 ? Value : Value / multiplier);
    // A shown value is a number, never a drive word: one past the signed range
    // of its size is out of range, not the word of a value below zero.
    if (P.Min.Value() < 0 && (P.Size == 1 || P.Size == 2)) {
        const int32_t highest = P.Size == 1 ? INT8_MAX : INT16_MAX;
        if (raw > highest)
            return 2;
        if (raw < -highest - 1)
            return 1;
    }
    return SetParameterValue(Drive_Record, Drive, ParameterIndex, raw, ShowDialog, ShowProgress, CheckMax, RefreshDll);
}

int32_t SetParameterTempValue(int32_t, Drive_Prm_Array& Drive, int32_t ParameterIndex, int32_t NewValue)
{
    if (!IsParameterAssigned(Drive.Parameters, ParameterIndex))
        return 4;
    PRM_Rec& P = *Drive.Parameters[ParameterIndex];
    const int32_t value = signExtended(P, NewValue);
    if (const int32_t verdict = rangeVerdict(P, value); verdict != 0)
        return verdict;
    P.Temp_Value = value;
    return 0;
}

TFittedValue FitParameterValue(const PRM_Rec& P, int32_t NewValue)
{
    TFittedValue f;
    f.Value = signExtended(P, NewValue);
    const int32_t verdict = rangeVerdict(P, f.Value);
    if (hasFixedList(P))
        f.Fit = verdict == 0 && isListed(P, f.Value) ? TValueFit::Fits : TValueFit::NotInList;
    else
        f.Fit = verdict == 1 ? TValueFit::BelowMinimum : verdict == 2 ? TValueFit::AboveMaximum : TValueFit::Fits;
    return f;
}

int32_t SetParameterFromSelection(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                  int32_t ChosenIndex, const QVariant& ChosenValue, bool ShowDialog, bool CheckCount)
{
    if (!IsParameterAssigned(Drive.Parameters, ParameterIndex))
        return 4;
    const PRM_Rec& P = *Drive.Parameters[ParameterIndex];
    if (ChosenIndex < 0)
        return 1;
    if (CheckCount && ChosenIndex + 1 > P.Selections.Total_Selections.Value())
        return 2;
    bool ok = false;
    const int32_t value = ChosenValue.toInt(&ok);
    if (!ok)
        return 1;
    return SetParameterValue(Drive_Record, Drive, ParameterIndex, value, ShowDialog, true, true, true);
}

int32_t SetParameterFromUserConstant(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                     int32_t Entry, bool ShowDialog, bool ShowProgress)
{
    if (!IsParameterAssigned(Drive.Parameters, ParameterIndex))
        return 4;
    if (Entry < 1 || Entry > Drive.Total_User_Constants || Entry > kMaxUserConstants)
        return 1;
    return SetParameterValue(Drive_Record, Drive, ParameterIndex, Drive.User_Constant_Selections.PrmAddrData[Entry],
                             ShowDialog, ShowProgress, true, true);
}
