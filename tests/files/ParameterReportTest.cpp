// The parameter report's rules: the template of the active drive, the named
// objects of each view, the network pictures and the data set's variables.

#include "files/ParameterReport.h"
#include "ReportTestSupport.h"
#include "files/PrintOverview.h"

#include <QFile>
#include <QImage>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace
{

// Sets up a drive that can act as a pump network, and passes report objects by name through the
// adjustment as the report would. Tests change the project or the context first and then look at
// the adjusted object.
class ParameterReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = report_test::freshFolder();
        context.TempFolder = folder;
        // The operation mode P1-03 at 1 makes the drive a network of P9-01 pumps.
        project.fixture.addParameter(u"P9-01"_qs, u"Pumps in Network"_qs, 4, 1, 8, 1.0, 0, {}, 3);
        project.fixture.sort();
        // These fields name the parameters to look at: P1-03 holds the operation mode, 1 is the
        // value that means network, and P9-01 holds the number of pumps. P1-03 itself still stands
        // at 0, so a test starts without a network.
        version().strPrmOprMode = u"P1-03"_qs;
        version().liPrmOprModeData = 1;
        version().strPrmOprMode2 = u"P9-01"_qs;
    }
    Inverter_Flash_Version_Rec& version() { return project.fixture.version(); }

    // Starts from a new object each time, so nothing carries over between calls. To prove that the
    // adjustment sets the visibility, pass the opposite of what is expected; otherwise an
    // untouched object would pass too.
    TReportObject adjusted(const QString& name, bool visible = true)
    {
        TReportObject o;
        o.name = name;
        o.visible = visible;
        AdjustParameterReportObject(context, o);
        return o;
    }
    // The size serves as a mark: a test tells by the width which picture file an object was given.
    void picture(const QString& name, int size)
    {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(folder + u'/' + name));
    }

    report_test::ReportProject project;
    TParameterReportContext context;
    QString folder;
};

// Choosing the template also sets the global Report_Multiplex_Nodes, so the two are checked
// together. The steps build on each other: the mode stays at 1 and the large model stays set to
// the end.
TEST_F(ParameterReportTest, TheOperationModeChoosesTheNetworkTemplate)
{
    EXPECT_EQ(ChooseParameterReportTemplate(1), kParameterReportTemplate); // mode 0
    EXPECT_EQ(Report_Multiplex_Nodes, 0);

    project.fixture.prm(u"P1-03"_qs).Actual_Value.SetValue(1);
    EXPECT_EQ(ChooseParameterReportTemplate(1), kParameterReportSmallNetworkTemplate);
    EXPECT_EQ(Report_Multiplex_Nodes, 4);
    project.fixture.series().InverterID = kLargeModelInverterId;
    EXPECT_EQ(ChooseParameterReportTemplate(1), kParameterReportNetworkTemplate);

    // The operation mode alone decides on the network template. Without a readable pump count the
    // template stays and just the count falls to 0.
    version().strPrmOprMode2 = u"P9-99"_qs; // no such parameter: no network drawn
    EXPECT_EQ(ChooseParameterReportTemplate(1), kParameterReportNetworkTemplate);
    EXPECT_EQ(Report_Multiplex_Nodes, 0);

    // If the operation mode's parameter cannot be found, the drive is treated as one without a
    // network.
    version().strPrmOprMode = u"P9-98"_qs;
    EXPECT_EQ(ChooseParameterReportTemplate(1), kParameterReportTemplate);
    // The mode's name is put right again below, so the closed project alone brings back the plain
    // template.
    Project_Status = Project_Tabs_Type::Project_Closed;
    version().strPrmOprMode = u"P1-03"_qs;
    EXPECT_EQ(ChooseParameterReportTemplate(1), kParameterReportTemplate);
    EXPECT_EQ(Report_Multiplex_Nodes, 0);
}

