/*
 * Tests the layer between the program and its SQLite files: which names may go into SQL text, how
 * hexadecimal texts are read, how a database is built, and how connections, statements and read
 * transactions behave. The plain functions run over tables of cases, and HexTextToInt, checked
 * that way first, then serves as the measure for the SQL function HEXVAL. The builder tests work
 * on a database in their fixture's folder. The others make one in a temporary directory, declared
 * before the connections so that these close before it is removed.
 */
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

// SQL cannot bind a table or column name as a parameter, so such names become part of the
// statement text and have to be checked. A letter outside ASCII is refused too, as "Ä" shows.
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
    // Each character here is allowed, so it is the length of 129 that gets the name refused.
    EXPECT_FALSE(IsSafeSqlIdentifier(QString(129, u'A')));
}

// A prefix and outer spaces are accepted: "&H1f" is 1 * 16 + 15 = 31. Eight digits fill the 32
// bits, so "FFFFFFFF" reads as -1, and a ninth digit no longer fits and is refused.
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
        // The number counts only after a success; the test leaves open what a refused text puts
        // there.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

class Builder : public db_test::ProgramFolderTest
{
};

// Runs three failing builds over an existing database and then compares the file byte for byte
// with what it was before.
TEST_F(Builder, ErrorNamesTheSourceLineAndKeepsTheOldFile)
{
    makeDatabase("STD.TVPSIMDATA", db_test::baseSql("old"));
    const QString path = QDir(folder).filePath("STD.TVPSIMDATA");
    // The file is closed when the lambda returns, so the test does not hold it open while the
    // builder works.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // An error starts with the source name and the line. In the first case a valid statement and a
    // blank line come before the bad one, so the count has to run on across statements to reach 3.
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
    // Nothing may be left under the working name beside the database after a failed build.
    EXPECT_FALSE(QFile::exists(path + ".building"));
}

TEST_F(Builder, MakesAnEncryptedFile)
{
    makeDatabase("STD.TVPSIMDATA", db_test::baseSql() + db_test::seriesSql("A", 1, {"1000"}));
    const QString path = QDir(folder).filePath("STD.TVPSIMDATA");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with this text, so its absence shows that the header is encrypted
    // as well.
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
    SqlConnection wrong;
    // A wrong password has to show at opening, not at the first query.
    EXPECT_FALSE(wrong.open(path, "WRONG", SqlConnection::Mode::ReadOnly));
    EXPECT_FALSE(wrong.isOpen());
    SqlConnection right;
    ASSERT_TRUE(right.open(path, kDefaultDatabasePassword, SqlConnection::Mode::ReadOnly));
    EXPECT_TRUE(right.tableExists("a_version"));
    // A name that carries SQL has no columns, and REV still being there afterwards shows that the
    // name was not run as a statement.
    EXPECT_EQ(right.columnsOf("A\"; DROP TABLE REV; --").size(), 0);
    EXPECT_TRUE(right.tableExists("REV"));
}

} // namespace

// A statement reports its errors to a connection, so after a swap it has to report to the one that
// now holds it.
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
        // kept takes over the open database with its cached statement, and first is destroyed at
        // the end of the block.
        kept.swap(*first);
    } // the connection that prepared the statement is gone
    ASSERT_TRUE(kept.isOpen());
    SqlStatement* s = kept.cached(QStringLiteral("SELECT v FROM t WHERE v = ?"));
    ASSERT_NE(s, nullptr);
    // The statement has one parameter, so place 7 does not exist. Were the statement still tied to
    // the first connection, the error would go to a destroyed object.
    s->bind(7, 1); // no such parameter: an error for the connection now holding it
    EXPECT_TRUE(s->failed());
    EXPECT_FALSE(kept.errorText().isEmpty());
}

TEST(SqlHexValue, TheQueryFunctionReadsEveryTextAsHexTextToIntDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SqlConnection db;
    ASSERT_TRUE(db.open(dir.filePath("h.db"), {}, SqlConnection::Mode::Create));
    // No results are listed, because HexTextToInt supplies them: a change to one of the two
    // readers has to be made in the other as well. The texts cover the prefixes, alone and
    // doubled, signs, inner spaces, overlong numbers and digits outside ASCII.
    const char* texts[] = {"A",     "10",   "&H1f", "&h1F",      "0x1F", "0X1f", "$ff",       " ff ", "FFFFFFFF",
                           "0",     "00A0", "",     "G1",        "0x",   "$",    "&H",        "+1F",  "&H 1F",
                           "0x0x1", "1 2",  "\t7",  "123456789", "$-1",  "ÿ",    "&H1234567", "١٢"};
    SqlStatement s = db.prepare(QStringLiteral("SELECT HEXVAL(?1) AS v"));
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        // SQLite refuses to bind a value to a statement that has been stepped and not reset.
        s.reset();
        s.bind(1, text);
        ASSERT_TRUE(s.next()) << t;
        int32_t expected = 0;
        const bool ok = HexTextToInt(text, expected);
        // NULL stands for a text that cannot be read, which keeps it apart from "0", whose value
        // is 0.
        EXPECT_EQ(!s.isNull(QStringLiteral("v")), ok) << t;
        if (ok) {
            EXPECT_EQ(s.integer(QStringLiteral("v")), expected) << t;
        }
    }
}

