// What another user could do to a file the program takes from its folder, and
// the reason each refusal must give (none for the untouched case and for a
// group of the user's own).
#pragma once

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

// The case's program folder Program holding the file Name with Bytes, laid as
// only the user may change them, then changed as the case says; the file's
// path goes to File.
inline void LayTamperedFile(const ProgramFolderTampering& Case, const QString& Program, const QString& Name,
                            const QByteArray& Bytes, QString& File)
{
    ASSERT_TRUE(QDir().mkpath(Program));
    SetFileMode(Program, 0755);
    File = Program + u'/' + Name;
    QFile written(File);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(Bytes) == Bytes.size());
    written.close();
    SetFileMode(File, 0644);
    Case.change(Program, File);
}
