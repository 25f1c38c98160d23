// What the built program (a process of its own) does at its start with the
// journal of an update found in its program folder: a pipe of that name does
// not stop it, a journal planted in a folder others can write changes
// nothing, and a recovery that puts a new version of the program itself in
// place ends in that new program.

#include "BuiltProgramStart.h"
#include "FolderListing.h"
#include "TestSupport.h"
#include "files/ProjectFileTestSupport.h"
#include "files/UpdateInstallation.h"
#include "files/UpdateJournal.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using project_test::fileBytes;
using testing_support::folderListing;
using testing_support::sha256;

namespace
{

class UpdateRecoveryAtStart : public BuiltProgramStart
{
};

TEST_F(UpdateRecoveryAtStart, AJournalThatIsAPipeLetsTheProgramShowItsWindow)
{
    ASSERT_NO_FATAL_FAILURE(copyShippedFiles());
    const QString journal = UpdateJournal::PathIn(program);
    ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);

    ASSERT_NO_FATAL_FAILURE(start(built + "/tvsim"));
    const bool ended = started.waitForFinished(60000);
    ASSERT_TRUE(ended) << "the start waits on the pipe";
    EXPECT_TRUE(started.readAllStandardOutput().contains("shown"));
    EXPECT_EQ(started.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(started.readAllStandardError())
                    .contains(QStringLiteral("tvsim: The update journal %1 is left as it is: it is not a regular "
                                             "file, so it is no journal of an update.")
                                  .arg(journal)));
}

// Another user planted a journal naming the program and the drive database,
// and a script as the program's old version: undoing that "installation"
// would put the script in the program's place and delete the database.
TEST_F(UpdateRecoveryAtStart, AJournalPlantedInAFolderOthersCanWriteRenamesAndDeletesNothing)
{
    ASSERT_NO_FATAL_FAILURE(copyShippedFiles());
    const QByteArray ownProgram = "the user's program";
    const QByteArray database = fileBytes(program + "/STD.TVPSIMDATA");
    ASSERT_FALSE(database.isEmpty());
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(program + "/tvsim", ownProgram));
    ASSERT_TRUE(write(program + "/.tvsim.old", "#!/bin/sh\necho another user's program\n"));
    ASSERT_TRUE(write(UpdateJournal::PathIn(program), "tvsim update journal 1\n"
                                                      "file tvsim " +
                                                          QByteArray::number(ownProgram.size()) + ' ' +
                                                          sha256(ownProgram).toHex() + " 1\nfile STD.TVPSIMDATA " +
                                                          QByteArray::number(database.size()) + ' ' +
                                                          sha256(database).toHex() + " 0\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 01777), 0);
    const QStringList before = folderListing(program);

    ASSERT_NO_FATAL_FAILURE(start(built + "/tvsim"));
    QByteArray said;
    // Said before any window (its message box then waits for the user).
    EXPECT_TRUE(saysOnStandardError(
        QStringLiteral("tvsim: The program folder holds the journal of an update, %1, which is not obeyed: the "
                       "program folder is writable by others. Nothing was renamed or deleted")
            .arg(UpdateJournal::PathIn(program)),
        said))
        << said.toStdString();
    EXPECT_EQ(folderListing(program), before);
    EXPECT_EQ(fileBytes(program + "/tvsim"), ownProgram);
    EXPECT_EQ(fileBytes(program + "/STD.TVPSIMDATA"), database);
}

// A start that finishes an installation killed after its files were staged
// puts the new program in place of the one that is starting: what runs
// afterwards is the new program, with the start's own arguments.
TEST_F(UpdateRecoveryAtStart, ARecoveryThatPutsANewProgramInPlaceRunsTheNewProgram)
{
    ASSERT_NO_FATAL_FAILURE(copyShippedFiles());
    ASSERT_TRUE(QFile::copy(built + "/tvsim", program + "/tvsim"));
    const QString ran = root + "/new-program-ran";
    const QByteArray newProgram = "#!/bin/sh\nprintf 'new program: %s\\n' \"$*\" > '" + QFile::encodeName(ran) + "'\n";
    const QString download = root + "/download";
    ASSERT_TRUE(QDir().mkpath(download));
    {
        QFile f(download + "/tvsim");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(newProgram), newProgram.size());
    }

    // The installation stops, as a kill would stop it, once every new file is staged.
    struct Stopped {
    };
    const QString journal = UpdateJournal::PathIn(program);
    try {
        InstallUpdateFiles(
            {UpdateFileToInstall{QStringLiteral("tvsim"), download + "/tvsim", newProgram.size(), sha256(newProgram)}},
            program, {}, [&] {
                if (fileBytes(journal).endsWith("staged\n"))
                    throw Stopped{};
            });
        FAIL() << "the installation was not stopped";
    } catch (const Stopped&) {
    }
    ASSERT_TRUE(QFileInfo::exists(journal));
    ASSERT_NE(fileBytes(program + "/tvsim"), newProgram);

    ASSERT_NO_FATAL_FAILURE(start(program + "/tvsim", {QStringLiteral("/plant/north line.KTVSIMProj")}));
    ASSERT_TRUE(started.waitForFinished(60000));
    EXPECT_FALSE(started.readAllStandardOutput().contains("shown")) << "the old program went on";
    EXPECT_EQ(fileBytes(ran), "new program: /plant/north line.KTVSIMProj\n");
    EXPECT_TRUE(QString::fromLocal8Bit(started.readAllStandardError())
                    .contains(QStringLiteral("tvsim: An update of the program that was cut short has been finished; "
                                             "the new versions of these files are in place: tvsim.")));
    EXPECT_EQ(fileBytes(program + "/tvsim"), newProgram);
    EXPECT_FALSE(QFileInfo::exists(journal));
}

} // namespace
