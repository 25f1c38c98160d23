// Switching a drive to another initialization mode, control method or model
// with the dependent values following, and the marking of the parameters of a
// library-served drive that depend on its capacity.

#include "DrvDatabaseLoad.h"

#include "DriveDllTable.h"
#include "DrvDatabase.h"
#include "ParameterLookup.h"
#include "ScriptChangeConfirmation.h"
#include "SetValue.h"
#include "UserConstantList.h"

#include <vector>

using namespace drive_load;

// Shared by the three role changes, which name the active index and the role parameter through
// member pointers. The role parameter must be assigned, which roleChoice checks beforehand. A
// false result does not always mean nothing changed: on the script path the value and index are
// already stored when the dependencies are confirmed.
bool TDDB::changeRole(int32_t Drive_Record, int32_t Index, int32_t Drive_Prm_Array::*Current,
                      int32_t Drive_Prm_Array::*RoleParameter, int32_t Value, uint16_t DefaultCalls,
                      int32_t SeriesCalls, const QString& TextKey)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const int32_t P = d.*RoleParameter;
    // Another model, control method or initialization mode changes the project.
    if (LibraryServed(d)) {
        // Here the index follows only once the write has returned 0, so a refused value leaves
        // index and Modified alone.
        if (SetParameterValue(Drive_Record, d, P, Value, false, true, true, true) != 0)
            return false;
        d.*Current = Index;
        d.Modified = true;
        return true;
    }
    // Stored before the confirmation, which is handed the parameter's new value to work from.
    d.Parameters[P]->Actual_Value.SetValue(Value);
    d.*Current = Index;
    d.Modified = true;
    // A positive count from the series wins over the default; it is narrowed to 16 bits.
    ScriptChangeConfirmation().NumberOfCalls = SeriesCalls > 0 ? static_cast<uint16_t>(SeriesCalls) : DefaultCalls;
    // This member outlives the call, so it is cleared first; a failure left from an earlier change
    // would otherwise make this one return false.
    scriptTableFailed_ = false;
    const bool confirmed = ScriptChangeConfirmation().ConfirmScriptChanges(
        Drive_Record, d, P, d.Parameters[P]->Actual_Value.Value(), TScriptEngineChangesSetting::scsProgressDialog,
        siLang1.text(TextKey));
    // Dependencies that missed a script table did not all follow.
    return confirmed && !scriptTableFailed_;
}

namespace
{

// The role parameter is there and choice k of the version's list has a value.
template <typename List, typename Field>
bool roleChoice(const Drive_Prm_Array& d, int32_t roleIndex, const List& list, int32_t total, int32_t k, Field field,
                int32_t& value)
{
    // On false, value is not written, and the callers stop before changeRole dereferences the
    // parameter.
    if (roleIndex <= 0 || !IsParameterAssigned(d.Parameters, roleIndex))
        return false;
    // Choices count from 1. The total is checked apart from the list's own bounds, and an entry
    // within both may still be null.
    if (k < 1 || k > total || !List::inBounds(k) || !list[k])
        return false;
    value = list[k]->*field;
    return true;
}

} // namespace

bool TDDB::change_initialization_mode_active_drive(int32_t Drive_Record, int32_t Initmode_index)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    // Choosing the mode already active succeeds without writing the parameter, running scripts or
    // setting Modified. The other two changes do the same.
    if (Initmode_index == d.Active_Init_Mode_Index)
        return true;
    const Inverter_Flash_Version_Rec* v = VersionOf(d);
    int32_t value = 0;
    if (!v || !roleChoice(d, d.init_mode_selection_address, v->Initmode_Series, v->Initmode_Series_Total,
                          Initmode_index, &Inverter_Initmode_Rec::init_mode_data, value))
        return false;
    // 290 is used as the number of calls only if the series gives no positive count.
    return changeRole(Drive_Record, Initmode_index, &Drive_Prm_Array::Active_Init_Mode_Index,
                      &Drive_Prm_Array::init_mode_selection_address, value, 290, SeriesOf(d)->NOC_InitModeScript_SB,
                      QStringLiteral("IDS_25"));
}

bool TDDB::change_control_mode_active_drive(int32_t Drive_Record, int32_t Control_method_index)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    if (Control_method_index == d.Active_Control_Method_Index)
        return true;
    const Inverter_Flash_Version_Rec* v = VersionOf(d);
    int32_t value = 0;
    if (!v || !roleChoice(d, d.control_method_motor1_address, v->ControlMethod_Series, v->ControlMethod_Total,
                          Control_method_index, &Inverter_Control_Method_Rec::control_method_data, value))
        return false;
    // The result is held back rather than returned, because the user constant list still has to be
    // rebuilt after the change.
    const bool result = changeRole(Drive_Record, Control_method_index, &Drive_Prm_Array::Active_Control_Method_Index,
                                   &Drive_Prm_Array::control_method_motor1_address, value, 223,
                                   SeriesOf(d)->NOC_ControlModeScript_SB, QStringLiteral("IDS_26"));
    // Done even when result is false, since the script path may have switched the control method
    // before a dependency failed. Library-served versions skip it.
    if (!v->boolExternalDLLUsed)
        RebuildUserConstantList(d);
    return result;
}

