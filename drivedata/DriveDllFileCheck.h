#pragma once
// The check a drive data library file passes before it is opened, listed as a
// library or its version record read: it lies directly in the program folder
// (a link only to another file of that folder), and neither the file, nor the
// program folder, nor any folder above it can be changed by anyone but the
// current user or root (platform/TrustedFiles.h). The file is opened once and
// checked as opened; its version record is read from that opened file, and
// the library loaded by its checked real path is confirmed to be that file.

#include "platform/TrustedFiles.h"

#include <QString>

enum class TDriveDllFileVerdict {
    Accepted,
    NoFile,               // missing, or not a regular file: no library at all
    OutsideProgramFolder, // a link out of the folder
    WritableByOthers,     // the file or a folder on its way is writable by group or others
    OwnedByAnotherUser,   // the file or a folder on its way belongs to another user
    NotRegularFile,       // a pipe, device, socket or folder under a library's name
    ReplacedWhileLoading, // the library loaded under its name was not the file checked
};

struct TDriveDllFileCheck {
    TDriveDllFileVerdict Verdict = TDriveDllFileVerdict::NoFile;
    // The file opened when accepted: its real path.
    QString RealPath;
    // Why it was refused, for the log and the user ("the file is writable by others").
    QString Reason;

    bool accepted() const { return Verdict == TDriveDllFileVerdict::Accepted; }
    // Refused for its place, permissions, owner or kind (a missing file is not refused).
    bool refused() const { return !accepted() && Verdict != TDriveDllFileVerdict::NoFile; }
};

// A library file opened for the check; File holds the descriptor when accepted.
struct TDriveDllOpenedFile {
    TDriveDllFileCheck Check;
    platform::TrustedHandle File;
};

// The program folder opened for the libraries.
platform::TrustedHandle OpenDriveDllFolder();
// Opens and checks a library file of the program folder by its file name.
TDriveDllOpenedFile OpenDriveDllFile(const QString& FileName);
TDriveDllOpenedFile OpenDriveDllFile(const platform::TrustedHandle& Folder, const QString& FileName);
// Opens and checks a file that is to be a drive data library of the program
// folder, given by its path.
TDriveDllOpenedFile OpenDriveDllPath(const QString& Path);

// The user's message about a refused library file.
QString DriveDllRefusalMessage(const QString& FileName, const TDriveDllFileCheck& Check);
// The log's line about it.
QString DriveDllRefusalLine(const QString& FileName, const TDriveDllFileCheck& Check);
// Tells the user and the log that a library file was refused.
void ReportRefusedDriveDll(const QString& FileName, const TDriveDllFileCheck& Check);
