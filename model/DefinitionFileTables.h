#pragma once
// The tables of definition files ("*.KCMTVPFls"): the records the loader
// (drivedata/DefinitionFileLoader.h) reads from the file read last and the
// modes of every registered file, which the drive database reads; and the
// loader's operations the drive database runs, registered by the loader at
// start-up.

#include "model/DriveFileRecords.h"
#include "model/DriveRecords.h"
#include "platform/OneBased.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// ---- working records of the line readers

struct Parameter_Data_Case {
    QString Parameter_Title;
    QString Parameter_Number;
    TOptionalInteger PrmAddr_Value;
    TOptionalInteger Default_Value;
    TOptionalInteger Display_Flag;
    TOptionalInteger Display_Type;
    TOptionalInteger Edit_Type;
    TOptionalInteger Offline_Edit;
    TOptionalInteger Change_Flag;
    TOptionalInteger KVA_Flag;
    TOptionalInteger User_Constant;
    TOptionalInteger Max;
    TOptionalInteger Min;
    TOptionalInteger Previous_Value;
    TOptionalInteger Select_Id;
    TOptionalInteger Unit_Id;
    QString ControlDisplayType;
    TOptionalInteger UnitDigit;
    QString Unit_Text;
    double UnitCoef = 1.0;
    TOptionalInteger MenuActionType;
    bool boolPrmExistingParameter = false;
    int32_t ActivePrmIndex = -1;
};

struct Monitor_Data_Case {
    QString Monitor_Number;
    QString Monitor_Title;
    TOptionalInteger MonAddr_Value;
    TOptionalInteger Display_Type;
    TOptionalInteger Edit_Type;
    TOptionalInteger Max;
    TOptionalInteger Min;
    TOptionalInteger BitPosition;
    TOptionalInteger Unit_Id;
    QString Unit_Text;
    double UnitCoef = 1.0;
    int32_t UnitDigit = 0;
    TOptionalInteger GroupID;
    QString ControlDisplayType;
    QString BitNameOn;
    QString BitNameOff;
    QString PrmUnitID;
    TOptionalInteger PrmUnitIDVal;
    QString PrmMinTag;
    TOptionalInteger PrmMinIDVal;
    QString PrmMaxTag;
    TOptionalInteger PrmMaxIDVal;
    QString PrmMaxActualTag;
    bool boolMonExistingMonitor = false;
    int32_t ActiveMonIndex = -1;
};

struct Parameter_Selection_Data_Case {
    TOptionalInteger Selection_Type;
    TOptionalInteger Selection_ID;
    QString Selection_Text;
    QString ControlDisplayType;
    TOptionalInteger Selection_Value;
    QString PrmNumber;
    TOptionalInteger ActionType; // 1 add or rename, 2 rename, 3 hide
};

struct Parameter_Units_Data_Case {
    TOptionalInteger Unit_Id;
    QString Unit_Text;
    double UnitCoef = 1.0;
    int32_t UnitDigit = 0;
};

struct Parameter_Control_Mode_Data_Case {
    QString ControlMode_Text;
    TOptionalInteger DataValue;
    QString strInverterID; // series name
    TOptionalInteger SelectionVisible;
    TOptionalInteger DefaultValueSelection;
    int32_t FlashID = 0;
    TOptionalInteger ControlModePosition;
};

struct Parameter_Init_Mode_Data_Case {
    QString InitMode_Text;
    TOptionalInteger DataValue;
    QString strInverterID;
    TOptionalInteger SelectionVisible;
    TOptionalInteger DefaultValueSelection;
    int32_t FlashID = 0;
};

struct Parameter_Faults_Data_Case {
    TOptionalInteger Fault_Id;
    QString FaultName;
    QString FaultCode;
};

// A main group (group letter) with its category; a sub group (letter and digit) with its title.
struct Group_Main_Data_Case {
    QString Group_Menu;
    QString Group_Description;
    TOptionalInteger Category_Type;
};

struct Group_Sub_Data_Case {
    QString Group_Menu;
    QString Group_Description;
};

constexpr int32_t kMaxScriptTriggers = 50;

struct Scripts_Data_Case {
    QString PrmNumber;
    OneBased<QString, kMaxScriptTriggers> TriggerPrmNumber;
    int32_t TriggerTotal = 0;
    OneBased<TOptionalInteger, kMaxScriptTriggers> ActionType; // 1 start, 0 end
    QByteArray strScriptData;                                  // ANSI text, lines ended by CR LF
};

// ---- the tables of the file read last (entries 1..count)

constexpr int32_t kMaxCustomMonitorCases = 1000;
constexpr int32_t kMaxCustomSelectionCases = 1000;
constexpr int32_t kMaxCustomFaultCases = 100;
constexpr int32_t kMaxCustomGroupCases = 100;
constexpr int32_t kMaxCustomScripts = 100;
constexpr int32_t kMaxCustomControlModeCases = 8;
constexpr int32_t kMaxCustomInitModeCases = 4;
constexpr int32_t kMaxExternalModeCases = 100;

extern OneBased<Monitor_Data_Case, kMaxCustomMonitorCases>& Custom_Monitor_Cases;
extern int32_t Custom_Monitor_Count;
extern OneBased<Parameter_Selection_Data_Case, kMaxCustomSelectionCases>& Custom_Selection_Cases;
extern int32_t Custom_Selection_Count;
extern OneBased<Parameter_Faults_Data_Case, kMaxCustomFaultCases> Custom_Fault_Cases;
extern int32_t Custom_Fault_Count;
extern OneBased<Group_Main_Data_Case, kMaxCustomGroupCases> Custom_Main_Group_Cases;
extern int32_t Custom_Main_Group_Count;
extern OneBased<Group_Sub_Data_Case, kMaxCustomGroupCases> Custom_Sub_Group_Cases;
extern int32_t Custom_Sub_Group_Count;
extern OneBased<Scripts_Data_Case, kMaxCustomScripts>& Custom_Scripts;
extern int32_t Custom_Script_Count;
extern OneBased<Parameter_Control_Mode_Data_Case, kMaxCustomControlModeCases> Custom_Control_Mode_Cases;
extern int32_t Custom_Control_Mode_Count;
extern OneBased<Parameter_Init_Mode_Data_Case, kMaxCustomInitModeCases> Custom_Init_Mode_Cases;
extern int32_t Custom_Init_Mode_Count;

// The control and initialization modes of every registered definition file.
extern OneBased<Parameter_Control_Mode_Data_Case, kMaxExternalModeCases> External_Control_Mode_Cases;
extern int32_t External_Control_Mode_Total;
extern OneBased<Parameter_Init_Mode_Data_Case, kMaxExternalModeCases> External_Init_Mode_Cases;
extern int32_t External_Init_Mode_Total;

// The loader's operations (see drivedata/DefinitionFileLoader.h for what each
// does). Before the loader registers them, no file loads and no table serves
// a drive.
struct TDefinitionFileLoader {
    bool (*Load)(const QString& FileName, Drive_network& Network, uint16_t Pass, int32_t Drive_Record);
    bool (*Apply)(int32_t Drive_Record);
    void (*StoreHeader)(const QString& FilePath, int32_t n);
    void (*ResetTables)();
    bool (*ServeDrive)(const Drive_Prm_Array& Drive);
};
void SetDefinitionFileLoader(const TDefinitionFileLoader& Loader);
const TDefinitionFileLoader& DefinitionFileLoader();