TEST_F(ParameterReportTest, FourPumpsShowTheirLinksAndNodes)
{
    picture(u"TvLite_Multiplex_Middle.png"_qs, 10);
    picture(u"TvLite_Multiplex_End.png"_qs, 20);
    context.MultiplexNodes = 4;
    for (int k = 2; k <= 8; ++k) {
        // The objects start hidden and are numbered from 2. With 4 pumps, numbers 2 and 3 get the
        // middle picture (10 wide), number 4 the end picture (20 wide), and 5 to 8 stay hidden
        // without one.
        const TReportObject o = adjusted(QStringLiteral("NETWORK_SYSTEM%1").arg(k), false);
        EXPECT_EQ(o.visible, k <= 4) << k;
        EXPECT_EQ(o.picture.width(), k < 4 ? 10 : k == 4 ? 20 : 0) << k;
    }
    // Odd nodes start hidden and even ones visible, so both directions are tested on each side of
    // the limit: node 1 has to be shown and node 6 hidden.
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(adjusted(QStringLiteral("NODE%1").arg(k), k % 2 == 0).visible, k <= 4) << k;

    // The larger model's pictures are missing: their objects are hidden.
    project.fixture.series().InverterID = kLargeModelInverterId;
    EXPECT_FALSE(adjusted(u"NETWORK_SYSTEM2"_qs).visible);

    // One pump is no network: NODE1 keeps the state it came with, while NODE2 is hidden.
    context.MultiplexNodes = 1;
    EXPECT_FALSE(adjusted(u"NODE1"_qs, false).visible); // the template's own state
    EXPECT_FALSE(adjusted(u"NODE2"_qs).visible);
    // A count above the 8 pumps a network can have changes nothing. NETWORK_SYSTEM2 shows it: with
    // 4 pumps it was hidden for its missing picture, here it stays visible.
    context.MultiplexNodes = 9;
    EXPECT_TRUE(adjusted(u"NODE9"_qs).visible);
    EXPECT_TRUE(adjusted(u"NETWORK_SYSTEM2"_qs).visible);
}

TEST_F(ParameterReportTest, EachViewSetsItsTitleAndColumns)
{
    // The last three fields are the expected visibility of the second value, the second info
    // column and the objects of a comparison.
    struct Case {
        bool monitor;
        TReportOverviewKind overview;
        int32_t node;
        const char16_t* title;
        bool value2, info2, compare;
    };
    using K = TReportOverviewKind;
    // The monitor flag comes before the kind of overview: the same Standard and Search kinds give
    // other titles and lose the second value once it is set.
    const Case cases[] = {
        {true, K::Search, 0, u"Monitor Search Report", false, false, false},
        {true, K::Standard, 0, u"Monitor Report", false, false, false},
        {false, K::Standard, 101, u"Parameter Settings Report (Program)", true, false, false},
        {false, K::Modified, kTreeNodeModifiedApplication, u"Modified Parameter Settings Report (Application)", true,
         false, false},
        {false, K::Modified, kTreeNodeModifiedStandard, u"Modified Parameter Settings Report (Standard)", true, false,
         false},
        {false, K::Search, 0, u"Parameter Search Report (Program)", true, false, false},
        {false, K::QuickSetup, kTreeNodeQuickSetup, u"Parameter Settings Report (Pump Quick Setup)", true, false,
         false},
        {false, K::Compare, 101, u"Parameters Comparison", true, true, true},
    };
    for (const Case& c : cases) {
        context.MonitorEntry = c.monitor;
        context.Overview = c.overview;
        context.TreeNodeId = c.node;
        const QString title = QString::fromUtf16(c.title);
        EXPECT_EQ(adjusted(u"ReportTitle"_qs).text, title);
        EXPECT_EQ(adjusted(u"Value2Field"_qs).visible, c.value2) << title.toStdString();
        EXPECT_EQ(adjusted(u"Value2Label"_qs).visible, c.value2) << title.toStdString();
        EXPECT_EQ(adjusted(u"Info2Field"_qs).visible, c.info2) << title.toStdString();
        // Starts from the opposite state, so the label must be both shown for a comparison and
        // hidden for the other views.
        EXPECT_EQ(adjusted(u"DRIVECOMPARELABEL"_qs, !c.compare).visible, c.compare) << title.toStdString();
        EXPECT_EQ(adjusted(u"ModelNumber2"_qs).visible, c.compare) << title.toStdString();
        EXPECT_EQ(adjusted(u"InfoLabel"_qs).visible, !c.monitor) << title.toStdString();
        // A comparison has two model numbers to show, so it leaves out the series name in front.
        EXPECT_EQ(adjusted(u"ModelNumber"_qs).text, c.compare ? u"TVP-2A0012"_qs : u"Tivera Pump TVP-2A0012"_qs);
        EXPECT_EQ(adjusted(u"SoftwareVersion"_qs).text, u"1013"_qs);
        // Built by hand because adjusted() starts with an empty text, and here the template's own
        // text must survive outside the monitor view.
        TReportObject label;
        label.name = u"ParameterLabel"_qs;
        label.text = u"Parameter"_qs;
        AdjustParameterReportObject(context, label);
        EXPECT_EQ(label.text, c.monitor ? u"\rMonitor Signal"_qs : u"Parameter"_qs);
    }
}