bool TDDB::change_drive_KVA_active_drive(int32_t Drive_Record, int32_t Model_Series_index)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    if (Model_Series_index == d.Active_Model_Series_Index)
        return true;
    const Inverter_Flash_Version_Rec* v = VersionOf(d);
    int32_t value = 0;
    if (!v || !roleChoice(d, d.kva_selection_address, v->Model_Series, v->Inverter_Model_Total, Model_Series_index,
                          &Inverter_Model_Rec::KVA_Data, value))
        return false;
    // The test that follows looks at the active index, not at result: after a failed confirmation
    // the model is already switched, and the default has to match it.
    const bool result = changeRole(Drive_Record, Model_Series_index, &Drive_Prm_Array::Active_Model_Series_Index,
                                   &Drive_Prm_Array::kva_selection_address, value, 364,
                                   SeriesOf(d)->NOC_ModelKVAScript_SB, QStringLiteral("IDS_27"));
    // The model parameter's default is the drive's own model, as the drive sets it.
    if (d.Active_Model_Series_Index == Model_Series_index)
        d.Parameters[d.kva_selection_address]->default_value.SetValue(value);
    return result;
}

// Marks in PrmDependency which parameters the library would change for the new capacity.
// NewKVAValue is only previewed, not written to the drive's parameters. A version without a
// library has nothing to mark and returns true; a missing capacity parameter returns false.
bool TDDB::Update_KVA_Dependent_Parameters(int32_t Drive_Record, int32_t NewKVAValue, bool boolUpdateDependencies)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Inverter_Flash_Version_Rec* v = VersionOf(d);
    if (!v || !v->boolExternalDLLUsed)
        return true;
    if (d.kva_selection_address <= 0 || !IsParameterAssigned(d.Parameters, d.kva_selection_address))
        return false;
    // Old marks are cleared first, as the preview only ever sets them. With boolUpdateDependencies
    // false, clearing is all that happens.
    const int32_t n = std::min(d.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= n; ++i)
        if (d.Parameters[i])
            d.Parameters[i]->PrmDependency = 0;
    if (!boolUpdateDependencies)
        return true;

    const TDriveDllFunctions& f = DriveDllFunctions;
    // The snapshot has to be taken before the first Param_SetValue. From here on no path may
    // return before Restore_EEPROMTable, which needs both this buffer and the size filled in here.
    std::vector<uint8_t> table(TVSIM_DLL_EEPROM_BUFFER_BYTES, 0);
    int32_t size = 0;
    CallDriveDll(f.Backup_EEPROMTable, table.data(), &size);

    bool result = true;
    const int32_t autoId = v->autodependency_PrmID;
    int32_t kept = 0;
    // The calls run left to right and stop at the first failure, which skips the probing but still
    // reaches the restore. With an id below 1 nothing is switched on and probing goes ahead.
    if (autoId >= 1 && (CallDriveDll(f.Param_GetValue, autoId, &kept) != 0 ||
                        CallDriveDll(f.Param_SetValue, autoId, 1) != 0 || CallDriveDll(f.Param_SetEnter) != 0))
        result = false;

    if (result) {
        // The library works with parameter IDs, while kva_selection_address is an index into
        // d.Parameters.
        const int32_t capacityId = d.Parameters[d.kva_selection_address]->ID;
        const auto preview = [&] {
            // Zeroed in advance, so entries the library does not fill read as PrmID 0 and are
            // skipped below.
            std::vector<MRec> list(255, MRec{0, 0});
            if (CallDriveDll(f.Param_GetDependParamPreview, capacityId, NewKVAValue, 255, list.data(), 254) != 0)
                return;
            for (const MRec& r : list) {
                // The automatic dependency parameter was set by this probing itself, so it is not
                // marked.
                if (r.PrmID == 0 || r.PrmID == autoId)
                    continue;
                // The library may name an ID this drive does not have; only a found index, 1 or
                // higher, is marked.
                const int32_t i = FindParameterByID(Drive_Record, r.PrmID);
                if (i >= 1)
                    d.Parameters[i]->PrmDependency = 1;
            }
        };
        const PRM_Rec* method = d.control_method_motor1_address > 0 &&
                                        IsParameterAssigned(d.Parameters, d.control_method_motor1_address)
                                    ? d.Parameters[d.control_method_motor1_address]
                                    : nullptr;
        // 0 when there is no control method parameter or it has no selections; one preview under
        // the present setting is then enough.
        const int32_t selections =
            method ? std::min(method->Selections.Total_Selections.Value(), kMaxSelections) : 0;
        if (selections > 0) {
            // Dependencies can differ by control method, so each selection is tried and the marks
            // add up: with three selections, a parameter listed under just one of them is still
            // marked. A selection the library refuses is passed over without changing the result.
            for (int32_t k = 1; k <= selections; ++k)
                if (CallDriveDll(f.Param_SetValue, method->ID, method->Selections.SelectionData[k].Value()) == 0)
                    preview();
        } else {
            preview();
        }
    }

    // The probing leaves the library as it was.
    CallDriveDll(f.Restore_EEPROMTable, table.data(), size);
    return result;
}
