/*
 * Holds the project network's globals and brings them to known empty values. The network header, a
 * drive's header and a drive's state have separate resets, so a caller that wants a blank drive
 * needs more than one of them. The field resets serve both the record constructors and the indexed
 * resets, which keeps a new record and a reset one alike in the fields they set. InitDriveNetwork
 * joins these steps in a fixed order for start-up.
 */
#include "DriveRecords.h"

#include "DriveDllTable.h"
#include "SetupOptions.h"

Drive_network Project_Network;
int32_t Active_Drive_Record = 1;
uint16_t Bypass_Cube_Register = 0;
OneBased<Parameter_Sort_Array, kMaxDrives> Parameter_Sort_Table;

PRM_Rec::PRM_Rec()
{
    // Runs after the member initialisers and overrides some of them: User_Constant is declared as
    // 0 but leaves the constructor as 1, and Menu becomes '@'.
    ResetParameterFields(*this);
}

MON_Rec::MON_Rec()
{
    ResetMonitorFields(*this);
}

// Hands one flag pointer to the scriptable fields and selection lists; nullptr unlinks them. A
// scriptable field added to PRM_Rec has to be added here too, or its changes will not reach the
// flag.
void PRM_Rec::LinkScriptableFields(bool* flag)
{
    for (TScriptableInteger* f : {&Select_Id, &Min, &Max, &default_value, &Unit_Id, &Display_Digits, &Display_Type,
                                  &Display_Flag, &Actual_Value, &Previous_Value, &Selections.Total_Selections})
        f->blnDirty = flag;
    Unit_Name.blnDirty = flag;
    Unit_Name2.blnDirty = flag;
    Unit_Multiplier.blnDirty = flag;
    Selections.SelectionStrArray.setDirtyLink(flag);
    Selections.SelectionOprStrArray.setDirtyLink(flag);
    Selections.ControlDisplay.setDirtyLink(flag);
    Selections.SelectionData.setDirtyLink(flag);
}

void ResetNetworkHeader()
{
    DriveDllLoader().Free();
    // The count covers the active drive and is at least 1: active drive 3 gives 3, active drive 1
    // gives 1.
    Project_Network.Number_of_Drives_On_Network = Active_Drive_Record > 1 ? Active_Drive_Record : 1;
    Project_Network.Saved_File_Name.clear();
    Project_Network.Project_Name.clear();
    Project_Network.Project_Info.clear();
    Project_Network.User_Name.clear();
    Project_Network.Project_Modified = false;
}

// Clears the catalogue selection, version texts and table names. The record lists and their counts
// are left to ResetDriveState.
void ResetDriveHeader(int32_t Drive_Record)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    d.Active_Drive_Series_Index = 0;
    d.Active_Flash_Series_Index = 0;
    d.Active_Model_Series_Index = 0;
    d.Active_Control_Method_Index = 0;
    d.Active_Init_Mode_Index = 0;
    d.Active_Monitor_Update_Index = 0;
    d.Inverter_Series_ID = 0;
    d.Inverter_Axis = 0;
    d.Num_of_Flash_Sorted_Dependency_Entries = 0;
    d.Num_of_Main_Groups_Sorted = 0;
    d.Num_of_Sub_Groups_Sorted = 0;
    d.strTopLevelTableNameSoftwareID.clear();
    d.Inverter_Software_Ver_Str.clear();
    d.Inverter_Series_ID_Str.clear();
    // The names are cleared through pointers to the members, so a table name added to
    // Drive_Prm_Array needs an entry in this list.
    for (QString* name :
         {&d.ChgPrmValTopLevelTableName,      &d.ChgPrmValTableName,           &d.strAlarmTopLevelTableName,
          &d.AlarmTableName,                  &d.StrAlarmTableName,            &d.FuncTopLevelTableName,
          &d.FuncTableName,                   &d.StrFuncTableName,             &d.MonitorTopLevelTableName,
          &d.VisualMonTopLevelTableName,      &d.MonitorTableName,             &d.StrMonitorTableName,
          &d.StrMonBitTableName,              &d.TerminalTopLevelTableName,    &d.TerminalTableName,
          &d.MultiStepInfoTopLevelTableName,  &d.MultiStepInfoTableName,       &d.VisualMonItemTableName,
          &d.StrTerminalTableName,            &d.StrVisualMonitorTableName,    &d.InvFormTopLevelTableName,
          &d.InvFormTableName,                &d.ParamEditCheckTopLevelTableName, &d.ParamEditCheckTableName,
          &d.ParameterTopLevelTableName,      &d.ParameterTableName,           &d.ParamSelectTableName,
          &d.ParamSelectTopLevelTableName,    &d.StrParameterTopLevelTableName, &d.StrParameterTableName,
          &d.StrParamSelectTopLevelTableName, &d.StrParamSelectTableName})
        name->clear();
    d.strModelID.clear();
    // Taken from the setup options, not zeroed, so the options must be loaded before this runs for
    // the user's default to apply.
    d.intTerminalBoardID = SetupOptions().intDefTerminalBoardSelection;
}

