#pragma once
// Everything the project file unit asks of the drive model, in one place: the
// catalogue finders, the drive database object and the set-value path. The
// program's own implementations are installed by default; tests put a small
// fixture drive and catalogue in their place.

#include "model/DriveRecords.h"
#include "model/ScriptableValues.h"

#include <QString>
#include <cstdint>
#include <functional>

struct TProjectFileServices {
    // Catalogue finders: 1-based index, 0 when nothing matches.
    std::function<int32_t(const QString& Name)> FindSeriesByName;
    std::function<int32_t(int32_t Series, uint32_t Code)> FindFlashVersion;
    std::function<int32_t(int32_t Series, int32_t Version, int32_t Value)> FindModelByKVA;
    std::function<int32_t(int32_t Series, int32_t Version, int32_t Value)> FindControlMethodByValue;
    std::function<int32_t(int32_t Series, int32_t Version, int32_t Value)> FindInitModeByValue;
    // The file name of the active drive database.
    std::function<QString()> Active_Database_Name;

    // The drive database object.
    std::function<bool(int32_t Drive_Record, bool Show_Status_Window)> create_drive_table;
    std::function<bool(int32_t Drive_Record, bool Show_Status)> refresh_DLL_Parameters;
    std::function<bool(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                       TScriptableValueMode Mode, bool InitialBuild)>
        Create_Parameter_Select_ListDB;
    // Frees a drive's parameter, monitor, alarm and group records and sets their counts to 0.
    std::function<bool(Drive_Prm_Array& Drive)> Dispose_active_record;
    // Texts of the drive database object's translation table ("IDS_n").
    std::function<QString(const QString& Key)> Database_Text;

    // Unit of a parameter from the unit table.
    std::function<bool(Drive_Prm_Array& Drive, int32_t ParameterIndex, TScriptableValueMode Mode)>
        ApplyUnitToParameter;

    // The set-value path; Value_Unchanged tells whether the last accepted value
    // equalled the old one.
    std::function<int32_t(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex, int32_t NewValue,
                          bool ShowDialog, bool ShowProgress, bool CheckMax, bool RefreshDll)>
        SetParameterValue;
    std::function<bool()> Set_Value_Unchanged;
    // Frees the loaded drive data library.
    std::function<void()> FreeDriveDll;
};

// The services the project file unit uses; the program's own by default.
extern TProjectFileServices Project_File_Services;
TProjectFileServices Default_Project_File_Services();

// The lines of the main window's monitor memo, copied into saved projects.
// The main window installs the provider; none means no monitor lines.
extern std::function<QStringList()> Project_File_Monitor_Lines;
