// The rows of the parameter report for each view of the main window.

#include "files/PrintOverview.h"
#include "ReportTestSupport.h"
#include "files/ReportMarkup.h"
#include "model/ProgramGlobals.h"

#include <gtest/gtest.h>

namespace
{

// Builds an entry for either list of the view. The application list is given a parameter ID with a
// raw value, the quick setup list 0 as the ID and a parameter address as the value.
SCRIPTGETDBINFO listEntry(int32_t Id, int32_t Value)
{
    SCRIPTGETDBINFO e;
    e.lID = Id;
    e.lValue = Value;
    return e;
}

class PrintOverviewTest : public ::testing::Test
{
protected:
    // The view gets the addresses of the two list members, so entries pushed after one call are
    // seen when fill runs again.
    void fill(bool monitors, bool search, int32_t nodeId = 101, const QString& text = {})
    {
        TPrintOverviewView v;
        v.MonitorEntry = monitors;
        v.SearchView = search;
        v.TreeNodeId = nodeId;
        v.SearchText = text;
        v.ApplicationList = &application;
        v.QuickSetupList = &quick;
        Initialize_Print_Overview(v);
    }
    // The rows as "prm|title|value|value2|info" with the markup read, for the rows whose prm holds Number.
    QString row(const QString& number)
    {
        // Rows count from 1. The first row whose plain text contains the number wins, so callers
        // pass a full number such as P1-02, which the group headings do not hold. An empty string
        // means no such row.
        for (int32_t r = 1; r <= Print_Overview_Rows; ++r)
            if (ReportMarkupPlainText(Print_Overview_Table.prm[r]).contains(number))
                return Print_Overview_Table.prm[r] + u'|' + Print_Overview_Table.title[r] + u'|' +
                       Print_Overview_Table.value[r] + u'|' + Print_Overview_Table.value2[r];
        return {};
    }
    // Trimming drops the space that some views put before an unmarked row. Row 1 of the table
    // becomes index 0 of the list.
    QStringList numbers()
    {
        QStringList list;
        for (int32_t r = 1; r <= Print_Overview_Rows; ++r)
            list << ReportMarkupPlainText(Print_Overview_Table.prm[r]).trimmed();
        return list;
    }

