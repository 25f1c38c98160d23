/*
 * Switches a drive to another initialization mode, control method or model, and saves or restores
 * the parameter table of the loaded drive library. The three public role changes each look up the
 * drive's active version and pass their own field, parameter address, value lookup and script
 * settings to switchRole, which does the work. It either hands the value to SetParameterValue or
 * writes it directly and runs the dependency scripts. TDriveLibraryState holds one table between
 * Save and Restore.
 */
#include "DriveRoleChanges.h"

#include "drivedata/DriveDllBinding.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "model/SetValue.h"
#include "model/UserConstantList.h"
#include "script/ScriptEngineChanges.h"

#include <functional>

namespace
{

// Finds the flash version the drive is set to, or null when an index is outside its table. Series
// and version indices count from 1, so 0 is refused like any other index out of range. The
// returned pointer belongs to the catalogue.
Inverter_Flash_Version_Rec* activeVersionOf(const Drive_Prm_Array& d)
{
    const int32_t s = d.Active_Drive_Series_Index;
    if (s < 1 || s > Product_Series_Count || !Product_Series[s])
        return nullptr;
    const Drive_Series_Rec& series = *Product_Series[s];
    const int32_t v = d.Active_Flash_Series_Index;
    if (v < 1 || v > series.Flash_Version_Total)
        return nullptr;
    return series.Flash_Series[v];
}

// The three role changes share these steps; Choice is the drive's field.
bool switchRole(int32_t Drive_Record, int32_t& Choice, int32_t NewChoice, int32_t ParameterIndex, int32_t ChoiceCount,
                const std::function<int32_t(const Inverter_Flash_Version_Rec&, int32_t)>& ValueOf,
                uint16_t DefaultCalls, int32_t SeriesCalls, const QString& StatusText, bool RebuildUserConstants)
{
    // Asking for the choice already in place succeeds with nothing written, before the drive,
    // parameter or version is checked.
    if (NewChoice == Choice)
        return true;
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    if (ParameterIndex <= 0 || !IsParameterAssigned(d.Parameters, ParameterIndex))
        return false;
    const Inverter_Flash_Version_Rec* v = activeVersionOf(d);
    // Choices count from 1 to ChoiceCount. With ChoiceCount 4, both 0 and 5 are refused before
    // ValueOf uses the number as an index.
    if (!v || NewChoice < 1 || NewChoice > ChoiceCount)
        return false;
    const int32_t value = ValueOf(*v, NewChoice);
    // For a library-served version the set-value path does the whole job. Choice is a reference
    // into the drive record, so it changes only after that path returns 0; a refusal leaves the
    // old choice standing.
    if (v->boolExternalDLLUsed) {
        if (SetParameterValue(Drive_Record, d, ParameterIndex, value, false, true, true, true) != 0)
            return false;
        Choice = NewChoice;
        return true;
    }
    PRM_Rec& p = *d.Parameters[ParameterIndex];
    // Value and choice are both in the record before the scripts start, so scripts that read the
    // drive see the new role.
    p.Actual_Value.SetValue(value);
    Choice = NewChoice;
    // A series can bring its own call count. With DefaultCalls 290, a SeriesCalls of 120 gives
    // 120, while 0 gives 290.
    frmScriptEngineChanges->NumberOfCalls = SeriesCalls > 0 ? static_cast<uint16_t>(SeriesCalls) : DefaultCalls;
    const bool result =
        frmScriptEngineChanges->ConfirmScriptChanges(Drive_Record, d, ParameterIndex, p.Actual_Value.Value(),
                                                     TScriptEngineChangesSetting::scsProgressDialog, StatusText);
    // The list is rebuilt after the scripts, so it reflects the values they left, and this happens
    // whatever their result was.
    if (RebuildUserConstants)
        RebuildUserConstantList(d);
    return result;
}

const Drive_Series_Rec* activeSeriesOf(const Drive_Prm_Array& d)
{
    const int32_t s = d.Active_Drive_Series_Index;
    return s >= 1 && s <= Product_Series_Count ? Product_Series[s] : nullptr;
}

// Reads one count from the active series through a member pointer. With no active series it gives
// 0, which switchRole takes as a request for its default.
int32_t seriesField(const Drive_Prm_Array& d, int32_t Drive_Series_Rec::*field)
{
    const Drive_Series_Rec* s = activeSeriesOf(d);
    return s ? s->*field : 0;
}

} // namespace

