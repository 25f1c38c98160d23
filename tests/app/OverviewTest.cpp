/*
 * Drives the main window's parameter and monitor overviews against a fixture drive and checks the
 * group tree, the row models, the filtered grids, the cell colours and the project records behind
 * them. A test selects a tree node or calls a window slot, then compares the unfiltered rows with
 * what the grid shows. Records changed directly need their refresh mark before an update redraws
 * them. The tests with a drive link go further, down to the registers of a simulated drive, and
 * scripted answers stand in for the user at dialogs.
 */
#include "FixtureDrive.h"
#include "FixtureDriveTest.h"
#include "MainWindowInput.h"
#include "ModalRunner.h"
#include "OverviewTestSupport.h"
#include "TestSupport.h"
#include "app/mainwindow/Mainform1.h"
#include "app/parameters/PRMGRP2.h"
#include "app/parameters/ParameterGroupTree.h"
#include "app/startup/StartupSeams.h"
#include "comm/ParameterTransferLog.h"
#include "model/SetValue.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/uHelp.h"

#include "model/ScriptTables.h"
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>
#include <memory>

using namespace window_input;

namespace
{

// Starts each test with the window open on the parameter overview, so the rows are already built
// and the modified-parameters filter is on. A test that changes what the rows are built from must
// mark the row or clear the overview before it looks again.
class OverviewTest : public FixtureDriveTest
{
protected:
    void SetUp() override
    {
        FixtureDriveTest::SetUp();
        openWindow();
        window->ParameterOverviewClick();
    }
    void TearDown() override
    {
        // The group editor is a global that outlives a single dialog. It is deleted while the base
        // fixture still stands, and nulled so that the next test does not meet a dangling pointer.
        delete GroupPRM2;
        GroupPRM2 = nullptr;
        FixtureDriveTest::TearDown();
    }

    TParameterOverview& rows() { return window->ParameterOverview(); }
    TMonitorOverview& monitors() { return window->MonitorOverview(); }

