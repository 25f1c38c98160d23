/*
 * Checks the working tables of a drive series, such as A_1010_Parameter, which hold the base rows
 * with the change rows of each version in the chain laid over them. The helpers derive their SQL
 * from the schema, so one test body covers all table kinds: baseRow and changeRow write tagged
 * input, and expectedRows recomputes the same tags for comparison with what rowsOf reads back.
 * Tests that use the fixture's connection call build before openFile. Those that run
 * WorkingTableBuilder by hand switch off the automatic build and open the file for writing.
 */
#include "DatabaseFixture.h"

#include "model/DatabasePassword.h"
#include "model/DriveDatabaseSchema.h"
#include "model/SqlConnection.h"
#include "model/SqlIdentifier.h"
#include "model/WorkingTables.h"

#include <QDir>

using db_test::baseSql;
using db_test::seriesSql;

namespace
{

// InverterID of the series under test; change rows with another id must have no effect on its
// tables.
constexpr int kId = 7;

// Makes a value that shows which version and key it came from, so a wrong merge is visible in the
// result. With tag v1010 and key 4, a TEXT column gets 'v1010-4' and any other type gets 10104. A
// tag other than base must be one letter followed by digits.
QString literal(const SchemaColumn& c, const QString& tag, int key)
{
    if (c.type == "TEXT")
        return QStringLiteral("'%1-%2'").arg(tag).arg(key);
    const int base = tag == "base" ? 100 : tag.mid(1).toInt() * 10; // "v1010" -> 10100
    return QString::number(base + key);
}

// The table a kind takes its base rows from: the one of series A, or the shared global one when
// seriesSource is empty. The global lookup is dereferenced directly, so globalSource must then
// name a table of the schema.
SchemaTable sourceOf(const WorkingTableKind& k)
{
    return k.seriesSource.isEmpty() ? *drive_schema::globalTable(k.globalSource)
                                    : drive_schema::seriesTable("A", k.seriesSource);
}

// A base row: every key column = key, every other column the base value.
QString baseRow(const WorkingTableKind& k, int key)
{
    const SchemaTable t = sourceOf(k);
    QStringList names, values;
    for (const SchemaColumn& c : t.columns) {
        names << QuotedSqlIdentifier(c.name);
        // InverterID gets the series id rather than a tagged value, so that rows in a table shared
        // between series belong to the series under test.
        values << (k.keys.contains(c.name)  ? QString::number(key)
                   : c.name == "InverterID" ? QString::number(kId)
                                            : literal(c, "base", key));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);\n").arg(t.name, names.join(", "), values.join(", "));
}

// A change row of version v; lastKey overrides the last key column (a near miss).
QString changeRow(const WorkingTableKind& k, int id, int version, int type, int key, const QString& tag,
                  int lastKey = -1)
{
    const SchemaTable t = sourceOf(k);
    QStringList names = {"InverterID", "Version", "ChangeType"};
    QStringList values = {QString::number(id), QString::number(version), QString::number(type)};
    QStringList columns = k.keys + k.changed + k.added;
    // A column can stand in more than one of the three lists; it must get a single value.
    columns.removeDuplicates();
    for (const QString& name : columns) {
        // Already at the head of the list, with the id argument, which may be that of another
        // series.
        if (name == "InverterID")
            continue;
        names << QuotedSqlIdentifier(name);
        if (k.keys.contains(name))
            values << QString::number(lastKey >= 0 && name == k.keys.back() ? lastKey : key);
        else
            values << literal(*t.column(name), tag, key);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);\n").arg(k.changeTable, names.join(", "), values.join(", "));
}

// Versions 1000 -> 1005 -> 1010 with changes, additions and removals in every table kind.
QString chainSql()
{
    // Each entry is a version and its base, with 0 for the root. Version 1020 is absent, which
    // makes its change rows below strangers to the chain.
    QString sql = baseSql() + seriesSql("A", kId, {"1000:0", "1005:1000", "1010:1005"});
    for (const WorkingTableKind& k : drive_schema::workingTableKinds()) {
        // Keys 1 to 3 start as base rows; key 4 can enter only through a change row of type 2.
        for (int key = 1; key <= 3; ++key)
            sql += baseRow(k, key);
        // The argument after the version is the change type: 1 changes a row, 2 adds one and 3
        // removes one.
        sql += changeRow(k, kId, 1000, 1, 1, "v1000");
        // This row agrees with key 1 in all but the last key column, so it must change nothing. A
        // kind with one key has no such near miss, since lastKey would replace the whole key.
        if (k.keys.size() > 1)
            sql += changeRow(k, kId, 1000, 1, 1, "v9999", 99);
        sql += changeRow(k, kId, 1005, 2, 4, "v1005");
        sql += changeRow(k, kId, 1005, 3, 2, "v1005");
        sql += changeRow(k, kId, 1010, 1, 1, "v1010");
        // Changes the row that 1005 added, so it takes effect only if the versions are applied
        // from the root upwards.
        sql += changeRow(k, kId, 1010, 1, 4, "v1010");
        sql += changeRow(k, kId, 1010, 3, 3, "v1010");
        sql += changeRow(k, 8, 1010, 1, 1, "v8888");   // another series
        sql += changeRow(k, kId, 1020, 1, 1, "v1020"); // a version outside the chain
    }
    return sql;
}

// The rows of a working table as text: the keys and the changed columns.
QStringList rowsOf(SqlConnection& db, const QString& table, const WorkingTableKind& k)
{
    QStringList columns = k.keys + k.changed;
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QuotedSqlIdentifier(c);
    // Sorting by rowid makes the comparison cover the order of the rows as well as their content.
    SqlStatement s = db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(quoted.join(", "), table));
    QStringList rows;
    while (s.next()) {
        QStringList fields;
        for (const QString& c : columns)
            fields << s.text(c);
        rows << fields.join('|');
    }
    // The loop also ends when the query fails, which would look like a short table, so the
    // statement is asked afterwards.
    EXPECT_FALSE(s.failed()) << qPrintable(s.errorText());
    return rows;
}

