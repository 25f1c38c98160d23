/*
 * Checks the contents of the default drive database that lies beside the program, so that a
 * mistake in its data fails here. SetUp opens it through TDDB, which fills the global
 * Product_Series, and finds the series TVM there. The tests then go through each flash version of
 * that series and compare the catalogue records with rows read by plain SQL from the tables of
 * that version, such as TVM_1000_Parameter. TearDown frees the catalogue again, so nothing taken
 * from Product_Series may outlive a test.
 */
#include "TestSupport.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DatabaseMessages.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"

#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The parameters the pump application model reads or writes, by number.
const char* const kPumpModelParameters[] = {
    "A1-99", "b1-03", "b5-02", "b5-03", "b5-09", "b5-39", "C1-01", "C1-02", "E1-04", "E1-09", "E2-01", "E2-04",
    "H1-01", "H1-02", "H1-03", "H1-04", "H1-05", "H1-06", "H1-07", "H1-08", "H2-01", "H2-02", "H2-03", "L4-01",
    "L4-02", "L4-03", "L4-04", "L5-01", "L5-02", "L5-04", "L5-40", "L5-41", "L5-42", "L5-50", "L5-51", "L5-52",
    "L5-53", "n9-01", "P1-01", "P1-02", "P1-03", "P1-04", "P1-05", "P1-06", "P1-08", "P1-09", "P1-10", "P1-11",
    "P1-12", "P1-13", "P1-14", "P1-15", "P1-16", "P1-17", "P1-19", "P1-20", "P1-21", "P1-22", "P1-23", "P1-30",
    "P1-32", "P1-33", "P1-34", "P2-01", "P2-02", "P2-03", "P2-05", "P2-06", "P2-07", "P2-08", "P2-10", "P2-11",
    "P2-12", "P2-13", "P2-14", "P3-00", "P3-01", "P3-02", "P3-03", "P3-04", "P3-05", "P3-08", "P3-09", "P3-10",
    "P3-11", "P3-12", "P3-13", "P3-14", "P3-15", "P3-16", "P3-40", "P3-41", "P3-42", "P3-43", "P3-50", "P3-51",
    "P3-60", "P3-70", "P3-80", "P3-90", "P4-01", "P4-02", "P4-03", "P4-11", "P4-12", "P4-13", "P5-01", "P5-02",
    "P6-01", "P6-06", "P9-05", "P9-06", "P9-07", "P9-08", "P9-09", "P9-10", "P9-11", "P9-12", "P9-13", "P9-14",
    "P9-15", "P9-16", "P9-17", "P9-18", "P9-23", "P9-30", "P9-31", "P9-34", "Q1-01", "Q1-02", "Q1-03", "Q1-04"};

// Display values that the new-project presets write.
struct Preset {
    const char* number;
    // The value as displayed; dividing it by the parameter's UnitCoef gives the raw number that
    // MinVal and MaxVal are in.
    double value;
};
const Preset kPresets[] = {{"A1-99", 101}, {"A1-99", 106}, {"P1-04", -5}, {"P1-01", 1}, {"P1-01", 3},
                           {"P9-23", 2},   {"P9-23", 3},   {"P3-00", 1},  {"P3-00", 3}};

class ShippedDatabase : public ::testing::Test
{
public:
    // The order matters: the files must be found before they can be opened, and the catalogue can
    // be searched only after the open. The diagnostics are cleared just before it so that a test
    // sees only the lines of this open. A series index of 0 counts as not found.
    void SetUp() override
    {
        testing_support::useFreshSettings();
        ASSERT_TRUE(QFileInfo::exists(Program_Folder + "/STD.TVPSIMDATA")) << qPrintable(Program_Folder);
        ASSERT_GE(TDDB::Find_Database_Files(), 1);
        ClearDatabaseDiagnostics();
        ddb = std::make_unique<TDDB>();
        ASSERT_TRUE(ddb->OpenDataBases()) << qPrintable(ddb->OpenFailureText);
        series = FindSeriesByName("TVM");
        ASSERT_GT(series, 0);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion ended SetUp early, so ddb may still be null.
        if (ddb)
            ddb->CloseDataBases();
        TDDB::Dispose_Product_Series();
    }

    const Drive_Series_Rec& tvm() const { return *Product_Series[series]; }

    std::unique_ptr<TDDB> ddb;
    int32_t series = 0;
};

