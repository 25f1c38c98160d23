/*
 * Lays out the records of the project network and declares the globals that hold them.
 * Project_Network contains the drives by value, but a drive reaches its parameters, monitors,
 * alarms and group items through arrays of raw pointers, each with a count of its own. Copying a
 * drive therefore makes both copies point at the same records, and none of these types frees them.
 * Role indexes and the sort table refer to parameters or monitors by position, so they have to be
 * renewed whenever a list is refilled.
 */
#pragma once
// The project network in memory: three drive records, each with its
// parameter, monitor and alarm records, parameter tree, user constants,
// catalogue selection, role indexes and communication setup.

#include "CommSetup.h"
#include "ProjectModified.h"
#include "ScriptableValues.h"
#include "platform/OneBased.h"

#include <QChar>
#include <QString>
#include <cstdint>

// Forward declarations are enough because the records hold only pointers to widgets; the model
// needs no widget header for them.
class QWidget;
class QComboBox;
class QLabel;

// Raising this is not enough to gain a drive: InitDriveNetwork fills slots 2 and 3 by number, and
// TDriveRecordBackup::Release names drives 1, 2 and 3.
constexpr int32_t kMaxDrives = 3;
// Limits the parameter list of each drive and its sort table together, so that each parameter can
// have a sorted entry.
constexpr int32_t kMaxParameters = 5000;
constexpr int32_t kMaxMonitors = 1000;
constexpr int32_t kMaxAlarms = 500;
// Caps each selection list of a single parameter, not the sum over a drive.
constexpr int32_t kMaxSelections = 300;
constexpr int32_t kMaxGroupItems = 300;
// Equal to kMaxParameters in value but separate from it; changing one does not change the other.
constexpr int32_t kMaxUserConstants = 5000;
// Applies to the main groups and the sub groups separately, so a drive has room for 100 of each.
constexpr int32_t kMaxSortedGroups = 100;
constexpr int32_t kMaxFlashChain = 1000;

// Main_Node is the starting section; ResetDriveState returns both the drive's Active_Tree_Group
// and the tree's Active_Node_Section to it.
enum class Node_Sections { Main_Node, Group_Node, SubGroup_Node };

enum class Parameter_Overview_Filter_Type {
    None,
    Search_Overview,
    Modified_Overview_program_default,
    Modified_Overview_drive_default,
    Modified_Overview_program_drive,
    Modified_Overview_all,
    Modified_Overview_app,
    QuickSetup_Overview_App
};

// The selection list of one parameter.
struct SelectionPrm {
    // The number of choices in use. ResetParameterFields zeroes this and leaves the lists below
    // filled, so an entry beyond it may be left over from earlier use.
    TScriptableInteger Total_Selections;
    GrowingOneBased<TScriptableString, kMaxSelections> SelectionStrArray;
    GrowingOneBased<TScriptableString, kMaxSelections> SelectionOprStrArray;
    GrowingOneBased<TScriptableString, kMaxSelections> ControlDisplay;
    GrowingOneBased<TScriptableInteger, kMaxSelections> SelectionData;
    // Holds plain integers, so a write here marks nothing for refresh, unlike the four scriptable
    // lists above.
    GrowingOneBased<int32_t, kMaxSelections> ActionType;
    int32_t SelectionEditType = 0;
};

