#pragma once
// The check a drive data library file passes before it is opened, listed as a
// library or its version record read: its real path lies directly in the
// program folder, and neither the file nor the folder can be changed by
// anyone but the current user or root (no write permission for group or
// others, no other owner).

#include <QString>

enum class TDriveDllFileVerdict {
    Accepted,
    NoFile,               // missing, or not a regular file: no library at all
    OutsideProgramFolder, // its real path lies elsewhere (a link out of the folder)
    WritableByOthers,     // the file or the folder is writable by group or others
    OwnedByAnotherUser,   // the file or the folder belongs to another user
};

struct TDriveDllFileCheck {
    TDriveDllFileVerdict Verdict = TDriveDllFileVerdict::NoFile;
    // The file to open when accepted: its real path.
    QString RealPath;
    // Why it was refused, for the log and the user ("the file is writable by others").
    QString Reason;

    bool accepted() const { return Verdict == TDriveDllFileVerdict::Accepted; }
    // Refused for its place, permissions or owner (a missing file is not refused).
    bool refused() const { return !accepted() && Verdict != TDriveDllFileVerdict::NoFile; }
};

// Checks a file that is to be a drive data library of the program folder.
TDriveDllFileCheck CheckDriveDllFile(const QString& Path);

// The user's message about a refused library file.
QString DriveDllRefusalMessage(const QString& FileName, const TDriveDllFileCheck& Check);
// The log's line about it.
QString DriveDllRefusalLine(const QString& FileName, const TDriveDllFileCheck& Check);
// Tells the user and the log that a library file was refused.
void ReportRefusedDriveDll(const QString& FileName, const TDriveDllFileCheck& Check);