// Neighbouring rows are alike or nearly so, which would expose a reader that hands back the
// previous row's text without comparing all its bytes.
TEST(SqlText, RepeatedAndChangingTextsReadBackRowByRow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SqlConnection db;
    ASSERT_TRUE(db.open(dir.filePath("t.db"), {}, SqlConnection::Mode::Create));
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (n INTEGER, v TEXT)")));
    // Same bytes, same length with other letters, non-ASCII (the UTF-8 bytes
    // of "ä" read as code points are "Ã¤"), bad UTF-8, empty and NULL.
    const std::pair<const char*, const char*> rows[] = {{"1", "'5555'"},
                                                        {"2", "'5555'"},
                                                        {"3", "'5556'"},
                                                        {"4", "'ä'"},
                                                        {"5", "'ä'"},
                                                        {"6", "'a'"},
                                                        {"7", "CAST(X'E4' AS TEXT)"},
                                                        {"8", "'ä'"},
                                                        {"9", "'Ã¤'"},
                                                        {"10", "'ä'"},
                                                        {"11", "''"},
                                                        {"12", "NULL"},
                                                        {"13", "''"},
                                                        {"14", "'5555'"},
                                                        {"15", "'5555 '"}};
    // Written as SQL literals rather than bound, so that row 7 can hold a byte that is not valid
    // UTF-8.
    for (const auto& [n, v] : rows)
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (%1, %2)").arg(n, v)));
    // The lone byte E4 reads as the replacement character U+FFFD. The {} for row 12 is a null
    // string, unlike the empty texts of rows 11 and 13.
    const QString expected[] = {"5555", "5555", "5556", "ä", "ä",    "a",    QString(QChar(0xFFFD)), "ä", "Ã¤",
                                "ä",    "",     {},     "",  "5555", "5555 "};
    SqlStatement s = db.prepare(QStringLiteral("SELECT v FROM t ORDER BY n"));
    const int v = s.columnOf(QStringLiteral("v"));
    for (const QString& e : expected) {
        ASSERT_TRUE(s.next());
        const QString byName = s.text(QStringLiteral("v"));
        const QString byPlace = s.textAt(v);
        EXPECT_EQ(byName, e);
        EXPECT_EQ(byPlace, e);
        // QString compares a null string equal to an empty one, so the checks above cannot tell
        // NULL from ''.
        EXPECT_EQ(byPlace.isNull(), e.isNull()) << qPrintable(e);
    }
    EXPECT_FALSE(s.next());
}

// Two connections to one file show from outside how long a read transaction holds it.
TEST(SqlReadTransactionTest, HoldsTheFileUntilItEndsAndLeavesAnOuterTransactionOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("r.db");
    SqlConnection writer;
    ASSERT_TRUE(writer.open(path, {}, SqlConnection::Mode::Create));
    ASSERT_TRUE(writer.exec(QStringLiteral("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1)")));
    SqlConnection reader;
    ASSERT_TRUE(reader.open(path, {}, SqlConnection::Mode::ReadOnly));
    // The statement ends with the lambda, so between reads only the transaction can hold the file.
    // -1 means that no row came back.
    const auto read = [&] {
        SqlStatement s = reader.prepare(QStringLiteral("SELECT count(*) AS n FROM t"));
        return s.next() ? s.integer(QStringLiteral("n")) : -1;
    };
    {
        const SqlReadTransaction reading(reader);
        EXPECT_EQ(read(), 1);
        // The reader keeps its view of the file: a writer cannot commit.
        EXPECT_FALSE(writer.exec(QStringLiteral("INSERT INTO t VALUES (2)")));
        EXPECT_EQ(read(), 1);
    }
    // The end of the block released the file. The refused row 2 was not stored, so the count is
    // now 1 + 1 = 2.
    EXPECT_TRUE(writer.exec(QStringLiteral("INSERT INTO t VALUES (3)")));
    EXPECT_EQ(read(), 2);

    // Inside a transaction of its own the connection stays in it, and its error text stays.
    ASSERT_TRUE(writer.begin());
    // A marker: SQLite does not allow a BEGIN inside a transaction, so an attempt at one would
    // fail and could replace this text.
    writer.setErrorText(QStringLiteral("kept"));
    {
        const SqlReadTransaction nested(writer);
    }
    EXPECT_EQ(writer.errorText(), QStringLiteral("kept"));
    EXPECT_TRUE(writer.exec(QStringLiteral("INSERT INTO t VALUES (4)")));
    // SQLite fails a COMMIT when no transaction is open, so success shows that the nested object
    // did not end the outer one.
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(read(), 3);

    // A connection closed meanwhile is left alone.
    {
        const SqlReadTransaction reading(reader);
        EXPECT_EQ(read(), 3);
        // The transaction object outlives the open connection here, and its destructor runs at the
        // end of the block on a closed one.
        reader.close();
    }
    EXPECT_FALSE(reader.isOpen());
    // Succeeds only if the closed reader left no lock on the file.
    EXPECT_TRUE(writer.exec(QStringLiteral("INSERT INTO t VALUES (5)")));
}
