// The drive selection's dependent lists on a catalogue built from a fixture
// database, without a window.

#include "comm/DriveSelectionLists.h"
#include "tests/app/ProjectStartFixture.h"

#include <gtest/gtest.h>

using namespace project_test;

namespace
{

// Checks that the drive selection's combo lists stay in step with the catalogue and with each
// other. The fixture opens a small database and hands the lists two callbacks that read its own
// members, so a test changes an option and the next call on the lists sees it. A test moves a
// combo with Choose, then calls the matching handler itself, and compares positions or the whole
// path through expectConsistent. Two plain tests at the end need no database: one for model names,
// one for finding an id in a text list.
class DriveSelectionLists : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        openDatabase(FixtureDatabaseSql());
        lists.Options = [this] { return options; };
        lists.ProjectActive = [this] { return projectActive; };
    }

    // The lists describe one catalogue path: versions of the chosen series,
    // models, control methods and modes of the chosen version.
    void expectConsistent()
    {
        const Drive_Series_Rec* s = lists.Series();
        // A fatal assertion leaves only this helper: the null pointer is not followed, but the
        // calling test carries on.
        ASSERT_NE(s, nullptr);
        // Fatal, because the loop below indexes the items up to this total.
        ASSERT_EQ(lists.SoftwareVersion_Combo.Count(), s->Flash_Version_Total);
        // Catalogue arrays count from 1 and combo items from 0, so version 1 is item 0.
        for (int32_t v = 1; v <= s->Flash_Version_Total; ++v)
            EXPECT_EQ(lists.SoftwareVersion_Combo.Items[v - 1], s->Flash_Series[v]->display_name);
        const Inverter_Flash_Version_Rec* v = lists.Version();
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(lists.ModelRating_Combo.Count(), v->Inverter_Model_Total);
        // ModelText depends on the chosen initialization mode, so names left over from another
        // mode would differ here.
        for (int32_t m = 1; m <= v->Inverter_Model_Total; ++m)
            EXPECT_EQ(lists.ModelRating_Combo.Items[m - 1], lists.ModelText(*v, *v->Model_Series[m]));
        // Control methods and modes are compared by number only, not by text.
        ASSERT_EQ(lists.ControlMethod_Combo.Count(), v->ControlMethod_Total);
        ASSERT_EQ(lists.Initialization_Combo.Count(), v->Initmode_Series_Total);
        EXPECT_GE(lists.ModelRating_Combo.ItemIndex, 0);
        EXPECT_GE(lists.ControlMethod_Combo.ItemIndex, 0);
        EXPECT_GE(lists.Initialization_Combo.ItemIndex, 0);
    }
    // Takes a catalogue id, not a position. seriesIndexOf counts from 1, hence the minus one for
    // the combo.
    void chooseSeries(int32_t seriesId)
    {
        lists.Initialize_Drive_Series();
        lists.DriveSeries_Combo.Choose(seriesIndexOf(seriesId) - 1);
        lists.DriveSeriesChanged();
    }

    TDriveSelectionLists lists;
    TDriveSelectionOptions options;
    bool projectActive = false;
};

TEST_F(DriveSelectionLists, EverySeriesChangeLeavesOneCatalogPathWithItsDefaults)
{
    lists.Initialize_Drive_Series();
    ASSERT_EQ(lists.DriveSeries_Combo.Count(), 4);
    // Forwards and back, so that each change starts from another series' lists.
    for (int32_t s : {1, 2, 3, 4, 3, 1, 4, 2}) {
        SCOPED_TRACE(s);
        lists.DriveSeries_Combo.Choose(s - 1);
        lists.DriveSeriesChanged();
        expectConsistent();
    }
    chooseSeries(352);
    EXPECT_EQ(lists.ModelRating_Combo.Items[0], QStringLiteral("TVMAX-1 (0x41)"));
    // Control methods: position 0, then the first whose value is its default (2).
    EXPECT_EQ(lists.ControlMethod_Combo.ItemIndex, 1);
    // Initialization modes: the default mode is chosen, then the region's mode (0) wins.
    EXPECT_EQ(lists.Initialization_Combo.ItemIndex, 0);
    EXPECT_TRUE(lists.ControlMethod_Combo.Enabled);
    chooseSeries(357);
    // The first control method and mode of TvOMNI are not for the user to change.
    EXPECT_FALSE(lists.ControlMethod_Combo.Enabled);
    EXPECT_FALSE(lists.Initialization_Combo.Enabled);
}

TEST_F(DriveSelectionLists, TheLatestSoftwareVersionIsChosenOnlyWhenTheOptionSaysSo)
{
    options.DEFAULT_TO_LATEST_SOFTWARE = true;
    chooseSeries(357);
    EXPECT_EQ(lists.SoftwareVersion_Combo.ItemIndex, 2);
    options.DEFAULT_TO_LATEST_SOFTWARE = false;
    // The series is chosen again because the version default is applied during a series change.
    chooseSeries(357);
    EXPECT_EQ(lists.SoftwareVersion_Combo.ItemIndex, 0);
}

TEST_F(DriveSelectionLists, TheModelPositionSurvivesARefillOnlyWhereItStillExists)
{
    chooseSeries(357);
    lists.ModelRating_Combo.Choose(7);
    lists.InitializationChanged();
    EXPECT_EQ(lists.ModelRating_Combo.ItemIndex, 7);
    // Position 7 lies outside 0 to 2, so the choice falls back to the first model.
    chooseSeries(352); // three models
    EXPECT_EQ(lists.ModelRating_Combo.ItemIndex, 0);
    expectConsistent();
}

