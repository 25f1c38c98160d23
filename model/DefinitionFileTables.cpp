/*
 * Holds the tables that definition files are read into and the set of loader operations through
 * which other code fills and applies them. The Custom_ tables describe one file, while the
 * External_ tables gather modes from several. Until SetDefinitionFileLoader is called, the
 * operations are functions that do nothing or answer false, so callers can run them without
 * testing for null.
 */
#include "DefinitionFileTables.h"

// The large tables live on the heap for the whole run.
OneBased<Monitor_Data_Case, kMaxCustomMonitorCases>& Custom_Monitor_Cases =
    *new OneBased<Monitor_Data_Case, kMaxCustomMonitorCases>;
int32_t Custom_Monitor_Count = 0;
OneBased<Parameter_Selection_Data_Case, kMaxCustomSelectionCases>& Custom_Selection_Cases =
    *new OneBased<Parameter_Selection_Data_Case, kMaxCustomSelectionCases>;
int32_t Custom_Selection_Count = 0;
OneBased<Parameter_Faults_Data_Case, kMaxCustomFaultCases> Custom_Fault_Cases;
int32_t Custom_Fault_Count = 0;
OneBased<Group_Main_Data_Case, kMaxCustomGroupCases> Custom_Main_Group_Cases;
int32_t Custom_Main_Group_Count = 0;
OneBased<Group_Sub_Data_Case, kMaxCustomGroupCases> Custom_Sub_Group_Cases;
int32_t Custom_Sub_Group_Count = 0;
OneBased<Scripts_Data_Case, kMaxCustomScripts>& Custom_Scripts = *new OneBased<Scripts_Data_Case, kMaxCustomScripts>;
int32_t Custom_Script_Count = 0;
OneBased<Parameter_Control_Mode_Data_Case, kMaxCustomControlModeCases> Custom_Control_Mode_Cases;
int32_t Custom_Control_Mode_Count = 0;
OneBased<Parameter_Init_Mode_Data_Case, kMaxCustomInitModeCases> Custom_Init_Mode_Cases;
int32_t Custom_Init_Mode_Count = 0;

// Filled by appending, so the totals must go back to 0 before a new scan.
OneBased<Parameter_Control_Mode_Data_Case, kMaxExternalModeCases> External_Control_Mode_Cases;
int32_t External_Control_Mode_Total = 0;
OneBased<Parameter_Init_Mode_Data_Case, kMaxExternalModeCases> External_Init_Mode_Cases;
int32_t External_Init_Mode_Total = 0;

namespace
{

bool loadNoDefinitionFile(const QString&, Drive_network&, uint16_t, int32_t)
{
    return false;
}

bool applyNoDefinitions(int32_t)
{
    return false;
}

void storeNoHeader(const QString&, int32_t)
{
}

void resetNoTables()
{
}

bool servesNoDrive(const Drive_Prm_Array&)
{
    return false;
}

// The functions are matched to the struct's members by position, so both orders must agree.
TDefinitionFileLoader g_definitionLoader{loadNoDefinitionFile, applyNoDefinitions, storeNoHeader, resetNoTables,
                                         servesNoDrive};

} // namespace

void SetDefinitionFileLoader(const TDefinitionFileLoader& Loader)
{
    // Replaces all five operations at once with a copy; the caller's struct need not live on.
    g_definitionLoader = Loader;
}

const TDefinitionFileLoader& DefinitionFileLoader()
{
    return g_definitionLoader;
}