// Gives the text rowsOf should return for pairs of key and tag: the key in every key column, then
// the tagged value of each changed column. Key 4 with tag v1010 gives 4|v1010-4 for a kind with
// one key and one changed TEXT column.
QStringList expectedRows(const WorkingTableKind& k, const QList<std::pair<int, QString>>& keys)
{
    const SchemaTable t = sourceOf(k);
    QStringList rows;
    for (const auto& [key, tag] : keys) {
        QStringList fields;
        for (qsizetype n = 0; n < k.keys.size(); ++n)
            fields << QString::number(key);
        for (const QString& c : k.changed) {
            QString v = literal(*t.column(c), tag, key);
            // The literal is SQL text, while the value read back has no quotes.
            if (v.startsWith('\''))
                v = v.mid(1, v.size() - 2);
            fields << v;
        }
        rows << fields.join('|');
    }
    return rows;
}

// Fixture with one connection to the STD.TVPSIMDATA file that build creates in the test's folder.
class WorkingTables : public db_test::ProgramFolderTest
{
public:
    SqlConnection db;
    void build(const QString& sql, const DriveDatabaseBuildOptions& options = {})
    {
        makeDatabase("STD.TVPSIMDATA", sql, {}, options);
    }
    void openFile(SqlConnection::Mode mode = SqlConnection::Mode::ReadOnly)
    {
        ASSERT_TRUE(db.open(QDir(folder).filePath("STD.TVPSIMDATA"), kDefaultDatabasePassword, mode));
    }
    // Returns the first column of the first row as text. NULL becomes <null>, which keeps it apart
    // from an empty string, and a query that gives no row fails the test with its SQL in the
    // message.
    QString cell(const QString& sql)
    {
        SqlStatement s = db.prepare(sql);
        EXPECT_TRUE(s.next()) << qPrintable(sql) << " " << qPrintable(s.errorText());
        return s.isNull(s.columnNames().value(0)) ? QStringLiteral("<null>") : s.text(s.columnNames().value(0));
    }
};

