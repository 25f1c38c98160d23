// The journal of an update's installation is obeyed only under the rules of
// the files the program trusts. One that another user could have planted (in
// a folder others can write, itself or a file it names another user's or open
// to others) renames and removes nothing, and the start says why. One that is
// no regular file, that this user cannot read or change, or that a running
// installation holds, is left as it is at once, without an alarm.

#include "files/UpdateInstallation.h"
#include "files/UpdateJournal.h"

#include "FolderListing.h"
#include "TestSupport.h"
#include "files/ProjectFileTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using project_test::fileBytes;
using testing_support::folderListing;
using testing_support::sha256;

constexpr uid_t kOtherUser = 65534;

const QByteArray kProgram = "#!/bin/sh\necho the user's own program\n";
const QByteArray kDatabase = "the drive database";
const QByteArray kPlantedScript = "#!/bin/sh\necho another user's program\n";

void writeTestFile(const QString& path, const QByteArray& bytes, mode_t mode = 0644)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

void makeTestFolder(const QString& path, mode_t mode = 0755)
{
    ASSERT_TRUE(QDir().mkpath(path)) << qPrintable(path);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A program folder with the user's program and drive database, and what
// another user planted beside them: a journal of an installation of both
// being undone (the database as a new file, so that undoing removes it) and a
// script as the program's old version.
void plant(const QString& program)
{
    writeTestFile(program + "/tvsim", kProgram, 0755);
    writeTestFile(program + "/STD.TVPSIMDATA", kDatabase);
    writeTestFile(program + "/.tvsim.old", kPlantedScript, 0755);
    writeTestFile(UpdateJournal::PathIn(program), "tvsim update journal 1\n"
                                                  "file tvsim " +
                                                      QByteArray::number(kProgram.size()) + ' ' +
                                                      sha256(kProgram).toHex() + " 1\n" + "file STD.TVPSIMDATA " +
                                                      QByteArray::number(kDatabase.size()) + ' ' +
                                                      sha256(kDatabase).toHex() + " 0\n" + "back\n");
}

TEST(UpdateJournalTrust, AJournalAnotherUserCouldHavePlantedRenamesAndRemovesNothing)
{
    const struct {
        const char* what;
        std::function<void(const QString& root, const QString& program)> open;
        const char* reason;
    } cases[] = {
        {"a program folder anyone can write (mode 1777)",
         [](const QString&, const QString& program) {
             ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 01777), 0);
         },
         "the program folder is writable by others"},
        {"a folder above the program folder anyone can write",
         [](const QString& root, const QString&) { ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0777), 0); },
         "above the program folder is writable by others"},
        {"a journal others can write",
         [](const QString&, const QString& program) {
             ASSERT_EQ(::chmod(QFile::encodeName(UpdateJournal::PathIn(program)).constData(), 0666), 0);
         },
         "the journal is writable by others"},
        {"a file the journal names that others can write",
         [](const QString&, const QString& program) {
             ASSERT_EQ(::chmod(QFile::encodeName(program + "/.tvsim.old").constData(), 0777), 0);
         },
         ".tvsim.old: the file is writable by others"},
        {"a journal that is a link to a file outside the program folder",
         [](const QString& root, const QString& program) {
             const QString outside = root + "/planted.journal";
             ASSERT_TRUE(QFile::rename(UpdateJournal::PathIn(program), outside));
             ASSERT_TRUE(QFile::link(outside, UpdateJournal::PathIn(program)));
         },
         "lies outside the program folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString root = project_test::freshFolder() + "/root";
        const QString program = root + "/program";
        ASSERT_NO_FATAL_FAILURE(makeTestFolder(root));
        ASSERT_NO_FATAL_FAILURE(makeTestFolder(program));
        ASSERT_NO_FATAL_FAILURE(plant(program));
        ASSERT_NO_FATAL_FAILURE(c.open(root, program));
        const QStringList before = folderListing(program);

        const TInterruptedUpdate start = FinishInterruptedUpdate(program);
        EXPECT_EQ(start.Result, TInterruptedUpdate::Outcome::Refused) << start.Message.toStdString();
        EXPECT_TRUE(start.Message.contains(QStringLiteral("is not obeyed"))) << start.Message.toStdString();
        EXPECT_TRUE(start.Message.contains(QString::fromLatin1(c.reason))) << start.Message.toStdString();
        EXPECT_TRUE(start.Message.contains(QStringLiteral("Nothing was renamed or deleted")))
            << start.Message.toStdString();
        EXPECT_EQ(folderListing(program), before);
        EXPECT_EQ(fileBytes(program + "/tvsim"), kProgram);
        EXPECT_EQ(fileBytes(program + "/STD.TVPSIMDATA"), kDatabase);
    }
}

