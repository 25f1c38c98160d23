// Every software version of every shipped drive series, the shipped
// definition file's included, loads through the drive loader without a
// diagnostic line, and the pump application finds its parameters in the
// loaded drive.

#include "DriveLoadFixture.h"
#include "FirstCatalogueSeries.h"
#include "TestSupport.h"
#include "drivedata/DefinitionFileLoader.h"
#include "drivedata/DriveDllBinding.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DatabaseMessages.h"
#include "model/DefinitionFileScan.h"
#include "model/DisplayFormatting.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetValue.h"
#include "platform/ModalSeam.h"

#include <QMap>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// The groups the pump application model reads, with the numbers in them.
struct PumpGroup {
    // Two characters: pumpParameter compares the first with Menu, ignoring letter case, and the
    // second with Menu_Sub.
    const char* group;
    std::initializer_list<int> numbers;
};
// Each number here must turn up as a visible parameter in each shipped version, the sample
// library's included, so an entry that one version lacks makes the load test fail.
const PumpGroup kPumpModelGroups[] = {
    {"A1", {99}},
    {"b1", {3}},
    {"b5", {2, 3, 9, 39}},
    {"C1", {1, 2}},
    {"E1", {4, 9}},
    {"E2", {1, 4}},
    {"H1", {1, 2, 3, 4, 5, 6, 7, 8}},
    {"H2", {1, 2, 3}},
    {"L4", {1, 2, 3, 4}},
    {"L5", {1, 2, 4, 40, 41, 42, 50, 51, 52, 53}},
    {"n9", {1}},
    {"P1", {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 30, 32, 33, 34}},
    {"P2", {1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14}},
    {"P3", {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 40, 41, 42, 43, 50, 51, 60, 70, 80, 90}},
    {"P4", {1, 2, 3, 11, 12, 13}},
    {"P5", {1, 2}},
    {"P6", {1, 6}},
    {"P9", {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 23, 30, 31, 34}},
    {"Q1", {1, 2, 3, 4}},
};