// The drive number is checked here as well as in switchRole, because the record is needed to build
// the arguments. Without an active version the choice count is 0. An empty slot in the version's
// table yields the value 0.
bool change_initialization_mode_active_drive(int32_t Drive_Record, int32_t Initmode_index)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Inverter_Flash_Version_Rec* v = activeVersionOf(d);
    return switchRole(
        Drive_Record, d.Active_Init_Mode_Index, Initmode_index, d.init_mode_selection_address,
        v ? v->Initmode_Series_Total : 0,
        [](const Inverter_Flash_Version_Rec& r, int32_t k) {
            return r.Initmode_Series[k] ? r.Initmode_Series[k]->init_mode_data : 0;
        },
        290, seriesField(d, &Drive_Series_Rec::NOC_InitModeScript_SB),
        QStringLiteral("Please wait processing initialization mode dependencies..."), false);
}

// Works like the initialization mode change, but is the one role that also has the user constant
// list rebuilt, through the final argument.
bool change_control_mode_active_drive(int32_t Drive_Record, int32_t Control_method_index)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Inverter_Flash_Version_Rec* v = activeVersionOf(d);
    return switchRole(
        Drive_Record, d.Active_Control_Method_Index, Control_method_index, d.control_method_motor1_address,
        v ? v->ControlMethod_Total : 0,
        [](const Inverter_Flash_Version_Rec& r, int32_t k) {
            return r.ControlMethod_Series[k] ? r.ControlMethod_Series[k]->control_method_data : 0;
        },
        223, seriesField(d, &Drive_Series_Rec::NOC_ControlModeScript_SB),
        QStringLiteral("Please wait processing control mode dependencies..."), true);
}

bool change_drive_KVA_active_drive(int32_t Drive_Record, int32_t Model_Series_index)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Inverter_Flash_Version_Rec* v = activeVersionOf(d);
    return switchRole(
        Drive_Record, d.Active_Model_Series_Index, Model_Series_index, d.kva_selection_address,
        v ? v->Inverter_Model_Total : 0,
        [](const Inverter_Flash_Version_Rec& r, int32_t k) {
            return r.Model_Series[k] ? r.Model_Series[k]->KVA_Data : 0;
        },
        364, seriesField(d, &Drive_Series_Rec::NOC_ModelKVAScript_SB),
        QStringLiteral("Please wait processing KVA dependencies..."), false);
}

bool TDriveLibraryState::Save()
{
    // The old table is dropped first, so after a failed save Saved() is false and Restore does
    // nothing.
    table_.clear();
    if (!DriveDllLoaded() || !DriveDllFunctions.Backup_EEPROMTable)
        return false;
    QByteArray buffer(TVSIM_DLL_EEPROM_BUFFER_BYTES, '\0');
    int32_t size = 0;
    if (DriveDllFunctions.Backup_EEPROMTable(reinterpret_cast<uint8_t*>(buffer.data()), &size) != 0 || size <= 0)
        return false;
    // Only the bytes the library reported are kept, and never more than the buffer holds.
    buffer.truncate(std::min<int32_t>(size, static_cast<int32_t>(buffer.size())));
    table_ = buffer;
    return true;
}

void TDriveLibraryState::Restore()
{
    // The table is kept after restoring, so it can be put back again until Release or the next
    // Save.
    if (table_.isEmpty() || !DriveDllLoaded() || !DriveDllFunctions.Restore_EEPROMTable)
        return;
    DriveDllFunctions.Restore_EEPROMTable(reinterpret_cast<const uint8_t*>(table_.constData()),
                                          static_cast<int32_t>(table_.size()));
}

bool DriveLibraryOffersSelection(int32_t Id, int32_t Value)
{
    if (!DriveDllLoaded() || !DriveDllFunctions.SelVal_GetDisp)
        return true;
    // The flag starts at 1, so a value is withheld only when the call returns 0 and has set the
    // flag to something else.
    int32_t flag = 1;
    if (DriveDllFunctions.SelVal_GetDisp(Id, Value, &flag) != 0)
        return true;
    return flag == 1;
}
