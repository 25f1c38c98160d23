#pragma once
// The project file named on the command line. The rule is the one a user of
// the program knows: a path with blanks may be given unquoted, so when the
// text after the program's own path names no file, the arguments joined with
// single blanks are tried.

#include <QString>
#include <QStringList>
#include <functional>

using FileExistsTest = std::function<bool(const QString&)>;

// The hand-over text of a command line: commandLine is the whole command line
// as one text, arguments its parsed parameters with the program path first.
// The result is only a candidate: callers use it when it names an existing file.
QString ProjectFileFromCommandLine(const QString& commandLine, const QStringList& arguments,
                                   const FileExistsTest& fileExists);

// The whole command line as one text, rebuilt from the parsed arguments: the
// quoted program path, a blank, then the parameters joined with single blanks.
QString WholeCommandLine(const QStringList& arguments);

// An existing file or folder (symbolic links followed). Opening it as a
// project names what is no regular file.
bool NamesExistingFile(const QString& path);

// The project file of a command line (arguments with the program path
// first) as a full path, so that it names the same file from any working
// folder; empty when the command line names no existing file.
QString CommandLineProjectFile(const QStringList& arguments);

// Reads the project file of the command line into Startup_File_Name and
// Startup_File_Exists (the loading screen's creation does this), and into
// StartupFileProblem() what to tell when the command line names no file.
void ReadStartupFileFromCommandLine(const QStringList& arguments);

// What the command line gave that opens nothing: the message and its detail
// (empty when it named a file, or nothing at all).
struct TCommandLineProblem {
    QString Message;
    QString Detail;
    bool Empty() const { return Message.isEmpty(); }
};
// The problem of a command line (arguments with the program path first). A
// name that is not UTF-8 reaches the program with each byte that is no
// character as U+FFFD, and so names no file: it is named as such. An
// argument that starts with "-" is an option of the toolkit's, not a file.
TCommandLineProblem CommandLineProblem(const QStringList& arguments);
// That of the last ReadStartupFileFromCommandLine.
TCommandLineProblem& StartupFileProblem();
