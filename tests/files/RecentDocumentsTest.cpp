// The recent projects and folders: their order, bound and pins, and the INI
// file they are kept in between runs.

#include "files/RecentDocuments.h"
#include "FileSizeLimit.h"
#include "ProjectFileTestSupport.h"
#include "QtMessages.h"
#include "RecentDocumentsTestSupport.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <initializer_list>

using namespace project_test;
using namespace recent_documents_test;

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

TEST(RecentDocuments, TheFileLivesBesideTheSettings)
{
    EXPECT_EQ(RecentDocumentsFileName(), QFileInfo(QString::fromLocal8Bit(qgetenv("TVSIM_SETTINGS"))).absolutePath() +
                                             "/KCMTVPAPP_RecentDocuments.ini");
}

} // namespace
