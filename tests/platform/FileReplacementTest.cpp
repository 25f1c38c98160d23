#include "platform/FileReplacement.h"

#include "FileSizeLimit.h"
#include "PlantedLinks.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class FileReplacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testing_support::folderOfTheRunningTest(QStringLiteral("replacement-"));
        ASSERT_FALSE(folder.isEmpty());
        file = folder + QStringLiteral("/list.ini");
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(oldContents);
    }
    QByteArray contents() const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
    }
    // Nothing but the file itself: no temporary file stays behind.
    QStringList folderEntries() const { return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QString folder;
    QString file;
    const QByteArray oldContents = QByteArray("[RecentDocuments]\r\nCount=1\r\n0=/plant/north.KTVSIMProj\r\n");
    const QByteArray newContents = QByteArray(4096, 'n');
};

TEST_F(FileReplacementTest, NewContentsReplaceTheFileWithTheModeAsked)
{
    QString why;
    ASSERT_TRUE(platform::ReplaceFileContents(file, newContents, &why, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        << why.toStdString();
    EXPECT_EQ(contents(), newContents);
    struct stat st {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("list.ini")});
}

// Whether the bytes come at once or line by line, a disk that takes only a
// part of them leaves the old file whole and says why.
TEST_F(FileReplacementTest, AWriteTheDiskRefusesKeepsTheOldFile)
{
    QString whole;
    bool wholeWritten = true;
    bool linesWritten = true;
    bool linesCommitted = true;
    platform::FileReplacement lines(file);
    {
        const FileSizeLimit full(100);
        wholeWritten = platform::ReplaceFileContents(file, newContents, &whole);
        ASSERT_TRUE(lines.open());
        for (int i = 0; i < 64; ++i)
            linesWritten = lines.write(QByteArray(15, 'l') + "\r\n") && linesWritten;
        linesCommitted = lines.commit();
    }
    EXPECT_FALSE(wholeWritten);
    EXPECT_EQ(whole, QStringLiteral("File too large"));
    EXPECT_FALSE(linesWritten);
    EXPECT_FALSE(linesCommitted);
    EXPECT_EQ(lines.error(), QFileDevice::WriteError);
    EXPECT_EQ(lines.reason(), QStringLiteral("File too large"));
    EXPECT_EQ(contents(), oldContents);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("list.ini")});
}

TEST_F(FileReplacementTest, AFolderThatCannotBeWrittenKeepsTheFileAndSaysWhy)
{
    QString why;
    EXPECT_FALSE(platform::ReplaceFileContents(QStringLiteral("/proc/list.ini"), newContents, &why));
    EXPECT_FALSE(why.isEmpty());
    platform::FileReplacement cancelled(file);
    ASSERT_TRUE(cancelled.open());
    ASSERT_TRUE(cancelled.write(newContents));
    cancelled.cancel();
    EXPECT_EQ(contents(), oldContents);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("list.ini")});
}

// A sync call in place of fsync for as long as it lives.
class ScopedSync
{
public:
    explicit ScopedSync(platform::FileReplacement::SyncCall Call)
        : previous_(platform::FileReplacement::setSyncCall(Call))
    {
    }
    ~ScopedSync() { platform::FileReplacement::setSyncCall(previous_); }
    ScopedSync(const ScopedSync&) = delete;
    ScopedSync& operator=(const ScopedSync&) = delete;

private:
    platform::FileReplacement::SyncCall previous_;
};

// What the sync saw: the size of the file it synced, and what the file's name held then.
struct SyncSeen {
    int calls = 0;
    qint64 syncedSize = -1;
    QByteArray fileThen;
};
SyncSeen g_seen;
QString g_seenFile;

int recordingSync(int Fd)
{
    ++g_seen.calls;
    struct stat st {
    };
    if (::fstat(Fd, &st) == 0)
        g_seen.syncedSize = st.st_size;
    QFile f(g_seenFile);
    g_seen.fileThen = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    return ::fsync(Fd);
}

int failingSync(int)
{
    errno = EIO;
    return -1;
}

// The new contents are on the disk before they take the file's name.
TEST_F(FileReplacementTest, TheNewContentsAreSyncedBeforeTheyReplaceTheFile)
{
    g_seen = {};
    g_seenFile = file;
    const ScopedSync sync(recordingSync);
    QString why;
    ASSERT_TRUE(platform::ReplaceFileContents(file, newContents, &why)) << why.toStdString();
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(g_seen.syncedSize, newContents.size());
    EXPECT_EQ(g_seen.fileThen, oldContents);
    EXPECT_EQ(contents(), newContents);
}

// A disk that fails the sync (an I/O error, space it cannot find at last):
// the old file stays, the temporary file goes at once, and the reason is kept.
TEST_F(FileReplacementTest, ASyncTheDiskFailsKeepsTheOldFileAndRemovesTheNewOne)
{
    const ScopedSync sync(failingSync);
    platform::FileReplacement replacement(file);
    ASSERT_TRUE(replacement.open());
    ASSERT_TRUE(replacement.write(newContents));
    EXPECT_FALSE(replacement.commit());
    EXPECT_FALSE(replacement.isOpen());
    EXPECT_EQ(replacement.error(), QFileDevice::WriteError);
    EXPECT_EQ(replacement.reason(), QStringLiteral("Input/output error"));
    EXPECT_EQ(contents(), oldContents);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("list.ini")});
    QString why;
    EXPECT_FALSE(platform::ReplaceFileContents(file, newContents, &why));
    EXPECT_EQ(why, QStringLiteral("Input/output error"));
    EXPECT_EQ(contents(), oldContents);
}

