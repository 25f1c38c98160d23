/*
 * Checks that a database keyed by the program's SqlConnection and one keyed by SQLCipher straight
 * from the password can each be opened the other way. PasswordKeyedFile stands for plain SQLCipher
 * and valueThroughConnection for the program; both read the one value of table t and give -1 when
 * they can't. A file has to be closed by one side before the other opens it, which is why the
 * objects live in short scopes or as temporaries.
 */
#include "model/DerivedDatabaseKeys.h"
#include "model/SqlConnection.h"

// Has to stand before the include: SQLCipher's header declares sqlite3_key only when this is
// defined.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

constexpr char kPassword[] = "pass word";

// SQLCipher's own keying with the password, without the program's derived keys.
class PasswordKeyedFile
{
public:
    explicit PasswordKeyedFile(const QString& path, const char* password = kPassword)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The key has to be set before the first statement. A wrong one isn't noticed here but at
        // the first read.
        sqlite3_key(db_, password, int(qstrlen(password)));
    }
    ~PasswordKeyedFile() { sqlite3_close_v2(db_); }
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    int value()
    {
        sqlite3_stmt* statement = nullptr;
        int v = -1;
        if (sqlite3_prepare_v2(db_, "SELECT v FROM t", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            v = sqlite3_column_int(statement, 0);
        // Finalizing a null statement does nothing, so a failed prepare needs no path of its own.
        sqlite3_finalize(statement);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
};

QByteArray firstBytes(const QString& path)
{
    QFile f(path);
    // SQLCipher keeps the salt unencrypted at the start of the file. A file that can't be opened
    // gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.read(derived_database_keys::kSaltBytes) : QByteArray();
}

int valueThroughConnection(const QString& path, const QByteArray& password)
{
    SqlConnection db;
    if (!db.open(path, password, SqlConnection::Mode::ReadOnly))
        return -1;
    SqlStatement s = db.prepare(QStringLiteral("SELECT v FROM t"));
    return s.next() ? s.value(QStringLiteral("v")).toInt() : -1;
}

TEST(DerivedDatabaseKeys, AFileKeyedEitherWayOpensTheOtherWay)
{
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("written.db"));
    {
        SqlConnection db;
        ASSERT_TRUE(db.open(written, kPassword, SqlConnection::Mode::Create)) << qPrintable(db.errorText());
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (41);")));
    }
    // The temporary is destroyed at the end of the statement, which closes the file before the
    // next line opens it again.
    EXPECT_EQ(PasswordKeyedFile(written).value(), 41);
    EXPECT_EQ(PasswordKeyedFile(written, "another").value(), -1);

    const QString made = dir.filePath(QStringLiteral("made.db"));
    ASSERT_TRUE(PasswordKeyedFile(made).exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (42);"));
    EXPECT_EQ(valueThroughConnection(made, kPassword), 42);
    // Twice: the second open takes the kept key.
    EXPECT_EQ(valueThroughConnection(made, kPassword), 42);
}

TEST(DerivedDatabaseKeys, AWrongPasswordFailsAndTheRightOneStillOpens)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.db"));
    ASSERT_TRUE(PasswordKeyedFile(path).exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (7);"));
    SqlConnection wrong;
    // A wrong key shows up as content that is no database, not as a password error of its own.
    EXPECT_FALSE(wrong.open(path, "wrong", SqlConnection::Mode::ReadOnly));
    EXPECT_TRUE(wrong.errorText().contains(QStringLiteral("not a database"))) << qPrintable(wrong.errorText());
    // The failed attempt on the same path must leave nothing behind that spoils the right
    // password.
    EXPECT_EQ(valueThroughConnection(path, kPassword), 7);
    // A file made through a connection opens too: the raw keys are still in use and right.
    const QString second = dir.filePath(QStringLiteral("b.db"));
    {
        SqlConnection db;
        ASSERT_TRUE(db.open(second, kPassword, SqlConnection::Mode::Create));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (8);")));
    }
    EXPECT_EQ(PasswordKeyedFile(second).value(), 8);
}

TEST(DerivedDatabaseKeys, EveryNewFileHasASaltOfItsOwn)
{
    QTemporaryDir dir;
    // The test programs give every new file the same salt; the program does not.
    const QByteArray shared = derived_database_keys::UseSaltForNewFiles({});
    QList<QByteArray> salts;
    for (const char* name : {"1.db", "2.db"}) {
        SqlConnection db;
        ASSERT_TRUE(db.open(dir.filePath(QString::fromLatin1(name)), kPassword, SqlConnection::Mode::Create));
        // SQLite writes nothing to a new file before the first change, so a table is needed to get
        // a salt on disk.
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (v INTEGER);")));
        db.close();
        salts << firstBytes(dir.filePath(QString::fromLatin1(name)));
    }
    // Put back before the comparisons, so that a failing one can't alter the salt of later tests.
    derived_database_keys::UseSaltForNewFiles(shared);
    ASSERT_EQ(salts[0].size(), derived_database_keys::kSaltBytes);
    EXPECT_NE(salts[0], salts[1]);
    EXPECT_NE(salts[0], shared);
}

} // namespace