TEST_F(WorkingTables, ChainBuildsExactlyTheExpectedTables)
{
    build(chainSql());
    openFile();
    for (const WorkingTableKind& k : drive_schema::workingTableKinds()) {
        SCOPED_TRACE(k.suffix.toStdString());
        // 1000: key 1 changed; 1005: key 4 added, key 2 removed; 1010: keys 1 and 4 changed, key 3 removed.
        const bool changes = !k.changed.isEmpty();
        // One string with a row per line lets a mismatch print the two tables in full.
        const auto text = [](const QStringList& rows) { return rows.join('\n').toStdString(); };
        // Key 1 was changed in both 1000 and 1010, and the later version wins. For a kind without
        // changed columns the tag is not used, and the comparison shows additions and removals
        // alone.
        EXPECT_EQ(text(rowsOf(db, "A_1010_" + k.suffix, k)),
                  text(expectedRows(k, {{1, changes ? "v1010" : ""}, {4, changes ? "v1010" : ""}})));
        // Key 3 is still untouched here, so its columns hold base values, 103 for a column that is
        // not TEXT. Changes of 1010 must not reach this table.
        EXPECT_EQ(text(rowsOf(db, "A_1005_" + k.suffix, k)),
                  text(expectedRows(
                      k, {{1, changes ? "v1000" : ""}, {3, changes ? "base" : ""}, {4, changes ? "v1005" : ""}})));
        EXPECT_EQ(text(rowsOf(db, "A_1000_" + k.suffix, k)),
                  text(expectedRows(
                      k, {{1, changes ? "v1000" : ""}, {2, changes ? "base" : ""}, {3, changes ? "base" : ""}})));
    }
    // Columns that change rows never touch keep the base table's values.
    EXPECT_EQ(cell("SELECT NewAddress FROM A_1010_Parameter WHERE ParameterID = 1"), "101");
    // Key 1 has 101, which is 100 plus the key, from its base row. Key 4 has no base row to take
    // NewAddress from, so the column stays NULL.
    EXPECT_EQ(cell("SELECT NewAddress FROM A_1010_Parameter WHERE ParameterID = 4"), "<null>");
    EXPECT_EQ(cell("SELECT InverterID FROM A_1010_InvForm WHERE kVAval = 4"), QString::number(kId));
}