// Builds the whole catalogue anew for each test and takes it down again, because the catalogue,
// the library table and drive record 1 are globals that would otherwise carry over. The tests load
// into drive record 1, so a load replaces what an earlier one left there.
class ShippedDriveLoad : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The build lays the shipped database and the sample library beside the program.
        testing_support::useFreshSettings();
        // The tables count from 1, so the single library record goes into slot 1. It and the
        // definition file scan come before OpenDataBases, since the tests expect the finished
        // catalogue to hold the library's version and the definition file's beside the database's
        // own.
        DLLFlash_Version_Table[1] = load_test::SampleLibraryRecord();
        DLLFlash_Version_Count = 1;
        ASSERT_GE(TDDB::Find_Database_Files(), 1);
        ASSERT_TRUE(Scan_External_Definition_Files());
        ddb = std::make_unique<TDDB>();
        // DDB only borrows the object; ddb owns it.
        DDB = ddb.get();
        ASSERT_TRUE(ddb->OpenDataBases()) << qPrintable(ddb->OpenFailureText);
    }
    void TearDown() override
    {
        // The loaded drive goes first, while the library, the database and the catalogue it was
        // made from still exist.
        TDDB::Dispose_active_record(DriveRecord(1));
        ResetDriveState(1);
        FreeDriveDll();
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so ddb may still be
        // empty here.
        if (ddb)
            ddb->CloseDataBases();
        // Cleared before the reset below, so that the global does not point at a destroyed object.
        DDB = nullptr;
        ddb.reset();
        TDDB::Dispose_Product_Series();
        // SetUp overwrites slot 1 without releasing what it held, so the record has to be freed
        // here.
        load_test::FreeLibraryRecord(DLLFlash_Version_Table[1]);
        DLLFlash_Version_Count = 0;
        Reset_Custom_Definition_Tables();
        ExtFlash_Version_Count = External_Control_Mode_Total = External_Init_Mode_Total = 0;
    }

    // Points drive 1 at a version with its first model, control method and mode, and loads it.
    bool load(int32_t series, int32_t version)
    {
        // Both indexes count from 1. The choice is written into drive record 1, so it has to be
        // made before create_drive_table builds that record.
        ChooseCatalogueEntries(DriveRecord(1), series, version);
        return ddb->create_drive_table(1, false);
    }

    // The visible parameter the pump model finds by its group and number.
    const PRM_Rec* pumpParameter(const QString& group, int number)
    {
        // For group "P1" and number 2 this looks for Menu P, Menu_Sub 1 and PRMNUM 2. Hidden
        // parameters are passed over, so a parameter that exists but is not visible gives null
        // just as a missing one does.
        const Drive_Prm_Array& d = DriveRecord(1);
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i) {
            const PRM_Rec* p = d.Parameters[i];
            if (p && p->Visible_Prm && p->Menu.toUpper() == group.at(0).toUpper() && p->Menu_Sub == group.at(1) &&
                p->PRMNUM == number)
                return p;
        }
        return nullptr;
    }

    // Every version of every series, as "TVM 1020" with its indexes.
    struct Version {
        QString name;
        int32_t series, version;
    };
    static std::vector<Version> versions()
    {
        // Holds indexes rather than pointers into the catalogue, in catalogue order: the versions
        // of the first series, then those of the next.
        std::vector<Version> list;
        for (int32_t s = 1; s <= Product_Series_Count; ++s)
            for (int32_t v = 1; v <= Product_Series[s]->Flash_Version_Total; ++v)
                list.push_back({Product_Series[s]->SeriesName + u' ' +
                                    QString::number(Product_Series[s]->Flash_Series[v]->flash_version),
                                s, v});
        return list;
    }
    static MON_Rec* monitor(const QString& number)
    {
        // The result points into drive record 1 and is not a copy: a test can write a raw value
        // through it, and has to look the monitor up again after another load.
        Drive_Prm_Array& d = DriveRecord(1);
        for (int32_t m = 1; m <= d.Number_of_Monitors; ++m)
            if (d.Monitors[m] && d.Monitors[m]->Monitor_Number == number)
                return d.Monitors[m];
        return nullptr;
    }
    static QString unitShown(const QString& number)
    {
        MON_Rec* m = monitor(number);
        // A text of its own keeps a missing monitor apart from one that has no unit, which gives
        // an empty text.
        if (!m)
            return QStringLiteral("(no monitor)");
        monitor_info info;
        FormatMonitorInfo(1, *m, false, info);
        return info.Mon_Unit;
    }

    // Made in SetUp and destroyed in TearDown; load needs it in between.
    std::unique_ptr<TDDB> ddb;
};

// Goes through the catalogue by index and loads one version after another into drive record 1. The
// names are collected on the way, because the loops alone would also pass with a version missing
// or with an empty catalogue.
TEST_F(ShippedDriveLoad, EveryVersionOfEverySeriesLoadsCleanly)
{
    // Records what a load would ask the user; the last check expects that nothing was asked.
    modal::ScriptedAnswers answers;
    QStringList loaded;
    for (int32_t s = 1; s <= Product_Series_Count; ++s) {
        const Drive_Series_Rec& series = *Product_Series[s];
        for (int32_t v = 1; v <= series.Flash_Version_Total; ++v) {
            const QString name = series.SeriesName + u' ' + QString::number(series.Flash_Series[v]->flash_version);
            SCOPED_TRACE(name.toStdString());
            // Emptied before each load, so that a line found afterwards belongs to the version
            // named in the trace.
            ClearDatabaseDiagnostics();
            ASSERT_TRUE(load(s, v));
            loaded << name;
            EXPECT_TRUE(DatabaseDiagnostics().isEmpty()) << qPrintable(DatabaseDiagnostics().join(u'\n'));
            const Drive_Prm_Array& d = DriveRecord(1);
            EXPECT_GT(d.Number_of_Parameters, 100);
            EXPECT_GT(d.Number_of_Monitors, 10);
            // A library serves its fault texts itself.
            if (!series.Flash_Series[v]->boolExternalDLLUsed) {
                EXPECT_GT(d.Number_of_Alarms, 10);
            }
            for (const PumpGroup& g : kPumpModelGroups) {
                for (int number : g.numbers) {
                    const PRM_Rec* p = pumpParameter(QString::fromLatin1(g.group), number);
                    // Has to stop the test, since the next lines read through the pointer.
                    ASSERT_NE(p, nullptr) << g.group << '-' << number;
                    // The range must be a real one, with Min below Max, while the loaded value may
                    // lie on either end of it.
                    EXPECT_LT(p->Min.Value(), p->Max.Value()) << qPrintable(p->Parameter_Number);
                    EXPECT_LE(p->Min.Value(), p->Actual_Value.Value()) << qPrintable(p->Parameter_Number);
                    EXPECT_LE(p->Actual_Value.Value(), p->Max.Value()) << qPrintable(p->Parameter_Number);
                }
            }
            // The roles the new-project presets and the drive link use.
            EXPECT_GT(d.control_method_motor1_address, 0);
            // Address 0 is what a parameter without a register is listed with, so a role has to
            // give something above it.
            EXPECT_GT(d.kva_selection_address, 0);
        }
    }
    // Sorted so that the comparison does not depend on the order of the catalogue. 1021 comes from
    // the definition file and 1013 from the sample library.
    loaded.sort();
    EXPECT_EQ(loaded, (QStringList{"TVM 1000", "TVM 1010", "TVM 1020", "TVM 1021", "TVP 1013"}));
    EXPECT_TRUE(answers.asked().empty());
}