TEST_F(DriveSelectionLists, AVersionChangeStartsAtTheFirstModelAndTheDefaults)
{
    chooseSeries(357);
    // A start away from 0 makes the reset visible; a mode change would have kept this position.
    lists.ModelRating_Combo.Choose(5);
    lists.SoftwareVersion_Combo.Choose(0);
    lists.SoftwareVersionChanged();
    EXPECT_EQ(lists.ModelRating_Combo.ItemIndex, 0);
    expectConsistent();
}

TEST_F(DriveSelectionLists, TheInitializationModeDefaultFollowsTheRegionAndKeepsAnActiveProjectsMode)
{
    chooseSeries(352);
    // Modes 0 (default), 1, 2 (default): with region 2 the region's mode is chosen.
    options.intDefRegionSelection = 2;
    // Position 1 is not a default, so ending at 2 proves that the call moved the choice.
    lists.Initialization_Combo.Choose(1);
    lists.Set_InitMode_Default(false);
    EXPECT_EQ(lists.Initialization_Combo.ItemIndex, 2);
    projectActive = true;
    lists.Initialization_Combo.Choose(1);
    // With a project active, true keeps the mode at 1, while false below still moves it to the
    // region's default.
    lists.Set_InitMode_Default(true);
    EXPECT_EQ(lists.Initialization_Combo.ItemIndex, 1);
    lists.Set_InitMode_Default(false);
    EXPECT_EQ(lists.Initialization_Combo.ItemIndex, 2);
}

TEST_F(DriveSelectionLists, ADriveWithoutASeriesGetsTheLastSeriesUsedOrTheFirst)
{
    Drive_Prm_Array& d = DriveRecord(1);
    ResetDriveHeader(1);
    options.DefaultToLastDriveSeries = true;
    // Lower case on purpose: the name has to match whatever its case.
    options.LastDriveSeriesName = QStringLiteral("tvomni");
    lists.SelectDriveRecord(d);
    EXPECT_EQ(lists.DriveSeries_Combo.ItemIndex + 1, seriesIndexOf(357));
    expectConsistent();
    options.DefaultToLastDriveSeries = false;
    // The record must still have no series here, so the first call may not have stored its choice
    // in it.
    lists.SelectDriveRecord(d);
    EXPECT_EQ(lists.DriveSeries_Combo.ItemIndex, 0);
    expectConsistent();
}

TEST_F(DriveSelectionLists, ADriveRecordShowsItsOwnSelection)
{
    Drive_Prm_Array& d = DriveRecord(1);
    // The record's indexes count from 1, so model 8 is expected at combo position 7.
    d.Active_Drive_Series_Index = seriesIndexOf(357);
    d.Active_Flash_Series_Index = 2;
    d.Active_Model_Series_Index = 8;
    d.Active_Control_Method_Index = 2;
    d.Active_Init_Mode_Index = 2;
    lists.SelectDriveRecord(d);
    EXPECT_EQ(lists.DriveSeries_Combo.ItemIndex + 1, seriesIndexOf(357));
    EXPECT_EQ(lists.SoftwareVersion_Combo.ItemIndex, 1);
    EXPECT_EQ(lists.ModelRating_Combo.ItemIndex, 7);
    EXPECT_EQ(lists.ControlMethod_Combo.ItemIndex, 1);
    EXPECT_EQ(lists.Initialization_Combo.ItemIndex, 1);
    EXPECT_FALSE(lists.Updating_Drive_Series);
}

TEST(DriveSelectionModelNames, AVersionWithNamesPerModeNamesItsModelsUnderTheChosenMode)
{
    TDriveSelectionLists lists;
    Inverter_Flash_Version_Rec v;
    v.boolMultiModelStringsInitMode = true;
    Inverter_Model_Rec m;
    m.display_name = QStringLiteral("Plain");
    m.KVA_Data = 0x7;
    // Name slots count from 1 too: mode position 1 takes slot 2, "EU name".
    m.actual_name_based_on_init_mode.actual_name_KVA[1] = QStringLiteral("US name");
    m.actual_name_based_on_init_mode.actual_name_KVA[2] = QStringLiteral("EU name");
    lists.Initialization_Combo.Items = {QStringLiteral("US"), QStringLiteral("EU")};
    lists.Initialization_Combo.Choose(1);
    EXPECT_EQ(lists.ModelText(v, m), QStringLiteral("EU name (0x07)"));
    // With the flag off the plain name is used, although the names per mode are still filled in.
    v.boolMultiModelStringsInitMode = false;
    EXPECT_EQ(lists.ModelText(v, m), QStringLiteral("Plain (0x07)"));
}

// Only whole numbers match, so 12 is not found in "1234,". Other characters separate numbers, as
// in "x1y", a negative id is not found, and a number too long for 32 bits must not match by
// accident.
TEST(DriveIdList, FindsTheIdAmongTheNumbers)
{
    const struct {
        int32_t id;
        const char* list;
        bool found;
    } cases[] = {
        {1234, "1000;1234", true}, {12, "1234,", false}, {5, "", false},
        {7, "3, 7 ;9", true},      {9, "3,7;9", true},   {1, "x1y", true},
        {2, ",,;", false},         {-1, "-1", false},    {99, "99999999999999999999", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check_cpu_id(c.id, QString::fromLatin1(c.list)), c.found) << c.id << " in \"" << c.list << "\"";
}

} // namespace