TEST_F(ParameterReportTest, ProjectTextsFooterAndLastReadTime)
{
    EXPECT_EQ(adjusted(u"ProjectName"_qs).text, u"Booster Station"_qs);
    EXPECT_EQ(adjusted(u"UserName"_qs).text, u"Commissioning"_qs);
    EXPECT_EQ(adjusted(u"printfooter2"_qs).text, strPRINT_TITLE);
    // Without this, an empty title would let the check above pass on a footer that was never
    // filled.
    EXPECT_FALSE(strPRINT_TITLE.isEmpty());

    Drive_Prm_Array& d = project.fixture.drive();
    d.tmdtDataPrmReadfromDrive = 45000.5;                        // 15 March 2023, noon
    EXPECT_FALSE(adjusted(u"LastReadDateTimeLabel"_qs).visible); // offline
    d.Comm_setup.Online_Active = true;
    // Starts hidden, so being online must actively show it.
    const TReportObject label = adjusted(u"LastReadDateTimeLabel"_qs, false);
    EXPECT_TRUE(label.visible);
    EXPECT_EQ(label.text, u"Last Updated: "_qs + ReportDateTimeText(45000.5));
    EXPECT_TRUE(ReportDateTimeText(45000.5).contains(u"12"_qs));
    // The drive is still online with a valid time, so the monitor view alone hides the label.
    context.MonitorEntry = true; // the monitors were never read
    EXPECT_FALSE(adjusted(u"LastReadDateTimeLabel"_qs).visible);
    d.Comm_setup.Online_Active = false;
}

TEST_F(ParameterReportTest, ProjectInformationComesFromItsFileOnlyWithAnInformationText)
{
    QFile file(folder + u"/KCM_PROJ_INFO.rtf"_qs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi Pumps {\\b 1 and 2}\\par}");
    file.close();
    TReportObject info;
    info.name = u"UserInfo"_qs;
    info.kind = TReportObjectKind::RichText;
    // The file is there but the project has no information text yet: the object gets a document,
    // and it stays empty.
    AdjustParameterReportObject(context, info);
    ASSERT_TRUE(info.richText);
    EXPECT_TRUE(info.richText->isEmpty());
    Project_Network.Project_Info = u"{\\rtf1 Pumps}"_qs;
    AdjustParameterReportObject(context, info);
    // The project's text would give just "Pumps". The longer result shows that it only switches
    // the information on, while the content is read from the file.
    EXPECT_EQ(info.richText->toPlainText(), u"Pumps 1 and 2"_qs);
}

// Records count from 0 but the table's rows from 1, so record 0 reads prm[1] and record 2 reads
// value2[3].
TEST_F(ParameterReportTest, VariablesReadTheRowOfTheRecord)
{
    Initialize_Print_Overview(TPrintOverviewView{});
    QString value;
    EXPECT_TRUE(ParameterReportValue(u"PRM"_qs, 0, value));
    EXPECT_EQ(value, Print_Overview_Table.prm[1]);
    EXPECT_TRUE(ParameterReportValue(u"Value2"_qs, 2, value));
    EXPECT_EQ(value, Print_Overview_Table.value2[3]);
    value = u"kept"_qs;
    EXPECT_FALSE(ParameterReportValue(u"other"_qs, 0, value));
    // The name is a known one, so it is the record number past the last row that makes this fail.
    // On failure the caller's value is left as it was.
    EXPECT_FALSE(ParameterReportValue(u"prm"_qs, kPrintOverviewMaxRows, value));
    EXPECT_EQ(value, u"kept"_qs);
}

} // namespace
