// The recent projects and folders: their order, bound and pins, and the INI
// file they are kept in between runs.

#include "files/RecentDocuments.h"
#include "FileSizeLimit.h"
#include "ProjectFileTestSupport.h"
#include "QtMessages.h"
#include "RecentDocumentsTestSupport.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>

#include <sys/stat.h>

using namespace project_test;
using namespace recent_documents_test;
using testing_support::ScopedEnvironmentVariable;

namespace
{

// The projects added in this order (the last on top), the entries at Pinned pinned, saved to Ini.
void saveList(const QString& Ini, const QStringList& Added, std::initializer_list<int32_t> Pinned)
{
    TRecentDocumentsController c;
    for (const QString& project : Added)
        c.Add(project);
    for (const int32_t i : Pinned)
        c.FRecentDocuments.SetPinned(i, true);
    ASSERT_TRUE(c.SaveToIniFile(Ini));
}

TEST(RecentDocuments, TheNewestEntryIsOnTopAndACaseVariantIsTheSameEntry)
{
    TRecentDocumentsController c;
    c.Add("/plant/North.KTVSIMProj");
    c.Add("/plant/South.KTVSIMProj");
    c.Add("/other/East.KTVSIMProj");
    c.FRecentDocuments.SetPinned(1, true);
    c.Add("/PLANT/south.ktvsimproj");
    EXPECT_EQ(hints(c.FRecentDocuments),
              (QStringList{"/plant/South.KTVSIMProj", "/other/East.KTVSIMProj", "/plant/North.KTVSIMProj"}));
    const TRecentDocumentItem& top = c.FRecentDocuments.Item(0);
    EXPECT_EQ(top.Caption, "South.KTVSIMProj");
    EXPECT_EQ(top.Description, "plant \u00BB South.KTVSIMProj");
    EXPECT_EQ(top.ImageIndex, 0);
    EXPECT_TRUE(top.Pinned);
    // The folder of a project already listed moves up instead of being added again.
    EXPECT_EQ(hints(c.FRecentPaths), (QStringList{"/plant", "/other"}));
    EXPECT_EQ(c.FRecentPaths.Item(0).ImageIndex, 1);
    c.Add("/Pump.KTVSIMProj");
    EXPECT_EQ(c.FRecentPaths.Item(0).Hint, "/");
}

TEST(RecentDocuments, AFullListDropsItsOldestUnpinnedEntry)
{
    TRecentDocumentsController c;
    for (int i = 0; i < 30; ++i)
        c.AddItem(c.FRecentDocuments, QString("/p/%1.KTVSIMProj").arg(i));
    c.FRecentDocuments.SetPinned(29, true); // the oldest, "/p/0"
    c.AddItem(c.FRecentDocuments, "/p/30.KTVSIMProj");
    ASSERT_EQ(c.FRecentDocuments.Count(), 30);
    EXPECT_EQ(c.FRecentDocuments.Item(0).Hint, "/p/30.KTVSIMProj");
    EXPECT_EQ(c.FRecentDocuments.Item(29).Hint, "/p/0.KTVSIMProj");
    EXPECT_EQ(c.FindItem(c.FRecentDocuments, "/p/1.KTVSIMProj"), -1);
    // All pinned: the last entry goes, never the new one.
    for (int i = 0; i < 30; ++i)
        c.FRecentDocuments.SetPinned(i, true);
    c.AddItem(c.FRecentDocuments, "/p/31.KTVSIMProj");
    EXPECT_EQ(c.FRecentDocuments.Count(), 30);
    EXPECT_EQ(c.FRecentDocuments.Item(0).Hint, "/p/31.KTVSIMProj");
    EXPECT_EQ(c.FindItem(c.FRecentDocuments, "/p/0.KTVSIMProj"), -1);
}

TEST(RecentDocuments, TheListsAreWrittenToTheIniFileAndReadBackWithoutEntriesThatHaveGone)
{
    const QString folder = freshFolder();
    const QString north = touch(folder + "/plant/North.KTVSIMProj");
    const QString gone = touch(folder + "/plant/Gone.KTVSIMProj");
    const QString south = touch(folder + "/other/South.KTVSIMProj");
    const QString ini = folder + "/KCMTVPAPP_RecentDocuments.ini";
    ASSERT_NO_FATAL_FAILURE(saveList(ini, {south, gone, north}, {0, 1}));
    EXPECT_EQ(QString::fromUtf8(fileBytes(ini)), "[RecentDocuments]\r\nCount=3\r\n0=" + north +
                                                     "\r\n0Pinned=1\r\n1=" + gone + "\r\n1Pinned=1\r\n2=" + south +
                                                     "\r\n2Pinned=0\r\n[RecentPaths]\r\nCount=2\r\n0=" + folder +
                                                     "/plant\r\n0Pinned=0\r\n1=" + folder + "/other\r\n1Pinned=0\r\n");

    QFile::remove(gone);
    QDir(folder + "/other").removeRecursively();
    TRecentDocumentsController c;
    c.LoadFromIniFile(ini);
    EXPECT_EQ(hints(c.FRecentDocuments), QStringList{north});
    EXPECT_TRUE(c.FRecentDocuments.Item(0).Pinned);
    EXPECT_EQ(hints(c.FRecentPaths), QStringList{folder + "/plant"});
    c.LoadFromIniFile(folder + "/missing.ini");
    EXPECT_EQ(c.FRecentDocuments.Count(), 0);
}

TEST(RecentDocuments, AStoredListLoadsInItsOrderWithItsPins)
{
    const QString folder = freshFolder();
    const QString a = touch(folder + "/a.KTVSIMProj");
    const QString c2 = touch(folder + "/c.KTVSIMProj");
    const QString ini = folder + "/recent.ini";
    writeLines(ini, {"[RecentDocuments]", "Count=3", "0=" + a, "0Pinned=0", "1=" + folder + "/b.KTVSIMProj",
                     "1Pinned=1", "2=" + c2, "2Pinned=1"});
    TRecentDocumentsController c;
    c.LoadFromIniFile(ini);
    EXPECT_EQ(hints(c.FRecentDocuments), (QStringList{a, c2}));
    EXPECT_FALSE(c.FRecentDocuments.Item(0).Pinned);
    EXPECT_TRUE(c.FRecentDocuments.Item(1).Pinned);
}

// A folder or file name may hold a line break: stored raw, what follows it
// would be a line of its own, a key that points another entry elsewhere.
TEST(RecentDocuments, APathWithALineBreakStaysOneValueOfItsOwnEntry)
{
    const QString folder = freshFolder();
    const QString north = touch(folder + "/plant/North.KTVSIMProj");
    const QString secret = touch(folder + "/other/Secret.KTVSIMProj");
    const QString broken = touch(folder + "/line\nbreak/South.KTVSIMProj");
    const QString hostile = touch(folder + "/a\r\n1=" + secret);
    const QString ini = folder + "/KCMTVPAPP_RecentDocuments.ini";
    ASSERT_NO_FATAL_FAILURE(saveList(ini, {north, broken, hostile}, {2}));
    const QStringList lines = QString::fromUtf8(fileBytes(ini)).split("\r\n");
    const QStringList documents = lines.mid(0, 8);
    EXPECT_EQ(documents, (QStringList{"[RecentDocuments]", "Count=3", "0=file://" + folder + "/a%0D%0A1=" + secret,
                                      "0Pinned=0", "1=file://" + folder + "/line%0Abreak/South.KTVSIMProj",
                                      "1Pinned=0", "2=" + north, "2Pinned=1"}));
    EXPECT_TRUE(lines.contains("1=file://" + folder + "/line%0Abreak")) << lines.join('|').toStdString();

    TRecentDocumentsController c;
    c.LoadFromIniFile(ini);
    ASSERT_EQ(hints(c.FRecentDocuments), (QStringList{hostile, broken, north}));
    EXPECT_TRUE(c.FRecentDocuments.Item(2).Pinned);
    EXPECT_EQ(hints(c.FRecentPaths), (QStringList{QFileInfo(hostile).absolutePath(), folder + "/line\nbreak",
                                                  folder + "/plant"}));
}

// A path written with extra slashes ("///plant//North") names the same file
// as its clean form: one entry, and one whose stored file address keeps its
// whole path (a leading "//" is no host), also when it holds a character the
// address encodes.
TEST(RecentDocuments, APathWithExtraSlashesIsOneEntryThatSurvivesASave)
{
    const QString folder = freshFolder();
    const QString north = touch(folder + "/plant/North.KTVSIMProj");
    const QString tabbed = touch(folder + "/plant/Tab\tbed.KTVSIMProj");
    const QString ini = folder + "/recent.ini";
    {
        QFile out(ini);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QString text = "[RecentDocuments]\r\nCount=3\r\n0=//" + north + "\r\n1=" + north + "\r\n2=///" +
                             QString(tabbed).replace(u'/', QStringLiteral("//")) + "\r\n";
        out.write(text.toUtf8());
    }
    TRecentDocumentsController c;
    c.LoadFromIniFile(ini);
    ASSERT_EQ(hints(c.FRecentDocuments), (QStringList{north, tabbed}));

    c.Add("//" + tabbed);
    EXPECT_EQ(hints(c.FRecentDocuments), (QStringList{tabbed, north}));
    EXPECT_EQ(hints(c.FRecentPaths), QStringList{folder + "/plant"});
    ASSERT_TRUE(c.SaveToIniFile(ini));
    TRecentDocumentsController reread;
    reread.LoadFromIniFile(ini);
    EXPECT_EQ(hints(reread.FRecentDocuments), (QStringList{tabbed, north}))
        << QString::fromUtf8(fileBytes(ini)).toStdString();
}

// The lists are saved as they change, also while no window is up: a disk that
// runs full keeps the file as it was and the failure is named on the
// standard error.
TEST(RecentDocuments, ASaveTheDiskRefusesKeepsTheOldListAndSaysSo)
{
    const QString folder = freshFolder();
    const QString north = touch(folder + "/plant/North.KTVSIMProj");
    const QString south = touch(folder + "/plant/South.KTVSIMProj");
    const QString ini = folder + "/KCMTVPAPP_RecentDocuments.ini";
    TRecentDocumentsController c;
    c.Add(north);
    ASSERT_TRUE(c.SaveToIniFile(ini));
    const QByteArray before = fileBytes(ini);

    c.Add(south);
    QtMessages::recorded().clear();
    const QtMessages messages;
    bool saved = true;
    {
        const FileSizeLimit full(64);
        saved = c.SaveToIniFile(ini);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(QString::fromUtf8(fileBytes(ini)), QString::fromUtf8(before));
    EXPECT_EQ(QtMessages::count("The recent projects could not be saved to " + ini + " (File too large)"), 1)
        << QtMessages::recorded().join('\n').toStdString();

    TRecentDocumentsController reread;
    reread.LoadFromIniFile(ini);
    EXPECT_EQ(hints(reread.FRecentDocuments), QStringList{north});
}

// On a full disk the failure is named once, not at every later save (the
// program saves at each change and when it ends), and lists that did not
// change are not written at all: a start and an end on a full disk with no
// list file say nothing of it.
TEST(RecentDocuments, AFullDiskIsNamedOnceAndUnchangedListsAreNotWritten)
{
    const QString folder = freshFolder();
    const QString north = touch(folder + "/plant/North.KTVSIMProj");
    const QString ini = folder + "/recent.ini";
    QtMessages::recorded().clear();
    const QtMessages messages;
    const FileSizeLimit full(64);

    TRecentDocumentsController untouched;
    untouched.LoadFromIniFile(ini);
    EXPECT_TRUE(untouched.SaveChangesToIniFile(ini));
    EXPECT_FALSE(QFileInfo::exists(ini));

    TRecentDocumentsController c;
    c.LoadFromIniFile(ini);
    c.Add(north);
    EXPECT_FALSE(c.SaveChangesToIniFile(ini));
    EXPECT_FALSE(c.SaveChangesToIniFile(ini));
    EXPECT_EQ(QtMessages::count("The recent projects could not be saved to " + ini + " (File too large)"), 1)
        << QtMessages::recorded().join('\n').toStdString();
}

// The recent lists as the program keeps them for the settings file in use.
QStringList keptProjects()
{
    TRecentDocumentsController c;
    LoadRecentDocuments(c);
    return hints(c.FRecentDocuments);
}
void keep(const QString& Project)
{
    TRecentDocumentsController c;
    LoadRecentDocuments(c);
    c.Add(Project);
    ASSERT_TRUE(c.SaveToIniFile(RecentDocumentsFileName()));
}
mode_t modeOf(const QString& File)
{
    struct stat st {};
    return ::stat(QFile::encodeName(File).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Two settings files in one folder keep a list each, named after each, that
// only the user may read, whatever the umask allows.
TEST(RecentDocuments, EachSettingsFileKeepsAListOfItsOwnForTheUserAlone)
{
    const QString folder = freshFolder();
    const QString north = touch(folder + "/plant/North.KTVSIMProj");
    const QString south = touch(folder + "/plant/South.KTVSIMProj");
    const mode_t umaskBefore = ::umask(022);
    {
        const ScopedEnvironmentVariable one("TVSIM_SETTINGS", QFile::encodeName(folder + "/one.ini"));
        EXPECT_EQ(RecentDocumentsFileName(), folder + "/one.ini.recent");
        ASSERT_NO_FATAL_FAILURE(keep(north));
    }
    {
        const ScopedEnvironmentVariable two("TVSIM_SETTINGS", QFile::encodeName(folder + "/two.ini"));
        EXPECT_EQ(RecentDocumentsFileName(), folder + "/two.ini.recent");
        EXPECT_TRUE(keptProjects().isEmpty());
        ASSERT_NO_FATAL_FAILURE(keep(south));
        EXPECT_EQ(keptProjects(), QStringList{south});
    }
    {
        const ScopedEnvironmentVariable one("TVSIM_SETTINGS", QFile::encodeName(folder + "/one.ini"));
        EXPECT_EQ(keptProjects(), QStringList{north});
    }
    ::umask(umaskBefore);
    EXPECT_EQ(modeOf(folder + "/one.ini.recent"), mode_t(0600));
    EXPECT_EQ(modeOf(folder + "/two.ini.recent"), mode_t(0600));
    EXPECT_FALSE(QFileInfo::exists(folder + "/KCMTVPAPP_RecentDocuments.ini"));
}

// The list earlier versions kept beside the user's own settings file is that
// file's: it is read once and kept as its list. Beside another settings file
// it may be any settings file's of the folder: that one starts empty.
TEST(RecentDocuments, TheEarlierListOfTheUsersOwnSettingsIsReadOnceAndNoOtherIs)
{
    const QString folder = freshFolder();
    const QString north = touch(folder + "/plant/North.KTVSIMProj");
    const QString south = touch(folder + "/plant/South.KTVSIMProj");
    const QString config = folder + "/config";
    const ScopedEnvironmentVariable home("XDG_CONFIG_HOME", QFile::encodeName(config));
    const QString earlier = config + "/tvsim/KCMTVPAPP_RecentDocuments.ini";
    ASSERT_NO_FATAL_FAILURE(saveList(earlier, {north}, {0}));
    {
        const ScopedEnvironmentVariable own("TVSIM_SETTINGS", std::nullopt);
        ASSERT_EQ(RecentDocumentsFileName(), config + "/tvsim/settings.ini.recent");
        TRecentDocumentsController c;
        LoadRecentDocuments(c);
        EXPECT_EQ(hints(c.FRecentDocuments), QStringList{north});
        EXPECT_TRUE(c.FRecentDocuments.Item(0).Pinned);
        EXPECT_EQ(modeOf(config + "/tvsim/settings.ini.recent"), mode_t(0600));

        // Once: what the earlier list holds later is not read again.
        ASSERT_NO_FATAL_FAILURE(saveList(earlier, {south}, {}));
        EXPECT_EQ(keptProjects(), QStringList{north});
    }
    {
        const ScopedEnvironmentVariable other("TVSIM_SETTINGS", QFile::encodeName(config + "/tvsim/other.ini"));
        EXPECT_TRUE(keptProjects().isEmpty());
    }
    {
        const QString elsewhere = folder + "/elsewhere";
        ASSERT_NO_FATAL_FAILURE(saveList(elsewhere + "/KCMTVPAPP_RecentDocuments.ini", {south}, {}));
        const ScopedEnvironmentVariable other("TVSIM_SETTINGS", QFile::encodeName(elsewhere + "/settings.ini"));
        EXPECT_TRUE(keptProjects().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(elsewhere + "/settings.ini.recent"));
    }
}

} // namespace