// One parameter.
struct PRM_Rec {
    int32_t ID = 0;
    uint8_t SHT = 0;
    // A default QChar is the null character; the constructor replaces it with '@' here and in
    // Menu_Sub.
    QChar Menu;
    QChar Menu_Sub;
    uint16_t PRMNUM = 0;
    QString Parameter_Number;
    int32_t Category_ID = 0;
    QString Category_Name;
    QString NAME;
    QString NAME_ENG;
    QString NAME_OPR;
    TScriptableInteger Select_Id;
    // Starts at -1, while the same field in MON_Rec starts at 0, so one test for an unset address
    // does not fit both types.
    int32_t ADDRESS = -1;
    int32_t ADDRESS_NEW = -1;
    int32_t Size = 0;
    TScriptableInteger Min;
    TScriptableInteger Max;
    TScriptableInteger default_value;
    // The text forms of the limits and the default are stored apart from the numbers above.
    // Setting Min to 5 leaves Min_Str as it was, so code that changes one has to update the other.
    QString Min_Str;
    QString Max_Str;
    QString Default_Value_Str;
    TScriptableInteger Unit_Id;
    TScriptableString Unit_Name;
    TScriptableString Unit_Name2;
    QString Unit_Step_Name;
    TScriptableFloat Unit_Multiplier;
    // Reset to 1 here but to 0 in a monitor.
    TScriptableInteger Display_Digits;
    int32_t Display_Edit = 0;
    int32_t Display_Status = 0;
    int32_t Edit_Type = 0;
    TScriptableInteger Display_Type;
    TScriptableInteger Display_Flag;
    int32_t Change_Flag = 0;
    QString Control_Display;
    int32_t Offline_Edit = 0;
    // The constructor raises this to 1 through ResetParameterFields, so 0 is not what a new record
    // holds.
    int32_t User_Constant = 0;
    int32_t Limit_Check = 0;
    int32_t Display_Monitor = 0;
    int32_t MotorType = 0;
    QString HelpId;
    int32_t FixedID = 0;
    int32_t Checked = 0;
    int32_t Check_Dependent = 0;
    int32_t Access_Level = 0;
    // Scriptable, so once the record is linked a change to it can mark the parameter for refresh.
    // Temp_Value and Drive_Value below are plain integers and mark nothing.
    TScriptableInteger Actual_Value;
    TScriptableInteger Previous_Value;
    int32_t Temp_Value = 0;
    int32_t TempValue_Raw = 0;
    int32_t Drive_Value = 0;
    // The drive did not answer the last read of Drive_Value (the user went on
    // without it): Drive_Value is not the drive's.
    bool Drive_Value_Unread = false;
    int32_t Dependent_Counter = 0;
    int32_t Edited = 0;
    bool NotDisplayedinModified = false;
    bool NotInitialized = false;
    bool EnterRequired = false;
    int32_t Parameter_Name_ID = 0;
    int32_t Display_Status_Access = 0;
    // Held by value, so each parameter has selection lists of its own and copying a parameter
    // copies them too.
    SelectionPrm Selections;
    bool Script_Available = false;
    QString Script;
    bool Parameter_Modified_By_Script = false;
    // The three tree positions start at -1, meaning that the parameter has no node yet.
    int32_t Tree_Node_Top_Level_ID = -1;
    int32_t Tree_Node_Group_ID = -1;
    int32_t Tree_Node_Subgroup_ID = -1;
    bool Visible_Prm = false;
    bool Masked_Prm = false;
    bool Tuning_Prm = false;
    bool Enabled_Prm = false;
    // LinkScriptableFields stores the address of this member in the scriptable fields. A linked
    // record must therefore stay at its place in memory, and the links must be cleared or renewed
    // before the record goes away.
    bool Refresh_Prm = false;
    // Not the target of any link made by LinkScriptableFields, so code that relies on it has to
    // set it itself.
    bool Refresh_Prm2 = false;
    bool Value_Modified_From_Default = false;
    bool Value_Modified = false;
    // The record does not own these three widgets: a reset sets the pointers to null and deletes
    // nothing. Whoever destroys a widget has to clear its pointer here.
    QWidget* Edit_field = nullptr;
    QComboBox* Combo_field = nullptr;
    QLabel* Unit_field = nullptr;
    uint16_t PrmDependency = 0;
    int32_t Conversion_Record_ID = 0;

    // Points every scriptable field at this record's Refresh_Prm (or at
    // nothing), as the loaders do before they fill a record.
    void LinkScriptableFields(bool* flag);
    // The usual form, which ties the fields to this record's own flag. The constructor leaves them
    // unlinked, so a new record marks nothing until this has been called.
    void LinkScriptableFields() { LinkScriptableFields(&Refresh_Prm); }

    PRM_Rec();
};
using Pointer_PRM = PRM_Rec*;
using Array_PRM = OneBased<Pointer_PRM, kMaxParameters>;

