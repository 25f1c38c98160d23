// Library files that could run someone else's code are never opened: a link
// out of the program folder, a file or folder others can write, a file or
// folder of another user. They are not listed, their code never runs, and the
// user is told once per file at start-up.

#include "drivedata/DriveDllFileCheck.h"
#include "drivedata/DriveDllBinding.h"
#include "drivedata/DriveDllCache.h"
#include "drivedata/DriveDllFileVersion.h"
#include "drivedata/DriveDllRead.h"

#include "AskedTexts.h"
#include "SampleDriveLibraryFixture.h"
#include "TestSupport.h"
#include "UserGroups.h"
#include "model/DatabaseMessages.h"
#include "model/ProgramGlobals.h"
#include "platform/ModalSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dll_file_check_test
{
namespace
{

const QString kSample = QStringLiteral("TVP_01013.so");
const QString kDropped = QStringLiteral("TVP_33333.so");
constexpr uid_t kOtherUser = 4242;

class DriveDllFileCheckTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        savedFolder_ = Program_Folder;
        freshFolders();
    }
    void TearDown() override
    {
        qunsetenv("TVSIM_TEST_LIBRARY_MARK");
        FreeDriveDll();
        ClearDllFlashVersionTable();
        Program_Folder = savedFolder_;
    }
    // A new program folder and a folder outside it, both only the owner can write.
    void freshFolders()
    {
        FreeDriveDll();
        ClearDllFlashVersionTable();
        ClearDatabaseDiagnostics();
        testing_support::useFreshSettings();
        const QString root =
            testing_support::scratchFolder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
        folder = root + QStringLiteral("/program");
        outside = root + QStringLiteral("/elsewhere");
        mark = root + QStringLiteral("/mark");
        for (const QString& f : {folder, outside}) {
            ASSERT_TRUE(QDir().mkpath(f));
            ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0755), 0);
        }
        Program_Folder = folder;
        qputenv("TVSIM_TEST_LIBRARY_MARK", QFile::encodeName(mark));
    }
    // Copies a library to a path with mode 0644.
    static void place(const QString& from, const QString& to)
    {
        ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(to).constData(), 0644), 0);
    }
    static QString sample() { return testing_support::sampleProgramFolder() + u'/' + kSample; }
    QString inFolder(const QString& name) const { return folder + u'/' + name; }
    // The folder the program folder lies in.
    QString above() const { return QFileInfo(folder).path(); }
    // Whether any library that marks its loading was opened.
    bool marked() const { return QFile::exists(mark); }

    // One program start; the messages it showed.
    QStringList start()
    {
        modal::ScriptedAnswers answers;
        EXPECT_TRUE(BuildDriveDllCache());
        return AskedTexts(answers);
    }
    static QString diagnostics() { return DatabaseDiagnostics().join(u'\n'); }

    QString folder;
    QString outside;
    QString mark;

private:
    QString savedFolder_;
};

TEST_F(DriveDllFileCheckTest, TheMarkerLibraryMarksWhenItIsOpened)
{
    // Without this the other cases would prove nothing.
    place(testing_support::markerLibrary(), inFolder(kDropped));
    EXPECT_FALSE(LoadDriveDll(u"TVP"_qs, 33333)); // it has no drive data exports
    EXPECT_TRUE(DriveDllLastRefusal().isEmpty());
    EXPECT_TRUE(marked());
}

