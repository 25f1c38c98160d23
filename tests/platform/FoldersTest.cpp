/*
 * Checks which folder the program picks for sockets, temporary files and its cache when the
 * preferred one is unset, foreign, open to others, a link or too long a path. Apart from the cache
 * path check, the tests build a small tree, give it the modes and owners of the case, point the
 * environment variables into it and only then ask for the folder. For sockets the choice falls
 * from the runtime folder to the temporary one, then to the cache, then to an empty string with
 * reasons; temporary files end in a newly made folder instead. Changing owners or the host name
 * needs root, so those cases are skipped otherwise.
 */
#include "platform/Folders.h"

#include "ShortTemporaryFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using testing_support::ScopedEnvironmentVariable;

// The expected reason "(uid 65534)" further down spells this number out, so the two must change
// together.
constexpr uid_t kOtherUser = 65534;

// Folders whose paths are made too long for a socket's.
enum LongPaths { kNoneLong = 0, kLongRuntime = 1, kLongTemp = 2, kLongCache = 4 };
// With its slash this takes 61 of the 108 bytes Linux allows for a socket path, and the socket
// name below takes 30 more with its own. That leaves 17 for the rest of the path and the closing
// zero.
const QString kLongName = QStringLiteral("a-name-of-sixty-characters-that-a-deep-folder-gives-its-path");

// Whether a socket of the program's name can listen in Folder, as the single instance's does.
bool socketFitsIn(const QString& folder)
{
    const QString path = folder + QStringLiteral("/Maridex_-_Tivera_Edition.sock");
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by an earlier run would make listen() fail for a reason other than the
    // path's length.
    QLocalServer::removeServer(path);
    const bool listening = server.listen(path);
    server.close();
    return listening;
}

// A system temporary folder and a runtime folder of the test's own.
struct RuntimeFolderCase {
    // Also the name of the test case, so it must be unique and hold only letters, digits and
    // underscores.
    const char* what;
    // When false the variable is unset, though the folder itself is still made.
    bool runtimeSet;
    mode_t runtimeMode;
    bool runtimeOfOtherUser;
    bool runtimeIsLink;
    bool tempFolderOfOtherUser;
    const char* expected; // "runtime", "temp", "cache" or "none"
    // With 0 the folder is not made beforehand by this field.
    mode_t tempFolderMode = 0; // the user's own temporary folder made before, with this mode
    bool cacheUsable = true;
    // LongPaths flags joined with |, so one case can lengthen several paths.
    int longPaths = kNoneLong;
};

class PrivateRuntimeFolder : public ::testing::TestWithParam<RuntimeFolderCase>
{
};