// Sets the counts to zero but leaves the pointers in the lists and frees nothing. Freeing or
// detaching the records is a separate step, and indexed resets refuse every index once the counts
// are zero.
void ResetDriveState(int32_t Drive_Record)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    d.Number_of_Parameters = 0;
    d.Number_of_Monitors = 0;
    d.Number_of_Alarms = 0;
    d.Total_User_Constants = 0;
    d.Parameter_Group_Tree.Number_Of_Groups = 0;
    d.Parameter_Index_Selected = -1;
    d.Modified = false;
    d.Highlight = false;
    d.boolMultiTransferEnabled = false;
    d.Active_Tree_Group = Node_Sections::Main_Node;
    d.Parameter_Group_Tree.Active_Node_Section = Node_Sections::Main_Node;
// Expands to one assignment for each role in the two lists, so a role added there is reset without
// a change here.
#define TVSIM_CLEAR_ROLE(name) d.name = -1;
    TVSIM_PARAMETER_ROLE_FIELDS(TVSIM_CLEAR_ROLE)
    TVSIM_MONITOR_ROLE_FIELDS(TVSIM_CLEAR_ROLE)
#undef TVSIM_CLEAR_ROLE
    d.AutoTuningMode_Control_Tuning_address_index = 1;
    // This register is global: resetting any one drive changes it for all of them.
    // TDriveRecordBackup saves and restores it beside the record.
    Bypass_Cube_Register = 14857;
    d.intJockPumpSelected = 0;
    // Fills the eight slots of each array with -1 in place of the zeros of a new record.
    for (int i = 1; i <= 8; ++i) {
        d.prmE201[i] = -1.0;
        d.prmP901[i] = -1;
        d.prmP902[i] = -1;
        d.prmP905[i] = -1;
        d.prmP921[i] = -1;
        d.prmP924[i] = -1;
    }
    d.tmdtDataPrmReadfromDrive = 0;
    d.tmdtDataMonReadfromDrive = 0;
    d.uintDriveStatus = 0;
    d.RUN_ADDR = -1;
    d.REF_ADDR = -1;
}