// The shipped definition file: software 1021 of the Tivera Max, 1020 with a scheduled run.
TEST_F(ShippedDriveLoad, TheShippedDefinitionFileAddsItsScheduledRun)
{
    // Indexes count from 1, so 0 means not found. Both are set together, which is why checking
    // version alone is enough.
    int32_t series = 0, version = 0;
    for (int32_t s = 1; s <= Product_Series_Count; ++s)
        for (int32_t v = 1; v <= Product_Series[s]->Flash_Version_Total; ++v)
            if (Product_Series[s]->SeriesName == "TVM" && Product_Series[s]->Flash_Series[v]->flash_version == 1021) {
                series = s;
                version = v;
            }
    ASSERT_GT(version, 0);
    const Inverter_Flash_Version_Rec& custom = *Product_Series[series]->Flash_Series[version];
    EXPECT_EQ(custom.display_name, "1021 Scheduled Run");
    EXPECT_TRUE(custom.boolExternalFileUsed);
    EXPECT_EQ(custom.base_version, 1020);
    modal::ScriptedAnswers answers;
    ASSERT_TRUE(load(series, version));
    EXPECT_TRUE(answers.asked().empty());

    const Drive_Prm_Array& d = DriveRecord(1);
    // Returns a reference, so it has nothing to return for a missing parameter, and a GoogleTest
    // ASSERT cannot be used in a function that returns a value. The exception ends the test as a
    // failure that names the number.
    const auto prm = [&](const char* number) -> const PRM_Rec& {
        const int32_t i = FindParameterByNumber(1, QString::fromLatin1(number));
        if (i < 1)
            throw std::runtime_error(std::string("no parameter ") + number);
        return *d.Parameters[i];
    };
    const PRM_Rec& mode = prm("P2-20");
    EXPECT_EQ(mode.NAME, "Scheduled Run Mode");
    EXPECT_EQ(mode.ADDRESS, 0x660);
    EXPECT_TRUE(mode.Visible_Prm);
    EXPECT_GT(mode.Tree_Node_Subgroup_ID, 0);
    // The strings count from 1 but the values from 0: four selections are the values 0 to 3, so
    // string 4, "Weekly", belongs to value 3, the maximum checked below. The count is asserted
    // first because string 4 is read next.
    ASSERT_EQ(mode.Selections.Total_Selections.Value(), 4);
    EXPECT_EQ(mode.Selections.SelectionStrArray[4].Value(), "Weekly");
    EXPECT_EQ(mode.Max.Value(), 3);
    const PRM_Rec& time = prm("P2-21");
    EXPECT_EQ(time.Actual_Value.Value(), 30);
    EXPECT_EQ(time.Unit_Name.Value(), "min");
    // The changes of the base version's parameters.
    EXPECT_EQ(prm("P2-03").default_value.Value(), 100);
    // The changed default must also be the value the loaded drive starts with, not just the
    // default on record.
    EXPECT_EQ(prm("P2-03").Actual_Value.Value(), 100);
    EXPECT_EQ(prm("P2-01").Selections.SelectionStrArray[3].Value(), "Feedback (Pressure or Level)");
    // Its monitor, fault and sub group.
    const MON_Rec* runs = nullptr;
    for (int32_t m = 1; m <= d.Number_of_Monitors; ++m)
        if (d.Monitors[m]->Monitor_Number == "U5-20")
            runs = d.Monitors[m];
    // The loop leaves null when no monitor has the number, and the next lines read through the
    // pointer.
    ASSERT_NE(runs, nullptr);
    EXPECT_TRUE(runs->Visible_Mon);
    EXPECT_EQ(runs->Unit_Name, "runs");
    EXPECT_EQ(d.Alarms[FindAlarmById(1, 74)]->AlarmCode, "SRT");
    bool titled = false;
    // Searches the titles of all groups, so the test does not depend on where the group stands in
    // the tree.
    for (int32_t g = 1; g <= d.Parameter_Group_Tree.Number_Of_Groups; ++g)
        titled |= d.Parameter_Group_Tree.GroupItems[g]->MAINTITLE == "P2 Sleep, Wake-Up and Schedule";
    EXPECT_TRUE(titled);
}

