#pragma once
// The project file reader's records and line operations. The reader keeps its
// last state here until the next reading; the definition-file loader resets
// it too.

#include "FileProject.h"
#include "platform/OneBased.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The bracketed sections of a project file; each is one of the shared section flags.
enum class TProjectFileSection : int32_t {
    None = 0,
    Device_Start,
    Device_End,
    DBInfo,
    DBName,
    Drive_Series,
    Software_Version,
    Drive_Model,
    Control_Method,
    Initialization_Mode,
    Parameters,
    Project_Name,
    User_Name,
    Project_Info,
    Network
};

struct TProjectFileRecords {
    QString Project_Name;
    QString User_Name;
    // The project information as read: every line of its section (blank ones
    // included); the text is built from them at the end of the file.
    QStringList Project_Info_Lines;
    QString Project_Info;
    int32_t Device_Count = 0;
    bool Device_Open = false;
    OneBased<Drive_Info_Record, 2> Devices;
    Parameter_Data Parameter;
    bool Abort = false;
    int32_t Line_Number = 0;
    // Across readings: reset by pass 0 only.
    int32_t Cycle_Counter = 0;
    int32_t Values_Changed = 0;
};

extern TProjectFileRecords Project_File_Records;

// Clears the records of one reading cycle (not the cycle counter).
void Reset_Project_File_Records();

// For a header line: clears the section flags, sets the header's flag and
// returns the header's section. For any other line: the open section (None
// for an empty line). Header tells which of the two it was.
TProjectFileSection Classify_Project_File_Line(QStringView Line, bool& Header);
// The line without blanks and control characters at both ends.
QStringView Trim_Project_File_Line(QStringView Line);

// Parses a trimmed parameter line into Project_File_Records.Parameter.
bool Parse_Project_Parameter_Line(QStringView Line);
bool Parse_Project_Parameter_Line(QStringView Line, Parameter_Data& Data);
// Applies Project_File_Records.Parameter to the drive of the device counted
// last: 0 when the parameter was found, -1 when not (the user was told).
int32_t Apply_Project_Parameter_Line(Drive_network& Network);