// Each case lays out all three candidate folders, spoils some of them, and expects the first one
// left that is usable. Whatever is chosen must also be closed to others and take a real socket.
TEST_P(PrivateRuntimeFolder, IsNeverAFolderOthersShare)
{
    const RuntimeFolderCase& c = GetParam();
    if ((c.runtimeOfOtherUser || c.tempFolderOfOtherUser) && getuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    // Short, whatever the machine's TMPDIR: the long paths are the case's own.
    const ShortTemporaryFolder base;
    ASSERT_TRUE(base.isValid());
    const QString systemTemp = base.path() + (c.longPaths & kLongTemp ? u'/' + kLongName : QString()) + "/tmp";
    const QString runtimeFolder = base.path() + "/run" + (c.longPaths & kLongRuntime ? u'/' + kLongName : QString());
    const QString tempFolder = systemTemp + QStringLiteral("/tvsim-") + QString::number(getuid());
    ASSERT_TRUE(QDir().mkpath(systemTemp));
    // chmod sets the mode exactly, whereas the mode mkpath gives depends on the umask. 01777 is
    // that of a usual shared temporary folder: anyone may write, and the sticky bit guards entries
    // of other users.
    ASSERT_EQ(chmod(QFile::encodeName(systemTemp).constData(), 01777), 0);
    ASSERT_TRUE(QDir().mkpath(runtimeFolder));
    ASSERT_EQ(chmod(QFile::encodeName(runtimeFolder).constData(), c.runtimeMode), 0);
    if (c.runtimeOfOtherUser) {
        ASSERT_EQ(chown(QFile::encodeName(runtimeFolder).constData(), kOtherUser, kOtherUser), 0);
    }
    QString runtimeVariable = runtimeFolder;
    // The link leads to a folder that would be accepted under its own name in this case, so the
    // refusal can only come from the link.
    if (c.runtimeIsLink) {
        runtimeVariable = base.path() + QStringLiteral("/run-link");
        ASSERT_TRUE(QFile::link(runtimeFolder, runtimeVariable));
    }
    if (c.tempFolderOfOtherUser) {
        ASSERT_TRUE(QDir().mkpath(tempFolder));
        ASSERT_EQ(chown(QFile::encodeName(tempFolder).constData(), kOtherUser, kOtherUser), 0);
    }
    if (c.tempFolderMode) {
        ASSERT_TRUE(QDir().mkpath(tempFolder));
        ASSERT_EQ(chmod(QFile::encodeName(tempFolder).constData(), c.tempFolderMode), 0);
    }

    // A cache folder below a plain file cannot be made.
    QFile plain(base.path() + QStringLiteral("/file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A path through a plain file fails for root too, whom permission bits would not stop.
    const QString cacheHome = base.path() + (c.cacheUsable ? QStringLiteral("/cache") : QStringLiteral("/file/cache")) +
                              (c.longPaths & kLongCache ? u'/' + kLongName : QString());

    // These three must be set before the call below, as they are what steers its choice away from
    // the machine's real folders.
    const ScopedEnvironmentVariable tmp("TMPDIR", QFile::encodeName(systemTemp));
    const ScopedEnvironmentVariable runtime(
        "XDG_RUNTIME_DIR", c.runtimeSet ? std::optional<QByteArray>(QFile::encodeName(runtimeVariable)) : std::nullopt);
    const ScopedEnvironmentVariable cache("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
    QString whyNot;
    const QString folder = platform::privateRuntimeFolder(&whyNot);

    const QString expected = QString::fromLatin1(c.expected);
    if (expected == QStringLiteral("runtime"))
        EXPECT_EQ(folder, runtimeFolder);
    else if (expected == QStringLiteral("temp"))
        EXPECT_EQ(folder, tempFolder);
    else if (expected == QStringLiteral("cache")) {
        // One folder for this machine, named after it (shortened when the name is long).
        EXPECT_TRUE(folder.startsWith(cacheHome + QStringLiteral("/tvsim/run-"))) << folder.toStdString();
        // Two more slashes, one before "tvsim" and one before "run-", show that the machine's name
        // adds no level of its own.
        EXPECT_EQ(folder.count(u'/'), cacheHome.count(u'/') + 2) << folder.toStdString();
        EXPECT_EQ(platform::privateRuntimeFolder(), folder) << "the next start finds it again";
    } else {
        EXPECT_EQ(folder, QString());
        // The temporary folder is turned down either for its length or for what was found there,
        // and each has its own wording. The reason must also name the cache folder, so a user
        // learns of both failures.
        const QString tempReason = c.longPaths & kLongTemp ? QStringLiteral(" is too long a path for a socket")
                                                             : QStringLiteral(" is not used: ");
        EXPECT_TRUE(whyNot.contains(tempFolder + tempReason)) << whyNot.toStdString();
        EXPECT_TRUE(whyNot.contains(cacheHome)) << whyNot.toStdString();
    }
    // The shared folder itself is never an acceptable answer, even when all else fails.
    EXPECT_NE(folder, systemTemp);
    struct stat st = {};
    if (!folder.isEmpty()) {
        ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &st), 0);
        // The mask keeps the group and other bits: 0700 gives 0, while 0755 would give 055. The
        // case with a readable temporary folder therefore passes only if its mode was tightened.
        EXPECT_EQ(st.st_mode & 077, 0u) << "open to others";
        EXPECT_TRUE(socketFitsIn(folder)) << folder.toStdString();
    }
}

// The values are positional, so a case that sets a late field must spell out the ones before it:
// "unset_and_temp_too_long" passes 0 and true merely to reach kLongTemp. The lambda at the end
// turns the first field into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrivateRuntimeFolder,
    ::testing::Values(RuntimeFolderCase{"own", true, 0700, false, false, false, "runtime"},
                      RuntimeFolderCase{"unset", false, 0700, false, false, false, "temp"},
                      RuntimeFolderCase{"open_to_group", true, 0750, false, false, false, "temp"},
                      RuntimeFolderCase{"open_to_all", true, 0777, false, false, false, "temp"},
                      RuntimeFolderCase{"of_another_user", true, 0700, true, false, false, "temp"},
                      RuntimeFolderCase{"a_link", true, 0700, false, true, false, "temp"},
                      // The temporary folder's name taken: a folder of the user's cache folder, for this machine.
                      RuntimeFolderCase{"unset_and_temp_taken", false, 0700, false, false, true, "cache"},
                      RuntimeFolderCase{"foreign_and_temp_taken", true, 0700, true, false, true, "cache"},
                      RuntimeFolderCase{"unset_temp_taken_and_no_cache", false, 0700, false, false, true, "none", 0,
                                        false},
                      // Made before and readable by others: closed, and used.
                      RuntimeFolderCase{"unset_and_temp_readable", false, 0700, false, false, false, "temp", 0755},
                      // Made before and open to others: what they left there is not the user's.
                      RuntimeFolderCase{"unset_and_temp_open_to_all", false, 0700, false, false, false, "cache", 0777},
                      RuntimeFolderCase{"unset_and_temp_open_to_group", false, 0700, false, false, false, "cache",
                                        0770},
                      RuntimeFolderCase{"unset_temp_open_to_all_and_no_cache", false, 0700, false, false, false,
                                        "none", 0777, false},
                      // Paths too long for a socket's: the next folder that leaves room for one.
                      RuntimeFolderCase{"own_but_too_long", true, 0700, false, false, false, "temp", 0, true,
                                        kLongRuntime},
                      RuntimeFolderCase{"unset_and_temp_too_long", false, 0700, false, false, false, "cache", 0, true,
                                        kLongTemp},
                      RuntimeFolderCase{"all_too_long", true, 0700, false, false, false, "none", 0, true,
                                        kLongRuntime | kLongTemp | kLongCache}),
    [](const ::testing::TestParamInfo<RuntimeFolderCase>& info) { return std::string(info.param.what); });

// A host name of 64 characters, the longest there is: the folder of the
// user's cache folder for this machine still leaves room for a socket. The
// host name is set in a namespace of a child process of its own.
TEST(PrivateRuntimeFolderOfTheMachine, LeavesRoomForASocketWithTheLongestHostName)
{
    if (getuid() != 0)
        GTEST_SKIP() << "setting a host name needs root";
    const ShortTemporaryFolder base;
    ASSERT_TRUE(base.isValid());
    const QString cacheHome = base.path() + QStringLiteral("/cache");
    // With the runtime folder unset and this path too long, the cache folder is the only candidate
    // left.
    const QString systemTemp = base.path() + u'/' + kLongName + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(systemTemp));
    const ScopedEnvironmentVariable tmp("TMPDIR", QFile::encodeName(systemTemp));
    const ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedEnvironmentVariable cache("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
    const QByteArray host(64, 'h');
    // After the fork the two processes share no ordinary memory, so the child sends the folder's
    // name through this pipe.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The host name changes only within the child's namespace, so the machine keeps its own.
        // Exit code 77 tells the parent to skip, and _exit leaves without running the exit
        // handlers and destructors inherited from the parent.
        if (::unshare(CLONE_NEWUTS) != 0 || ::sethostname(host.constData(), size_t(host.size())) != 0)
            ::_exit(77);
        const QByteArray folder = QFile::encodeName(platform::privateRuntimeFolder());
        // An empty name also counts as written here; the parent's check of the path's start then
        // fails.
        const bool written = ::write(channel[1], folder.constData(), size_t(folder.size())) == folder.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray folder;
    char buffer[512];
    // Reading ends when no process holds the write end any more, which is why the parent closed
    // its own copy first. Otherwise this loop would wait forever.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        folder.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "this machine gives no namespace of its own for a host name";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const QString made = QFile::decodeName(folder);
    EXPECT_TRUE(made.startsWith(cacheHome + QStringLiteral("/tvsim/run-"))) << made.toStdString();
    // The 64 characters cannot appear in full, which shows the name was shortened and not merely
    // that the path happened to fit.
    EXPECT_FALSE(made.contains(QString::fromLatin1(host))) << made.toStdString();
    EXPECT_TRUE(socketFitsIn(made)) << made.toStdString();
}

// User ids are public: another user may have made the name first. What was
// found there is named with the reason, and left as it is.
TEST(PrivateTempFolder, ANameTakenBeforeIsNamedWithTheReason)
{
    const struct {
        const char* what;
        std::function<void(const QByteArray& name, const QString& base)> take;
        const char* reason;
        bool needsRoot = false;
    } cases[] = {
        {"a folder anyone can write",
         [](const QByteArray& name, const QString&) {
             // The umask can remove bits from the mode given to mkdir, so 0777 with a umask of 022
             // would become 0755; the separate chmod avoids that.
             ASSERT_EQ(mkdir(name.constData(), 0700), 0);
             ASSERT_EQ(chmod(name.constData(), 0777), 0);
         },
         "other users may write to it"},
        {"a pipe", [](const QByteArray& name, const QString&) { ASSERT_EQ(mkfifo(name.constData(), 0644), 0); },
         "it is not a folder"},
        {"a link to a folder of the user's",
         [](const QByteArray& name, const QString& base) {
             // The target is the user's own closed folder, so following the link would find
             // nothing to object to.
             const QByteArray target = QFile::encodeName(base + QStringLiteral("/elsewhere"));
             ASSERT_EQ(mkdir(target.constData(), 0700), 0);
             ASSERT_EQ(symlink(target.constData(), name.constData()), 0);
         },
         "it is a link"},
        {"another user's folder",
         [](const QByteArray& name, const QString&) {
             ASSERT_EQ(mkdir(name.constData(), 0700), 0);
             ASSERT_EQ(chown(name.constData(), kOtherUser, kOtherUser), 0);
         },
         "it belongs to another user (uid 65534)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Goes on to the next case, where GTEST_SKIP would end the whole test.
        if (c.needsRoot && getuid() != 0)
            continue;
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        ASSERT_EQ(chmod(QFile::encodeName(base.path()).constData(), 01777), 0);
        const QString name = base.path() + QStringLiteral("/tvsim-") + QString::number(getuid());
        // A failed ASSERT inside the lambda leaves only the lambda; this wrapper makes it stop the
        // test as well.
        ASSERT_NO_FATAL_FAILURE(c.take(QFile::encodeName(name), base.path()));
        struct stat before = {};
        // lstat looks at the link itself, where stat would report on the folder behind it.
        ASSERT_EQ(lstat(QFile::encodeName(name).constData(), &before), 0);
        const ScopedEnvironmentVariable tmp("TMPDIR", QFile::encodeName(base.path()));

        QString whyNot;
        EXPECT_EQ(platform::privateTempFolder(&whyNot), QString());
        EXPECT_EQ(whyNot, QStringLiteral("%1 is not used: %2").arg(name, QString::fromLatin1(c.reason)));
        struct stat after = {};
        ASSERT_EQ(lstat(QFile::encodeName(name).constData(), &after), 0);
        // st_mode holds the file type besides the permissions, so a pipe replaced by a folder
        // would show up here too, as would a mode that was tightened.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
    }
}

// Only the text of the path is compared; the test makes none of these folders.
TEST(UserCacheFolder, IsTvsimBelowTheUsersCacheHome)
{
    const ScopedEnvironmentVariable home("HOME", QByteArray("/home/someone"));
    const struct {
        std::optional<QByteArray> cacheHome;
        const char* expected;
    } cases[] = {
        {QByteArray("/var/cache/someone/"), "/var/cache/someone/tvsim"},
        {QByteArray("relative/cache"), "/home/someone/.cache/tvsim"}, // not absolute: ignored
        {QByteArray(""), "/home/someone/.cache/tvsim"},
        {std::nullopt, "/home/someone/.cache/tvsim"},
    };
    for (const auto& c : cases) {
        const ScopedEnvironmentVariable cacheHome("XDG_CACHE_HOME", c.cacheHome);
        EXPECT_EQ(platform::userCacheFolder(), QString::fromLatin1(c.expected))
            << (c.cacheHome ? c.cacheHome->constData() : "unset");
    }
}

} // namespace

namespace
{

// Temporary files never go where others could have put them: with the private
// temporary folder refused they go to a folder of the user's cache folder, and
// without that to a new folder of the user alone.
struct TemporaryFolderCase {
    const char* what;
    bool byAnotherUser; // else open to all
    bool cacheUsable;
    const char* expected; // "private", "cache" or "fresh"
};

// A failed ASSERT returns from this function alone, so a caller's loop still tries its remaining
// cases.
void expectTemporaryFilesFolder(const TemporaryFolderCase& c)
{
    SCOPED_TRACE(c.what);
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString systemTemp = base.path() + QStringLiteral("/tmp");
    const QString privateFolder = systemTemp + QStringLiteral("/tvsim-") + QString::number(getuid());
    // Makes the shared folder and the private one below it in one step; the modes follow once both
    // exist.
    ASSERT_TRUE(QDir().mkpath(privateFolder));
    ASSERT_EQ(chmod(QFile::encodeName(systemTemp).constData(), 01777), 0);
    const QString expected = QString::fromLatin1(c.expected);
    // Another user's folder keeps 0700, so that its owner is the only ground for refusal. A case
    // that is neither foreign nor expected to be "private" gets 0777, which makes the mode the
    // only ground.
    const bool openToAll = expected != QStringLiteral("private") && !c.byAnotherUser;
    ASSERT_EQ(chmod(QFile::encodeName(privateFolder).constData(), openToAll ? 0777 : 0700), 0);
    if (c.byAnotherUser) {
        ASSERT_EQ(chown(QFile::encodeName(privateFolder).constData(), kOtherUser, kOtherUser), 0);
    }
    // A cache folder below a plain file cannot be made.
    const QString cacheHome = base.path() + (c.cacheUsable ? QStringLiteral("/cache") : QStringLiteral("/file/cache"));
    QFile plain(base.path() + QStringLiteral("/file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const ScopedEnvironmentVariable tmp("TMPDIR", QFile::encodeName(systemTemp));
    const ScopedEnvironmentVariable cache("XDG_CACHE_HOME", QFile::encodeName(cacheHome));

    const QString folder = platform::temporaryFilesFolder();
    // The "fresh" folder stands beside the refused one, its name being the same plus a dash and an
    // ending that is not known beforehand, so only the start is compared.
    if (expected == QStringLiteral("private"))
        EXPECT_EQ(folder, privateFolder);
    else if (expected == QStringLiteral("cache"))
        EXPECT_EQ(folder, cacheHome + QStringLiteral("/tvsim/tmp"));
    else
        EXPECT_TRUE(folder.startsWith(privateFolder + u'-')) << folder.toStdString();
    struct stat st = {};
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &st), 0) << folder.toStdString();
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Owner and mode are checked whichever folder was chosen, as a closed folder of another user
    // would be no better than an open one.
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_EQ(st.st_mode & 077, 0u) << "open to others";
}

TEST(TemporaryFilesFolder, IsAFolderOfTheUserAloneWhenThePrivateOneIsRefused)
{
    const TemporaryFolderCase cases[] = {
        {"the private folder is the user's", false, true, "private"},
        {"the private folder is open to all", false, true, "cache"},
        {"and the cache folder cannot be made", false, false, "fresh"},
    };
    for (const TemporaryFolderCase& c : cases)
        expectTemporaryFilesFolder(c);
}

TEST(TemporaryFilesFolder, IsInTheCacheFolderWhenAnotherUserHoldsThePrivateOne)
{
    // Kept apart from the table above so that skipping it without root leaves those cases running.
    if (getuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    expectTemporaryFilesFolder({"the private folder is another user's", true, true, "cache"});
}

} // namespace