// One monitor.
struct MON_Rec {
    int32_t ID = 0;
    QChar Menu;
    QChar Menu_Sub;
    uint16_t PRMNUM = 0;
    int32_t Monitor_Id = 0;
    QString Monitor_Number;
    int32_t Category_ID = 0;
    QString Category_Name;
    QString NAME;
    QString NAME_FULL;
    QString NAME_ENG;
    QString NAME_OPR;
    QString On_Label;
    QString Off_Label;
    // A new monitor has address 0, not -1, so 0 alone does not tell an unset address from a real
    // one.
    int32_t ADDRESS = 0;
    int32_t ADDRESS_NEW = 0;
    // The initialisers of Size, Max, Display_Edit, Edit_Type, Display_Type and Change_Flag have to
    // match ResetMonitorFields, whose values are the ones that a constructed record ends up with.
    int32_t Size = 2;
    int32_t Min = 0;
    int32_t Max = 10000;
    QString MinTag;
    QString MaxTag;
    QString MaxActualTag;
    int32_t MinPRMIndex = 0;
    int32_t MaxPRMIndex = 0;
    int32_t MaxPRMActualIndex = 0;
    // Together with Unit_Multiplier and Display_Digits this is one of the three scriptable fields
    // of a monitor, and ResetMonitorFields unlinks each of them by name.
    TScriptableInteger Unit_Id;
    QString Unit_Name;
    QString Unit_Step_Name;
    TScriptableFloat Unit_Multiplier;
    int32_t ParameterUnitID = 0;
    int32_t Group_Id = 0;
    TScriptableInteger Display_Digits;
    int32_t Display_Edit = 1;
    int32_t Display_Status = 0;
    int32_t Edit_Type = 1;
    int32_t Display_Type = 2;
    int32_t Monitor_Type = 0;
    int32_t Change_Flag = 1;
    int32_t Order_Type = 0;
    int32_t User_Constant = 0;
    bool boolBituserConstantActive = false;
    bool boolBitMon = false;
    int32_t Digit = 0;
    int32_t Bit_Position = 0;
    QString HelpId;
    int32_t FixedID = 0;
    int32_t Monitor_Name_ID = 0;
    int32_t Unit_Name_ID = 0;
    QString Control_Display;
    int32_t Alarm_Number = 0;
    int32_t Alarm_Number_Trace = 0;
    int32_t Monitor_Name_ID_Eng = 0;
    int32_t Help_ID = 0;
    int32_t On_Bit_Name_ID = 0;
    QString On_Bit_Name_Eng;
    int32_t Off_Bit_Name_ID = 0;
    QString Off_Bit_Name_Eng;
    uint16_t Bit_Range = 0;
    uint16_t Motor_Type = 0;
    QString Function_Name;
    // A plain integer, unlike Actual_Value in PRM_Rec: a new reading sets no flag by itself, so
    // the writer has to see to the refresh.
    int32_t Actual_Value = 0;
    int32_t Previous_Value = 0;
    int32_t Tree_Node_Top_Level_ID = -1;
    int32_t Tree_Node_Group_ID = -1;
    int32_t Tree_Node_Subgroup_ID = -1;
    bool Visible_Mon = false;
    bool Enabled_Mon = false;
    // MON_Rec has no counterpart to LinkScriptableFields, so its scriptable fields reach this flag
    // only if the code that fills the record links them.
    bool Refresh_Mon = false;

    MON_Rec();
};

// One alarm or fault.
struct ALARM_Rec {
    int32_t Alarm_Id = 0; // the fault code
    QString AlarmName;
    QString AlarmCode;
};

// The user-constant choices of a drive; entry k (1..Total_User_Constants) is one choice.
struct UserPrm {
    // The three arrays run in parallel: one choice is read with the same k from each. Slot 0
    // exists but holds no choice, and slots above Total_User_Constants are not in use.
    Bounded<int32_t, 0, kMaxUserConstants> PrmIndexArray;
    Bounded<int32_t, 0, kMaxUserConstants> PrmAddrData;
    Bounded<bool, 0, kMaxUserConstants> boolMonitor;
};