// The build lays the default drive database beside the program.
TEST_F(ShippedDatabase, OpensReadOnlyWithItsWorkingTables)
{
    EXPECT_EQ(Active_Database_Name, "STD.TVPSIMDATA");
    EXPECT_TRUE(DatabaseDiagnostics().isEmpty()) << qPrintable(DatabaseDiagnostics().join('\n'));
    ASSERT_GE(tvm().Flash_Version_Total, 3);
    for (int32_t k = 1; k <= tvm().Flash_Version_Total; ++k) {
        // The check looks at the names set last for drive 3, so they are set again for each
        // version.
        ddb->set_active_table_names(3, "TVM", tvm().InverterID, tvm().Flash_Series[k]->flash_version, -1);
        EXPECT_TRUE(ddb->Drive_Tables_Exist(3)) << tvm().Flash_Series[k]->flash_version;
    }
}

// The values of a parameter's selection list in one version.
QSet<int32_t> choicesOf(TDDB& ddb, const QString& version, int32_t selectId, bool hex)
{
    QSet<int32_t> values;
    // A table name cannot be a bound parameter, so the version goes into the text and only the
    // select ID is bound.
    SqlStatement rows =
        ddb.MAINDB.prepare(QStringLiteral("SELECT Val FROM TVM_%1_ParamSelect WHERE SelectID = ?1").arg(version));
    rows.bind(1, selectId);
    // Text that is no number counts as 0 here, and equal values fall together in the set.
    while (rows.next())
        values.insert(rows.text("Val").toInt(nullptr, hex ? 16 : 10));
    return values;
}

TEST_F(ShippedDatabase, TheSeriesOffersItsVersionsModelsControlMethodsAndInitializationModes)
{
    EXPECT_EQ(tvm().InverterID, 352);
    EXPECT_EQ(tvm().display_name, "Tivera Max");
    // What the drive link identifies a connected drive by.
    EXPECT_GT(tvm().Inv_Scan_Adr, 0u);
    EXPECT_GT(tvm().Inv_Scan_Adr_Data, 0u);
    EXPECT_EQ(tvm().Inv_Scan_Adr2, 0u);
    EXPECT_GT(tvm().SW_Version_Adr, 0u);
    EXPECT_GT(tvm().InvModel_Adr, 0u);
    EXPECT_GT(tvm().controlmethod_address, 0u);
    EXPECT_GT(tvm().initmode_address, 0u);

    QList<int32_t> versions;
    for (int32_t k = 1; k <= tvm().Flash_Version_Total; ++k)
        versions << tvm().Flash_Series[k]->flash_version;
    EXPECT_EQ(versions, (QList<int32_t>{1000, 1010, 1020}));
    // For version 1020 the sorted list in drive record 1 holds all three versions, as text,
    // ascending from index 1.
    ddb->get_dependency_base_version(1, 1020, &tvm().Flash_Series, tvm().Flash_Version_Total);
    ASSERT_EQ(DriveRecord(1).Num_of_Flash_Sorted_Dependency_Entries, 3);
    EXPECT_EQ(DriveRecord(1).Sorted_flash_Array[1], "1000");
    EXPECT_EQ(DriveRecord(1).Sorted_flash_Array[3], "1020");

    // Every catalogue choice is a value the drive's own selection parameter offers.
    for (int32_t k = 1; k <= tvm().Flash_Version_Total; ++k) {
        const Inverter_Flash_Version_Rec& v = *tvm().Flash_Series[k];
        const QString version = QString::number(v.flash_version);
        SCOPED_TRACE(version.toStdString());
        EXPECT_GE(v.Inverter_Model_Total, 10);
        EXPECT_GE(v.ControlMethod_Total, 3);
        EXPECT_EQ(v.Initmode_Series_Total, v.flash_version >= 1020 ? 3 : 2);
        // Display types are compared without their thousands: 1005 % 1000 is 5, and 5 means that
        // the list's values are hexadecimal. EXPECT is used because a lambda that returns a value
        // cannot hold an ASSERT.
        const auto selectionOf = [&](const char* number) {
            SqlStatement p = ddb->MAINDB.prepare(
                QStringLiteral("SELECT SelectID, DispType FROM TVM_%1_Parameter WHERE Constant = ?1").arg(version));
            p.bind(1, QString::fromLatin1(number));
            EXPECT_TRUE(p.next()) << number;
            return choicesOf(*ddb, version, p.integer("SelectID"), p.integer("DispType") % 1000 == 5);
        };
        const QSet<int32_t> models = selectionOf("o2-04");
        for (int32_t m = 1; m <= v.Inverter_Model_Total; ++m) {
            EXPECT_TRUE(models.contains(v.Model_Series[m]->KVA_Data)) << qPrintable(v.Model_Series[m]->display_name);
            EXPECT_FALSE(v.Model_Series[m]->Rating_CapacityHD.isEmpty());
        }
        const QSet<int32_t> methods = selectionOf("A1-02");
        for (int32_t c = 1; c <= v.ControlMethod_Total; ++c)
            EXPECT_TRUE(methods.contains(v.ControlMethod_Series[c]->control_method_data));
        const QSet<int32_t> modes = selectionOf("o2-09");
        for (int32_t i = 1; i <= v.Initmode_Series_Total; ++i)
            EXPECT_TRUE(modes.contains(v.Initmode_Series[i]->init_mode_data));
    }
}