    // Gives the row in the unfiltered model, not the row on screen: under the basic group P1-01
    // has the same row here as under a node that hides it. Use shownParameters for what the grid
    // displays.
    int rowOf(const QString& number) { return rows().RowOfParameter(fixture->index(number)); }
    QString cell(const QString& number, int column) { return rows().Rows().Cell(rowOf(number), column); }
    // Lists the direct children only, in tree order. An empty index stands for the invisible root,
    // so childTexts({}) gives the top-level nodes.
    QStringList childTexts(const QModelIndex& parent)
    {
        QStringList texts;
        QStandardItemModel* m = window->ParameterGroupTreeModel();
        for (int r = 0; r < m->rowCount(parent); ++r)
            texts << m->index(r, 0, parent).data().toString();
        return texts;
    }
};

TEST_F(OverviewTest, TreeHoldsTheGroupsUnderTheirParentsAndTheMonitorNodeLast)
{
    QStandardItemModel* m = window->ParameterGroupTreeModel();
    EXPECT_EQ(childTexts({}), (QStringList{u"Modified Parameters"_qs, u"Application"_qs, u"Pump Quick Setup"_qs,
                                           u"Tuning"_qs, u"Monitors Tivera Pump"_qs}));
    // Parent texts match without regard to case; an unknown parent leaves the item out.
    const QModelIndex application = m->index(1, 0);
    EXPECT_EQ(childTexts(application), (QStringList{u"P1 Basic Setup"_qs, u"P2 Pressure Control"_qs}));
    EXPECT_EQ(childTexts(m->index(1, 0, application)), QStringList{u"P2-0 Setpoints"_qs});
    // The search starts at the first top-level item and descends into the children, so an orphan
    // hung under the wrong parent would be found as well.
    EXPECT_TRUE(m->match(m->index(0, 0), Qt::DisplayRole, u"Orphan"_qs, 1, Qt::MatchRecursive).isEmpty());
    EXPECT_EQ(TreeStateIndex(m->item(4)), kMonitorNodeStateIndex);
    EXPECT_EQ(TreeStateIndex(m->itemFromIndex(m->index(1, 0, application))), TFixtureDrive::PressureGroup);
}

TEST_F(OverviewTest, RowsListEveryEditableShownParameterInNumberOrder)
{
    // The first node (modified parameters) built the rows and filters on modified-from-default.
    const QStringList all{u"A1-01"_qs, u"P1-01"_qs, u"P1-02"_qs, u"P1-03"_qs, u"P2-01"_qs,
                          u"P2-02"_qs, u"P2-03"_qs, u"P2-04"_qs, u"P2-06"_qs, u"P2-07"_qs};
    // Stops the test on a wrong count, because the loop below reads one row for every expected
    // number.
    ASSERT_EQ(rows().Rows().RowCount(), all.size());
    for (int r = 0; r < all.size(); ++r)
        EXPECT_EQ(rows().Rows().Cell(r, PrmCol::ParameterNumber), all[r]);
    // The model holds ten rows while the grid shows one: the filter hides rows and does not remove
    // them from the model.
    EXPECT_EQ(shownParameters(*window), QStringList{u"P2-01"_qs});
    EXPECT_EQ(window->OVERVIEW_SELECTED, TMainform1::Overview_Type::Modified_Parameter_Overview);
    EXPECT_FALSE(window->Refresh_Overview);

    // The stored value is the whole number 6000; the parameter's two decimals make it 60.00 Hz.
    EXPECT_EQ(cell(u"P1-01"_qs, PrmCol::WORKVALUE), u"60.00 Hz"_qs);
    EXPECT_EQ(cell(u"P1-01"_qs, PrmCol::Title), u"Frequency Reference"_qs);
    EXPECT_EQ(cell(u"P1-01"_qs, PrmCol::DEFAULTSETTING), u"60.00 Hz"_qs);
    EXPECT_EQ(cell(u"P1-01"_qs, PrmCol::PRMNUM), QString::number(fixture->index(u"P1-01"_qs)));
    EXPECT_TRUE(cell(u"P1-01"_qs, PrmCol::PRMSEARCH).startsWith(u"P1-01 Frequency Reference 60.00 Hz"_qs));
    EXPECT_EQ(cell(u"P2-01"_qs, PrmCol::MODIFIED_FLAG_PRM_DEF), u"1"_qs);
    EXPECT_EQ(cell(u"P2-01"_qs, PrmCol::MODIFIED_FLAG_PRM_APP), u"1"_qs);
    // Display only: no default and no modified marks.
    EXPECT_EQ(cell(u"P2-04"_qs, PrmCol::DEFAULTSETTING), u"--"_qs);
    for (int c : {PrmCol::MODIFIED_FLAG_PRM_DEF, PrmCol::MODIFIED_FLAG_DRV_DEF, PrmCol::MODIFIED_FLAG_PRM_DRV,
                  PrmCol::MODIFIED_FLAG_PRM_APP, PrmCol::QUICKSETUP_FLAG_PRM})
        EXPECT_EQ(cell(u"P2-04"_qs, c), u"0"_qs) << c;
}

// Counts the model's reset signals while five nodes are selected in turn. A rebuild of the rows
// would raise the count, whereas a change of filter leaves it at 0.
TEST_F(OverviewTest, TreeNodesRefilterWithoutRebuildingTheRows)
{
    int resets = 0;
    QObject::connect(&rows().Rows(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    struct Case {
        int32_t node;
        QStringList numbers;
    };
    // The sub-group shows its own parameter only, while its parent group and the category above
    // gather those of the levels below. The modified node comes last because the checks after the
    // loop depend on the node selected last.
    const Case cases[] = {
        {TFixtureDrive::BasicGroup, {u"A1-01"_qs, u"P1-01"_qs, u"P1-02"_qs, u"P1-03"_qs}},
        {TFixtureDrive::SetpointSubGroup, {u"P2-01"_qs}},
        {TFixtureDrive::PressureGroup, {u"P2-01"_qs, u"P2-02"_qs, u"P2-03"_qs, u"P2-04"_qs, u"P2-06"_qs, u"P2-07"_qs}},
        {TFixtureDrive::ApplicationCategory,
         {u"A1-01"_qs, u"P1-01"_qs, u"P1-02"_qs, u"P1-03"_qs, u"P2-01"_qs, u"P2-02"_qs, u"P2-03"_qs, u"P2-04"_qs,
          u"P2-06"_qs, u"P2-07"_qs}},
        {TFixtureDrive::ModifiedNode, {u"P2-01"_qs}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(window->SelectTreeNode(c.node));
        EXPECT_EQ(shownParameters(*window), c.numbers) << c.node;
        EXPECT_FALSE(window->MonitorLevelsShown());
    }
    EXPECT_EQ(resets, 0);
    // The master row keeps the group under which the rows were built.
    EXPECT_EQ(rows().MasterText(), u"Modified Parameters"_qs);
    // The active tree index follows the last selection, unlike the master row's text.
    EXPECT_EQ(DriveRecord(1).Active_Tree_Index, TFixtureDrive::ModifiedNode);
    EXPECT_TRUE(window->EmailSubject().endsWith(u" - Modified Parameter Overview"_qs));
}

TEST_F(OverviewTest, QuickSetupAndApplicationNodesFilterOnTheirLists)
{
    // The list names its parameters by address, so this one entry puts P1-02 alone under the quick
    // setup node.
    window->Services.quickSetupParameterList = [this](int32_t) {
        return LPSCRIPTGETDBINFO{{0, fixture->prm(u"P1-02"_qs).ADDRESS, 0, 0, 0, 0, 0}};
    };
    // The application preset of P2-01 equals its value: not modified against the application.
    // The presets come from the drive's script table 13 for the application chosen in its
    // application parameter.
    struct ApplicationTable : TScriptTableSource {
        SCRIPTGETDBINFO row;
        uint32_t Get_KZDRVDBAScriptGetTableDataNum_Base1(int32_t, int32_t id, int32_t, int32_t group,
                                                         uint16_t& count) override
        {
            // Only table 13 with group 0 reports a row; other requests get a count of 0 and so no
            // presets.
            count = (id == 13 && group == 0) ? 1 : 0;
            return 0;
        }
        uint32_t Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(int32_t, int32_t, int32_t, int32_t, uint16_t,
                                                                LPSCRIPTGETDBINFO& rows) override
        {
            // Writes into the list as it is passed in without growing it, so the caller must have
            // made room for the row.
            rows[0] = row;
            return 0;
        }
    } table;
    // The preset 500 is the value P2-01 already holds. That turns its application mark from "1" to
    // "0", while the mark against the default stays "1".
    table.row = {fixture->prm(u"P2-01"_qs).ID, 500, 1, 0, 0, 0, 0};
    SetScriptTableSource(&table);
    DriveRecord(1).init_address_app_prm_index = fixture->index(u"P1-01"_qs);
    // The rows were built in SetUp, before the list and the presets were put in place. Clearing
    // them makes the next node selection build them again from the new sources.
    window->Clear_Parameter_Overview();
    ASSERT_TRUE(window->SelectTreeNode(TFixtureDrive::QuickSetupNode));
    EXPECT_EQ(shownParameters(*window), QStringList{u"P1-02"_qs});
    EXPECT_EQ(window->OVERVIEW_SELECTED, TMainform1::Overview_Type::QuickSetup_Parameter_Overview);
    EXPECT_EQ(cell(u"P2-01"_qs, PrmCol::MODIFIED_FLAG_PRM_APP), u"0"_qs);
    EXPECT_EQ(cell(u"P2-01"_qs, PrmCol::MODIFIED_FLAG_PRM_DEF), u"1"_qs);
    // The source is a global pointer to a local object, so it has to be cleared before the object
    // goes out of scope.
    SetScriptTableSource(nullptr);
}

TEST_F(OverviewTest, AnEditRedrawsOnlyTheMarkedRows)
{
    ASSERT_TRUE(window->SelectTreeNode(TFixtureDrive::BasicGroup));
    // Collects the first and last row of each change signal, which shows both how many redraws
    // happened and how far each one reached.
    std::vector<std::pair<int, int>> changed;
    QObject::connect(&rows().Rows(), &QAbstractItemModel::dataChanged,
                     [&changed](const QModelIndex& top, const QModelIndex& bottom) {
                         changed.emplace_back(top.row(), bottom.row());
                     });
    // A value changed behind the overview's back, without a mark, is not redrawn.
    fixture->prm(u"P1-01"_qs).Actual_Value.loiValue = 1234;
    // Storing through SetParameterValue marks the parameter for redrawing, which the direct
    // assignment above does not. The raw 250 has one decimal and appears as 25.0 s.
    ASSERT_EQ(SetParameterValue(1, DriveRecord(1), fixture->index(u"P1-02"_qs), 250, false, false, true, false), 0);
    window->Update_Parameter_Table(TFixtureDrive::BasicGroup, 1, window->Last_Overview_Mode, false);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].first, rowOf(u"P1-02"_qs));
    EXPECT_EQ(changed[0].second, rowOf(u"P1-02"_qs));
    EXPECT_EQ(cell(u"P1-02"_qs, PrmCol::WORKVALUE), u"25.0 s"_qs);
    EXPECT_EQ(cell(u"P1-02"_qs, PrmCol::MODIFIED_FLAG_PRM_DEF), u"1"_qs);
    // The record now holds 1234, yet the cell keeps its old text because the row carried no mark.
    EXPECT_EQ(cell(u"P1-01"_qs, PrmCol::WORKVALUE), u"60.00 Hz"_qs);
    // The redraw consumes the mark, so a further update would leave this row alone.
    EXPECT_FALSE(fixture->prm(u"P1-02"_qs).Refresh_Prm);
    EXPECT_EQ(shownParameters(*window).size(), 4);
}

TEST_F(OverviewTest, ColoursMarkModifiedValuesDriveDifferencesAndDisplayOnlyRows)
{
    const TOverviewTableModel& m = rows().Rows();
    // Asks for the style by parameter number on the unfiltered model, so a row can be checked even
    // when the current node hides it.
    auto style = [&](const QString& number, int column) {
        return TParameterOverview::CellStyle(m, rowOf(number), column);
    };
    // P2-01 differs from its default, so its working value is white on red; the unmodified P1-01
    // below keeps the pale blue of that column.
    EXPECT_EQ(*style(u"P2-01"_qs, PrmCol::WORKVALUE).Background, QColor(255, 0, 0));
    EXPECT_EQ(*style(u"P2-01"_qs, PrmCol::WORKVALUE).Text, QColor(Qt::white));
    EXPECT_EQ(*style(u"P1-01"_qs, PrmCol::WORKVALUE).Background, QColor(221, 232, 249));
    EXPECT_EQ(*style(u"P1-01"_qs, PrmCol::Title).Background, QColor(Qt::white));
    EXPECT_EQ(*style(u"P1-01"_qs, PrmCol::DriveSetting).Background, QColor(217, 234, 247));
    EXPECT_EQ(*style(u"P2-04"_qs, PrmCol::ParameterNumber).Text, QColor(128, 128, 128));
    EXPECT_EQ(*style(u"P2-04"_qs, PrmCol::WORKVALUE).Text, QColor(128, 128, 128));
    // Only the number and the working value of a display-only row are greyed; its default column
    // stays black.
    EXPECT_EQ(*style(u"P2-04"_qs, PrmCol::DEFAULTSETTING).Text, QColor(Qt::black));
    // The drive's value differs: yellow in the drive column (compare view).
    fixture->prm(u"P1-01"_qs).Drive_Value = 5000;
    fixture->prm(u"P1-01"_qs).Refresh_Prm = true;
    // The drive's 5000 now differs from the project's 6000. The mark set above is what lets this
    // update renew the row, although the modified node does not show P1-01.
    window->Update_Parameter_Table(TFixtureDrive::ModifiedNode, 1, window->Last_Overview_Mode, false);
    EXPECT_EQ(*style(u"P1-01"_qs, PrmCol::DriveSetting).Background, QColor(255, 255, 0));
    // The model hands the colours to the view.
    const QModelIndex i = m.index(rowOf(u"P2-01"_qs), PrmCol::WORKVALUE);
    EXPECT_EQ(m.data(i, Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
}

TEST_F(OverviewTest, DisplayLevelXShowsOnlyCharacterFourInOrdinaryGroups)
{
    fixture->prm(u"A1-01"_qs).Actual_Value.SetValue(0); // access level 0: display level "X"
    // One character for each access setting, all set to 4, so P1-01 passes whichever position is
    // read. The mark below is needed for the row to take the new string over.
    fixture->prm(u"P1-01"_qs).Control_Display = u"4444444444"_qs;
    fixture->prm(u"P1-01"_qs).Refresh_Prm = true;
    ASSERT_TRUE(window->SelectTreeNode(TFixtureDrive::BasicGroup));
    // The access-level parameter (fixed id 2) counts as "4" in every column.
    EXPECT_EQ(shownParameters(*window), (QStringList{u"A1-01"_qs, u"P1-01"_qs}));
}

TEST_F(OverviewTest, MonitorNodeShowsTheVisibleMonitorsAndRefreshesOneEntry)
{
    ASSERT_TRUE(window->SelectTreeNode(kMonitorNodeStateIndex));
    EXPECT_TRUE(window->MonitorLevelsShown());
    EXPECT_EQ(monitors().MasterText(), u"Monitors Tivera Pump"_qs);
    // U1-03 is not among the visible monitors, so U1-04 sits in row 2 of the model and at position
    // 2 of the memo.
    EXPECT_EQ(shownMonitors(*window), (QStringList{u"U1-01"_qs, u"U1-02"_qs, u"U1-04"_qs, u"U1-05"_qs}));
    EXPECT_EQ(window->MonitorMemo().value(2), u"U1-04 Output Current: 12.5 A"_qs);
    EXPECT_EQ(window->HeartbeatTimer()->interval(), 1000); // the main window is not active

    MON_Rec& current = fixture->mon(u"U1-04"_qs);
    // With one decimal the raw 250 reads 25.0 A, but only after the mark is set: the first update
    // below must leave 12.5 A standing.
    current.Actual_Value = 250;
    // Without its mark nothing is redrawn.
    window->Update_Monitor_Table_Entry(1, fixture->monIndex(u"U1-04"_qs));
    EXPECT_EQ(monitors().Rows().Cell(2, MonCol::MonitorValue), u"12.5 A"_qs);
    current.Refresh_Mon = true;
    window->Update_Monitor_Table_Entry(1, fixture->monIndex(u"U1-04"_qs));
    EXPECT_EQ(monitors().Rows().Cell(2, MonCol::MonitorValue), u"25.0 A"_qs);
    EXPECT_EQ(window->MonitorMemo().value(2), u"U1-04 Output Current: 25.0 A"_qs);
    EXPECT_FALSE(current.Refresh_Mon);

    // While a parameter group is selected the entry refresh does nothing.
    ASSERT_TRUE(window->SelectTreeNode(TFixtureDrive::BasicGroup));
    // This time the mark is set, so only the selected parameter group can be what holds the redraw
    // back.
    current.Actual_Value = 300;
    current.Refresh_Mon = true;
    window->Update_Monitor_Table_Entry(1, fixture->monIndex(u"U1-04"_qs));
    EXPECT_EQ(monitors().Rows().Cell(2, MonCol::MonitorValue), u"25.0 A"_qs);
}

TEST_F(OverviewTest, MonitorSearchMatchesAnywhereWithoutRegardToCase)
{
    ASSERT_TRUE(window->SelectTreeNode(kMonitorNodeStateIndex));
    // The odd capitals rule out a match by case, and since a monitor's text begins with its
    // number, the word has to be found further in.
    window->findChild<QLineEdit*>(u"SearchEdit"_qs)->setText(u"oUTPUT"_qs);
    window->Update_Monitor_Table(kMonitorNodeStateIndex, 1, TMainform1::Overview_Type::Search_Parameter_Overview, false,
                                 true);
    EXPECT_EQ(shownMonitors(*window), (QStringList{u"U1-02"_qs, u"U1-04"_qs}));
}

TEST_F(OverviewTest, OfflineHeartbeatRefreshesTheMonitorRowsFromTheStoredValues)
{
    TestDriveLink rig;
    // The link exists but the drive is flagged offline, so the heartbeat has to take the values
    // from the records set below.
    DriveRecord(1).Comm_setup.Online_Active = false;
    ASSERT_TRUE(window->SelectTreeNode(kMonitorNodeStateIndex));
    fixture->mon(u"U1-01"_qs).Actual_Value = 4500;
    fixture->mon(u"U1-02"_qs).Actual_Value = 4400;
    // Each heartbeat call refreshes one monitor and moves the index on. From 0 the first call
    // takes U1-01 (4500 becomes 45.00 Hz) and the second takes U1-02 (4400 becomes 44.00 Hz).
    DriveRecord(1).Active_Monitor_Update_Index = 0;
    UpdateMonitorPanel(1, 32, QString(), false);
    EXPECT_EQ(monitors().Rows().Cell(0, MonCol::MonitorValue), u"45.00 Hz"_qs);
    EXPECT_EQ(monitors().Rows().Cell(1, MonCol::MonitorValue), u"58.50 Hz"_qs); // its turn is next
    UpdateMonitorPanel(1, 32, QString(), false);
    EXPECT_EQ(monitors().Rows().Cell(1, MonCol::MonitorValue), u"44.00 Hz"_qs);
    // A search that matches nothing reads nothing and starts again at the first monitor.
    UpdateMonitorPanel(1, 32, u"no such monitor"_qs, true);
    EXPECT_EQ(DriveRecord(1).Active_Monitor_Update_Index, 1);
}

TEST_F(OverviewTest, OnlineHeartbeatShowsTheValuesTheDriveReports)
{
    TestDriveLink rig;
    ASSERT_TRUE(rig.ok());
    // A reference to the live record, so the check at the end sees the value that the reply stored
    // there.
    const MON_Rec& output = fixture->mon(u"U1-02"_qs);
    rig.drive.registers.set(static_cast<uint16_t>(output.ADDRESS), 3275);
    ASSERT_TRUE(window->SelectTreeNode(kMonitorNodeStateIndex));
    // With the index at 1 the single call below asks for U1-02, the monitor whose register was
    // set.
    DriveRecord(1).Active_Monitor_Update_Index = 1;
    UpdateMonitorPanel(1, 32, QString(), false);
    // The refresh sends without waiting; the row shows the value once the reply has come.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return monitors().Rows().Cell(1, MonCol::MonitorValue) == u"32.75 Hz"_qs; }, 5000));
    EXPECT_EQ(output.Actual_Value, 3275);
    EXPECT_EQ(rig.link->COMMUNICATION_ERROR, 0);
}

TEST_F(OverviewTest, WriteParametersSendsTheProjectsSettingsToTheDrive)
{
    TestDriveLink rig;
    ASSERT_TRUE(rig.ok());
    rig.answerAsTheFixturesDrive();
    ASSERT_NE(window->command(u"WriteAllParametersButton"_qs), nullptr);
    // Reads the simulated drive's register at the parameter's address, so the checks see what was
    // really sent and not what the project believes.
    const auto onDrive = [&](const QString& number) {
        return rig.drive.registers.value(static_cast<uint16_t>(fixture->prm(number).ADDRESS));
    };
    modal::ScriptedAnswers answers;
    answers.setDefaultAnswer(mrOk);
    // The pushed Yes is used up by the question before writing; later messages fall back to the
    // default OK. Each further write therefore pushes its own Yes.
    answers.push(mrYes);
    window->WriteAllParametersClick();
    EXPECT_EQ(onDrive(u"P1-01"_qs), 6000);
    EXPECT_EQ(onDrive(u"P2-01"_qs), 500);
    EXPECT_EQ(onDrive(u"P2-04"_qs), 1); // display only
    EXPECT_EQ(fixture->prm(u"P2-01"_qs).Drive_Value, 500);
    EXPECT_EQ(answers.count(messages::kMessageDialogKind), 1); // the question before

    // Aborted part way: the message says what reached the drive; the project is as it was.
    delete StatusDlg;
    StatusDlg = new AbortAtBar(2);
    fixture->prm(u"P1-01"_qs).Actual_Value.SetValue(5000);
    fixture->prm(u"P1-02"_qs).Actual_Value.SetValue(200);
    answers.push(mrYes);
    window->WriteAllParametersClick();
    delete StatusDlg;
    StatusDlg = nullptr;
    EXPECT_EQ(onDrive(u"P1-01"_qs), 5000);
    // The abort came before P1-02: the register and the recorded drive value keep the 100 of the
    // first write, while the project keeps its new 200.
    EXPECT_EQ(onDrive(u"P1-02"_qs), 100);
    EXPECT_EQ(fixture->prm(u"P1-02"_qs).Actual_Value.Value(), 200);
    EXPECT_EQ(fixture->prm(u"P1-02"_qs).Drive_Value, 100);
    // One question from the first write, then a question and the stop message from the second. The
    // count is asserted because the text of the last one is read next.
    ASSERT_EQ(answers.count(messages::kMessageDialogKind), 3);
    // Two written and eight not written make the ten. P2-05 is counted although it has no overview
    // row, and the display-only P2-04 is left out.
    EXPECT_EQ(answers.asked().back().text, u"Writing to the drive was stopped. Written to the drive: A1-01, P1-01. "
                                           "The drive has not stored them in its non-volatile memory: they may be "
                                           "lost when it is switched off. Not written: 8 of the 10 parameters (P1-02, "
                                           "P1-03, P2-01, P2-02, P2-03, P2-05, P2-06, P2-07). The project is "
                                           "unchanged."_qs);
}

TEST_F(OverviewTest, ParametersTheDriveRefusedAreListedForTheUserAfterWriting)
{
    TestDriveLink rig;
    ASSERT_TRUE(rig.ok());
    rig.answerAsTheFixturesDrive();
    // Without a register at its address the simulated drive cannot take P2-01, while the other
    // parameters go through.
    rig.drive.registers.remove(static_cast<uint16_t>(fixture->prm(u"P2-01"_qs).ADDRESS));
    modal::ScriptedAnswers answers;
    answers.setDefaultAnswer(mrOk);
    answers.push(mrYes);
    QString listed;
    answers.handle(kParameterTransferLogKind, [&](modal::Question& q) {
        // The log window arrives as the question's payload, and its text is copied out here for
        // the checks after the write. The cast must name exactly the shared pointer type put in,
        // or it throws.
        listed = std::any_cast<std::shared_ptr<TParameterTransferLog>>(q.payload)->Pinfo->toPlainText();
        return 1;
    });
    window->WriteAllParametersClick();
    ASSERT_EQ(answers.count(kParameterTransferLogKind), 1);
    EXPECT_TRUE(listed.contains(u"P2-01"_qs)) << qPrintable(listed);
    EXPECT_TRUE(listed.contains(u"[Not Available]"_qs));
    EXPECT_FALSE(listed.contains(u"P1-01"_qs)); // taken by the drive

    // A write the drive takes whole lists nothing.
    rig.drive.registers.set(static_cast<uint16_t>(fixture->prm(u"P2-01"_qs).ADDRESS), 1);
    answers.push(mrYes);
    window->WriteAllParametersClick();
    // The count runs over the whole test, so still 1 means that the second write opened no log.
    EXPECT_EQ(answers.count(kParameterTransferLogKind), 1);
}

TEST_F(OverviewTest, OpeningTheEditorChecksReadOnlyAndAccess)
{
    modal::ScriptedAnswers answers;
    answers.setDefaultAnswer(mrOk);
    window->display_parameter_group(fixture->index(u"P2-04"_qs));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, u"The selected parameter is read-only and cannot be modified."_qs);
    fixture->prm(u"P1-02"_qs).Control_Display = u"FFFFFFFFFF"_qs; // above the drive's level
    window->display_parameter_group(fixture->index(u"P1-02"_qs));
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[1].text, u"To modify this parameter requires factory level access."_qs);
    // -1 stands for no selected row; the edit command must then ask for a selection and open no
    // editor.
    Overview_Selected_Parameter = -1;
    window->Edit_ParameterClick();
    EXPECT_EQ(answers.asked()[2].text, u"Select parameter first!"_qs);
    // Enter with no valid row does nothing.
    window->ParameterKeyPress(13);
    // Still three messages: the Enter key added none of its own.
    EXPECT_EQ(answers.asked().size(), 3u);
}

TEST_F(OverviewTest, DoubleClickEditsTheRowAndTheGridShowsTheSavedValue)
{
    ASSERT_TRUE(window->SelectTreeNode(TFixtureDrive::BasicGroup));
    QTableView* grid = window->ParameterGrid();
    // The position among the shown rows, since the grid's model is the filtered one. A row from
    // rowOf would address the unfiltered model and could hit another parameter.
    const int shownRow = static_cast<int>(shownParameters(*window).indexOf(u"P1-01"_qs));
    const QModelIndex index = grid->model()->index(shownRow, PrmCol::ParameterNumber);
    window->ParameterCellClick(index);
    // The selection is kept as the parameter's index in the drive, not as a grid row, so it does
    // not depend on the filter.
    EXPECT_EQ(Overview_Selected_Parameter, fixture->index(u"P1-01"_qs));
    // Has to be armed before the double click, because that call blocks in the modal editor until
    // Save closes it.
    WhenModalShows act([](QWidget* w) {
        auto* editor = qobject_cast<TGroupPRM2*>(w);
        ASSERT_NE(editor, nullptr);
        editor->ValueEdit()->setText(u"55.5"_qs);
        editor->btnSavePrm->click();
    });
    window->ParameterCellDblClick(index);
    // The typed 55.5 is stored with the parameter's two decimals as 5550 and comes back as 55.50
    // Hz. It differs from the default of 60.00 Hz, hence the modified mark and the red cell.
    EXPECT_EQ(fixture->prm(u"P1-01"_qs).Actual_Value.Value(), 5550);
    EXPECT_EQ(cell(u"P1-01"_qs, PrmCol::WORKVALUE), u"55.50 Hz"_qs);
    EXPECT_EQ(cell(u"P1-01"_qs, PrmCol::MODIFIED_FLAG_PRM_DEF), u"1"_qs);
    EXPECT_EQ(rows()
                  .Rows()
                  .data(rows().Rows().index(rowOf(u"P1-01"_qs), PrmCol::WORKVALUE), Qt::BackgroundRole)
                  .value<QBrush>()
                  .color(),
              QColor(255, 0, 0));
}

TEST_F(OverviewTest, ClearingEmptiesTreeAndGrid)
{
    // Raised again before each of the two clears, so the check below shows that the monitor clear
    // lowers it by itself.
    window->BoolTreeNotActive = true;
    window->Clear_Parameter_Overview();
    window->BoolTreeNotActive = true;
    window->Clear_Monitor_Overview();
    EXPECT_EQ(window->ParameterGroupTreeModel()->rowCount(), 0);
    EXPECT_EQ(rows().Rows().RowCount(), 0);
    EXPECT_EQ(monitors().Rows().RowCount(), 0);
    EXPECT_EQ(Overview_Selected_Parameter, 0);
    // Tells the next node selection to build the rows afresh rather than merely filter them.
    EXPECT_TRUE(window->Refresh_Overview);
    EXPECT_FALSE(window->BoolTreeNotActive);
    EXPECT_EQ(window->Last_Overview_Mode, Parameter_Overview_Filter_Type::None);
}

// The help page on editing parameters names the grid's columns as the grid
// shows them, in their order.
TEST_F(OverviewTest, TheHelpPageNamesTheColumnsTheGridShows)
{
    const QStringList columns = {QStringLiteral("No."), QStringLiteral("Parameter"), QStringLiteral("Working Value"),
                                 QStringLiteral("Info (Working Value)"), QStringLiteral("Default")};
    window->show();
    const QTableView* grid = window->ParameterGrid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->isVisible(); }));
    QStringList shown;
    const QHeaderView* header = grid->horizontalHeader();
    // Walks the header in the order seen on screen and maps each position to its model column, as
    // the two can differ. Hidden and zero-width columns are skipped because the user cannot see
    // them.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column) && header->sectionSize(column) > 0)
            shown << grid->model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(shown, columns);

    THelp help;
    help.SetChmFile(QStringLiteral("KSIMTVP.chm"));
    QFile page(help.TopicPage(help_topic::Edit_Parameters));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << qPrintable(page.fileName());
    QTextDocument document;
    document.setHtml(QString::fromUtf8(page.readAll()));
    QStringList named;
    // Visits every text block of the page and keeps those in the first column of a table headed
    // "Column", leaving out the heading row. The null check comes first since text outside a table
    // has none. A cell with two paragraphs would add two names.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextTable* table = QTextCursor(block).currentTable();
        if (!table || table->cellAt(block.position()).column() != 0 || table->cellAt(block.position()).row() == 0 ||
            table->cellAt(0, 0).firstCursorPosition().block().text() != QStringLiteral("Column"))
            continue;
        named << block.text();
    }
    // Comparing whole lists catches a renamed, missing or extra column as well as a changed order.
    EXPECT_EQ(named, columns);
}

} // namespace
