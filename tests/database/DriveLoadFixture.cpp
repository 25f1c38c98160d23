/*
 * Writes SQL text for the rows of a test series, builds a library record by hand, and opens a
 * database with a drive pointed at it. The row helpers return text without running it; a test
 * joins their results and hands them to openWith, which puts them after the base SQL and series A.
 * Once a load has run, the lookup helpers search the records of drive 1, whose arrays are read
 * from index 1. That drive is reached through DriveRecord and shared between tests, so TearDown
 * empties it.
 */
#include "DriveLoadFixture.h"

#include "FirstCatalogueSeries.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"

namespace load_test
{

namespace
{

// Makes a SQL string literal by doubling the quotes inside: O'Neil becomes 'O''Neil'. A null
// QString comes out as '', not as NULL.
QString quoted(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

// A null script is stored as NULL, whereas a blank one is stored as text.
QString parameterSql(const QString& series, const ParameterRow& r)
{
    // Script lines are written with "|" and stored with CR LF.
    const QString script = r.script.isNull()
                               ? QStringLiteral("NULL")
                               : QStringLiteral("replace(%1, '|', char(13) || char(10))").arg(quoted(r.script));
    // Each arg call fills the lowest place marker left, so the chain must keep the order of the
    // markers. Later calls scan text already filled in, so a name must not hold a percent sign
    // followed by a digit. NewAddress lies 0x1000 above Address: 0x180 gives 0x1180.
    return QStringLiteral("INSERT INTO %1_Parameter (ParameterID, Constant, ParamName, CategoryNameID, CategoryName, "
                          "SelectID, Address, NewAddress, Size, MinVal, MaxVal, DefVal, UnitID, Changeflg, Dispflg, "
                          "EditType, DispType, ControlDisp, OffLineEdit, UserConst, LimitCheck, MotorType, "
                          "DependScript, fixed_id, KVADependent) VALUES (%2, %3, %4, %5, %6, %7, %8, %9, 2, %10, %11, "
                          "%12, %13, 1, %14, %15, %16, %17, %18, %19, 0, 1, %20, %21, %22);\n")
        .arg(series)
        .arg(r.id)
        .arg(quoted(r.number), quoted(r.name))
        .arg(r.category)
        .arg(quoted(r.categoryName))
        .arg(r.selectId)
        .arg(r.address)
        .arg(r.address + 0x1000)
        .arg(r.minimum)
        .arg(r.maximum)
        .arg(r.def)
        .arg(r.unit)
        .arg(r.dispflg)
        .arg(r.editType)
        .arg(r.dispType)
        .arg(quoted(r.controlDisp))
        .arg(r.offline)
        .arg(r.userConst)
        .arg(script)
        .arg(r.fixedId)
        .arg(r.kvaDependent);
}

QString selectionSql(const QString& series, int rowId, int selectId, const QString& value, const QString& text)
{
    // The function takes the value before its text, but SelectName comes before Val in the column
    // list, hence the swapped pair in the last arg call.
    return QStringLiteral("INSERT INTO %1_ParamSelect (ParamSelectID, SelectID, SelectName, Val, ActionType, "
                          "ControlDisp) VALUES (%2, %3, %4, %5, 0, '5555');\n")
        .arg(series)
        .arg(rowId)
        .arg(selectId)
        .arg(quoted(text), quoted(value));
}

QString monitorSql(const QString& series, const MonitorRow& r)
{
    // Both addresses are 0x40 plus the id, so monitor 1 gets 0x41 twice. Order needs its double
    // quotes because it is an SQL keyword.
    return QStringLiteral("INSERT INTO %1_Monitor (MonitorID, Constant, MonName, GroupID, Address, NewAddress, Size, "
                          "UnitID, PrmUnitID, EditType, DispType, ControlDisp, \"Order\", fixed_id, BitPosition, "
                          "OnBName, OffBName) VALUES (%2, %3, %4, %5, %6, %7, 2, %8, %9, 1, %10, %11, 0, %12, 0, 'on', "
                          "'off');\n")
        .arg(series)
        .arg(r.id)
        .arg(quoted(r.number), quoted(r.name))
        .arg(r.group)
        .arg(0x40 + r.id)
        .arg(0x40 + r.id)
        .arg(r.unit)
        .arg(r.prmUnit)
        .arg(r.dispType)
        .arg(quoted(r.controlDisp))
        .arg(r.fixedId);
}

QString alarmSql(const QString& series, int id, const QString& name, const QString& code)
{
    return QStringLiteral("INSERT INTO %1_Alarm (AlarmID, AlarmName, AlarmCode) VALUES (%2, %3, %4);\n")
        .arg(series)
        .arg(id)
        .arg(quoted(name), quoted(code));
}

QString manyAlarmsSql(const QString& series, int count)
{
    // The recursion starts at 1 and adds rows while x is below the count, so 3 gives the ids 1, 2
    // and 3, the last with 'Alarm 3' and 'A3'. The starting row does not depend on the count: 0
    // still yields one alarm.
    return QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %2) "
                          "INSERT INTO %1_Alarm (AlarmID, AlarmName, AlarmCode) SELECT x, 'Alarm ' || x, 'A' || x "
                          "FROM n;\n")
        .arg(series)
        .arg(count);
}

QString seriesA()
{
    // The order of the rows matters: the tests expect kVA 3, inserted first, as model 1 and kVA 1
    // as model 2.
    return db_test::seriesSql("A", 7, {"1000:0"}) +
           "INSERT INTO A_InvForm (InverterID, kVAval, FormName, Capacity, Voltage) VALUES\n"
           "  (7, 3, 'A-3', '0.75', 200), (7, 1, 'A-1', '0.4', 200);\n"
           "INSERT INTO InvControlInit (InverterID, FlashID, ControlPosition, DataValue, InitName, DefaultValue, "
           "DefaultVisible) VALUES (7, 0, 1, 0, 'V/f', 1, 1), (7, 0, 2, 2, 'Vector', 0, 1);\n"
           "INSERT INTO InvLocalInit (InverterID, FlashID, VerMin, InitNameID, InitName, DefaultValue, "
           "DefaultVisible) VALUES (7, NULL, 1, 2, 'Europe', 0, 1), (7, NULL, 0, 1, 'America', 1, 1);\n";
}

Inverter_DLLFlash_Version_Rec SampleLibraryRecord()
{
    Inverter_DLLFlash_Version_Rec r;
    r.boolActive = true;
    r.SeriesName = "TVP";
    r.display_name = "TVP drives";
    r.InverterID = 60;
    r.flash_version = 1013;
    r.DLLFileName = "TVP_01013.so";
    r.loiDisplayLanguage = 0;
    r.autodependency_index = 1112;
    // The total is raised first and then used as the index, so slot 0 stays unused and the total
    // ends as the last filled slot, here 6. The name is the value in hex digits: 0x62 becomes
    // "62".
    for (const int kva : {0x62, 0x63, 0x64, 0x92, 0x93, 0x94}) {
        auto* m = new Inverter_Model_Rec;
        m->KVA_Data = kva;
        m->actual_name = QString::number(kva, 16);
        r.Model_Series[++r.Inverter_Model_Total] = m;
    }
    for (const auto& [data, position] : {std::pair{0, 1}, std::pair{2, 3}, std::pair{8, 9}}) {
        auto* c = new Inverter_Control_Method_Rec;
        c->control_method_data = data;
        c->ControlDisplay_position = position;
        r.ControlMethod_Series[++r.ControlMethod_Total] = c;
    }
    for (const int data : {0, 1, 2, 3}) {
        auto* i = new Inverter_Initmode_Rec;
        i->init_mode_data = data;
        r.Initmode_Series[++r.Initmode_Series_Total] = i;
    }
    return r;
}

// Walks the lists from 1 to their totals, the way SampleLibraryRecord filled them, so the totals
// must still match the slots.
void FreeLibraryRecord(Inverter_DLLFlash_Version_Rec& r)
{
    for (int32_t i = 1; i <= r.Inverter_Model_Total; ++i)
        delete r.Model_Series[i];
    for (int32_t i = 1; i <= r.ControlMethod_Total; ++i)
        delete r.ControlMethod_Series[i];
    for (int32_t i = 1; i <= r.Initmode_Series_Total; ++i)
        delete r.Initmode_Series[i];
    // Has to follow the deletes, which need the old totals and pointers.
    r = Inverter_DLLFlash_Version_Rec{};
}

// The drive's records go before the base class clears up its own part.
void DriveLoadTest::TearDown()
{
    TDDB::Dispose_active_record(drive());
    ResetDriveState(1);
    db_test::ProgramFolderTest::TearDown();
}

// A failed assertion in here ends openWith but not the test that called it. The extra SQL comes
// after series A, so it can alter or rebuild tables that already exist.
void DriveLoadTest::openWith(const QString& sql)
{
    makeDatabase(QStringLiteral("STD.TVPSIMDATA"), db_test::baseSql() + seriesA() + sql);
    ASSERT_TRUE(open());
    DDB = ddb.get();
    ChooseCatalogueEntries(drive());
    ddb->set_active_table_names(1, QStringLiteral("A"), 7, 1000, -1);
}

// Gives the first match, compared with regard to case, or -1; empty slots are skipped.
int32_t DriveLoadTest::indexOf(const QString& number)
{
    for (int32_t i = 1; i <= drive().Number_of_Parameters; ++i)
        if (drive().Parameters[i] && drive().Parameters[i]->Parameter_Number == number)
            return i;
    return -1;
}

int32_t DriveLoadTest::monitorIndex(const QString& number)
{
    for (int32_t i = 1; i <= drive().Number_of_Monitors; ++i)
        if (drive().Monitors[i] && drive().Monitors[i]->Monitor_Number == number)
            return i;
    return -1;
}

// Throws for an unknown number instead of indexing with -1; GoogleTest reports the exception as a
// failure of the running test. The reference points at the drive's own record and is valid no
// longer than that record.
PRM_Rec& DriveLoadTest::parameter(const QString& number)
{
    const int32_t i = indexOf(number);
    if (i < 1)
        throw std::runtime_error("no parameter " + number.toStdString());
    return *drive().Parameters[i];
}

} // namespace load_test