TEST(UpdateJournalTrust, AJournalOrAFileItNamesThatIsAnotherUsersRenamesAndRemovesNothing)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {".tvsim-update.journal", "the journal is owned by another user (uid 65534)"},
        {".tvsim.old", ".tvsim.old: the file is owned by another user (uid 65534)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = project_test::freshFolder() + "/program";
        ASSERT_NO_FATAL_FAILURE(makeTestFolder(program));
        ASSERT_NO_FATAL_FAILURE(plant(program));
        ASSERT_EQ(::chown(QFile::encodeName(program + u'/' + QString::fromLatin1(c.name)).constData(), kOtherUser,
                          kOtherUser),
                  0);
        const QStringList before = folderListing(program);

        const TInterruptedUpdate start = FinishInterruptedUpdate(program);
        EXPECT_EQ(start.Result, TInterruptedUpdate::Outcome::Refused) << start.Message.toStdString();
        EXPECT_TRUE(start.Message.contains(QString::fromLatin1(c.reason))) << start.Message.toStdString();
        EXPECT_EQ(folderListing(program), before);
    }
}

TEST(UpdateJournalTrust, NoUpdateIsInstalledIntoAFolderOthersCanWrite)
{
    const QString program = project_test::freshFolder() + "/program";
    ASSERT_NO_FATAL_FAILURE(makeTestFolder(program, 01777));
    ASSERT_NO_FATAL_FAILURE(writeTestFile(program + "/tvsim", kProgram, 0755));
    const QString download = project_test::freshFolder();
    const QByteArray newProgram = "#!/bin/sh\necho the new program\n";
    ASSERT_NO_FATAL_FAILURE(writeTestFile(download + "/tvsim", newProgram, 0755));
    const QStringList before = folderListing(program);

    const QString why = InstallUpdateFiles(
        {UpdateFileToInstall{QStringLiteral("tvsim"), download + "/tvsim", newProgram.size(), sha256(newProgram)}},
        program);
    EXPECT_EQ(why,
              QStringLiteral("No update is installed into %1: the program folder is writable by others").arg(program));
    EXPECT_EQ(folderListing(program), before);
}

// Runs FinishInterruptedUpdate on Folder in a child process, as another user
// when AnotherUser and this one is root; what it found, or nothing when it has
// not ended by the deadline (it is then killed).
std::optional<TInterruptedUpdate> finishInChild(const QString& Folder, bool AnotherUser)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (AnotherUser && ::getuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
             ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0))
            ::_exit(100);
        const TInterruptedUpdate r = FinishInterruptedUpdate(Folder);
        const QByteArray message = r.Message.toUtf8();
        const bool written = ::write(channel[1], message.constData(), size_t(message.size())) == message.size();
        ::_exit(written ? int(r.Result) : 101);
    }
    ::close(channel[1]);
    QByteArray message;
    const QDeadlineTimer deadline(std::chrono::seconds(30));
    for (;;) {
        struct pollfd ready = {channel[0], POLLIN, 0};
        if (::poll(&ready, 1, int(deadline.remainingTime())) <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        message.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 100)
        return std::nullopt;
    return TInterruptedUpdate{TInterruptedUpdate::Outcome(WEXITSTATUS(status)), QString::fromUtf8(message)};
}