// In a folder that others may write, the user's own link leads to its file,
// which is replaced; another user's link is never followed, whether its
// file exists or not, and the refusal names the link and its owner. Outside
// such folders a link is followed, as the system follows it.
TEST_F(FileReplacementTest, AnotherUsersLinkInASharedFolderIsNotFollowed)
{
    if (!testing_support::CanPlantLinksOfOthers())
        GTEST_SKIP() << "giving a link to another user needs root";
    using namespace testing_support;
    const QString home = folder + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkpath(home));
    const QString notes = home + QStringLiteral("/victim-notes.txt");
    const QString missing = home + QStringLiteral("/authorized_keys");
    const struct {
        const char* what;
        mode_t folderMode;
        QString linkName;
        QString target;
        bool own;
        bool followed;
    } cases[] = {
        {"another user's link in a sticky folder", 01777, "plan.KTVSIMProj", notes, false, false},
        {"another user's link to a file not there yet", 01777, "plan.KTVSIMProj", missing, false, false},
        {"another user's link in a folder its group may write", 0775, "plan.KTVSIMProj", notes, false, false},
        {"another user's link in a folder others may write", 0757, "plan.KTVSIMProj", notes, false, false},
        {"another user's link to a folder on the way", 01777, "plans", home, false, false},
        {"the user's own link in a sticky folder", 01777, "plan.KTVSIMProj", notes, true, true},
        {"another user's link in a folder only its owner writes", 0755, "plan.KTVSIMProj", notes, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shared = folder + QStringLiteral("/shared");
        QDir(shared).removeRecursively();
        QFile::remove(missing);
        {
            QFile victim(notes);
            ASSERT_TRUE(victim.open(QIODevice::WriteOnly | QIODevice::Truncate));
            victim.write("my notes\n");
        }
        ASSERT_TRUE(MakeSharedFolder(shared, c.folderMode));
        const QString link = shared + u'/' + c.linkName;
        ASSERT_TRUE(PlantLink(link, c.target, c.own));
        const bool throughFolder = c.linkName == QStringLiteral("plans");
        const QString named = throughFolder ? link + QStringLiteral("/victim-notes.txt") : link;

        QString why;
        const bool written = platform::ReplaceFileContents(named, newContents, &why);
        QFile victim(c.target == missing ? missing : notes);
        const QByteArray held = victim.open(QIODevice::ReadOnly) ? victim.readAll() : QByteArray("(none)");
        QFileInfo linkInfo(link);
        EXPECT_TRUE(linkInfo.isSymLink()) << "the link itself stays";
        if (c.followed) {
            EXPECT_TRUE(written) << why.toStdString();
            EXPECT_EQ(held, newContents);
        } else {
            EXPECT_FALSE(written);
            EXPECT_EQ(why, RefusedLinkReason(link));
            EXPECT_EQ(held, c.target == missing ? QByteArray("(none)") : QByteArray("my notes\n"));
        }
        EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  QStringList{c.linkName});
        EXPECT_EQ(
            QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("victim-notes.txt")} +
                (c.target == missing && c.followed ? QStringList{QStringLiteral("authorized_keys")} : QStringList{}));
    }
}

// The user's own links keep working wherever they are: a chain of them, a
// relative one, one to a file not there yet.
TEST_F(FileReplacementTest, TheUsersOwnLinksLeadToTheFileTheyName)
{
    const QString shared = folder + QStringLiteral("/shared");
    ASSERT_TRUE(testing_support::MakeSharedFolder(shared));
    ASSERT_TRUE(testing_support::PlantLink(shared + QStringLiteral("/first"), QStringLiteral("second"), true));
    ASSERT_TRUE(testing_support::PlantLink(shared + QStringLiteral("/second"), QStringLiteral("../list.ini"), true));
    ASSERT_TRUE(
        testing_support::PlantLink(shared + QStringLiteral("/later"), folder + QStringLiteral("/later.ini"), true));
    QString why;
    ASSERT_TRUE(platform::ReplaceFileContents(shared + QStringLiteral("/first"), newContents, &why))
        << why.toStdString();
    EXPECT_EQ(contents(), newContents);
    EXPECT_TRUE(QFileInfo(shared + QStringLiteral("/first")).isSymLink());
    ASSERT_TRUE(platform::ReplaceFileContents(shared + QStringLiteral("/later"), oldContents, &why))
        << why.toStdString();
    QFile later(folder + QStringLiteral("/later.ini"));
    ASSERT_TRUE(later.open(QIODevice::ReadOnly));
    EXPECT_EQ(later.readAll(), oldContents);
}

} // namespace
