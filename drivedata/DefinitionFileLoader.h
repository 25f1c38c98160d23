#pragma once
// The definition-file loader: a definition file ("*.KCMTVPFls") describes a
// custom software version of a series the drive database knows. Pass 0 reads
// its header, control modes and initialization modes (the catalogue offers
// the version); pass 1 applies its units, parameters, selection changes and
// scripts to the drive being loaded; pass 2 collects its monitors, which
// Apply_Custom_Definitions then applies. The first error of a pass is shown
// in the loader's error dialog and ends the pass.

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

struct Definition_Operator_Settings_Rec {
    TOptionalInteger OperatorMode;
    TOptionalInteger ReferenceSourcePrmAddr;
    TOptionalInteger SequenceSourcePrmAddr;
    TOptionalInteger SerialRefSetting;
    TOptionalInteger SerialSeqSetting;
    TOptionalInteger OptionRefSetting;
    TOptionalInteger OptionSeqSetting;
    TOptionalInteger AutoTuningMode;
    int32_t BetaVersion = -1;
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

// The header of the file read last, its operator and auto-tuning settings.
extern Drive_Info_Record Definition_Header;
extern Definition_Operator_Settings_Rec Definition_Operator_Settings;

// The code of the last line reader's failure (see DefinitionFileLines.h) and
// whether the pass has shown its error dialog.
extern int32_t Definition_Error_Code;
extern bool Definition_Error_Shown;
// The numbers new main groups and new parameters take (1000001 on).
extern int32_t Definition_Group_Counter;
extern int32_t Definition_New_Parameter_Counter;

// Empties every table and the settings; the drive database calls it before
// pass 0 of a drive's definition file.
void Reset_Custom_Definition_Tables();
void Reset_Definition_Header();

// Runs as each pass of a definition file starts: the project file reader, which
// shares the line state, clears its records then (it sets the hook at start-up).
void Set_Definition_File_Start_Hook(void (*Hook)());

// Reads one pass of a definition file for drive Drive_Record (0: the catalogue
// scan, no drive); false when the pass failed (the user was told why).
bool Load_Definition_File(const QString& FileName, Drive_network& Network, uint16_t Pass, int32_t Drive_Record);
// Applies the monitors collected by pass 2 to the drive.
bool Apply_Custom_Definitions(int32_t Drive_Record);
// Copies the header read by pass 0 into ExtFlash_Version_Table[n] (1..1000).
void Store_Definition_File_Header(const QString& FilePath, int32_t n);

// The loader's error dialog: the file, its section, the line number and the
// error (the text of a code 1..13 in place of Text), with OK and Abort. Abort
// ends the program once it is back in its message loop.
void Show_Definition_File_Error(const QString& Text, int32_t Code);
// The question the dialog answers (a modal::Question of this kind; the answer
// is mrOk or kDefinitionErrorAbort), and the texts of the codes.
inline const QString kDefinitionFileErrorKind = QStringLiteral("definition-file-error");
constexpr int32_t kDefinitionErrorAbort = 3;
QString Definition_Error_Text(int32_t Code);

// True when the tables were read from the definition file of the drive's own
// software version, for the drive's series: only then do they change it.
bool Custom_Definitions_Serve_Drive(const Drive_Prm_Array& Drive);