// Id columns such as ParamNameID point to rows of the Str tables, whose texts end up in the
// working table. A NULL first text is replaced by the second, so name 11 gives Speed in both
// columns. An id that finds no text leaves what the row already had: unit 99 leaves 'keep' and
// string 41 leaves 'own text'.
TEST_F(WorkingTables, NamesUnitsAndHelpAreJoinedIn)
{
    build(baseSql() + seriesSql("A", kId, {"1000"}) +
          "INSERT INTO StrParameter VALUES (10, 'Frequency reference', 'Freq Ref'), (11, NULL, 'Speed');\n"
          "INSERT INTO StrCategory (CategoryNameID, DefLang, Lang1) VALUES (5, 'Drive', 'Drv');\n"
          "INSERT INTO StrHelp VALUES (7, 'help/p1.htm', 'other');\n"
          "INSERT INTO A_Parameter (ParameterID, ParamNameID, CategoryNameID, UnitID, HelpID, UnitName) VALUES\n"
          "  (1, 10, 5, 1, 7, 'old'), (2, 11, 5, 99, NULL, 'keep');\n"
          "INSERT INTO StrParamSelect VALUES (20, 'Forward', 'Fwd');\n"
          "INSERT INTO A_ParamSelect (ParamSelectID, SelectID, SelectNameID, Val) VALUES (1, 5, 20, '0');\n"
          "INSERT INTO StrMonBit VALUES (30, NULL, 'Running'), (31, 'Stopped', 'Stop');\n"
          "INSERT INTO A_Monitor (MonitorID, OnBitNameID, OffBitNameID) VALUES (1, 30, 31);\n"
          "INSERT INTO StrVisualMonitor VALUES (40, 'Inlet', 'In');\n"
          "INSERT INTO A_VisualMonItem (ItemID, StringID1, StringID2, String2) VALUES (1, 40, 41, 'own text');\n"
          "INSERT INTO StrTerminal VALUES (50, 'S1', 'S1s');\n"
          "INSERT INTO FirmTerminal (InverterID, Version, ChangeType, TerminalID, TerminalNameID, TerminalName, "
          "ParameterNumber, MonitorNumber) VALUES (7, 1000, 2, 9, 50, 'x', 'P1-01', 'U1-02');\n"
          "INSERT INTO StrAlarm VALUES (60, 'Overcurrent', 'OC');\n"
          "INSERT INTO A_Alarm (AlarmID, AlarmType, AlarmNameID, HelpID) VALUES (1, 1, 60, 7);\n"
          "INSERT INTO StrFunc VALUES (70, 'Timer', 'Tm');\n"
          "INSERT INTO A_Func (FuncID, FuncNameID) VALUES (1, 70);\n");
    openFile();
    // Joining columns with || gives NULL as soon as one of them is NULL, so a missing text shows
    // up as <null>. The terminal exists only as an added change row, yet its name is looked up
    // like that of a base row, and S1 replaces the x.
    const struct {
        const char* sql;
        const char* value;
    } cases[] = {
        {"SELECT ParamName FROM A_1000_Parameter WHERE ParameterID = 1", "Frequency reference"},
        {"SELECT PName FROM A_1000_Parameter WHERE ParameterID = 1", "Freq Ref"},
        {"SELECT ParamName FROM A_1000_Parameter WHERE ParameterID = 2", "Speed"},
        {"SELECT PName FROM A_1000_Parameter WHERE ParameterID = 2", "Speed"},
        {"SELECT CategoryName FROM A_1000_Parameter WHERE ParameterID = 2", "Drive"},
        {"SELECT Unit FROM A_1000_Parameter WHERE ParameterID = 1", "Hz"},
        {"SELECT UnitCoef FROM A_1000_Parameter WHERE ParameterID = 1", "0.01"},
        {"SELECT UnitName FROM A_1000_Parameter WHERE ParameterID = 2", "keep"},
        {"SELECT HelpPath FROM A_1000_Parameter WHERE ParameterID = 1", "help/p1.htm"},
        {"SELECT SelectName || '/' || SName FROM A_1000_ParamSelect", "Forward/Fwd"},
        {"SELECT OnBitName || '/' || OnBName FROM A_1000_Monitor", "Running/Running"},
        {"SELECT OffBitName || '/' || OffBName FROM A_1000_Monitor", "Stopped/Stop"},
        {"SELECT String1 || '/' || String2 FROM A_1000_VisualMonItem", "Inlet/own text"},
        {"SELECT TerminalName || '/' || ParameterNumber || '/' || MonitorNumber FROM A_1000_Terminal",
         "S1/P1-01/U1-02"},
        {"SELECT AlarmName || '/' || AName || '/' || HelpPath FROM A_1000_Alarm", "Overcurrent/OC/help/p1.htm"},
        {"SELECT FuncName FROM A_1000_Func", "Timer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cell(c.sql).toStdString(), c.value) << c.sql;
}

TEST_F(WorkingTables, FailingBuilderLeavesNoTableOfTheSet)
{
    // Dropping FirmMon after all rows are written makes the build fail on a table it needs. The
    // automatic build is off because it would fail on the same table before the test could begin.
    build(chainSql() + "DROP TABLE FirmMon;\n", {.buildWorkingTables = false});
    openFile(SqlConnection::Mode::ReadWrite);
    ASSERT_TRUE(db.exec("CREATE TABLE A_1000_Parameter (ParameterID INTEGER)")); // a partial set of before
    int steps = 0;
    QStringList failures;
    WorkingTableBuilder builder(db, {"A", kId, "1000", {"1000"}},
                                {[&] { ++steps; }, [&](const QString& e) { failures << e; }});
    QString error;
    EXPECT_FALSE(builder.BuildAll(error));
    EXPECT_TRUE(error.contains("FirmMon")) << qPrintable(error);
    EXPECT_EQ(failures.size(), 1);
    // One existing table of the set, here A_1000_Parameter, does not make the set complete.
    EXPECT_FALSE(WorkingTableBuilder::SetIsComplete(db, {"A", kId, "1000", {"1000"}}));
    EXPECT_FALSE(db.tableExists("A_1000_Alarm"));
    EXPECT_FALSE(db.tableExists("A_1000_StrMonitor"));
    // The single column shows that this is the table created above and not a rebuilt one: a failed
    // run leaves the earlier state in place.
    EXPECT_TRUE(db.tableExists("A_1000_Parameter"));
    EXPECT_EQ(db.columnsOf("A_1000_Parameter"), QStringList{"ParameterID"});
    db.close();

    // The same failure during a full build names the series and version, and no half-built file
    // remains on disk.
    QString buildError;
    EXPECT_FALSE(BuildDriveDatabase(QDir(folder).filePath("X.TVPSIMDATA"), kDefaultDatabasePassword,
                                    {{"x.sql", chainSql() + "DROP TABLE FirmMon;\n"}}, buildError));
    EXPECT_TRUE(buildError.contains("drive series A, software version 1000")) << qPrintable(buildError);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("X.TVPSIMDATA")));
}