// Every monitor of every shipped version shows the unit of its own data: the
// unit in the monitor's row, the pump's feedback unit (P1-02, PSI by default)
// for "fb", the flow unit (P6-02 in the library, GPM by default) for flow.
TEST_F(ShippedDriveLoad, EveryMonitorShowsTheUnitOfItsData)
{
    // An empty text means the monitor is there but has no unit. The maps are compared whole, so a
    // monitor missing from a version or added to it fails the test just as a wrong unit does.
    const QMap<QString, QString> tiveraMax = {
        {"U0-01", ""},    {"U0-02", ""},   {"U0-03", ""},   {"U0-04", ""},    {"U0-05", ""},    {"U0-06", "Hz"},
        {"U0-10", ""},    {"U0-11", ""},   {"U0-12", ""},   {"U0-13", ""},    {"U0-14", ""},    {"U0-15", ""},
        {"U0-16", ""},    {"U1-01", "Hz"}, {"U1-02", "Hz"}, {"U1-03", "A"},   {"U1-04", ""},    {"U1-05", "Hz"},
        {"U1-06", "V"},   {"U1-07", "V"},  {"U1-08", "kW"}, {"U1-09", "%"},   {"U1-10", ""},    {"U1-11", ""},
        {"U1-12", ""},    {"U1-13", "%"},  {"U1-14", "%"},  {"U1-16", "Hz"},  {"U1-18", ""},    {"U1-25", ""},
        {"U1-40", "h"},   {"U2-01", ""},   {"U2-02", ""},   {"U2-03", "Hz"},  {"U2-04", "Hz"},  {"U2-05", "A"},
        {"U2-06", "V"},   {"U2-07", "kW"}, {"U3-01", ""},   {"U3-02", ""},    {"U3-03", ""},    {"U3-04", ""},
        {"U3-11", "h"},   {"U3-12", "h"},  {"U4-01", "h"},  {"U4-02", ""},    {"U4-03", "h"},   {"U4-13", "A"},
        {"U5-01", "PSI"}, {"U5-02", "%"},  {"U5-03", "%"},  {"U5-04", "PSI"}, {"U5-10", "GPM"}, {"U5-12", ""},
        {"U5-13", ""},
    };
    // Each table is a copy of the one before plus one monitor, so a change to the first reaches
    // all the Tivera Max versions.
    QMap<QString, QString> from1010 = tiveraMax;
    from1010.insert("U5-14", "");
    QMap<QString, QString> scheduledRun = from1010;
    scheduledRun.insert("U5-20", "runs");
    // The library needs a table of its own, because the same number can carry other data: U1-13 is
    // in "h" here and in "%" above.
    const QMap<QString, QString> library = {
        {"U1-01", "Hz"}, {"U1-02", "Hz"}, {"U1-03", "A"}, {"U1-06", "V"},   {"U1-07", "V"},   {"U1-08", "kW"},
        {"U1-10", ""},   {"U1-11", ""},   {"U1-12", ""},  {"U1-13", "h"},   {"U1-25", ""},    {"U1-26", ""},
        {"U1-28", ""},   {"U2-01", ""},   {"U2-02", ""},  {"U5-01", "PSI"}, {"U5-04", "PSI"}, {"U5-10", "GPM"},
    };
    const QMap<QString, QMap<QString, QString>> expected = {
        {"TVM 1000", tiveraMax},    {"TVM 1010", from1010}, {"TVM 1020", from1010},
        {"TVM 1021", scheduledRun}, {"TVP 1013", library},
    };
    modal::ScriptedAnswers answers;
    for (const Version& v : versions()) {
        SCOPED_TRACE(v.name.toStdString());
        // Checked first, because reading a constant QMap with an unknown key gives an empty map,
        // which would hide that the version has no table.
        ASSERT_TRUE(expected.contains(v.name));
        ASSERT_TRUE(load(v.series, v.version));
        const Drive_Prm_Array& d = DriveRecord(1);
        // Keyed by number, so two monitors with the same number would count as one entry.
        QMap<QString, QString> shown;
        for (int32_t m = 1; m <= d.Number_of_Monitors; ++m)
            if (d.Monitors[m]->Monitor_Number != "@@@@@") // a record kept for a role alone, never shown
                shown.insert(d.Monitors[m]->Monitor_Number, unitShown(d.Monitors[m]->Monitor_Number));
        EXPECT_EQ(shown, expected[v.name]);
    }
    // In the library the feedback and flow units follow the parameters that choose them.
    const auto tvp = versions();
    const auto it = std::find_if(tvp.begin(), tvp.end(), [](const Version& v) { return v.name == "TVP 1013"; });
    ASSERT_NE(it, tvp.end());
    // Loaded afresh, since the loop above leaves whichever version came last in drive record 1.
    ASSERT_TRUE(load(it->series, it->version));
    Drive_Prm_Array& d = DriveRecord(1);
    // 0 is the result for a value that was accepted. Selection 8 of P1-02 changes the feedback
    // unit from PSI to bar, and selection 1 of P6-02 the flow unit from GPM to L/min.
    ASSERT_EQ(SetParameterValue(1, d, FindParameterByNumber(1, "P1-02"), 8, false, false, true, true), 0); // Bar
    ASSERT_EQ(SetParameterValue(1, d, FindParameterByNumber(1, "P6-02"), 1, false, false, true, true), 0); // L/min
    EXPECT_EQ(unitShown("U5-01"), "bar");
    EXPECT_EQ(unitShown("U5-04"), "bar");
    EXPECT_EQ(unitShown("U5-10"), "L/min");
    // A monitor with a fixed unit must not follow either choice.
    EXPECT_EQ(unitShown("U1-02"), "Hz");
}

