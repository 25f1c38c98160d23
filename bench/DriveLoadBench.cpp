// Loading a drive of 5000 parameters (1000 of them with a selection list of
// four), 1000 monitors and 500 alarms from a drive database, against reading
// the same rows with bare sqlite3 calls. Goal: the load costs at most 1.3
// times the reading.

#include "helpers/BenchProgram.h"
#include "model/DatabasePassword.h"
#include "model/DriveDatabaseBuilder.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"
#include "model/SqlConnection.h"

// Has to stand before the include: sqlite3.h declares sqlite3_key, which BareReader calls, under
// this macro.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace
{

// The generated SQL takes its row counts from these three constants, and BenchDrive checks the
// loaded record against them, so a change here reaches both.
constexpr int kParameters = 5000;
constexpr int kMonitors = 1000;
constexpr int kAlarms = 500;

// Fixed rows come first, then each WITH RECURSIVE statement counts x up and makes one row per
// step. Parameter 5000 is named Z5-00: 5000 / 228 = 21 picks the 22nd letter, 5000 / 14 = 357
// leaves 5 modulo 16, and 5000 % 100 gives 00. Being a multiple of 5, it also refers to selection
// list 1000.
QString benchSql()
{
    QString sql = QStringLiteral(
        "INSERT INTO REV (ID, Revision_Number, DBDisplayName) VALUES (1, '1.0', 'Bench');\n"
        "INSERT INTO Units (UnitID, UnitNameID, UnitName, Unit, UnitCoef, UnitDigit) VALUES (1, 1, 'Hz', 'Hz', 0.01, "
        "2);\n"
        ".series B\n"
        "INSERT INTO Inverters (InverterID, SeriesName, InverterType, DisplayName, DispOrder) VALUES (3, 'B', 1, 'B "
        "drives', 1);\n"
        "INSERT INTO B_Version (InverterID, Version, DispOrder, BaseVer) VALUES (3, 100, 1, 0);\n"
        "INSERT INTO B_InvForm (InverterID, kVAval, FormName) VALUES (3, 1, 'B-1');\n");
    // Letters of 22 groups, 16 sub groups each.
    sql += QStringLiteral(
               "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
               "INSERT INTO B_Parameter (ParameterID, Constant, ParamName, CategoryNameID, CategoryName, SelectID, "
               "Address, NewAddress, Size, MinVal, MaxVal, DefVal, UnitID, Changeflg, Dispflg, EditType, DispType, "
               "ControlDisp, OffLineEdit, UserConst, LimitCheck, MotorType, fixed_id, KVADependent) "
               "SELECT x, substr('ABCDEFGHLNOPQRSTUVWXYZ', (x / 228) % 22 + 1, 1) || printf('%X', (x / 14) % 16) || "
               "'-' || printf('%02d', x % 100), 'Parameter ' || x, (x / 228) % 22 + 1, "
               "substr('ABCDEFGHLNOPQRSTUVWXYZ', (x / 228) % 22 + 1, 1) || ' group', "
               "CASE WHEN x % 5 = 0 THEN x / 5 ELSE 0 END, x, x, 2, 0, 1000, x % 100, 1, 1, 1, 1, 1, '5555', 1, 1, 0, "
               "1, 0, 0 FROM n;\n")
               .arg(kParameters);
    // Counts from 0 to 3999, so x / 4 + 1 yields lists 1 to 1000 with four choices each, matching
    // the x / 5 of every fifth parameter. Rows 4 to 7 form list 2, which parameter 10 uses.
    sql += QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                          "INSERT INTO B_ParamSelect (ParamSelectID, SelectID, SelectName, Val, ActionType, "
                          "ControlDisp) SELECT x, x / 4 + 1, 'Choice ' || (x % 4), CAST(x % 4 AS TEXT), 0, '5555' "
                          "FROM n;\n")
               .arg(kParameters / 5 * 4 - 1);
    // Monitor names repeat after 900 rows, the least common multiple of 9 and 100: monitors 1 and
    // 901 are both U2-01. Sorting by name alone would leave their order open.
    sql += QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                          "INSERT INTO B_Monitor (MonitorID, Constant, MonName, GroupID, Address, NewAddress, Size, "
                          "UnitID, PrmUnitID, EditType, DispType, ControlDisp, \"Order\", fixed_id, BitPosition, "
                          "OnBName, OffBName) SELECT x, 'U' || (x % 9 + 1) || '-' || printf('%02d', x % 100), "
                          "'Monitor ' || x, 1, x, x, 2, 1, 0, 1, 2, '5', 0, 0, 0, 'on', 'off' FROM n;\n")
               .arg(kMonitors);
    sql += QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                          "INSERT INTO B_Alarm (AlarmID, AlarmName, AlarmCode) SELECT x, 'Alarm ' || x, 'A' || x "
                          "FROM n;\n")
               .arg(kAlarms);
    return sql;
}