// Every parameter the pump model reads is found by it (shown in every
// control method, editable offline or listed read-only), with a range that holds its default
// and the preset values, and a default that its selection list offers.
TEST_F(ShippedDatabase, PumpModelParametersAreVisibleWithSensibleRangesAndDefaults)
{
    for (int32_t k = 1; k <= tvm().Flash_Version_Total; ++k) {
        const Inverter_Flash_Version_Rec& v = *tvm().Flash_Series[k];
        const QString version = QString::number(v.flash_version);
        for (const char* number : kPumpModelParameters) {
            SCOPED_TRACE(version.toStdString() + " " + number);
            SqlStatement p =
                ddb->MAINDB.prepare(QStringLiteral("SELECT * FROM TVM_%1_Parameter WHERE Constant = ?1").arg(version));
            p.bind(1, QString::fromLatin1(number));
            ASSERT_TRUE(p.next());
            EXPECT_FALSE(p.text("ParamName").trimmed().isEmpty());
            // The mask has a character for each control method, found by a position that counts
            // from 1. In a mask 3F0, positions 1 and 2 pass and position 3 does not: characters
            // are compared, and the letters come after the digits.
            const QString mask = p.text("ControlDisp");
            for (int32_t c = 1; c <= v.ControlMethod_Total; ++c) {
                const int32_t position = v.ControlMethod_Series[c]->ControlDisplay_position;
                // With a shorter mask the next line would read past its end.
                ASSERT_GE(mask.size(), position);
                EXPECT_GE(mask[position - 1], u'3') << qPrintable(mask);
            }
            // Editable offline, or a read-only value listed as a user constant.
            const int32_t offline = p.integer("OffLineEdit");
            // An OffLineEdit of 1 is enough alone; below 1 the parameter must also have a
            // UserConst above 0 and edit type 7. A value above 1 fails in either case.
            EXPECT_TRUE(offline == 1 || (offline < 1 && p.integer("UserConst") > 0 && p.integer("EditType") == 7))
                << offline;
            // These are raw numbers, before UnitCoef. The minimum must be strictly below the
            // maximum, so a parameter with a single possible value fails, while the default may
            // lie on either end.
            const int32_t min = p.integer("MinVal"), max = p.integer("MaxVal"), def = p.integer("DefVal");
            EXPECT_LT(min, max);
            EXPECT_LE(min, def);
            EXPECT_LE(def, max);
            const int32_t dispType = p.integer("DispType") % 1000;
            if (QByteArray(number).startsWith("H1-") || QByteArray(number).startsWith("H2-")) {
                EXPECT_EQ(dispType, 5);
            }
            // Edit type 2 takes its value from a list, so the range test is not enough: a default
            // can lie between the limits and still be missing from the choices.
            if (p.integer("EditType") == 2) {
                const QSet<int32_t> choices = choicesOf(*ddb, version, p.integer("SelectID"), dispType == 5);
                EXPECT_GE(choices.size(), 2);
                EXPECT_TRUE(choices.contains(def));
            }
            for (const Preset& preset : kPresets) {
                if (qstrcmp(preset.number, number) != 0)
                    continue;
                // A NULL coefficient counts as 1. With 0.1, a preset of -5 becomes -50. The result
                // is rounded because such a division can land just below the whole number, as 0.3
                // / 0.1 does, and a bare cast would then be one too low.
                const double coef = p.isNull("UnitCoef") ? 1.0 : p.real("UnitCoef");
                const auto raw = static_cast<int32_t>(std::lround(preset.value / coef));
                EXPECT_TRUE(min <= raw && raw <= max) << preset.value;
            }
        }
    }
}