TEST_F(DriveDllFileCheckTest, ALinkOutOfTheProgramFolderIsNeitherListedNorLoaded)
{
    place(sample(), inFolder(kSample));
    place(testing_support::markerLibrary(), outside + QStringLiteral("/marker.so"));
    place(sample(), outside + QStringLiteral("/TVP_01014.so"));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/marker.so"), inFolder(u"TVP_22222.so"_qs)));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/TVP_01014.so"), inFolder(u"TVP_01014.so"_qs)));
    // A link inside the folder to a library of the folder stays a library.
    ASSERT_TRUE(QFile::link(kSample, inFolder(u"TVP_01015.so"_qs)));

    EXPECT_EQ(DriveDllFilesInProgramFolder(), (QStringList{kSample, u"TVP_01015.so"_qs}));
    const QStringList shown = start();
    EXPECT_FALSE(marked());
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].contains(u"TVP_01014.so was not loaded: it lies outside the program folder"_qs))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[1].contains(u"TVP_22222.so was not loaded: it lies outside the program folder"_qs))
        << shown[1].toStdString();
    EXPECT_TRUE(
        diagnostics().contains(u"drive data library TVP_22222.so refused: it lies outside the program folder"_qs))
        << diagnostics().toStdString();
    ASSERT_EQ(DLLFlash_Version_Count, 1);
    EXPECT_EQ(DLLFlash_Version_Table[1].flash_version, 1013);

    // Neither opened nor read when asked for by name.
    EXPECT_FALSE(LoadDriveDll(u"TVP"_qs, 22222));
    EXPECT_FALSE(LoadDriveDll(u"TVP"_qs, 1014));
    EXPECT_FALSE(DriveDllLoaded());
    EXPECT_FALSE(marked());
    EXPECT_TRUE(DriveDllLastRefusal().contains(u"outside the program folder"_qs));
    EXPECT_EQ(DllFileVersionOf(u"TVP_01014.so"_qs), u"-"_qs);
    EXPECT_NE(DllFileVersionOf(u"TVP_01015.so"_qs), u"-"_qs);

    // A pipe under a library's name is no library, opening it waits for nobody, and it is named.
    ASSERT_EQ(::mkfifo(QFile::encodeName(inFolder(u"TVP_44444.so"_qs)).constData(), 0644), 0);
    EXPECT_EQ(DriveDllFilesInProgramFolder(), (QStringList{kSample, u"TVP_01015.so"_qs}));
    EXPECT_FALSE(LoadDriveDll(u"TVP"_qs, 44444));
    EXPECT_TRUE(DriveDllLastRefusal().contains(u"TVP_44444.so was not loaded: it is not a regular file"_qs))
        << DriveDllLastRefusal().toStdString();
    EXPECT_EQ(DllFileVersionOf(u"TVP_44444.so"_qs), u"-"_qs);
}

// A file or folder that others can change, made so by one change; the files refused and why.
struct RefusalCase {
    const char* name; // the case's test name
    const char* what;
    std::function<void(DriveDllFileCheckTest&)> change;
    bool needsRoot; // only root can give a file away
    QStringList refused;
    const char* reason;
    bool groupMate = false; // another user is in the group of the folders and files (UserGroups.h)
};

void giveMode(const QString& path, mode_t m)
{
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), m), 0);
}
void giveAway(const QString& path)
{
    EXPECT_EQ(::chown(QFile::encodeName(path).constData(), kOtherUser, gid_t(-1)), 0);
}