void ResetParameterFields(PRM_Rec& p)
{
    // Unlink first, so the reset marks nothing dirty.
    p.LinkScriptableFields(nullptr);
    p.ID = 0;
    p.SHT = 0;
    p.PRMNUM = 0;
    // The placeholders agree with one another: menu '@', submenu '@' and number 0 read together as
    // "@@-00".
    p.Category_ID = 0;
    p.Menu = u'@';
    p.Menu_Sub = u'@';
    p.Parameter_Number = QStringLiteral("@@-00");
    p.Category_Name = QStringLiteral("@@@@");
    p.NAME.clear();
    p.NAME_ENG.clear();
    for (TScriptableInteger* f : {&p.Select_Id, &p.Min, &p.Max, &p.default_value, &p.Unit_Id, &p.Display_Type,
                                  &p.Display_Flag, &p.Actual_Value, &p.Previous_Value})
        f->SetValue(0);
    p.ADDRESS = -1;
    p.ADDRESS_NEW = -1;
    p.Size = 0;
    p.Min_Str = QStringLiteral("0");
    p.Max_Str = QStringLiteral("0");
    p.Default_Value_Str = QStringLiteral("0");
    p.Unit_Name.SetValue(QString());
    p.Unit_Name2.SetValue(QString());
    p.Unit_Step_Name.clear();
    p.HelpId.clear();
    p.Script.clear();
    // A factor of 1.0 leaves a value unscaled; zero would wipe out whatever is multiplied by it.
    p.Unit_Multiplier.SetValue(1.0);
    p.Display_Digits.SetValue(1);
    p.Display_Edit = 0;
    p.Display_Status = 0;
    p.Edit_Type = 0;
    p.Change_Flag = 0;
    p.Offline_Edit = 0;
    p.Limit_Check = 0;
    p.Display_Monitor = 0;
    p.MotorType = 0;
    p.FixedID = 0;
    p.Checked = 0;
    p.Check_Dependent = 0;
    p.Access_Level = 0;
    p.Temp_Value = 0;
    p.TempValue_Raw = 0;
    p.Drive_Value = 0;
    p.Drive_Value_Unread = false;
    p.Dependent_Counter = 0;
    p.Edited = 0;
    p.Parameter_Name_ID = 0;
    p.Display_Status_Access = 0;
    p.Conversion_Record_ID = 0;
    p.Control_Display = QStringLiteral("0000000");
    // Differs from the member initialiser, which is 0; the constructor ends with this value.
    p.User_Constant = 1;
    // Sets only the count back. The selection lists keep their entries, so readers have to go by
    // this count and not by what the lists hold.
    p.Selections.Total_Selections.SetValue(0);
    p.Script_Available = false;
    p.Parameter_Modified_By_Script = false;
    p.Visible_Prm = false;
    p.Enabled_Prm = false;
    p.Refresh_Prm = false;
    p.Refresh_Prm2 = false;
    p.Value_Modified_From_Default = false;
    p.Value_Modified = false;
    p.Tree_Node_Top_Level_ID = -1;
    p.Tree_Node_Group_ID = -1;
    p.Tree_Node_Subgroup_ID = -1;
    // Drops the links to the widgets without deleting them.
    p.Edit_field = nullptr;
    p.Combo_field = nullptr;
    p.Unit_field = nullptr;
    p.PrmDependency = 0;
}

