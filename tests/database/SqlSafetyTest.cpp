#include "DatabaseFixture.h"

#include "model/DatabasePassword.h"
#include "model/DriveDatabaseBuilder.h"
#include "model/SqlConnection.h"
#include "model/SqlIdentifier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace
{

TEST(SqlIdentifier, OnlyLettersDigitsAndUnderscore)
{
    const struct {
        const char* name;
        bool safe;
    } cases[] = {{"TVX_1000_Parameter", true},
                 {"A", true},
                 {"", false},
                 {"A\"B", false},
                 {"A;DROP TABLE REV", false},
                 {"A'--", false},
                 {"A B", false},
                 {"Ä", false},
                 {"A-1", false},
                 {"[A]", false},
                 {"A.B", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsSafeSqlIdentifier(QString::fromUtf8(c.name)), c.safe) << c.name;
    EXPECT_FALSE(IsSafeSqlIdentifier(QString(129, u'A')));
}

TEST(HexText, ReadsTheValuesSelectionsAreSortedBy)
{
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {{"A", true, 10},        {"10", true, 16}, {"&H1f", true, 31}, {" ff ", true, 255},
                 {"FFFFFFFF", true, -1}, {"", false, 0},   {"G1", false, 0},   {"123456789", false, 0}};
    for (const auto& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(HexTextToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

class Builder : public db_test::ProgramFolderTest
{
};

TEST_F(Builder, ErrorNamesTheSourceLineAndKeepsTheOldFile)
{
    makeDatabase("STD.TVPSIMDATA", db_test::baseSql("old"));
    const QString path = QDir(folder).filePath("STD.TVPSIMDATA");
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const struct {
        const char* sql;
        const char* error;
    } cases[] = {{"INSERT INTO REV (ID) VALUES (1);\n\nINSERT INTO Nowhere VALUES (1);\n", "bad.sql:3: no such table"},
                 {".series A\"; DROP TABLE REV\n", "bad.sql:1: a series name"},
                 {"INSERT INTO REV (ID) VALUES (1)\n", "bad.sql:1: statement without an end"}};
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(BuildDriveDatabase(path, kDefaultDatabasePassword, {{"bad.sql", c.sql}}, error));
        EXPECT_TRUE(error.startsWith(c.error)) << qPrintable(error);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_FALSE(QFile::exists(path + ".building"));
}

TEST_F(Builder, MakesAnEncryptedFile)
{
    makeDatabase("STD.TVPSIMDATA", db_test::baseSql() + db_test::seriesSql("A", 1, {"1000"}));
    const QString path = QDir(folder).filePath("STD.TVPSIMDATA");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
    SqlConnection wrong;
    EXPECT_FALSE(wrong.open(path, "WRONG", SqlConnection::Mode::ReadOnly));
    EXPECT_FALSE(wrong.isOpen());
    SqlConnection right;
    ASSERT_TRUE(right.open(path, kDefaultDatabasePassword, SqlConnection::Mode::ReadOnly));
    EXPECT_TRUE(right.tableExists("a_version"));
    EXPECT_EQ(right.columnsOf("A\"; DROP TABLE REV; --").size(), 0);
    EXPECT_TRUE(right.tableExists("REV"));
}

} // namespace

TEST(SqlConnectionSwap, HandedOnStatementsReportToTheirNewConnection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SqlConnection kept;
    {
        auto first = std::make_unique<SqlConnection>();
        ASSERT_TRUE(first->open(dir.filePath("a.db"), {}, SqlConnection::Mode::Create));
        ASSERT_TRUE(first->exec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
        ASSERT_NE(first->cached(QStringLiteral("SELECT v FROM t WHERE v = ?")), nullptr);
        kept.swap(*first);
    } // the connection that prepared the statement is gone
    ASSERT_TRUE(kept.isOpen());
    SqlStatement* s = kept.cached(QStringLiteral("SELECT v FROM t WHERE v = ?"));
    ASSERT_NE(s, nullptr);
    s->bind(7, 1); // no such parameter: an error for the connection now holding it
    EXPECT_TRUE(s->failed());
    EXPECT_FALSE(kept.errorText().isEmpty());
}
