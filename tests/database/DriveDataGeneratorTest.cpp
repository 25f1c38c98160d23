// The drive data generator (tvsim-dbgen) refuses sources that would ship
// inconsistent drive data, says where the fault is, and makes the same SQL
// from the same source.

#include "TestSupport.h"
#include "model/ProgramGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace
{

// The build lays the tools beside the program folder.
QString generator()
{
    return QDir(Program_Folder).filePath(QStringLiteral("../tools/tvsim-dbgen"));
}

// What one run of the generator left behind. An empty output means that out.sql was missing, could
// not be opened or held nothing.
struct GeneratorRun {
    int exitCode = -1;
    QString errors;
    QByteArray output;
};

// Runs the tool on one source file and waits for it. Each call uses the same out.sql in the
// scratch folder, so the SQL is read into memory before the next call deletes it.
GeneratorRun generate(const QString& source)
{
    QProcess p;
    const QString out = QDir(testing_support::scratchFolder()).filePath(QStringLiteral("out.sql"));
    // Without this, a refused source would seem to have produced the SQL that an earlier
    // successful run left here.
    QFile::remove(out);
    // The arguments go as a list, so a scratch path with spaces needs no quoting.
    p.start(generator(), {QStringLiteral("--sql"), out, source});
    // start() returns at once; the exit code, the error text and the file are read only after this
    // wait of at most 30 seconds.
    p.waitForFinished(30000);
    GeneratorRun r;
    // A crash becomes -1, which matches neither the 0 nor the 1 the tests expect.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.errors = QString::fromLocal8Bit(p.readAllStandardError());
    QFile f(out);
    if (f.open(QIODevice::ReadOnly))
        r.output = f.readAll();
    return r;
}

// Overwrites the same test.tvdb on each call. The file is flushed and closed when f goes out of
// scope, so the generator started afterwards reads the whole text.
QString writeSource(const QString& text)
{
    const QString path = QDir(testing_support::scratchFolder()).filePath(QStringLiteral("test.tvdb"));
    QFile f(path);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    return path;
}

// A small series; "%1" takes extra parameter rows, "%2" extra sections.
QString source(const QString& rows, const QString& sections = {})
{
    return QStringLiteral("[units]\n"
                          "| id | keys | name    | symbol | coef | digits |\n"
                          "| 0  | -    | None    |        | 1    | 0      |\n"
                          "| 1  | s01  | Seconds | s      | 0.1  | 1      |\n"
                          "[categories]\n"
                          "| letter | id | name             |\n"
                          "| A      | 1  | A Initialization |\n"
                          "| C      | 2  | C Tuning         |\n"
                          "[series TST 9]\n"
                          "DisplayName = Test\n"
                          "[versions]\n"
                          "| Version | BaseVer |\n"
                          "| 1000    | 0       |\n"
                          "| 1010    | 1000    |\n"
                          "[group A1 \"Initialization\" 0x0100]\n"
                          "| no    | name   | unit | min | max | def | sel  | addr   |\n"
                          "| A1-01 | Mode   | -    | 0   | 2   | 0   | mode |        |\n"
                          "%1"
                          "[selection mode]\n"
                          "| value | text  |\n"
                          "| 0     | Off   |\n"
                          "| 2     | On    |\n"
                          "[group C1 \"Times\" 0x0200]\n"
                          "| no    | name  | unit | min | max    | def  |\n"
                          "| C1-01 | Accel | s01  | 0.0 | 6000.0 | 10.0 |\n"
                          "%2")
        .arg(rows, sections);
}

TEST(DriveDataGenerator, RefusesInconsistentSourcesAndSaysWhere)
{
    ASSERT_TRUE(QFile::exists(generator())) << qPrintable(generator());
    // The unchanged source has to pass first; then a refusal below can only come from the rows or
    // sections a case adds.
    const GeneratorRun good = generate(writeSource(source({})));
    ASSERT_EQ(good.exitCode, 0) << qPrintable(good.errors);
    EXPECT_TRUE(good.output.contains("INSERT INTO \"TST_Parameter\""));

    // Each case adds one fault. A default of 9 breaks the range 0..5; a default of 1 lies within
    // 0..2 but is no choice of mode; 1.25 has two decimals where unit s01 shows one. The Twin case
    // leaves the address of A1-01 blank and expects it to count as 0x0101. Model 0x11 is reported
    // in decimal, as 17.
    const struct {
        QString rows;
        QString sections;
        const char* message;
    } cases[] = {
        {"| A1-02 | Level  | -    | 0   | 5   | 9   |      |        |\n",
         {},
         "test.tvdb:18: A1-02: the default 9 lies outside 0..5"},
        {"| A1-02 | Choice | -    | 0   | 2   | 1   | mode |        |\n",
         {},
         "A1-02: the default is not one of the choices of mode"},
        {"| A1-02 | Twin   | -    | 0   | 5   | 0   |      | 0x0101 |\n",
         {},
         "A1-01 and A1-02 share the register 0x0101"},
        {"| A1-02 | Fine   | s01  | 0.0 | 5.0 | 1.25 |     |        |\n",
         {},
         "A1-02: 1.25 has more decimals than the unit shows"},
        {{},
         "[script C1-01]\nCAL_C1-01\nIF VAL A1-01.VAL == 2 THEN\nSET C1-01.VAL = 1\n[end]\n",
         "the script of C1-01 has an IF without ENDIF"},
        {{},
         "[script C1-01]\nCAL_C1-01\nSET C1-09.VAL = 1\n[end]\n",
         "the script of C1-01 names C1-09, which version 1000 does not have"},
        {{},
         "[values 1 \"Table\" A1-01]\n| group | set | C1-01 |\n| 0     | 1   | 5.0   |\n",
         "table 1: 1 is not a choice of A1-01"},
        {{},
         "[conversions]\n| id | from | series | to   |\n| 1  | 1000 | XYZ    | 1000 |\n",
         "no series XYZ of the drive database to convert to"},
        {{},
         "[conversions]\n| id | from | series | to        |\n| 1  | 1000 | TST    | 1010,1020 |\n",
         "series TST has no software version 1020"},
        {{},
         "[models]\n| kva  | name  |\n| 0x10 | TST-1 |\n"
         "[conversions]\n| id | from | series | to   |\n| 1  | 1000 | TST    | 1010 |\n"
         "[conversion-models]\n| id | model | duty  | target |\n| 2  | 0x10  | heavy | 0x10   |\n",
         "series TST has no conversion 2"},
        {{},
         "[models]\n| kva  | name  |\n| 0x10 | TST-1 |\n"
         "[conversions]\n| id | from | series | to   |\n| 1  | 1000 | TST    | 1010 |\n"
         "[conversion-models]\n| id | model | duty  | target |\n| 1  | 0x10  | heavy | 0x11   |\n",
         "no target version of conversion 1 has model 17"},
        {{},
         "[conversion-models]\n| id | model | duty  | target |\n| 1  | 0x10  | light | 0x10   |\n",
         "the duty of a conversion model is normal or heavy"},
    };
    for (const auto& c : cases) {
        // Names the failing case in the test report, since all cases share the same assertions.
        SCOPED_TRACE(c.message);
        const GeneratorRun r = generate(writeSource(source(c.rows, c.sections)));
        EXPECT_EQ(r.exitCode, 1);
        // Looks for the message anywhere in the error text, so only the case that spells out
        // "test.tvdb:18:" checks the file and line.
        EXPECT_TRUE(r.errors.contains(QLatin1String(c.message))) << qPrintable(r.errors);
        EXPECT_TRUE(r.output.isEmpty()); // nothing half-written is left for the database builder
    }
}

// Uses the shipped STD source instead of the small one, so the comparison covers real drive data.
TEST(DriveDataGenerator, TheSameSourceGivesTheSameSql)
{
    const QString shipped = testing_support::sourceFolder() + QStringLiteral("/data/drive-database/STD.tvdb");
    const GeneratorRun first = generate(shipped);
    const GeneratorRun second = generate(shipped);
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.errors);
    // Two empty results would also be equal, so the comparison below proves something only if
    // there is output.
    EXPECT_FALSE(first.output.isEmpty());
    EXPECT_EQ(first.output, second.output);
}

} // namespace