const QStringList kBoth = {kSample, kDropped};
const RefusalCase kRefusalCases[] = {
    {"GroupWritableFolder", "a folder its group can write, a group another user is in",
     [](auto& t) { giveMode(t.folder, 0775); }, false, kBoth, "the program folder is writable by others", true},
    {"OwnGroupWritableFolder",
     "a folder the user's own group can write",
     [](auto& t) { giveMode(t.folder, 0775); },
     false,
     {},
     ""},
    {"WorldWritableFolder", "a folder anyone can write", [](auto& t) { giveMode(t.folder, 0757); }, false, kBoth,
     "the program folder is writable by others"},
    {"StickyWorldWritableFolder", "a sticky folder anyone can write", [](auto& t) { giveMode(t.folder, 01777); }, false,
     kBoth, "the program folder is writable by others"},
    {"GroupWritableFile",
     "a file its group can write, a group another user is in",
     [](auto& t) { giveMode(t.inFolder(kDropped), 0664); },
     false,
     {kDropped},
     "the file is writable by others",
     true},
    {"OwnGroupWritableFile",
     "a file the user's own group can write",
     [](auto& t) { giveMode(t.inFolder(kDropped), 0664); },
     false,
     {},
     ""},
    {"WorldWritableFile",
     "a file anyone can write",
     [](auto& t) { giveMode(t.inFolder(kDropped), 0646); },
     false,
     {kDropped},
     "the file is writable by others"},
    {"FileOfAnotherUser",
     "a file of another user",
     [](auto& t) { giveAway(t.inFolder(kDropped)); },
     true,
     {kDropped},
     "the file is owned by another user (uid 4242)"},
    {"FolderOfAnotherUser", "a folder of another user", [](auto& t) { giveAway(t.folder); }, true, kBoth,
     "the program folder is owned by another user (uid 4242)"},
    {"WorldWritableFolderAbove", "a folder above it anyone can write", [](auto& t) { giveMode(t.above(), 0757); },
     false, kBoth, "above the program folder is writable by others"},
    {"GroupWritableFolderAbove", "a folder above it its group can write, a group another user is in",
     [](auto& t) { giveMode(t.above(), 0775); }, false, kBoth, "above the program folder is writable by others", true},
    {"OwnGroupWritableFolderAbove",
     "a folder above it the user's own group can write",
     [](auto& t) { giveMode(t.above(), 0775); },
     false,
     {},
     ""},
    {"StickyWorldWritableFolderAbove",
     "a sticky folder above it anyone can write",
     [](auto& t) { giveMode(t.above(), 01777); },
     false,
     {},
     ""},
    {"FolderAboveOfAnotherUser", "a folder above it of another user", [](auto& t) { giveAway(t.above()); }, true, kBoth,
     "above the program folder is owned by another user (uid 4242)"},
};

class DriveDllFileRefusal : public DriveDllFileCheckTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(DriveDllFileRefusal, AFileOrFolderOthersCanChangeIsRefused)
{
    const RefusalCase& c = GetParam();
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << c.what << ": only root can give a file to another user";
    place(sample(), inFolder(kSample));
    place(testing_support::markerLibrary(), inFolder(kDropped));
    c.change(*this);
    const testing_support::ScopedAccountDatabase groups(testing_support::UserPrivateGroups(c.groupMate));
    QStringList accepted = kBoth;
    for (const QString& name : c.refused)
        accepted.removeAll(name);
    EXPECT_EQ(DriveDllFilesInProgramFolder(), accepted);

    const QStringList shown = start();
    // The marking library runs only where it is not refused.
    const bool markerTrusted = !c.refused.contains(kDropped);
    EXPECT_EQ(marked(), markerTrusted);
    ASSERT_EQ(shown.size(), c.refused.size()) << shown.join(u'\n').toStdString();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // The reason follows the file's name; a folder above is named in it.
        const QString reason = QString::fromUtf8(c.reason);
        const qsizetype at = shown[i].indexOf(c.refused[i] + QStringLiteral(" was not loaded: "));
        EXPECT_TRUE(at >= 0 && shown[i].indexOf(reason) > at) << shown[i].toStdString();
        const QString line = QStringLiteral("drive data library %1 refused: ").arg(c.refused[i]);
        EXPECT_TRUE(diagnostics().contains(QRegularExpression(QRegularExpression::escape(line) + QStringLiteral(".*") +
                                                              QRegularExpression::escape(reason))))
            << diagnostics().toStdString();
    }
    EXPECT_EQ(DLLFlash_Version_Count, c.refused.contains(kSample) ? 0 : 1);
    EXPECT_FALSE(LoadDriveDll(u"TVP"_qs, 33333));
    EXPECT_EQ(marked(), markerTrusted);
    EXPECT_TRUE(DriveDllLastRefusal().contains(QString::fromUtf8(c.reason))) << DriveDllLastRefusal().toStdString();
    EXPECT_EQ(LoadDriveDll(u"TVP"_qs, 1013), !c.refused.contains(kSample));
    // The next start names the refused files again, once each.
    EXPECT_EQ(start().size(), c.refused.size());
}