// The roles the program finds parameters by, and the application presets
// that a new project applies through the application initialization.
TEST_F(ShippedDatabase, RoleParametersAndApplicationPresets)
{
    for (int32_t k = 1; k <= tvm().Flash_Version_Total; ++k) {
        const QString version = QString::number(tvm().Flash_Series[k]->flash_version);
        SCOPED_TRACE(version.toStdString());
        // Gives the number and the choices of the parameter with this fixed ID. The values are
        // read as decimal whatever the display type, so the choices are of use only for a decimal
        // list.
        const auto withRole = [&](int32_t fixedId) {
            SqlStatement p =
                ddb->MAINDB.prepare(QStringLiteral("SELECT * FROM TVM_%1_Parameter WHERE fixed_id = ?1").arg(version));
            p.bind(1, fixedId);
            EXPECT_TRUE(p.next()) << fixedId;
            return std::pair{p.text("Constant"), choicesOf(*ddb, version, p.integer("SelectID"), false)};
        };
        // Control method, access level, initialization, model, initialization
        // mode, initialize-all, application and application initialization.
        for (int32_t role : {1, 2, 5, 6, 7, 16, 17, 31, 41, 200, 20000})
            withRole(role);
        EXPECT_EQ(withRole(1).first, "A1-02");
        const QSet<int32_t> presets = withRole(20000).second;
        for (int32_t value : {6008, 6009, 6011})
            EXPECT_TRUE(presets.contains(value)) << value;

        // Table 13 has rows for every application the application parameter offers.
        const auto [application, applications] = withRole(200);
        // An empty set would let the loop below pass without a check.
        ASSERT_FALSE(applications.isEmpty());
        for (int32_t value : applications) {
            SqlStatement rows = ddb->MAINDB.prepare(
                QStringLiteral("SELECT COUNT(*) AS n FROM TVM_%1_ChangeParamVal WHERE ID = 13 AND SetVal = ?1")
                    .arg(version));
            rows.bind(1, value);
            // COUNT gives a row even when nothing matches, so next() fails only if the query
            // itself does; a count of zero is caught by the line after it.
            ASSERT_TRUE(rows.next());
            EXPECT_GT(rows.integer("n"), 0) << qPrintable(application) << " " << value;
        }
    }
}

// The monitors that the main window and the drive link read, and the fault texts.
TEST_F(ShippedDatabase, MonitorsAndFaults)
{
    for (int32_t k = 1; k <= tvm().Flash_Version_Total; ++k) {
        const QString version = QString::number(tvm().Flash_Series[k]->flash_version);
        SCOPED_TRACE(version.toStdString());
        QSet<int32_t> fixedIds;
        SqlStatement m = ddb->MAINDB.prepare(QStringLiteral("SELECT * FROM TVM_%1_Monitor").arg(version));
        while (m.next()) {
            fixedIds.insert(m.integer("fixed_id"));
            EXPECT_FALSE(m.text("MonName").trimmed().isEmpty()) << qPrintable(m.text("Constant"));
        }
        // Frequency reference, output frequency, output current, drive status,
        // current fault, the command word bits, the reference by communication
        // and the status bits the drive link shows.
        for (int32_t id : {1001, 1002, 1026, 1015, 1025, 1006, 1007, 1008, 1009, 1200, 1017, 1010, 1011, 1012, 1013,
                           1014, 1028, 1040})
            EXPECT_TRUE(fixedIds.contains(id)) << id;

        int32_t faults = 0, alarms = 0;
        SqlStatement a = ddb->MAINDB.prepare(QStringLiteral("SELECT * FROM TVM_%1_Alarm").arg(version));
        while (a.next()) {
            EXPECT_FALSE(a.text("AlarmCode").trimmed().isEmpty());
            EXPECT_FALSE(a.text("AlarmName").trimmed().isEmpty()) << qPrintable(a.text("AlarmCode"));
            // AlarmType 1 counts as a fault and every other type as an alarm. The conditional
            // yields the counter itself, so the increment reaches the chosen one.
            ++(a.integer("AlarmType") == 1 ? faults : alarms);
        }
        // The loop above would pass on an empty table; these lower bounds make that fail and still
        // leave room for more entries.
        EXPECT_GE(faults, 20);
        EXPECT_GE(alarms, 10);
    }
}

} // namespace