// One entry of the parameter tree, held by pointer in PARAMETER_GROUP. VALID and VISIBLE start as
// false, so an entry stays marked invalid and hidden until the code that fills it says otherwise.
struct Parameter_Group_Item {
    QString CATEGORY;
    QString SUBCATEGORY;
    QString CATEGORY_DISPLAY;
    QString SUBCATEGORY_DISPLAY;
    QString MAINTITLE;
    QString MAINTITLE_OPERATOR;
    QString MAINTITLE_OPERATOR_SUB;
    bool VALID = false;
    QString GROUPID;
    // Three independent flags: the type does not stop an entry from having none of them set, or
    // more than one.
    bool MAIN_CATEGORY = false;
    bool PARAMETER_GROUP = false;
    bool PARAMETER_SUB_GROUP = false;
    QString DOCUMENTLINK;
    QString DESCRIPTION;
    QString EXT_DESCRIPTION;
    QString PRODUCT_TYPE;
    QString PRODUCT_CATEGORY;
    int32_t TREE_NODE_ID = 0;
    int32_t TREE_NODE_LINK_ID = 0;
    bool VISIBLE = false;
};

// The parameter tree of a drive.
struct PARAMETER_GROUP {
    // ResetDriveState sets this to 0 but keeps the pointers below, so a loop over the tree has to
    // stop at this count.
    int32_t Number_Of_Groups = 0;
    Node_Sections Active_Node_Section = Node_Sections::Main_Node;
    // Slots may be null, even between filled ones, because ForgetRecordsUsedBy clears shared
    // entries in place without closing the gap. Test each pointer before using it.
    OneBased<Parameter_Group_Item*, kMaxGroupItems> GroupItems;
};

// Serves both the main and the sub groups, despite its name; Drive_Prm_Array has one table of this
// type for each.
struct main_group_item {
    int32_t ID = 0;
    QString Node_Name;
};
using Sorted_Parameter_Group_Series = OneBased<main_group_item, kMaxSortedGroups>;
using Sorted_Flash_Version_Series = OneBased<QString, kMaxFlashChain>;

// Pairs a parameter number with the position of its parameter in Parameters. If Parameters[3] has
// the number "A1-01" and that sorts first, entry 1 holds index 3 and "A1-01".
struct PrmRecSort {
    int32_t index = 0;
    QString PRMNUM;
};

// The role indexes of parameters, in field order: index in Parameters of the
// parameter with that role, -1 for none.
#define TVSIM_PARAMETER_ROLE_FIELDS(X)                                                                                 \
    X(init_address_index)                                                                                              \
    X(init_address_app_index)                                                                                          \
    X(init_address_app_index2)                                                                                         \
    X(init_address_app_prm_index)                                                                                      \
    X(access_level_address)                                                                                            \
    X(passWord_level_address)                                                                                          \
    X(control_method_motor1_address)                                                                                   \
    X(control_method_motor2_address)                                                                                   \
    X(kva_selection_address)                                                                                           \
    X(init_mode_selection_address)                                                                                     \
    X(local_reference_address)                                                                                         \
    X(local_reference_address2)                                                                                        \
    X(local_reference_address3)                                                                                        \
    X(local_reference_hand_mode_address)                                                                               \
    X(VF_mode_selection_address)                                                                                       \
    X(init_all_address_index)                                                                                          \
    X(inverter_rated_current_address_index)                                                                            \
    X(AutoTuningMode_address_index)                                                                                    \
    X(AutoTuningPMMode_address_index)                                                                                  \
    X(AutoTuningEZVectorMode_address_index)                                                                            \
    X(AutoTuningEZVectorMode_MotorType_address_index)                                                                  \
    X(AutoTuningMasterMode_address_index)                                                                              \
    X(AutoTuningMotorSelection_address_index)                                                                          \
    X(AutoTuningMode_Control_Tuning_address_index)                                                                     \
    X(EngineeringSetup_address_index)                                                                                  \
    X(DateFormat_Index)                                                                                                \
    X(TimeFormat_Index)                                                                                                \
    X(SorelBypassCube_Index)                                                                                           \
    X(init_address_PID_Setpoint_index)                                                                                 \
    X(init_address_PID_Setpoint02_index)                                                                               \
    X(init_address_PID_Setpoint03_index)                                                                               \
    X(init_address_PID_Setpoint04_index)                                                                               \
    X(MFI1_address_index)                                                                                              \
    X(MFI2_address_index)                                                                                              \
    X(MFI3_address_index)                                                                                              \
    X(MFI4_address_index)                                                                                              \
    X(MFI5_address_index)                                                                                              \
    X(MFI6_address_index)                                                                                              \
    X(MFI7_address_index)                                                                                              \
    X(MFI8_address_index)                                                                                              \
    X(max_freq_motor1_address)                                                                                         \
    X(max_freq_motor2_address)                                                                                         \
    X(max_volt_motor1_address)                                                                                         \
    X(max_volt_motor2_address)                                                                                         \
    X(max_fla_motor1_address)                                                                                          \
    X(max_fla_motor2_address)                                                                                          \
    X(max_pwr_motor1_address)                                                                                          \
    X(max_pwr_motor2_address)                                                                                          \
    X(motor_poles_motor1_address)                                                                                      \
    X(motor_poles_motor2_address)                                                                                      \
    X(motor_poles_pm_motor_address)                                                                                    \
    X(motor_overload_selection_address)                                                                                \
    X(PMMotorCode_address_index)                                                                                       \
    X(PMMotorCode_tune_address_index)

