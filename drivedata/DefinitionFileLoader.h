#pragma once
// The definition-file loader as the drive database layer sees it: the tables
// a pass fills and the calls the catalogue scan and the selection lists use.
//
// The loader itself is not part of the program yet: Load_Definition_File
// reports every file as not loaded, so no definition file is registered.

#include "model/DriveRecords.h"
#include "platform/OneBased.h"

#include <QString>
#include <cstdint>

// An integer that a definition file may leave out (the project file unit's
// optional integer has the same two fields).
struct DefinitionOptionalInteger {
    bool blnHasValue = false;
    int32_t loiValue = 0;
};

struct Parameter_Selection_Data_Case {
    DefinitionOptionalInteger Selection_Type;
    DefinitionOptionalInteger Selection_ID;
    QString Selection_Text;
    QString ControlDisplayType;
    DefinitionOptionalInteger Selection_Value;
    QString PrmNumber;
    DefinitionOptionalInteger ActionType; // 1 add or rename, 2 rename, 3 hide
};

struct Parameter_Control_Mode_Data_Case {
    QString ControlMode_Text;
    DefinitionOptionalInteger DataValue;
    QString strInverterID; // series name
    DefinitionOptionalInteger SelectionVisible;
    DefinitionOptionalInteger DefaultValueSelection;
    int32_t FlashID = 0;
    DefinitionOptionalInteger ControlModePosition;
};

struct Parameter_Init_Mode_Data_Case {
    QString InitMode_Text;
    DefinitionOptionalInteger DataValue;
    QString strInverterID;
    DefinitionOptionalInteger SelectionVisible;
    DefinitionOptionalInteger DefaultValueSelection;
    int32_t FlashID = 0;
};

// A main group (group letter) with its category, a sub group (letter and
// digit) with its title, a fault with its texts.
struct Group_Main_Data_Case {
    QString Group_Menu;
    QString Group_Description;
    DefinitionOptionalInteger Category_Type;
};

struct Group_Sub_Data_Case {
    QString Group_Menu;
    QString Group_Description;
};

struct Parameter_Faults_Data_Case {
    DefinitionOptionalInteger Fault_Id;
    QString FaultName;
    QString FaultCode;
};

constexpr int32_t kMaxCustomSelectionCases = 1000;
constexpr int32_t kMaxCustomGroupCases = 1000;
constexpr int32_t kMaxCustomFaultCases = 1000;
constexpr int32_t kMaxCustomControlModeCases = 8;
constexpr int32_t kMaxCustomInitModeCases = 4;
constexpr int32_t kMaxExternalModeCases = 100;

// The tables of the file read last (entries 1..count).
extern OneBased<Parameter_Selection_Data_Case, kMaxCustomSelectionCases>& Custom_Selection_Cases;
extern int32_t Custom_Selection_Count;
extern OneBased<Parameter_Control_Mode_Data_Case, kMaxCustomControlModeCases> Custom_Control_Mode_Cases;
extern int32_t Custom_Control_Mode_Count;
extern OneBased<Parameter_Init_Mode_Data_Case, kMaxCustomInitModeCases> Custom_Init_Mode_Cases;
extern int32_t Custom_Init_Mode_Count;

extern OneBased<Group_Main_Data_Case, kMaxCustomGroupCases>& Custom_Group_Main_Cases;
extern int32_t Custom_Group_Main_Count;
extern OneBased<Group_Sub_Data_Case, kMaxCustomGroupCases>& Custom_Group_Sub_Cases;
extern int32_t Custom_Group_Sub_Count;
extern OneBased<Parameter_Faults_Data_Case, kMaxCustomFaultCases>& Custom_Fault_Cases;
extern int32_t Custom_Fault_Count;

// The control and initialization modes of every registered definition file.
extern OneBased<Parameter_Control_Mode_Data_Case, kMaxExternalModeCases> External_Control_Mode_Cases;
extern int32_t External_Control_Mode_Total;
extern OneBased<Parameter_Init_Mode_Data_Case, kMaxExternalModeCases> External_Init_Mode_Cases;
extern int32_t External_Init_Mode_Total;

void Reset_Custom_Definition_Tables();
// Reads one pass of a definition file; false when the file was not read.
bool Load_Definition_File(const QString& FileName, Drive_network& Network, uint16_t Pass, int32_t Drive_Record);
// Applies the monitors and parameter overrides collected by pass 2 to the
// drive; without a definition file read nothing was collected.
void Apply_Custom_Definitions(int32_t Drive_Record);
// Copies the header read by pass 0 into ExtFlash_Version_Table[n] (1..1000).
void Store_Definition_File_Header(const QString& FilePath, int32_t n);
