#include "DefinitionFileLoader.h"

#include "model/Catalogue.h"
#include "model/DatabaseMessages.h"

#include <QFileInfo>

OneBased<Parameter_Selection_Data_Case, kMaxCustomSelectionCases>& Custom_Selection_Cases =
    *new OneBased<Parameter_Selection_Data_Case, kMaxCustomSelectionCases>;
int32_t Custom_Selection_Count = 0;
OneBased<Parameter_Control_Mode_Data_Case, kMaxCustomControlModeCases> Custom_Control_Mode_Cases;
int32_t Custom_Control_Mode_Count = 0;
OneBased<Parameter_Init_Mode_Data_Case, kMaxCustomInitModeCases> Custom_Init_Mode_Cases;
int32_t Custom_Init_Mode_Count = 0;

OneBased<Group_Main_Data_Case, kMaxCustomGroupCases>& Custom_Group_Main_Cases =
    *new OneBased<Group_Main_Data_Case, kMaxCustomGroupCases>;
int32_t Custom_Group_Main_Count = 0;
OneBased<Group_Sub_Data_Case, kMaxCustomGroupCases>& Custom_Group_Sub_Cases =
    *new OneBased<Group_Sub_Data_Case, kMaxCustomGroupCases>;
int32_t Custom_Group_Sub_Count = 0;
OneBased<Parameter_Faults_Data_Case, kMaxCustomFaultCases>& Custom_Fault_Cases =
    *new OneBased<Parameter_Faults_Data_Case, kMaxCustomFaultCases>;
int32_t Custom_Fault_Count = 0;

OneBased<Parameter_Control_Mode_Data_Case, kMaxExternalModeCases> External_Control_Mode_Cases;
int32_t External_Control_Mode_Total = 0;
OneBased<Parameter_Init_Mode_Data_Case, kMaxExternalModeCases> External_Init_Mode_Cases;
int32_t External_Init_Mode_Total = 0;

void Reset_Custom_Definition_Tables()
{
    Custom_Selection_Count = 0;
    Custom_Control_Mode_Count = 0;
    Custom_Init_Mode_Count = 0;
    Custom_Group_Main_Count = 0;
    Custom_Group_Sub_Count = 0;
    Custom_Fault_Count = 0;
}

// Stand-in until the definition-file reader exists: nothing is read.
bool Load_Definition_File(const QString& FileName, Drive_network&, uint16_t Pass, int32_t)
{
    Reset_Custom_Definition_Tables();
    DatabaseDiagnostic(
        QStringLiteral("%1: definition file not loaded (pass %2): this program cannot read definition files yet")
            .arg(QFileInfo(FileName).fileName())
            .arg(Pass));
    return false;
}

// Stand-in as above: no pass 2 has collected anything to apply.
void Apply_Custom_Definitions(int32_t)
{
}

void Store_Definition_File_Header(const QString& FilePath, int32_t n)
{
    if (n < 1 || n > kMaxDefinitionFiles)
        return;
    Inverter_ExtFlash_Version_Rec& e = ExtFlash_Version_Table[n];
    e = Inverter_ExtFlash_Version_Rec{};
    e.Num = n;
    e.strExtFlashFileName = FilePath;
}