// The start must not wait on a pipe that has the journal's name.
TEST(UpdateJournalTrust, AJournalThatIsAPipeIsLeftAloneAtOnce)
{
    const QString program = project_test::freshFolder() + "/program";
    ASSERT_NO_FATAL_FAILURE(makeTestFolder(program));
    ASSERT_NO_FATAL_FAILURE(writeTestFile(program + "/tvsim", kProgram, 0755));
    const QByteArray pipe = QFile::encodeName(UpdateJournal::PathIn(program));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);

    const std::optional<TInterruptedUpdate> start = finishInChild(program, false);
    ASSERT_TRUE(start) << "the start waits on the pipe";
    EXPECT_EQ(start->Result, TInterruptedUpdate::Outcome::LeftAlone);
    EXPECT_TRUE(start->Message.contains(QStringLiteral("it is not a regular file"))) << start->Message.toStdString();
    struct stat st = {};
    EXPECT_TRUE(::lstat(pipe.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
}

// A shared installation, as the administrator has it: folders every user may enter.
struct SharedInstallation {
    QTemporaryDir base{QStringLiteral("/tmp/tvsim-shared-XXXXXX")};
    QString program;
    QList<UpdateJournalEntry> entries;

    void make()
    {
        ASSERT_TRUE(base.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        program = base.path() + "/program";
        ASSERT_NO_FATAL_FAILURE(makeTestFolder(program));
        ASSERT_NO_FATAL_FAILURE(writeTestFile(program + "/tvsim", kProgram, 0755));
        const QByteArray next = "#!/bin/sh\necho the next program\n";
        entries = {UpdateJournalEntry{QStringLiteral("tvsim"), next.size(), sha256(next), true}};
    }
};

// The administrator updating a shared installation: every other user's start
// goes on without touching the journal and without an alarm. One this user
// cannot read says so plainly.
TEST(UpdateJournalTrust, AJournalOfAnInstallationUnderWayOrOneThisUserCannotReadStartsWithoutAnAlarm)
{
    const struct {
        const char* what;
        bool held;
        bool unreadable;
        TInterruptedUpdate::Outcome outcome;
        const char* text;
    } cases[] = {
        {"held by a running installation", true, false, TInterruptedUpdate::Outcome::Busy, ""},
        {"one this user may not read", false, true, TInterruptedUpdate::Outcome::LeftAlone,
         "this user cannot read it, so it tells nothing of an update"},
        {"one this user may not read, held", true, true, TInterruptedUpdate::Outcome::LeftAlone,
         "this user cannot read it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SharedInstallation shared;
        ASSERT_NO_FATAL_FAILURE(shared.make());
        auto installing = std::make_unique<UpdateJournal>();
        QString why;
        ASSERT_TRUE(installing->Begin(shared.program, shared.entries, why)) << why.toStdString();
        if (!c.held)
            installing.reset(); // the installation was killed: its journal stays, held by nobody
        // Root reads every file: for root, the other user cannot read it; else this user.
        if (c.unreadable) {
            ASSERT_EQ(::chmod(QFile::encodeName(UpdateJournal::PathIn(shared.program)).constData(),
                              ::getuid() == 0 ? 0600 : 0),
                      0);
        }
        const QStringList before = folderListing(shared.program);

        const std::optional<TInterruptedUpdate> start = finishInChild(shared.program, true);
        ASSERT_TRUE(start);
        EXPECT_EQ(start->Result, c.outcome) << start->Message.toStdString();
        EXPECT_TRUE(start->Message.contains(QString::fromLatin1(c.text))) << start->Message.toStdString();
        EXPECT_FALSE(start->Message.contains(QStringLiteral("install the program again")))
            << start->Message.toStdString();
        EXPECT_EQ(folderListing(shared.program), before);
    }
}

// An installation of two files cut short after the first was replaced: the
// program new, the database still old (its new version staged beside it).
void cutShort(const QString& program, const QByteArray& newProgram, const QByteArray& newDatabase)
{
    ASSERT_NO_FATAL_FAILURE(writeTestFile(program + "/tvsim", kProgram, 0755));
    ASSERT_NO_FATAL_FAILURE(writeTestFile(program + "/STD.TVPSIMDATA", kDatabase));
    UpdateJournal killed;
    QString why;
    ASSERT_TRUE(killed.Begin(
        program,
        {UpdateJournalEntry{QStringLiteral("tvsim"), newProgram.size(), sha256(newProgram), true},
         UpdateJournalEntry{QStringLiteral("STD.TVPSIMDATA"), newDatabase.size(), sha256(newDatabase), true}},
        why))
        << why.toStdString();
    ASSERT_NO_FATAL_FAILURE(writeTestFile(program + "/.tvsim.update", newProgram, 0755));
    ASSERT_NO_FATAL_FAILURE(writeTestFile(program + "/.STD.TVPSIMDATA.update", newDatabase));
    ASSERT_TRUE(killed.Mark(UpdateJournal::Stage::Staged));
    ASSERT_TRUE(QFile::rename(program + "/tvsim", program + "/.tvsim.old"));
    ASSERT_TRUE(QFile::rename(program + "/.tvsim.update", program + "/tvsim"));
}

// A second process that holds a lock on a file it opened for reading, as any
// user who may read the file can (another one with AnotherUser when this one
// is root); it lets go when it goes.
class ReadLockHolder
{
public:
    enum class Kind { ProcessReadLock, DescriptionReadLock, SharedFlock };

    ReadLockHolder(const QString& path, Kind kind, bool AnotherUser = false)
    {
        const QByteArray native = QFile::encodeName(path); // the child only makes system calls
        int locked[2], release[2];
        if (::pipe(locked) != 0 || ::pipe(release) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(locked[0]);
            ::close(release[1]);
            if (AnotherUser && ::getuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
                 ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0))
                ::_exit(0);
            const int fd = ::open(native.constData(), O_RDONLY);
            struct flock lock = {};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            const bool held = fd >= 0 && (kind == Kind::ProcessReadLock       ? ::fcntl(fd, F_SETLK, &lock) == 0
                                          : kind == Kind::DescriptionReadLock ? ::fcntl(fd, F_OFD_SETLK, &lock) == 0
                                                                              : ::flock(fd, LOCK_SH | LOCK_NB) == 0);
            const char answer = held ? 'L' : 'F';
            if (::write(locked[1], &answer, 1) == 1) {
                char ignored = 0;
                (void)::read(release[0], &ignored, 1); // until the test lets it go
            }
            ::_exit(0);
        }
        ::close(locked[1]);
        ::close(release[0]);
        release_ = release[1];
        char answer = 0;
        held_ = child_ > 0 && ::read(locked[0], &answer, 1) == 1 && answer == 'L';
        ::close(locked[0]);
    }
    ~ReadLockHolder()
    {
        if (release_ >= 0)
            ::close(release_);
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
    }
    ReadLockHolder(const ReadLockHolder&) = delete;
    ReadLockHolder& operator=(const ReadLockHolder&) = delete;

    bool held() const { return held_; }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// The journal is readable by all: a read lock on it is anyone's and stands
// for no installation under way. The next start mends the installation cut
// short, and a later update is installed, as without the lock.
TEST(UpdateJournalTrust, AReadLockOfAnotherProcessOnTheJournalStopsNeitherTheMendNorALaterUpdate)
{
    const QByteArray newProgram = "#!/bin/sh\necho the new program\n";
    const QByteArray newDatabase = "the new drive database";
    const QByteArray nextProgram = "#!/bin/sh\necho the next program\n";
    const struct {
        const char* what;
        ReadLockHolder::Kind kind;
    } locks[] = {
        {"a read lock of the process (lockf)", ReadLockHolder::Kind::ProcessReadLock},
        {"a read lock of an open file description", ReadLockHolder::Kind::DescriptionReadLock},
        {"a shared flock", ReadLockHolder::Kind::SharedFlock},
    };
    for (const auto& lock : locks) {
        for (const bool laterUpdate : {false, true}) {
            SCOPED_TRACE(std::string(lock.what) + (laterUpdate ? ", a later update" : ", the next start"));
            const QString program = project_test::freshFolder() + "/program";
            ASSERT_NO_FATAL_FAILURE(makeTestFolder(program));
            ASSERT_NO_FATAL_FAILURE(cutShort(program, newProgram, newDatabase));
            const ReadLockHolder holder(UpdateJournal::PathIn(program), lock.kind);
            ASSERT_TRUE(holder.held());

            if (!laterUpdate) {
                const TInterruptedUpdate start = FinishInterruptedUpdate(program);
                EXPECT_EQ(start.Result, TInterruptedUpdate::Outcome::Finished) << start.Message.toStdString();
                EXPECT_EQ(fileBytes(program + "/tvsim"), newProgram);
                EXPECT_EQ(fileBytes(program + "/STD.TVPSIMDATA"), newDatabase);
            } else {
                const QString download = project_test::freshFolder();
                ASSERT_NO_FATAL_FAILURE(writeTestFile(download + "/tvsim", nextProgram, 0755));
                const QString why =
                    InstallUpdateFiles({UpdateFileToInstall{QStringLiteral("tvsim"), download + "/tvsim",
                                                            nextProgram.size(), sha256(nextProgram)}},
                                       program);
                EXPECT_EQ(why, QString());
                EXPECT_EQ(fileBytes(program + "/tvsim"), nextProgram);
                EXPECT_EQ(fileBytes(program + "/STD.TVPSIMDATA"), newDatabase);
            }
            EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      (QStringList{"STD.TVPSIMDATA", "tvsim"}));
        }
    }
}

// The install lock a killed installation left, opened to all (chmod -R a+rX):
// a lock another user took on it stands for no installation. The next start
// closes the file to others, replaces it and mends the installation.
TEST(UpdateJournalTrust, ALockAnotherUserHoldsOnAnInstallLockOpenToOthersStopsNoMend)
{
    const QByteArray newProgram = "#!/bin/sh\necho the new program\n";
    const QByteArray newDatabase = "the new drive database";
    SharedInstallation shared;
    ASSERT_NO_FATAL_FAILURE(shared.make());
    ASSERT_NO_FATAL_FAILURE(cutShort(shared.program, newProgram, newDatabase));
    const QString lock = UpdateInstallLock::PathIn(shared.program);
    ASSERT_NO_FATAL_FAILURE(writeTestFile(lock, QByteArray(), 0644));
    const ReadLockHolder holder(lock, ReadLockHolder::Kind::SharedFlock, true);
    ASSERT_TRUE(holder.held());

    const TInterruptedUpdate start = FinishInterruptedUpdate(shared.program);
    EXPECT_EQ(start.Result, TInterruptedUpdate::Outcome::Finished) << start.Message.toStdString();
    EXPECT_EQ(fileBytes(shared.program + "/tvsim"), newProgram);
    EXPECT_EQ(fileBytes(shared.program + "/STD.TVPSIMDATA"), newDatabase);
    EXPECT_EQ(QDir(shared.program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"STD.TVPSIMDATA", "tvsim"}));
}

// Installs a new program into Program while Arrange stands in the way; what
// the installation says is Expected (%1: the install lock's path), and the
// program folder is left as it was.
void expectInstallationRefused(const std::function<void(const QString& program)>& arrange, const QString& expected)
{
    const QByteArray newProgram = "#!/bin/sh\necho the new program\n";
    const QString program = project_test::freshFolder() + "/program";
    ASSERT_NO_FATAL_FAILURE(makeTestFolder(program));
    ASSERT_NO_FATAL_FAILURE(writeTestFile(program + "/tvsim", kProgram, 0755));
    const QString download = project_test::freshFolder();
    ASSERT_NO_FATAL_FAILURE(writeTestFile(download + "/tvsim", newProgram, 0755));
    ASSERT_NO_FATAL_FAILURE(arrange(program));
    const QStringList before = folderListing(program);

    const QString why = InstallUpdateFiles(
        {UpdateFileToInstall{QStringLiteral("tvsim"), download + "/tvsim", newProgram.size(), sha256(newProgram)}},
        program);
    EXPECT_EQ(why, expected.contains(u"%1") ? expected.arg(UpdateInstallLock::PathIn(program)) : expected);
    EXPECT_EQ(fileBytes(program + "/tvsim"), kProgram);
    EXPECT_EQ(folderListing(program), before);
}

// An installation under way holds the install lock: another one is refused and changes nothing.
TEST(UpdateJournalTrust, AnInstallationWhileAnotherHoldsTheInstallLockIsRefused)
{
    UpdateInstallLock underWay;
    expectInstallationRefused(
        [&](const QString& program) {
            QString why;
            ASSERT_EQ(underWay.Take(program, why), UpdateInstallLock::Taken::Held) << why.toStdString();
        },
        QStringLiteral("another update is being installed; the program was left as it was"));
}

// A lock file another user put in its place is no lock of this user's, held or not.
TEST(UpdateJournalTrust, AnInstallLockFileOfAnotherUserRefusesTheInstallation)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    expectInstallationRefused(
        [](const QString& program) {
            const QString lock = UpdateInstallLock::PathIn(program);
            ASSERT_NO_FATAL_FAILURE(writeTestFile(lock, QByteArray(), 0600));
            ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), kOtherUser, kOtherUser), 0);
        },
        QStringLiteral("the program folder cannot take the installation: its lock file %1 is no file of this user's "
                       "own; the program was left as it was"));
}

TEST(UpdateJournalTrust, AJournalOfAnotherUsersInstallationThatWasCutShortIsLeftToThatUser)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "starting as another user needs root";
    SharedInstallation shared;
    ASSERT_NO_FATAL_FAILURE(shared.make());
    {
        UpdateJournal killed;
        QString why;
        ASSERT_TRUE(killed.Begin(shared.program, shared.entries, why)) << why.toStdString();
    }
    const QStringList before = folderListing(shared.program);

    const std::optional<TInterruptedUpdate> start = finishInChild(shared.program, true);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Result, TInterruptedUpdate::Outcome::LeftAlone) << start->Message.toStdString();
    EXPECT_EQ(start->Message,
              QStringLiteral("The update journal %1 is left as it is: it is another user's, and only that user can "
                             "finish or undo the installation it describes.")
                  .arg(UpdateJournal::PathIn(shared.program)));
    EXPECT_EQ(folderListing(shared.program), before);
}

} // namespace
