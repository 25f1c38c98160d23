/*
 * Supplies the replaceable calls that transfers make into the rest of the program, with defaults
 * built on the drive database object and on ChangeDriveRole. Building a drive's table comes first
 * and decides success; the views are refreshed only after it. A role change goes from the drive's
 * active series and version to the chosen entry, sends that entry's value through
 * SetParameterValue, and records the new index last.
 */
#include "TransferCalls.h"

#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/SetValue.h"
#include "model/UserConstantList.h"

#include <QCoreApplication>

namespace
{

// Series and version indexes count from 1, and a slot within range may still be null. Callers get
// nullptr for either case and must test it.
Inverter_Flash_Version_Rec* activeVersionOf(const Drive_Prm_Array& d)
{
    const int32_t s = d.Active_Drive_Series_Index, v = d.Active_Flash_Series_Index;
    if (s < 1 || s > Product_Series_Count || !Product_Series[s])
        return nullptr;
    const Drive_Series_Rec& series = *Product_Series[s];
    if (v < 1 || v > series.Flash_Version_Total || !series.Flash_Series[v])
        return nullptr;
    return series.Flash_Series[v];
}

} // namespace

bool BuildDriveTableAndViews(const TransferCalls& Calls, int32_t Drive_Record)
{
    // The table call is required, whereas the view calls below are optional and skipped when
    // empty.
    if (!Calls.create_drive_table || !Calls.create_drive_table(Drive_Record, true))
        return false;
    // Pending events are handled here, so other program code can run between the table build and
    // the view resets.
    QCoreApplication::processEvents();
    if (Calls.Clear_Parameter_Overview)
        Calls.Clear_Parameter_Overview();
    QCoreApplication::processEvents();
    if (Calls.Initialize_parameter_tree)
        Calls.Initialize_parameter_tree(Drive_Record);
    if (Calls.clear_and_enable_search)
        Calls.clear_and_enable_search();
    if (Calls.clear_drive_setting_overview)
        Calls.clear_drive_setting_overview();
    return true;
}

bool ChangeDriveRole(int32_t Drive_Record, DriveRole Role, int32_t Index)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    // A reference into the drive record, so the assignment near the end updates the very field
    // compared here. A role other than the first two falls to the model index.
    int32_t& current = Role == DriveRole::InitMode        ? d.Active_Init_Mode_Index
                       : Role == DriveRole::ControlMethod ? d.Active_Control_Method_Index
                                                          : d.Active_Model_Series_Index;
    // Choosing the active index succeeds before the parameter or version is looked at, even on a
    // drive that lacks them.
    if (Index == current)
        return true;
    const int32_t parameter = Role == DriveRole::InitMode        ? d.init_mode_selection_address
                              : Role == DriveRole::ControlMethod ? d.control_method_motor1_address
                                                                 : d.kva_selection_address;
    const Inverter_Flash_Version_Rec* v = activeVersionOf(d);
    if (parameter <= 0 || !IsParameterAssigned(d.Parameters, parameter) || !v)
        return false;
    int32_t value = 0;
    switch (Role) {
    case DriveRole::InitMode:
        if (Index < 1 || Index > v->Initmode_Series_Total || !v->Initmode_Series[Index])
            return false;
        value = v->Initmode_Series[Index]->init_mode_data;
        break;
    case DriveRole::ControlMethod:
        if (Index < 1 || Index > v->ControlMethod_Total || !v->ControlMethod_Series[Index])
            return false;
        value = v->ControlMethod_Series[Index]->control_method_data;
        break;
    case DriveRole::Model:
        if (Index < 1 || Index > v->Inverter_Model_Total || !v->Model_Series[Index])
            return false;
        value = v->Model_Series[Index]->KVA_Data;
        break;
    }
    // A result other than 0 is a refusal; returning here leaves the active index as it was.
    if (SetParameterValue(Drive_Record, d, parameter, value, false, true, true, true) != 0)
        return false;
    current = Index;
    // Runs after the new index is in the record, so the rebuild sees the new control method.
    if (Role == DriveRole::ControlMethod)
        RebuildUserConstantList(d);
    return true;
}

TransferCalls DefaultTransferCalls()
{
    TransferCalls c;
    // DDB is read at each call rather than captured, so the defaults may be made before the object
    // exists; until then the call returns false.
    c.create_drive_table = [](int32_t d, bool show) { return DDB && DDB->create_drive_table(d, show); };
    c.change_initialization_mode_active_drive = [](int32_t d, int32_t i) {
        return ChangeDriveRole(d, DriveRole::InitMode, i);
    };
    c.change_control_mode_active_drive = [](int32_t d, int32_t i) {
        return ChangeDriveRole(d, DriveRole::ControlMethod, i);
    };
    c.change_drive_KVA_active_drive = [](int32_t d, int32_t i) { return ChangeDriveRole(d, DriveRole::Model, i); };
    c.Initialize_parameter_tree = [](int32_t) {};
    // Members not set above stay empty, and calling an empty std::function throws, so callers test
    // them first.
    return c;
}

TransferCalls& Transfer_Calls()
{
    // Handed out by reference: a member replaced here takes effect for each later user of
    // Transfer_Calls.
    static TransferCalls calls = DefaultTransferCalls();
    return calls;
}
