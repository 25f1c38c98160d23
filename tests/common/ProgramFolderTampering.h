// What another user could do to a file the program takes from its folder, and
// the reason each refusal must give (none for the untouched case and for a
// group of the user's own).
#pragma once

#include "UserGroups.h"
#include "model/ProgramGlobals.h"
#include "platform/TrustedFilesReport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

struct ProgramFolderTampering {
    const char* what;
    std::function<void(const QString& program, const QString& file)> change;
    const char* reason;
    // Whether another user is in the group of the folder and the file (UserGroups.h).
    bool groupMate = false;
};

inline void SetFileMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Suffix names the file moved outside the folder for the link case.
inline std::vector<ProgramFolderTampering> ProgramFolderTamperings(const QString& suffix)
{
    return {
        {"none", [](const QString&, const QString&) {}, nullptr},
        {"a program folder anyone can write",
         [](const QString& program, const QString&) { SetFileMode(program, 0777); },
         "the program folder is writable by others"},
        {"a program folder its group can write, a group another user is in",
         [](const QString& program, const QString&) { SetFileMode(program, 0775); },
         "the program folder is writable by others (the group engineer has other members: trainer)", true},
        {"a program folder and a file the user's own group can write",
         [](const QString& program, const QString& file) {
             SetFileMode(program, 0775);
             SetFileMode(file, 0664);
         },
         nullptr},
        {"a file anyone can write", [](const QString&, const QString& file) { SetFileMode(file, 0666); },
         "the file is writable by others"},
        {"a link out of the program folder",
         [suffix](const QString& program, const QString& file) {
             const QString outside = program + "-outside" + suffix;
             ASSERT_TRUE(QFile::rename(file, outside));
             ASSERT_TRUE(QFile::link(outside, file));
         },
         "it lies outside the program folder"},
        {"a pipe under its name",
         [](const QString&, const QString& file) {
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
         },
         "it is not a regular file"},
    };
}

// One case at a new start: while the object lives, the case's groups are the
// system's, and the program folder is Program, holding the file Name with
// Bytes, laid as only the user may change them, then changed as the case says.
class TamperedProgramFolder
{
public:
    explicit TamperedProgramFolder(const ProgramFolderTampering& Case)
        : case_(Case), groups_(testing_support::UserPrivateGroups(Case.groupMate))
    {
    }

    void lay(const QString& Program, const QString& Name, const QByteArray& Bytes)
    {
        program = Program;
        ASSERT_TRUE(QDir().mkpath(program));
        SetFileMode(program, 0755);
        file = program + u'/' + Name;
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(Bytes) == Bytes.size());
        written.close();
        SetFileMode(file, 0644);
        case_.change(program, file);
        Program_Folder = program;
        platform::ForgetReportedFiles();
    }

    QString program;
    QString file;

private:
    const ProgramFolderTampering& case_;
    testing_support::ScopedAccountDatabase groups_;
};
