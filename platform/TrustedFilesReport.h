#pragma once
// Data files the program takes from its folder (definition files, report
// templates, help pages, documents, the application list, ...) are read under
// the rule of platform/TrustedFiles.h, like the libraries. A file refused is
// named to the user and the log with the reason, once per start.

#include "platform/TrustedFiles.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform
{

// The folder label of a file directly in the program folder.
QString ProgramFolderLabel();
// That label when Path lies directly in ProgramFolder, else "the folder <name of its folder>".
QString DataFileFolderLabel(const QString& Path, const QString& ProgramFolder);

// The log's line ("definition file X.KCMTVPFls refused: the program folder is writable by others").
QString RefusedFileLine(const QString& What, const QString& Name, const QString& Reason);
// The user's message about it.
QString RefusedFileMessage(const QString& What, const QString& Name, const QString& Reason);
// Tells the log and the user that a file was refused, the first time this
// start refuses it; true when told now. What names its kind ("definition file").
bool ReportRefusedFile(const QString& What, const QString& Name, const QString& Reason);
// Forgets the files told about, as a new start would (for the tests).
void ForgetReportedFiles();

// A data file read under the rule: its content when taken, else why not.
struct TrustedFileRead {
    std::optional<QByteArray> Content;
    // Refused for trust or for not being a regular file (a missing file is not refused).
    bool Refused = false;
    QString Reason;
};

// Reads the file at Path under the rule (FolderLabel names its folder in the
// reasons); a refused file is reported as What with its file name.
TrustedFileRead ReadTrustedDataFile(const QString& Path, const QString& FolderLabel, const QString& What,
                                    qint64 MaxBytes);
// A picture or icon the program draws from its folder (an SVG), read under the
// rule: its bytes, or empty when it is not there or not taken. A picture not
// taken is named with the reason on standard error (once per start) and goes
// unshown; no window waits for it.
QByteArray ReadTrustedPicture(const QString& Path);

// Checks the file at Path as ReadTrustedDataFile does, without reading it: the
// opened file when taken (its RealPath for calls that take a path), reported when refused.
TrustedHandle OpenTrustedDataFile(const QString& Path, const QString& FolderLabel, const QString& What);

} // namespace platform