// The role indexes of monitors: index in Monitors, -1 for none.
#define TVSIM_MONITOR_ROLE_FIELDS(X)                                                                                   \
    X(inv_status_addr_monitor_FREF_index)                                                                              \
    X(inv_status_addr_monitor_FOUT_index)                                                                              \
    X(inv_status_addr_monitor_Current_Fault_index)                                                                     \
    X(inv_status_addr_monitor_IOUT_index)                                                                              \
    X(inv_status_addr_monitor_run_status_index)                                                                        \
    X(inv_status_addr_monitor_rev_status_index)                                                                        \
    X(inv_status_addr_monitor_rdy_status_index)                                                                        \
    X(inv_status_addr_monitor_fault_status_index)                                                                      \
    X(inv_status_addr_monitor_setting_error_status_index)                                                              \
    X(inv_status_addr_monitor_index)                                                                                   \
    X(inv_status_addr_monitor_tune_status1_index)                                                                      \
    X(inv_status_addr_monitor_tuning_error_index)                                                                      \
    X(inv_status_addr_monitor_tuning_error2_index)                                                                     \
    X(inv_status_addr_monitor_tuning_error3_index)                                                                     \
    X(inv_status_addr_monitor_tune_progress_index)                                                                     \
    X(inv_status_addr_monitor_tune_command_index)                                                                      \
    X(inv_status_addr_monitor_tune_status2_index)                                                                      \
    X(inv_status_addr_monitor_reset_fault_index)                                                                       \
    X(inv_status_addr_monitor_comref_index)                                                                            \
    X(inv_status_addr_monitor_comctrl_index)                                                                           \
    X(inv_status_addr_monitor_opr_reference_index)                                                                     \
    X(inv_status_addr_monitor_opr_reference_index2)                                                                    \
    X(inv_status_addr_monitor_opr_reference_index3)                                                                    \
    X(inv_status_addr_monitor_runstop_index)                                                                           \
    X(inv_status_addr_monitor_fwdrev_index)                                                                            \
    X(inv_status_addr_monitor_SCADA_REG0_index)                                                                        \
    X(inv_status_addr_monitor_OPE_DATA_ERROR_index)                                                                    \
    X(inv_status_addr_monitor_EEPROM_ERROR_index)

// Turns each role of the lists into an int32_t member, so X(MFI1_address_index) becomes a field of
// that name. A new record has 0 in these fields; it is ResetDriveState that writes -1 for none.
// The macro is undefined after the struct, while the two lists stay defined because the reset
// expands them as well.
#define TVSIM_DECLARE_ROLE(name) int32_t name = 0;