void ResetMonitorFields(MON_Rec& m)
{
    // Unlinked before the SetValue calls below, for the same reason as in ResetParameterFields.
    m.Unit_Id.blnDirty = nullptr;
    m.Display_Digits.blnDirty = nullptr;
    m.Unit_Multiplier.blnDirty = nullptr;
    m.ID = 0;
    m.PRMNUM = 0;
    m.Monitor_Id = 0;
    m.Category_ID = 0;
    m.ADDRESS = 0;
    m.ADDRESS_NEW = 0;
    m.Min = 0;
    m.MinPRMIndex = 0;
    m.MaxPRMIndex = 0;
    m.MaxPRMActualIndex = 0;
    m.Unit_Id.SetValue(0);
    m.ParameterUnitID = 0;
    m.Group_Id = 0;
    m.Display_Digits.SetValue(0);
    m.Display_Status = 0;
    m.Monitor_Type = 0;
    m.Order_Type = 0;
    m.User_Constant = 0;
    m.Digit = 0;
    m.Bit_Position = 0;
    m.FixedID = 0;
    m.Monitor_Name_ID = 0;
    m.Unit_Name_ID = 0;
    m.Alarm_Number = 0;
    m.Alarm_Number_Trace = 0;
    m.Monitor_Name_ID_Eng = 0;
    m.Help_ID = 0;
    m.On_Bit_Name_ID = 0;
    m.Off_Bit_Name_ID = 0;
    m.Bit_Range = 0;
    m.Motor_Type = 0;
    m.Actual_Value = 0;
    m.Previous_Value = 0;
    m.Menu = u'@';
    m.Menu_Sub = u'@';
    m.Monitor_Number = QStringLiteral("@@-00");
    m.Category_Name = QStringLiteral("@@@@");
    for (QString* text : {&m.NAME, &m.NAME_FULL, &m.NAME_ENG, &m.On_Label, &m.Off_Label, &m.MinTag, &m.MaxTag,
                          &m.MaxActualTag, &m.Unit_Name, &m.Unit_Step_Name, &m.HelpId, &m.Control_Display,
                          &m.On_Bit_Name_Eng, &m.Off_Bit_Name_Eng, &m.Function_Name})
        text->clear();
    // These non-zero values repeat the initialisers in MON_Rec. The constructor calls this
    // function, so changing an initialiser alone has no effect.
    m.Size = 2;
    m.Max = 10000;
    m.Unit_Multiplier.SetValue(1.0);
    m.Display_Edit = 1;
    m.Edit_Type = 1;
    m.Display_Type = 2;
    m.Change_Flag = 1;
    m.Tree_Node_Top_Level_ID = -1;
    m.Tree_Node_Group_ID = -1;
    m.Tree_Node_Subgroup_ID = -1;
    m.Visible_Mon = false;
    m.Enabled_Mon = false;
    m.Refresh_Mon = false;
    m.boolBituserConstantActive = false;
    m.boolBitMon = false;
}

void ResetParameterRecord(int32_t Drive_Record, int32_t Index)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    // The checks run from left to right, so the slot is read only for an index in bounds. An index
    // past the count is refused even if its slot still holds a pointer: with 10 parameters, index
    // 11 does nothing.
    if (Index > d.Number_of_Parameters || !Array_PRM::inBounds(Index) || !d.Parameters[Index])
        return;
    ResetParameterFields(*d.Parameters[Index]);
}

void ResetMonitorRecord(int32_t Drive_Record, int32_t Index)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    if (Index > d.Number_of_Monitors || Index < 1 || Index > kMaxMonitors || !d.Monitors[Index])
        return;
    ResetMonitorFields(*d.Monitors[Index]);
}

bool AnyDriveModified()
{
    // Looks only at the drives in use: with a count of 1, a mark on drive 2 is not reported. The
    // second condition keeps the index within the three records whatever the count says.
    for (int32_t i = 1; i <= Project_Network.Number_of_Drives_On_Network && i <= kMaxDrives; ++i)
        if (DriveRecord(i).Modified)
            return true;
    return false;
}

void ClearDrivesModified()
{
    for (int32_t i = 1; i <= Project_Network.Number_of_Drives_On_Network && i <= kMaxDrives; ++i)
        DriveRecord(i).Modified = false;
}

void ClearProjectModified()
{
    ClearDrivesModified();
    Project_Network.Project_Modified = false;
}

void InitDriveNetwork()
{
    // Must come before ResetNetworkHeader, which derives the number of drives from it; here that
    // gives 1.
    Active_Drive_Record = 1;
    ResetNetworkHeader();
    ResetDriveState(1);
    ResetCommSetup(1);
    // Copied after drive 1 has its state and communication setup, so drive 2 starts with the same.
    // The assignment copies record pointers, not the records behind them.
    Project_Network.Drive_network_Data[2] = Project_Network.Drive_network_Data[1];
    Project_Network.Drive_network_Data[3] = Drive_Prm_Array();
}
