#include "platform/FileReplacement.h"

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

class FileReplacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testing_support::scratchFolder() + QStringLiteral("/replacement-") +
                 QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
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

} // namespace