// One drive.
struct Drive_Prm_Array {
    QString strTopLevelTableNameSoftwareID;
    QString Inverter_Software_Ver_Str;
    int32_t Inverter_Series_ID = 0;
    QString Inverter_Series_ID_Str;
    int32_t Inverter_Axis = 0;
    // Names of the drive's active database tables.
    QString ChgPrmValTopLevelTableName;
    // These names are plain members and are cleared one by one in ResetDriveHeader, so a name
    // added here has to be added there too.
    QString ChgPrmValTableName;
    QString strAlarmTopLevelTableName;
    QString AlarmTableName;
    QString StrAlarmTableName;
    QString FuncTopLevelTableName;
    QString FuncTableName;
    QString StrFuncTableName;
    QString MonitorTopLevelTableName;
    QString VisualMonTopLevelTableName;
    QString MonitorTableName;
    QString StrMonitorTableName;
    QString StrMonBitTableName;
    QString TerminalTopLevelTableName;
    QString TerminalTableName;
    QString MultiStepInfoTopLevelTableName;
    QString MultiStepInfoTableName;
    QString VisualMonItemTableName;
    QString StrTerminalTableName;
    QString StrVisualMonitorTableName;
    QString InvFormTopLevelTableName;
    QString InvFormTableName;
    QString ParamEditCheckTopLevelTableName;
    QString ParamEditCheckTableName;
    QString ParameterTopLevelTableName;
    QString ParameterTableName;
    QString ParamSelectTableName;
    QString ParamSelectTopLevelTableName;
    QString StrParameterTopLevelTableName;
    QString StrParameterTableName;
    QString StrParamSelectTopLevelTableName;
    QString StrParamSelectTableName;

    // The strings lie in the drive record itself, 1000 for each drive. Together with the other
    // tables they make a drive record large, so pass it by reference and keep copies off the
    // stack; TDriveRecordBackup puts its copy on the heap.
    Sorted_Flash_Version_Series Sorted_flash_Array;
    int32_t Num_of_Flash_Sorted_Dependency_Entries = 0;
    Sorted_Parameter_Group_Series Sorted_Main_Groups;
    Sorted_Parameter_Group_Series Sorted_Sub_Groups;
    // Each sorted table has its own count, and ResetDriveHeader clears the counts without touching
    // the tables.
    int32_t Num_of_Main_Groups_Sorted = 0;
    int32_t Num_of_Sub_Groups_Sorted = 0;
    QString strDBNameFilename;
    QString strDBNameDisplayName;
    // The highest index in use. ResetParameterRecord refuses anything above it, so code that adds
    // a parameter must raise it as well as fill the slot.
    int32_t Number_of_Parameters = 0;
    // Marks this drive alone. AnyDriveModified reads it for the drives in use and does not look at
    // Project_Modified.
    TModifiedMark Modified; // the drive's parameters hold unsaved changes
    int32_t Active_Tree_Index = 0;
    Node_Sections Active_Tree_Group = Node_Sections::Main_Node;
    // ResetDriveState sets this to -1, which lies outside the one-based list, so check it before
    // using it as an index.
    int32_t Parameter_Index_Selected = 0;
    bool Highlight = false;
    // The pointers are raw and the record has no destructor to free them: overwriting a drive
    // without disposing of or detaching its records first loses them.
    Array_PRM Parameters;
    PARAMETER_GROUP Parameter_Group_Tree;
    UserPrm User_Constant_Selections;
    int32_t Total_User_Constants = 0;
    // As with the parameters, a slot may be null within the count, and resetting the count leaves
    // the pointers behind.
    OneBased<MON_Rec*, kMaxMonitors> Monitors;
    int32_t Number_of_Monitors = 0;
    OneBased<ALARM_Rec*, kMaxAlarms> Alarms;
    int32_t Number_of_Alarms = 0;
    int32_t Active_Drive_Series_Index = 0;
    int32_t Active_Flash_Series_Index = 0;
    int32_t Active_Model_Series_Index = 0;
    int32_t Active_Control_Method_Index = 0;
    int32_t Active_Init_Mode_Index = 0;
    int32_t Active_Monitor_Update_Index = 0;

    // Because reset and declaration expand the same lists, a role needs to be added in one place
    // only. The indexes point into Parameters and Monitors below and above, so they are out of
    // date once those lists are replaced.
    TVSIM_PARAMETER_ROLE_FIELDS(TVSIM_DECLARE_ROLE)
    TVSIM_MONITOR_ROLE_FIELDS(TVSIM_DECLARE_ROLE)