// A parameter without a register (A1-98 and A1-99, listed with address 0)
// matches no raw value: "U1-18 oPE Fault Parameter" reads "-----" for 0, as
// for an address no parameter has, and the number of the parameter at any
// other address it holds.
TEST_F(ShippedDriveLoad, AParameterWithoutARegisterMatchesNoAddress)
{
    const struct {
        int32_t raw;
        const char* shown;
    } cases[] = {{0, "-----"}, {0x0101, "A1-01"}, {0x0181, "b1-01"}, {0xFFFF, "-----"}};
    modal::ScriptedAnswers answers;
    for (const Version& v : versions()) {
        SCOPED_TRACE(v.name.toStdString());
        ASSERT_TRUE(load(v.series, v.version));
        // Without a listed parameter at address 0 the lookups below would find nothing anyway and
        // prove nothing.
        ASSERT_GT(FindParameterByNumber(1, "A1-99"), 0);
        // The lookups report a miss in different ways: two return -1, the third 0. Neither can be
        // a real index, as parameters count from 1.
        EXPECT_EQ(FindParameterByAddress(1, 0), -1);
        EXPECT_EQ(FindParameterByAddressAny(1, 0), -1);
        EXPECT_EQ(FindParameterByAddressOrZero(1, 0), 0);
        MON_Rec* fault = monitor("U1-18");
        // The library has no U1-18, so for it the test ends with the address lookups.
        if (v.name.startsWith(u"TVP")) {
            EXPECT_EQ(fault, nullptr);
            continue;
        }
        ASSERT_NE(fault, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.raw);
            // Written straight into the loaded record, where FormatMonitorInfo picks it up: 0x0181
            // becomes "b1-01", while 0xFFFF belongs to no parameter and becomes "-----".
            fault->Actual_Value = c.raw;
            monitor_info info;
            FormatMonitorInfo(1, *fault, false, info);
            EXPECT_EQ(info.Mon_Value, c.shown);
        }
    }
}

} // namespace