// The hexadecimal order the selection lists use, for the bare reading.
void hexValue(sqlite3_context* context, int, sqlite3_value** argv)
{
    // A NULL value arrives as a null pointer and stays NULL in the result.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // Sorts by value instead of by characters: "A" becomes 10 and "10" becomes 16, whereas text
    // order would put "10" first. Text without leading hex digits counts as 0.
    sqlite3_result_int64(context, std::strtoll(text, nullptr, 16));
}

// The same rows through the sqlite3 C API alone: every column the loader reads.
class BareReader
{
public:
    explicit BareReader(const QString& path)
    {
        // The key has to be set before the first statement touches the encrypted file. A wrong key
        // is not noticed here but when the first prepare reads the schema.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_key(db_, kDefaultDatabasePassword, int(sizeof kDefaultDatabasePassword - 1)) != SQLITE_OK)
            throw std::runtime_error("bench database not opened");
        // Registered before the next prepare, which would fail on an unknown HEXVAL.
        sqlite3_create_function(db_, "HEXVAL", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, hexValue, nullptr,
                                nullptr);
        // Compiled once and run again for each list, so the yardstick does not pay for parsing the
        // same SQL 1000 times per pass.
        selections_ = prepare("SELECT \"ActionType\", \"Val\", \"SelectName\", \"ControlDisp\" FROM "
                              "\"B_100_ParamSelect\" WHERE \"SelectID\" = ?1 ORDER BY \"SelectID\", "
                              "HEXVAL(\"Val\"), rowid");
    }
    ~BareReader()
    {
        // Finalized before the close, since sqlite3_close_v2 keeps the connection alive while a
        // statement is still open.
        sqlite3_finalize(selections_);
        sqlite3_close_v2(db_);
    }

    // One pass steps through 5000 parameters, 4000 choices, 1000 monitors and 500 alarms. The sum
    // has no meaning of its own; it makes every column value needed, so that no fetch can be
    // dropped.
    int64_t readAll()
    {
        int64_t sum = 0;
        sqlite3_stmt* p = prepare("SELECT * FROM \"B_100_Parameter\" ORDER BY \"Constant\" COLLATE NOCASE");
        while (sqlite3_step(p) == SQLITE_ROW) {
            sum += readRow(p);
            const int selectId = sqlite3_column_int(p, column(p, "SelectID"));
            // SelectID 0 means no list, which spares four of five parameters the inner query.
            if (selectId > 0) {
                sqlite3_bind_int(selections_, 1, selectId);
                while (sqlite3_step(selections_) == SQLITE_ROW)
                    sum += readRow(selections_);
                // Without the reset, binding the next SelectID to the statement would be refused.
                sqlite3_reset(selections_);
            }
        }
        sqlite3_finalize(p);
        // MonitorID settles the order of monitors that share a name.
        for (const char* sql : {"SELECT * FROM \"B_100_Monitor\" ORDER BY \"Constant\" COLLATE NOCASE, \"MonitorID\"",
                                "SELECT * FROM \"B_100_Alarm\" ORDER BY \"AlarmID\""}) {
            sqlite3_stmt* s = prepare(sql);
            while (sqlite3_step(s) == SQLITE_ROW)
                sum += readRow(s);
            sqlite3_finalize(s);
        }
        return sum;
    }

private:
    // The caller owns the returned statement and has to finalize it.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return s;
    }
    // Compares names without regard to case and yields -1 when no column matches.
    static int column(sqlite3_stmt* s, const char* name)
    {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            if (sqlite3_stricmp(sqlite3_column_name(s, i), name) == 0)
                return i;
        return -1;
    }
    // Numbers as numbers, texts as their bytes.
    static int64_t readRow(sqlite3_stmt* s)
    {
        int64_t sum = 0;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            // The type is asked before a value is fetched, because a fetch may convert it. 'Alarm
            // 7' adds its 7 bytes plus 1 for the fetched pointer; a NULL adds 0.
            if (sqlite3_column_type(s, i) == SQLITE_TEXT)
                sum += sqlite3_column_bytes(s, i) + (sqlite3_column_text(s, i) ? 1 : 0);
            else
                sum += sqlite3_column_int64(s, i);
        }
        return sum;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* selections_ = nullptr;
};