    int32_t RUN_ADDR = 0;
    // Like RUN_ADDR it starts at 0 in a new record and becomes -1 in ResetDriveState.
    int32_t REF_ADDR = 0;
    int32_t ACTIVE_REF_SCALING = 0;
    uint16_t uintDriveStatus = 0;
    bool boolMultiTransferEnabled = false;
    // The arrays are one-based, with slots 1 to 8. The two whose names begin with prmE hold
    // doubles, the others integers.
    OneBased<double, 8> prmE201;
    OneBased<double, 8> prmE203;
    OneBased<int32_t, 8> prmP901;
    OneBased<int32_t, 8> prmP902;
    OneBased<int32_t, 8> prmP905;
    OneBased<int32_t, 8> prmP921;
    OneBased<int32_t, 8> prmP924;
    int32_t intJockPumpSelected = 0;
    // Held by value, so copying a drive copies its communication setup. ResetDriveState leaves it
    // alone; InitDriveNetwork calls ResetCommSetup for it.
    comm_setup_record Comm_setup;
    double tmdtDataPrmReadfromDrive = 0.0;
    double tmdtDataMonReadfromDrive = 0.0;
    // A new record has 0 here until ResetDriveHeader puts in the default from the setup options.
    int32_t intTerminalBoardID = 0;
    QString strModelID;
};

#undef TVSIM_DECLARE_ROLE

// The project network.
struct Drive_network {
    // DriveRecord hands out references into this array. Assigning a whole drive, as a restore
    // does, changes what holders of such a reference see.
    OneBased<Drive_Prm_Array, kMaxDrives> Drive_network_Data;
    // Stays 0 until ResetNetworkHeader sets it to at least 1. While it is 0 the modified checks
    // visit no drive and report no changes.
    int32_t Number_of_Drives_On_Network = 0;
    QString Project_Name;
    QString User_Name;
    QString Project_Info;
    QString Saved_File_Name;
    // Separate from the marks of the drives: ClearDrivesModified leaves it set, while
    // ClearProjectModified clears both kinds.
    TModifiedMark Project_Modified; // the project as a whole holds unsaved changes
};

using Parameter_Sort_Array = Bounded<PrmRecSort, 0, kMaxParameters>;

extern Drive_network Project_Network;
// Counted from 1. Set it before calling ResetNetworkHeader, which works out the number of drives
// from it.
extern int32_t Active_Drive_Record;
// One value for the whole program, not one for each drive, so a copy of a drive record does not
// include it.
extern uint16_t Bypass_Cube_Register;
// Each drive's parameter indexes sorted by parameter number (entries
// 1..Number_of_Parameters), filled by the loader.
extern OneBased<Parameter_Sort_Array, kMaxDrives> Parameter_Sort_Table;

// The drive record d (1..3) of the project network.
inline Drive_Prm_Array& DriveRecord(int32_t d)
{
    // Adds no range check of its own, so a number that comes from outside has to be tested first,
    // as the backup code does with IsValidDriveNumber.
    return Project_Network.Drive_network_Data[d];
}

void ResetNetworkHeader();
void ResetDriveHeader(int32_t Drive_Record);
// Call this only after the drive's records have been freed or detached if they are no longer
// wanted, since it drops the counts that tell how many there are.
void ResetDriveState(int32_t Drive_Record);
void ResetParameterRecord(int32_t Drive_Record, int32_t Index);
// The empty values of a record, as the resets set them.
void ResetParameterFields(PRM_Rec& p);
// Unlinks the scriptable fields, so a monitor that is to be used again has to be linked anew
// afterwards.
void ResetMonitorFields(MON_Rec& m);
void ResetMonitorRecord(int32_t Drive_Record, int32_t Index);
bool AnyDriveModified();
// Covers only the drives within the network's count; a mark on a drive beyond it stays set.
void ClearDrivesModified();
void ClearProjectModified();

// The start-up state: drive 1 reset, drive 2 a copy of drive 1, drive 3 empty.
void InitDriveNetwork();
