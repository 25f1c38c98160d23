// Connections opened ahead on worker threads: a read-only open of the same
// checked file with the same key gets the prepared connection once; any other
// open (another key, another mode, another file under the name, a file the
// threads could not open or refused) opens as it always did, with its own error.

#include "model/PreparedConnections.h"
#include "model/DriveDatabaseBuilder.h"
#include "model/SqlConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

const QByteArray kKey = "first key";

class PreparedConnectionsTest : public ::testing::Test
{
protected:
    void TearDown() override { PreparedConnections::Discard(); }

    // A small encrypted database whose one row names the file.
    QString build(const QString& name, const QByteArray& key = kKey)
    {
        const QString path = dir_.filePath(name);
        DriveDatabaseBuildOptions plain;
        plain.programTables = false;
        plain.buildWorkingTables = false;
        QString error;
        const QString sql = QStringLiteral("CREATE TABLE T (Name TEXT);\nINSERT INTO T VALUES ('%1');\n").arg(name);
        EXPECT_TRUE(BuildDriveDatabase(path, key, {{name, sql}}, error, plain)) << error.toStdString();
        return path;
    }

    // The file checked as the program checks its databases.
    static platform::TrustedHandle checked(const QString& path)
    {
        return platform::OpenTrustedPath(path, QStringLiteral("its folder"));
    }

    static QString nameIn(SqlConnection& db)
    {
        SqlStatement s = db.prepare(QStringLiteral("SELECT Name FROM T"));
        return s.next() ? s.text(QStringLiteral("Name")) : QStringLiteral("<no row: %1>").arg(s.errorText());
    }

    QTemporaryDir dir_;
};

TEST_F(PreparedConnectionsTest, EachFileIsTakenOnceInAnyOrder)
{
    // More files than worker threads, taken in another order than prepared.
    QStringList paths;
    for (int i = 0; i < 7; ++i)
        paths << build(QStringLiteral("db%1.sqlite").arg(i));
    PreparedConnections::Start(paths, kKey);
    for (int i : {6, 0, 3, 5, 1, 4, 2}) {
        SqlConnection into;
        ASSERT_TRUE(PreparedConnections::Take(checked(paths[i]), kKey, into)) << i;
        EXPECT_TRUE(into.isOpen());
        EXPECT_EQ(nameIn(into), QStringLiteral("db%1.sqlite").arg(i));
        SqlConnection again;
        EXPECT_FALSE(PreparedConnections::Take(checked(paths[i]), kKey, again)) << i;
    }
}

TEST_F(PreparedConnectionsTest, OpenUsesThePreparedConnectionAndNamesTheRealFile)
{
    const QString path = build(QStringLiteral("a.sqlite"));
    PreparedConnections::Start({path}, kKey);
    // The same file by another spelling of its path.
    const QString spelled = dir_.path() + QStringLiteral("/./a.sqlite");
    SqlConnection db;
    ASSERT_TRUE(db.open(checked(spelled), kKey)) << db.errorText().toStdString();
    EXPECT_EQ(db.fileName(), QFileInfo(path).canonicalFilePath());
    EXPECT_TRUE(db.isReadOnly());
    EXPECT_EQ(nameIn(db), QStringLiteral("a.sqlite"));
    // The prepared one is gone; a second open opens the file itself.
    SqlConnection into;
    EXPECT_FALSE(PreparedConnections::Take(checked(path), kKey, into));
    SqlConnection second;
    ASSERT_TRUE(second.open(checked(path), kKey));
    EXPECT_EQ(nameIn(second), QStringLiteral("a.sqlite"));
}

TEST_F(PreparedConnectionsTest, AnotherKeyNeverGetsThePreparedConnection)
{
    const QString path = build(QStringLiteral("a.sqlite"));
    PreparedConnections::Start({path}, kKey);
    SqlConnection wrong;
    EXPECT_FALSE(wrong.open(checked(path), "second key"));
    EXPECT_FALSE(wrong.isOpen());
    EXPECT_FALSE(wrong.errorText().isEmpty());
    // Still there for the right key.
    SqlConnection right;
    EXPECT_TRUE(PreparedConnections::Take(checked(path), kKey, right));
}