TEST_F(WorkingTables, ProgressStepsAndAnEmptyChain)
{
    build(chainSql(), {.buildWorkingTables = false});
    openFile(SqlConnection::Mode::ReadWrite);
    int steps = 0;
    // Without a chain of versions these calls return false, count no step and leave no table
    // behind.
    WorkingTableBuilder empty(db, {"A", kId, "1010", {}}, {[&] { ++steps; }, {}});
    EXPECT_FALSE(empty.Create_Parameter_Table());
    EXPECT_FALSE(empty.Create_ParamEditCheck_Table());
    EXPECT_FALSE(empty.Create_Alarm_Table());
    EXPECT_FALSE(empty.Create_ChangeParamVal_Table());
    EXPECT_FALSE(empty.Create_TbStrFunc_Table());
    EXPECT_FALSE(empty.Create_Monitor_Table());
    EXPECT_FALSE(empty.Create_InvForm());
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(db.tableExists("A_1010_StrParameter"));

    WorkingTableBuilder three(db, {"A", kId, "1010", {"1000", "1005", "1010"}}, {[&] { ++steps; }, {}});
    QString error;
    ASSERT_TRUE(three.BuildAll(error)) << qPrintable(error);
    // The chain has three versions: 19 steps for each and 7 that do not depend on its length, 64
    // in all. The counter is shared with the empty builder, so the total also relies on that one
    // having counted nothing.
    EXPECT_EQ(steps, 3 * 19 + 7);
    // The set is found although the series is given in lower case and the chain is empty.
    EXPECT_TRUE(WorkingTableBuilder::SetIsComplete(db, {"a", kId, "1010", {}}));
}

TEST(BaseVersions, ChainRootFirstAndCyclesFound)
{
    // Each pair is a version and its base. From 1020 the walk goes to 1010 and 1000, where base 0
    // ends it, and the result is listed from the root. 1030 names itself and 1040 names the
    // unlisted 1111; both then count as roots. 1111 itself cannot be asked for, and 2000 and 2010
    // lead back to each other.
    const QList<std::pair<int32_t, int32_t>> versions = {{1020, 1010}, {1010, 1000}, {1000, 0},   {1030, 1030},
                                                         {1040, 1111}, {2000, 2010}, {2010, 2000}};
    const struct {
        int32_t sv;
        bool ok;
        QStringList chain;
    } cases[] = {{1020, true, {"1000", "1010", "1020"}},
                 {1030, true, {"1030"}},
                 {1040, true, {"1040"}},
                 {1111, false, {}},
                 {2000, false, {}}};
    for (const auto& c : cases) {
        QStringList chain;
        QString problem;
        EXPECT_EQ(BaseVersionChain(c.sv, versions, chain, problem), c.ok) << c.sv;
        EXPECT_EQ(chain, c.chain) << c.sv;
        // A false result does not by itself mean a circle: 1111 also fails, but with a different
        // message.
        EXPECT_EQ(problem.contains("circle"), c.sv == 2000) << c.sv;
    }
}

// Each of the two versions is the base of the other, so neither can be a root and the whole build
// must fail.
TEST_F(WorkingTables, BuilderRefusesACircleOfBaseVersions)
{
    QString error;
    EXPECT_FALSE(BuildDriveDatabase(QDir(folder).filePath("STD.TVPSIMDATA"), kDefaultDatabasePassword,
                                    {{"c.sql", baseSql() + seriesSql("A", kId, {"1000:1010", "1010:1000"})}}, error));
    EXPECT_TRUE(error.contains("circle")) << qPrintable(error);
}

} // namespace