struct BenchDrive {
    BenchDrive()
    {
        Program_Folder = dir.path();
        QString error;
        path = dir.path() + "/STD.TVPSIMDATA";
        if (!BuildDriveDatabase(path, kDefaultDatabasePassword, {{"bench.sql", benchSql()}}, error))
            throw std::runtime_error(error.toStdString());
        // An index for the selection lists, so that both sides measure
        // reading rows rather than scanning the selection table per list.
        {
            // The inner scope closes this writing connection before the database is opened for
            // measuring. Without the index, 1000 lists would each scan 4000 rows, four million
            // visits per pass.
            SqlConnection db;
            if (!db.open(path, kDefaultDatabasePassword, SqlConnection::Mode::ReadWrite) ||
                !db.exec("CREATE INDEX ParamSelectBySelectID ON B_100_ParamSelect (SelectID)"))
                throw std::runtime_error("bench index not made");
        }
        TDDB::Find_Database_Files();
        ddb = std::make_unique<TDDB>();
        DDB = ddb.get();
        if (!ddb->OpenDataBases())
            throw std::runtime_error("bench database not opened");
        Drive_Prm_Array& d = DriveRecord(1);
        // These positions count from 1 and pick the sole series, version and model that benchSql
        // inserts.
        d.Active_Drive_Series_Index = 1;
        d.Active_Flash_Series_Index = 1;
        d.Active_Model_Series_Index = 1;
        // Series B, inverter 3 and version 100 repeat the inserted rows; the same 100 appears in
        // the B_100_ table names that BareReader queries.
        ddb->set_active_table_names(1, "B", 3, 100, -1);
        bare = std::make_unique<BareReader>(path);
        // A first load outside the timing proves that all rows arrive, since a partial load would
        // make the ratio look better than it is.
        if (!load() || d.Number_of_Parameters != kParameters || d.Number_of_Monitors != kMonitors ||
            d.Number_of_Alarms != kAlarms)
            throw std::runtime_error("bench drive not loaded");
    }
    bool load() { return ddb->load_prm_record(1); }

    // Declared first and so destroyed last: the reader and the database object are gone before the
    // folder is removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TDDB> ddb;
    std::unique_ptr<BareReader> bare;
};

BenchDrive& bench()
{
    return SharedBenchFixture<BenchDrive>();
}

void BM_BareRead(benchmark::State& state)
{
    // Fetched before the loop, which keeps building the database out of the measured time.
    BenchDrive& b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.bare->readAll());
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);

void BM_LoadDrive(benchmark::State& state)
{
    BenchDrive& b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.load());
}
BENCHMARK(BM_LoadDrive)->Unit(benchmark::kMillisecond);

// Both side by side in every iteration; "ratio" is loading over reading.
void BM_LoadOverRead(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    BenchDrive& b = bench();
    // The braces set the totals to zero; a plain duration would start with an undefined count.
    clock::duration read{};
    clock::duration load{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(b.bare->readAll());
        const auto t1 = clock::now();
        benchmark::DoNotOptimize(b.load());
        const auto t2 = clock::now();
        read += t1 - t0;
        load += t2 - t1;
        // The reported time covers both halves of the iteration; the comparison is in the counter.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    // Divides the totals rather than averaging the ratios of single iterations: 400 ms of reading
    // and 500 ms of loading give 1.25, within the goal.
    state.counters["ratio"] = std::chrono::duration<double>(load).count() / std::chrono::duration<double>(read).count();
    state.counters["goal"] = 1.3;
}
BENCHMARK(BM_LoadOverRead)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv);
    program.RunBenchmarks(argc, argv);
    // The drive's records go with the database object's catalogue.
    TDDB::Dispose_active_record(DriveRecord(1));
    return 0;
}
