#pragma once
// Project files (".KTVSIMProj") and project templates (".KTVSIMSProj"):
// tagged sections of ANSI text holding the project's name, user and
// information text, one or two device blocks with the drive selection and
// every editable parameter's value and attributes, and the network block of
// multi-pump setups.

#include "model/DriveRecords.h"

#include <QString>
#include <cstdint>

inline const QString kProjectFileExtension = QStringLiteral("KTVSIMProj");
inline const QString kProjectTemplateExtension = QStringLiteral("KTVSIMSProj");
inline const QString kProjectInfoFileName = QStringLiteral("KCM_PROJ_INFO.rtf");
inline const QString kProjectFileVersion = QStringLiteral("2.0.0.2");
inline const QString kStandardDatabaseName = QStringLiteral("STD.TVPSIMDATA");

// An integer that may be absent.
struct TOptionalInteger {
    bool blnHasValue = false;
    int32_t loiValue = 0;

    void SetValue(int32_t Value)
    {
        loiValue = Value;
        blnHasValue = true;
    }
    void Reset()
    {
        blnHasValue = false;
        loiValue = 0;
    }
};

// One parsed parameter line.
struct Parameter_Data {
    QString Parameter_Number;
    int32_t File_Value = 0;
    TOptionalInteger Default_Value;
    TOptionalInteger Display_Flag;
    TOptionalInteger Display_Type;
    TOptionalInteger Max;
    TOptionalInteger Min;
    TOptionalInteger Previous_Value;
    TOptionalInteger Select_Id;
    TOptionalInteger Unit_Id;
};

// One device block as read, or one definition-file header.
struct Drive_Info_Record {
    QString Drive_Series;
    int32_t Model_ID = -1;
    int32_t Software_Version = -1;
    int32_t ControlMethod_DataValue = -1;
    int32_t InitMode_DataValue = -1;
    bool Drive_Series_Found = false;
    bool Model_Series_Found = false;
    bool Software_Version_Found = false;
    bool ControlMethod_Found = false;
    bool InitMode_Found = false;
    int32_t Drive_Series_Index = 0;
    int32_t Model_Series_Index = 0;
    int32_t ControlMethod_Series_Index = 0;
    int32_t InitMode_Series_Index = 0;
    int32_t Software_Version_Index = 0;
    QString strDB_NAME = QStringLiteral("-");
    QString strDB_INFO;
    // Filled by the definition-file loader only.
    int32_t liBaseSoftwareVersion = -1;
    int32_t liNewSoftwareVersion = -1;
    int32_t liNewSubSoftwareVersion = -1;
    int32_t liNewSubSoftwareRegister = -1;
    QString strNewSoftwareCustomName;
    QString strDependencyPrmQueue;
};

// Writes the project: the device block describes the active drive record,
// the network block drive record 1. The file replaces an existing one only
// when it was written completely. True on success; otherwise "FILE ERROR!"
// was shown. Changes neither Saved_File_Name nor the modified flags.
bool Write_Project_File(const Drive_network& Network, const QString& FileName);

// One pass over a project file: pass 0 reads the device headers, checks the
// drive database and builds each device's drive tables; pass 1 applies the
// parameter lines, the network block and the project information to the
// drives built by pass 0. False when the pass failed (the user was told why).
bool Read_Project_File(const QString& FileName, Drive_network& Network, uint16_t Pass);

// Opens a project file or template into Project_Network: both passes, with
// nothing of the open project changed unless the whole file was read. On
// success the network holds the file's project (Saved_File_Name the file,
// modified flags clear, the project information written to the temporary
// folder) and the project status is closed: the caller activates it. On
// failure the user was told why and the open project is as it was.
bool Open_Project_File(const QString& FileName);

// The project information file in the temporary folder.
QString Project_Info_File_Name();
