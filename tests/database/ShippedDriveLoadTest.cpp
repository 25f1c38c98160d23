// Every software version of every shipped drive series, the shipped
// definition file's included, loads through the drive loader without a
// diagnostic line, and the pump application finds its parameters in the
// loaded drive.

#include "DriveLoadFixture.h"
#include "TestSupport.h"
#include "drivedata/DefinitionFileLoader.h"
#include "drivedata/DriveDllBinding.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DatabaseMessages.h"
#include "model/DefinitionFileScan.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/ModalSeam.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

// The groups the pump application model reads, with the numbers in them.
struct PumpGroup {
    const char* group;
    std::initializer_list<int> numbers;
};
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

class ShippedDriveLoad : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The build lays the shipped database and the sample library beside the program.
        testing_support::useFreshSettings();
        DLLFlash_Version_Table[1] = load_test::SampleLibraryRecord();
        DLLFlash_Version_Count = 1;
        ASSERT_GE(TDDB::Find_Database_Files(), 1);
        ASSERT_TRUE(Scan_External_Definition_Files());
        ddb = std::make_unique<TDDB>();
        DDB = ddb.get();
        ASSERT_TRUE(ddb->OpenDataBases()) << qPrintable(ddb->OpenFailureText);
    }
    void TearDown() override
    {
        TDDB::Dispose_active_record(DriveRecord(1));
        ResetDriveState(1);
        FreeDriveDll();
        if (ddb)
            ddb->CloseDataBases();
        DDB = nullptr;
        ddb.reset();
        TDDB::Dispose_Product_Series();
        load_test::FreeLibraryRecord(DLLFlash_Version_Table[1]);
        DLLFlash_Version_Count = 0;
        Reset_Custom_Definition_Tables();
        ExtFlash_Version_Count = External_Control_Mode_Total = External_Init_Mode_Total = 0;
    }

    // Points drive 1 at a version with its first model, control method and mode, and loads it.
    bool load(int32_t series, int32_t version)
    {
        Drive_Prm_Array& d = DriveRecord(1);
        d.Active_Drive_Series_Index = series;
        d.Active_Flash_Series_Index = version;
        d.Active_Model_Series_Index = 1;
        d.Active_Control_Method_Index = 1;
        d.Active_Init_Mode_Index = 1;
        return ddb->create_drive_table(1, false);
    }

    // The visible parameter the pump model finds by its group and number.
    const PRM_Rec* pumpParameter(const QString& group, int number)
    {
        const Drive_Prm_Array& d = DriveRecord(1);
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i) {
            const PRM_Rec* p = d.Parameters[i];
            if (p && p->Visible_Prm && p->Menu.toUpper() == group.at(0).toUpper() && p->Menu_Sub == group.at(1) &&
                p->PRMNUM == number)
                return p;
        }
        return nullptr;
    }

    std::unique_ptr<TDDB> ddb;
};

TEST_F(ShippedDriveLoad, EveryVersionOfEverySeriesLoadsCleanly)
{
    modal::ScriptedAnswers answers;
    QStringList loaded;
    for (int32_t s = 1; s <= Product_Series_Count; ++s) {
        const Drive_Series_Rec& series = *Product_Series[s];
        for (int32_t v = 1; v <= series.Flash_Version_Total; ++v) {
            const QString name = series.SeriesName + u' ' + QString::number(series.Flash_Series[v]->flash_version);
            SCOPED_TRACE(name.toStdString());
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
                    ASSERT_NE(p, nullptr) << g.group << '-' << number;
                    EXPECT_LT(p->Min.Value(), p->Max.Value()) << qPrintable(p->Parameter_Number);
                    EXPECT_LE(p->Min.Value(), p->Actual_Value.Value()) << qPrintable(p->Parameter_Number);
                    EXPECT_LE(p->Actual_Value.Value(), p->Max.Value()) << qPrintable(p->Parameter_Number);
                }
            }
            // The roles the new-project presets and the drive link use.
            EXPECT_GT(d.control_method_motor1_address, 0);
            EXPECT_GT(d.kva_selection_address, 0);
        }
    }
    loaded.sort();
    EXPECT_EQ(loaded, (QStringList{"TVM 1000", "TVM 1010", "TVM 1020", "TVM 1021", "TVP 1013"}));
    EXPECT_TRUE(answers.asked().empty());
}

// The shipped definition file: software 1021 of the Tivera Max, 1020 with a scheduled run.
TEST_F(ShippedDriveLoad, TheShippedDefinitionFileAddsItsScheduledRun)
{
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
    ASSERT_EQ(mode.Selections.Total_Selections.Value(), 4);
    EXPECT_EQ(mode.Selections.SelectionStrArray[4].Value(), "Weekly");
    EXPECT_EQ(mode.Max.Value(), 3);
    const PRM_Rec& time = prm("P2-21");
    EXPECT_EQ(time.Actual_Value.Value(), 30);
    EXPECT_EQ(time.Unit_Name.Value(), "min");
    // The changes of the base version's parameters.
    EXPECT_EQ(prm("P2-03").default_value.Value(), 100);
    EXPECT_EQ(prm("P2-03").Actual_Value.Value(), 100);
    EXPECT_EQ(prm("P2-01").Selections.SelectionStrArray[3].Value(), "Feedback (Pressure or Level)");
    // Its monitor, fault and sub group.
    const MON_Rec* runs = nullptr;
    for (int32_t m = 1; m <= d.Number_of_Monitors; ++m)
        if (d.Monitors[m]->Monitor_Number == "U5-20")
            runs = d.Monitors[m];
    ASSERT_NE(runs, nullptr);
    EXPECT_TRUE(runs->Visible_Mon);
    EXPECT_EQ(runs->Unit_Name, "runs");
    EXPECT_EQ(d.Alarms[FindAlarmById(1, 74)]->AlarmCode, "SRT");
    bool titled = false;
    for (int32_t g = 1; g <= d.Parameter_Group_Tree.Number_Of_Groups; ++g)
        titled |= d.Parameter_Group_Tree.GroupItems[g]->MAINTITLE == "P2 Sleep, Wake-Up and Schedule";
    EXPECT_TRUE(titled);
}

} // namespace
