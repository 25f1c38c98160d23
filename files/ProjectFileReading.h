#pragma once
// The steps of reading a project file, shared by the two-pass reader and the
// opening of a project.

#include "FileProject.h"
#include "model/DriveRecords.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// A parameter line's value and attributes as parsed: bit k of Present tells
// that the line has attribute k (in tag order DEF, DFL, DTY, MAX, MIN, PRV,
// SID, UID), Attributes[k] then holds its value.
struct TParameterLineFields {
    int32_t File_Value = 0;
    uint32_t Present = 0;
    int32_t Attributes[8] = {};
};

// A parameter line as parsed: its number (a view into the line), the
// number's hash in the reader's parameter index, and its fields.
struct TProjectParameterLine {
    QStringView Number;
    uint32_t NumberHash = 0;
    TParameterLineFields Fields;
};

// A project file's lines, with its parameter lines as the first complete
// cycle over them parsed them; later cycles take these instead of parsing the
// same lines again, nor classifying them. The lines stay as read while the
// text is in use.
struct TProjectFileText {
    QString FileName; // for the messages
    QString Text;
    // Views into Text.
    std::vector<QStringView> Lines;
    std::vector<TProjectParameterLine> Parameters;
    // Each line's section and whether it is a header or blank.
    std::vector<uint8_t> Kinds;
    bool Parsed = false;
};

// One reading cycle over the file's lines (pass 0 or 1); at its end the
// project's name, user, information and device count go into the network,
// when one is given. False when a line stopped the reading (the user was told).
bool Run_Project_File_Cycle(TProjectFileText& Text, uint16_t Pass, Drive_network* Network);
void Store_Project_File_Header(Drive_network& Network);
// After a pass-0 cycle over Text: the file has a device and every device's
// database is the active one.
bool Check_Project_File_Devices(const TProjectFileText& Text);
// The end of pass 0: each device's drive selection and tables.
bool Build_Project_File_Drives(Drive_network& Network);
// Pass 1, repeated for a library-served drive while the values still change.
bool Apply_Project_File_Values(TProjectFileText& Text, Drive_network& Network);
bool Write_Project_Info_File(const QString& Info);
