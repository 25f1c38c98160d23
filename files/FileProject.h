#pragma once
// Project files (".KTVSIMProj") and project templates (".KTVSIMSProj"):
// tagged sections of ANSI text holding the project's name, user and
// information text, one or two device blocks with the drive selection and
// every editable parameter's value and attributes, and the network block of
// multi-pump setups.

#include "model/DriveFileRecords.h"
#include "model/DriveRecords.h"

#include <QString>
#include <cstdint>
#include <sys/types.h>

class QWidget;

inline const QString kProjectFileExtension = QStringLiteral("KTVSIMProj");
inline const QString kProjectTemplateExtension = QStringLiteral("KTVSIMSProj");
inline const QString kProjectInfoFileName = QStringLiteral("KCM_PROJ_INFO.rtf");
inline const QString kProjectFileVersion = QStringLiteral("2.0.0.2");
inline const QString kStandardDatabaseName = QStringLiteral("STD.TVPSIMDATA");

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

// Tells that the path opened as a project names no regular file ("File is
// not a regular file!"), and what it names: Type is the file type the opened
// descriptor showed, 0 to look it up by the path.
void ShowNotRegularProjectFile(const QString& FileName, mode_t Type, QWidget* Parent = nullptr);

// The project information file in the temporary folder.
QString Project_Info_File_Name();