INSTANTIATE_TEST_SUITE_P(Changes, DriveDllFileRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

// Swaps the names of two folders over and over in a child process, until it goes.
class FolderSwapper
{
public:
    FolderSwapper(const QString& first, const QString& second)
        : first_(QFile::encodeName(first)), second_(QFile::encodeName(second))
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (;;)
                ::renameat2(AT_FDCWD, first_.constData(), AT_FDCWD, second_.constData(), RENAME_EXCHANGE);
        }
    }
    ~FolderSwapper()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    FolderSwapper(const FolderSwapper&) = delete;
    FolderSwapper& operator=(const FolderSwapper&) = delete;
    bool running() const { return pid_ > 0; }

private:
    QByteArray first_;
    QByteArray second_;
    pid_t pid_ = -1;
};

// Another process swaps the program folder with a folder that holds another
// library under the same name, a file the check refuses, at any moment between
// a check and a load. Where the folder above lets others swap, every load is
// refused before anything runs. Where only the user's own processes can, the
// swap is no boundary, but a library loaded that is not the file checked is
// refused by the check after the load, and never kept.
TEST_F(DriveDllFileCheckTest, ASwappedProgramFolderNeverLoadsTheOtherLibrary)
{
    const QString replaced = u"the library loaded under its name is not the file that was checked"_qs;
    const QString otherRefused = u"the file is writable by others"_qs;
    const struct {
        const char* what;
        mode_t aboveMode;
        const char* refusal; // every load refused with it, or the swap is caught after the load
    } cases[] = {
        {"a folder above that others may write", 0777, "above the program folder is writable by others"},
        {"a folder above of the user alone", 0755, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshFolders();
        const QString above = QFileInfo(folder).path() + QStringLiteral("/above");
        const QString program = above + QStringLiteral("/program");
        const QString other = above + QStringLiteral("/other");
        for (const QString& f : {program, other}) {
            ASSERT_TRUE(QDir().mkpath(f));
            ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0755), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(above).constData(), c.aboveMode), 0);
        place(sample(), program + u'/' + kSample);
        place(testing_support::markerLibrary(), other + u'/' + kSample);
        ASSERT_EQ(::chmod(QFile::encodeName(other + u'/' + kSample).constData(), 0666), 0);
        Program_Folder = program;

        const FolderSwapper swapper(program, other);
        ASSERT_TRUE(swapper.running());
        QString unexpected;
        bool caughtAfterLoad = false;
        // Until the swap was caught after a load (or, above open to others, for a good while).
        for (int i = 0; i < 5000 && !caughtAfterLoad && unexpected.isEmpty(); ++i) {
            const bool loaded = LoadDriveDll(u"TVP"_qs, 1013);
            const QString refusal = DriveDllLastRefusal();
            if (c.refusal) {
                if (loaded || !refusal.contains(QString::fromUtf8(c.refusal)))
                    unexpected = loaded ? QStringLiteral("loaded") : refusal + DriveDllLastError();
            } else if (loaded) {
                // Only the checked library is kept: it answers as the sample does.
                int32_t version = 0;
                if (CallDriveDll(DriveDllFunctions.Ver_GetSoftVer, &version) != 0 || version != 1013)
                    unexpected = QStringLiteral("another library was kept");
            } else if (refusal.contains(replaced)) {
                caughtAfterLoad = true;
            } else if (!refusal.contains(otherRefused)) {
                unexpected = refusal + DriveDllLastError();
            }
            FreeDriveDll();
        }
        EXPECT_EQ(unexpected, QString());
        if (c.refusal)
            EXPECT_FALSE(marked());
        else
            EXPECT_TRUE(caughtAfterLoad);
    }
}

} // namespace
} // namespace dll_file_check_test
