/*
 * Fills a table of callable members with the catalogue finders, the drive database object's
 * methods and the set-value functions, and installs it as a global during static initialization.
 * Functions are bound directly, whereas state that can change later, the DDB pointer and two
 * globals, is read inside lambdas when a call is made.
 */
#include "ProjectFileServices.h"

#include "drivedata/DriveDllBinding.h"
#include "model/CatalogueLookups.h"
#include "model/DrvDatabase.h"
#include "model/SetValue.h"

TProjectFileServices Default_Project_File_Services()
{
    TProjectFileServices s;
    s.FindSeriesByName = FindSeriesByName;
    s.FindFlashVersion = FindFlashVersion;
    s.FindModelByKVA = FindModelByKVA;
    s.FindControlMethodByValue = FindControlMethodByValue;
    s.FindInitModeByValue = FindInitModeByValue;
    s.Active_Database_Name = [] { return Active_Database_Name; };
    // DDB is tested at call time, so the table can be built before the database object exists.
    // While it is null the call answers false.
    s.create_drive_table = [](int32_t Drive_Record, bool Show_Status_Window) {
        return DDB && DDB->create_drive_table(Drive_Record, Show_Status_Window);
    };
    s.refresh_DLL_Parameters = [](int32_t Drive_Record, bool Show_Status) {
        return DDB && DDB->refresh_DLL_Parameters(Drive_Record, Show_Status);
    };
    s.Create_Parameter_Select_ListDB = [](int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                          TScriptableValueMode Mode, bool InitialBuild) {
        return DDB && DDB->Create_Parameter_Select_ListDB(Drive_Record, Drive, ParameterIndex, Mode, InitialBuild);
    };
    s.Dispose_active_record = TDDB::Dispose_active_record;
    s.Database_Text = [](const QString& Key) { return DDB ? DDB->siLang1.text(Key) : QString(); };
    s.ApplyUnitToParameter = ApplyUnitToParameter;
    s.SetParameterValue = SetParameterValue;
    s.Set_Value_Unchanged = [] { return Last_Set_Value_Unchanged; };
    s.FreeDriveDll = FreeDriveDll;
    return s;
}

TProjectFileServices Project_File_Services = Default_Project_File_Services();
std::function<QStringList()> Project_File_Monitor_Lines;