TEST_F(PreparedConnectionsTest, AFileTheThreadsCouldNotOpenGivesItsOwnError)
{
    const QString wrongKey = build(QStringLiteral("other.sqlite"), "other key");
    const QString damaged = dir_.filePath(QStringLiteral("damaged.sqlite"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QString missing = dir_.filePath(QStringLiteral("missing.sqlite"));
    QStringList errors;
    for (const QString& path : {wrongKey, damaged, missing}) {
        SqlConnection db;
        EXPECT_FALSE(db.open(checked(path), kKey));
        errors << db.errorText();
    }
    PreparedConnections::Start({wrongKey, damaged, missing}, kKey);
    int i = 0;
    for (const QString& path : {wrongKey, damaged, missing}) {
        SqlConnection db;
        EXPECT_FALSE(db.open(checked(path), kKey)) << path.toStdString();
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(db.errorText(), errors[i++]) << path.toStdString();
    }
}

TEST_F(PreparedConnectionsTest, AWritingOpenIsNeverServedFromThePreparedOnes)
{
    const QString path = build(QStringLiteral("a.sqlite"));
    PreparedConnections::Start({path}, kKey);
    SqlConnection db;
    ASSERT_TRUE(db.open(path, kKey, SqlConnection::Mode::ReadWrite)) << db.errorText().toStdString();
    EXPECT_FALSE(db.isReadOnly());
    SqlConnection into;
    ASSERT_TRUE(PreparedConnections::Take(checked(path), kKey, into));
    EXPECT_TRUE(into.isReadOnly());
    // Once the prepared connection has read the file, the writer can change it.
    EXPECT_TRUE(db.exec(QStringLiteral("UPDATE T SET Name = 'changed'"))) << db.errorText().toStdString();
    EXPECT_EQ(nameIn(into), QStringLiteral("changed"));
}

TEST_F(PreparedConnectionsTest, DiscardClosesWhatWasNotTaken)
{
    const QString path = build(QStringLiteral("a.sqlite"));
    PreparedConnections::Start({path}, kKey);
    PreparedConnections::Discard();
    SqlConnection into;
    EXPECT_FALSE(PreparedConnections::Take(checked(path), kKey, into));
    SqlConnection db;
    EXPECT_TRUE(db.open(checked(path), kKey));
}

// What is read is the file that was checked, whatever its name names by now.
TEST_F(PreparedConnectionsTest, TheCheckedFileIsReadThoughItsNameNowNamesAnother)
{
    const QString path = build(QStringLiteral("a.sqlite"));
    const QString other = build(QStringLiteral("b.sqlite"));
    const platform::TrustedHandle first = checked(path);
    ASSERT_TRUE(first.trusted()) << first.Reason.toStdString();
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);

    SqlConnection alone;
    ASSERT_TRUE(alone.open(first, kKey)) << alone.errorText().toStdString();
    EXPECT_EQ(nameIn(alone), QStringLiteral("a.sqlite"));

    // Opened ahead under the name, which now names the other file: not handed to the checked one.
    PreparedConnections::Start({path}, kKey);
    SqlConnection db;
    ASSERT_TRUE(db.open(first, kKey)) << db.errorText().toStdString();
    EXPECT_EQ(nameIn(db), QStringLiteral("a.sqlite"));
    SqlConnection now;
    ASSERT_TRUE(now.open(checked(path), kKey));
    EXPECT_EQ(nameIn(now), QStringLiteral("b.sqlite"));
}

TEST_F(PreparedConnectionsTest, AFileInAFolderOthersCanWriteIsNotOpenedAhead)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("open")));
    const QString folder = dir_.filePath(QStringLiteral("open"));
    const QString path = build(QStringLiteral("open/a.sqlite"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    // Four more files: the thread that opens the first also opens the fifth, after it.
    QStringList paths = {path};
    for (int i = 1; i <= 4; ++i)
        paths << build(QStringLiteral("more%1.sqlite").arg(i));
    PreparedConnections::Start(paths, kKey);
    SqlConnection refused;
    EXPECT_FALSE(refused.open(checked(path), kKey));
    EXPECT_EQ(refused.errorText(), QStringLiteral("its folder is writable by others"));
    SqlConnection fifth;
    ASSERT_TRUE(PreparedConnections::Take(checked(paths[4]), kKey, fifth));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    // That thread has ended: nothing was prepared for the file of the open folder.
    SqlConnection into;
    EXPECT_FALSE(PreparedConnections::Take(checked(path), kKey, into));
    EXPECT_FALSE(into.isOpen());
}

} // namespace