    report_test::ReportProject project;
    // A reference into project, which must therefore be declared first.
    TFixtureDrive& fixture = project.fixture;
    LPSCRIPTGETDBINFO application;
    LPSCRIPTGETDBINFO quick;
};

TEST_F(PrintOverviewTest, MonitorRowsFollowTheSearchOnlyInTheSearchView)
{
    fill(true, true);
    EXPECT_EQ(numbers(), (QStringList{"U1-01", "U1-02", "U1-04", "U1-05"})); // U1-03 is not shown
    EXPECT_EQ(Print_Overview_Table.value[2], u"58.50 Hz"_qs);
    fill(true, true, 0, u"current"_qs);
    EXPECT_EQ(numbers(), QStringList{"U1-04"});
    // Outside the search view the same text filters nothing, so the four rows return.
    fill(true, false, 0, u"current"_qs);
    EXPECT_EQ(Print_Overview_Rows, 4);
}

TEST_F(PrintOverviewTest, AllParametersViewMarksModifiedValuesUnderGroupHeadings)
{
    fill(false, false);
    EXPECT_EQ(numbers(), (QStringList{"P1 Basic Setup", "A1-01", "P1-01", "P1-02", "P1-03", "P2-0 Setpoints", "*P2-01",
                                      "P2 Pressure Control", "P2-02", "P2-03", "P2-06", "P2-07"}));
    EXPECT_EQ(Print_Overview_Table.prm[1], u" <b><u>P1 Basic Setup</u></b>"_qs);
    EXPECT_EQ(row(u"P1-02"_qs), u" P1-02|Acceleration Time|10.0 s|10.0 s"_qs);
    // P2-01 stands at 50.0 against a default of 40.0, so a star replaces the leading space and the
    // title ends in dots and [M].
    EXPECT_EQ(row(u"P2-01"_qs), u"<FONT COLOR=\"#FF0000\"><b>*</b></FONT>P2-01|Pressure Setpoint..."
                                u"<FONT COLOR=\"#FF0000\"><b> [M]</b></FONT>|50.0 PSI|40.0 PSI"_qs);
}

TEST_F(PrintOverviewTest, MarkedTitlesAreCutAfter32Characters)
{
    // The cut falls after the space behind "Limit", the 32nd character. A default of 1 differs
    // from the actual value, which is what marks the row.
    fixture.prm(u"P1-01"_qs).NAME = u"Reference Frequency Upper Limit Value"_qs; // 37 characters
    fixture.prm(u"P1-01"_qs).default_value.SetValue(1);
    fixture.prm(u"P1-02"_qs).NAME = u"Accel Time"_qs;
    fixture.prm(u"P1-02"_qs).default_value.SetValue(1);
    fill(false, false);
    EXPECT_TRUE(row(u"P1-01"_qs).contains(u"|Reference Frequency Upper Limit ...<FONT"_qs))
        << row(u"P1-01"_qs).toStdString();
    // The dots come with the mark, not with the cut: a title of ten characters gets them too.
    EXPECT_TRUE(row(u"P1-02"_qs).contains(u"|Accel Time...<FONT"_qs)) << row(u"P1-02"_qs).toStdString();
}

TEST_F(PrintOverviewTest, ModifiedViewsListOnlyChangedParametersWithoutMarks)
{
    fixture.prm(u"P1-03"_qs).default_value.SetValue(2);
    fill(false, false, kTreeNodeModifiedStandard);
    EXPECT_EQ(numbers(), (QStringList{"P1 Basic Setup", "P1-03", "P2-0 Setpoints", "P2-01"}));
    EXPECT_EQ(Print_Overview_Table.prm[1], u"<b><u>P1 Basic Setup</u></b>"_qs);
    EXPECT_EQ(row(u"P2-01"_qs), u"P2-01|Pressure Setpoint|50.0 PSI|40.0 PSI"_qs);

    // The application list takes out a parameter set to the application's own value.
    application.push_back(listEntry(fixture.prm(u"P2-01"_qs).ID, 500));
    // 500 is the raw form of P2-01's 50.0 PSI, so that row goes and takes its heading along. P1-03
    // does not stand at 1, so it stays.
    application.push_back(listEntry(fixture.prm(u"P1-03"_qs).ID, 1));
    fill(false, false, kTreeNodeModifiedApplication);
    EXPECT_EQ(numbers(), (QStringList{"P1 Basic Setup", "P1-03"}));
}

TEST_F(PrintOverviewTest, QuickSetupAndSearchViewsChooseTheirParameters)
{
    quick.push_back(listEntry(0, fixture.prm(u"P1-02"_qs).ADDRESS));
    // An entry with address 0 yields no row.
    quick.push_back(listEntry(0, 0));
    fill(false, false, kTreeNodeQuickSetup);
    EXPECT_EQ(numbers(), (QStringList{"P1 Basic Setup", "P1-02"}));

    fill(false, true, 0, u"feedBACK"_qs);
    EXPECT_EQ(numbers(), (QStringList{"P2 Pressure Control", "P2-02", "P2-03"}));
    EXPECT_TRUE(Print_Overview_Table.prm[1].startsWith(u' '));
}

TEST_F(PrintOverviewTest, UnsetDefaultShowsDashesWithoutUnitAndDriveTextsAreEscaped)
{
    PRM_Rec& constant = fixture.prm(u"P2-03"_qs);
    constant.Edit_Type = 3; // a user constant: its value names a parameter
    constant.Actual_Value.SetValue(fixture.prm(u"P1-01"_qs).ADDRESS);
    constant.default_value.SetValue(0);
    fixture.prm(u"P2-02"_qs).NAME = u"Flow <b>&amp; Level</b>"_qs;
    fill(false, false);
    EXPECT_TRUE(row(u"P2-03"_qs).endsWith(u"|-----"_qs)) << row(u"P2-03"_qs).toStdString();
    // numbers() counts from 0 and the table from 1, hence the added 1.
    const QString title = Print_Overview_Table.title[numbers().indexOf(u"P2-02"_qs) + 1];
    // Reading the markup back gives the name letter for letter, which needs its tags and ampersand
    // to have been escaped.
    EXPECT_EQ(ReportMarkupPlainText(title), u"Flow <b>&amp; Level</b>"_qs);
}

TEST_F(PrintOverviewTest, AViewOfMoreRowsStopsAtTheTableEnd)
{
    fixture.fillTo(5000);
    project.placeInGroups();
    fill(false, false);
    EXPECT_EQ(Print_Overview_Rows, kPrintOverviewMaxRows);
    EXPECT_FALSE(Print_Overview_Table.prm[kPrintOverviewMaxRows].isEmpty());
}

} // namespace
