/*
 * Supplies the parameter report's rules to the report engine: the template for a drive, the state
 * of named objects before they print, and the values of the data set, read from the shared
 * Print_Overview_Table. ChooseParameterReportTemplate also sets Report_Multiplex_Nodes, which
 * belongs in the context's MultiplexNodes when the report is prepared. BindParameterReport then
 * connects the handlers; the table must be filled before that, because the row count is passed on
 * at that moment. Drive details come from a chain of lookups, series to version to model, in which
 * a null at one step makes the later ones null.
 */
#include "ParameterReport.h"

#include "FileProject.h"
#include "PrintOverview.h"
#include "drivedata/TaggedTextFile.h"
#include "model/Catalogue.h"
#include "model/CommSetup.h"
#include "model/DateTimePatterns.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/RichTextRtf.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextDocument>
#include <cmath>

namespace
{

// Valid indices run from 1 up to the smaller of the loaded count and the array limit; anything
// else, or an invalid drive number, gives null. The version and model lookups follow the same
// pattern.
const Drive_Series_Rec* reportSeriesOf(int32_t d)
{
    if (!IsValidDriveNumber(d))
        return nullptr;
    const int32_t s = DriveRecord(d).Active_Drive_Series_Index;
    if (s < 1 || s > Product_Series_Count || s > kMaxSeries)
        return nullptr;
    return Product_Series[s];
}

const Inverter_Flash_Version_Rec* reportVersionOf(int32_t d)
{
    const Drive_Series_Rec* series = reportSeriesOf(d);
    if (!series)
        return nullptr;
    const int32_t f = DriveRecord(d).Active_Flash_Series_Index;
    if (f < 1 || f > series->Flash_Version_Total || f > kMaxFlashVersions)
        return nullptr;
    return series->Flash_Series[f];
}

const Inverter_Model_Rec* reportModelOf(int32_t d)
{
    const Inverter_Flash_Version_Rec* version = reportVersionOf(d);
    if (!version)
        return nullptr;
    const int32_t m = DriveRecord(d).Active_Model_Series_Index;
    if (m < 1 || m > version->Inverter_Model_Total || m > kMaxModels)
        return nullptr;
    return version->Model_Series[m];
}

// An empty number is not searched for. When found comes back false, the returned 0 is no reading,
// so callers must test found before using the value.
int32_t actualValueOf(int32_t d, const QString& number, bool& found)
{
    const int32_t i = number.isEmpty() ? -1 : FindParameterByNumber(d, number);
    found = i >= 1 && IsParameterAssigned(DriveRecord(d).Parameters, i);
    return found ? DriveRecord(d).Parameters[i]->Actual_Value.Value() : 0;
}

// The objects named by a network number: "NETWORK_SYSTEM4" gives 4 for the prefix "NETWORK_SYSTEM".
int32_t numberAfter(const QString& name, QStringView prefix)
{
    // The name must be exactly one character longer than the prefix, so "NODE" and "NODE12" both
    // give 0. So do names ending in 0, 9 or a letter.
    if (!name.startsWith(prefix) || name.size() != prefix.size() + 1)
        return 0;
    const QChar c = name.back();
    return c >= u'1' && c <= u'8' ? c.digitValue() : 0;
}

void adjustNetwork(const TParameterReportContext& c, TReportObject& o)
{
    const int32_t n = c.MultiplexNodes;
    // A count outside 1 to 8 leaves the object as the template has it.
    if (n < 1 || n > 8)
        return;
    // System 1 is not touched here. With 3 nodes, system 2 gets the "Middle" picture, system 3 the
    // "End" picture, and systems 4 to 8 are hidden.
    if (const int32_t k = numberAfter(o.name, u"NETWORK_SYSTEM"); k >= 2) {
        if (k > n) {
            o.visible = false;
            return;
        }
        const bool large =
            reportSeriesOf(c.Drive_Record) && reportSeriesOf(c.Drive_Record)->InverterID == kLargeModelInverterId;
        const QString picture = QStringLiteral("%1_Multiplex_%2.png")
                                    .arg(large ? QStringLiteral("TvMax") : QStringLiteral("TvLite"),
                                         k < n ? QStringLiteral("Middle") : QStringLiteral("End"));
        const QImage image(c.TempFolder + u'/' + picture);
        o.picture = image;
        // A picture that cannot be loaded hides its object.
        o.visible = !image.isNull();
        return;
    }
    if (const int32_t k = numberAfter(o.name, u"NODE"); k >= 1) {
        if (n == 1 && k == 1)
            return; // the template's own state
        // With 3 nodes, NODE1 to NODE3 show and NODE4 to NODE8 are hidden. With one node, NODE1
        // has already returned above and the others are hidden.
        o.visible = k <= n;
    }
}

void loadUserInfo(const TParameterReportContext& c, TReportObject& o)
{
    // Without project information an empty file name is passed, so a file still lying in the
    // folder is not read and the object is just emptied.
    LoadReportRichText(Project_Network.Project_Info.isEmpty() ? QString() : c.TempFolder + u'/' + kProjectInfoFileName,
                       o);
}

void adjustLastRead(const TParameterReportContext& c, TReportObject& o)
{
    // Hidden first, so each early return leaves the label out. It appears only for a valid drive
    // that is online and has a read time above 0.
    o.visible = false;
    if (!IsValidDriveNumber(c.Drive_Record))
        return;
    const Drive_Prm_Array& d = DriveRecord(c.Drive_Record);
    // Monitors and parameters have separate read times; the report shows the one for the data it
    // prints.
    const double when = c.MonitorEntry ? d.tmdtDataMonReadfromDrive : d.tmdtDataPrmReadfromDrive;
    if (!ProjectDriveOnline(c.Drive_Record) || !(when > 0))
        return;
    o.text = QStringLiteral("Last Updated: ") + ReportDateTimeText(when);
    o.visible = true;
}

QString reportTitle(const TParameterReportContext& c)
{
    // Monitor reports tell only Search apart; the remaining overview kinds share one title.
    if (c.MonitorEntry)
        return c.Overview == TReportOverviewKind::Search ? QStringLiteral("Monitor Search Report")
                                                         : QStringLiteral("Monitor Report");
    switch (c.Overview) {
    case TReportOverviewKind::Standard:
        return QStringLiteral("Parameter Settings Report (Program)");
    case TReportOverviewKind::Modified:
        return c.TreeNodeId == kTreeNodeModifiedApplication
                   ? QStringLiteral("Modified Parameter Settings Report (Application)")
                   : QStringLiteral("Modified Parameter Settings Report (Standard)");
    case TReportOverviewKind::Search:
        return QStringLiteral("Parameter Search Report (Program)");
    case TReportOverviewKind::QuickSetup:
        return QStringLiteral("Parameter Settings Report (Pump Quick Setup)");
    case TReportOverviewKind::Compare:
        return QStringLiteral("Parameters Comparison");
    }
    return {};
}

void adjustLayout(const TParameterReportContext& c, TReportObject& o)
{
    const QString& n = o.name;
    // A monitor report is not treated as a comparison, even when Overview says Compare.
    const bool compare = !c.MonitorEntry && c.Overview == TReportOverviewKind::Compare;
    if (n == u"ReportTitle") {
        o.text = reportTitle(c);
    } else if (n == u"ModelNumber") {
        // A comparison prints the model name alone; other reports put the series name before it.
        o.text = ReportModelText(c.Drive_Record, !compare);
    } else if (n == u"SoftwareVersion") {
        o.text = ReportSoftwareVersionText(c.Drive_Record);
    } else if (n == u"DRIVECOMPARELABEL" || n == u"ModelNumber2Label" || n == u"SoftwareVersion2Label") {
        o.visible = compare;
    } else if (n == u"ModelNumber2" || n == u"SoftwareVersion2") {
        // Outside a comparison the second drive's fields are hidden; in one they keep the state
        // they came with.
        if (!compare)
            o.visible = false;
    } else if (n == u"ParameterLabel") {
        if (c.MonitorEntry)
            o.text = QStringLiteral("\rMonitor Signal");
    } else if (n == u"InfoLabel") {
        if (c.MonitorEntry)
            o.visible = false;
    } else if (n == u"Value2Field" || n == u"Value2Label") {
        o.visible = !c.MonitorEntry;
    } else if (n == u"Info2Field" || n == u"Info2Label") {
        o.visible = compare;
    }
}

} // namespace

QString ChooseParameterReportTemplate(int32_t Drive_Record)
{
    // Reset before any return, so a count from an earlier drive cannot switch on the network
    // objects for this one.
    Report_Multiplex_Nodes = 0;
    if (Project_Status != Project_Tabs_Type::Project_Active || !IsValidDriveNumber(Drive_Record))
        return kParameterReportTemplate;
    const Inverter_Flash_Version_Rec* version = reportVersionOf(Drive_Record);
    if (!version)
        return kParameterReportTemplate;
    bool found = false;
    const int32_t mode = actualValueOf(Drive_Record, version->strPrmOprMode, found);
    // The network templates apply only if the parameter named by the flash version is assigned and
    // holds that version's liPrmOprModeData value.
    if (!found || mode != version->liPrmOprModeData)
        return kParameterReportTemplate;
    bool nodesFound = false;
    const int32_t nodes = actualValueOf(Drive_Record, version->strPrmOprMode2, nodesFound);
    // A missing node parameter still leads to a network template, but the count of 0 makes the
    // object handler skip its network step.
    Report_Multiplex_Nodes = nodesFound ? nodes : 0;
    const Drive_Series_Rec* series = reportSeriesOf(Drive_Record);
    return series && series->InverterID == kLargeModelInverterId ? kParameterReportNetworkTemplate
                                                                 : kParameterReportSmallNetworkTemplate;
}

void AdjustParameterReportPage(TReportPage& Page)
{
    if (Page.name == u"Page1")
        Page.orientation = QPageLayout::Landscape;
}

void AdjustParameterReportObject(const TParameterReportContext& Context, TReportObject& Object)
{
    const QString& n = Object.name;
    if (n == u"ProjectName")
        Object.text = Project_Network.Project_Name;
    else if (n == u"UserName")
        Object.text = Project_Network.User_Name;
    else if (n == u"UserInfo")
        loadUserInfo(Context, Object);
    // The tests from here on run for each object, whatever the chain above matched.
    if (n == u"LastReadDateTimeLabel")
        adjustLastRead(Context, Object);
    // The footer names are compared without regard to case, while the other object names must
    // match exactly.
    if (n.compare(u"PrintFooter", Qt::CaseInsensitive) == 0 || n.compare(u"PRINTFOOTER2", Qt::CaseInsensitive) == 0 ||
        n.compare(u"PRINTFOOTER3", Qt::CaseInsensitive) == 0)
        Object.text = strPRINT_TITLE;
    if (Context.MultiplexNodes > 0)
        adjustNetwork(Context, Object);
    adjustLayout(Context, Object);
}

bool ParameterReportValue(const QString& Name, int32_t Record, QString& Value)
{
    // Pairs each variable name with a pointer to its table column, so one loop serves all of them
    // and a new column needs just another pair.
    static const std::pair<const char16_t*, OneBased<QString, kPrintOverviewMaxRows> TPrint_Overview_Table::*>
        columns[] = {{u"prm", &TPrint_Overview_Table::prm},     {u"title", &TPrint_Overview_Table::title},
                     {u"value", &TPrint_Overview_Table::value}, {u"value2", &TPrint_Overview_Table::value2},
                     {u"info", &TPrint_Overview_Table::info},   {u"info2", &TPrint_Overview_Table::info2}};
    // Records count from 0 and table rows from 1, so record 0 reads row 1. When the row is out of
    // range or the name is unknown, Value is left unchanged.
    const long row = static_cast<long>(Record) + 1;
    if (row < 1 || row > kPrintOverviewMaxRows)
        return false;
    for (const auto& [name, column] : columns)
        if (Name.compare(QStringView(name), Qt::CaseInsensitive) == 0) {
            Value = (Print_Overview_Table.*column)[row];
            return true;
        }
    return false;
}

TReportTextKind ParameterReportTextKind(const QString& Name, int32_t Record)
{
    const long row = static_cast<long>(Record) + 1;
    if (row < 1 || row > kPrintOverviewMaxRows)
        return TReportTextKind::Text;
    // Both value columns share the one kind stored for the row.
    if (Name.compare(u"value", Qt::CaseInsensitive) == 0 || Name.compare(u"value2", Qt::CaseInsensitive) == 0)
        return Print_Overview_Table.valueKind[row];
    return TReportTextKind::Text;
}

void BindParameterReport(TReport& Report, const TParameterReportContext& Context)
{
    Report.OnBeforePrintPage = AdjustParameterReportPage;
    // The handler keeps its own copy of the context, so the caller's may go out of scope; later
    // changes to it have no effect on the report.
    Report.OnBeforePrint = [Context](TReportObject& o) { AdjustParameterReportObject(Context, o); };
    Report.OnGetValue = ParameterReportValue;
    Report.OnGetTextKind = ParameterReportTextKind;
    // Passes the row count as it stands now; refilling the table afterwards needs a new bind.
    Report.SetDataSetCount(kParameterReportDataSet, Print_Overview_Rows);
}

void LoadReportRichText(const QString& FileName, TReportObject& Object)
{
    // The document is created on first use and emptied before the file is looked for, so text from
    // an earlier load cannot remain.
    if (!Object.richText)
        Object.richText = std::make_shared<QTextDocument>();
    Object.richText->clear();
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return;
    QStringList lines;
    if (Read_Ansi_Text_Lines(FileName, lines) == 0)
        RtfToDocument(lines.join(u'\n'), *Object.richText);
}

QString ReportModelText(int32_t Drive_Record, bool WithSeries)
{
    const Inverter_Model_Rec* model = reportModelOf(Drive_Record);
    const QString name = model ? model->display_name : QString();
    if (!WithSeries)
        return name;
    const Drive_Series_Rec* series = reportSeriesOf(Drive_Record);
    return (series ? series->display_name : QString()) + u' ' + name;
}

QString ReportSoftwareVersionText(int32_t Drive_Record)
{
    const Inverter_Flash_Version_Rec* version = reportVersionOf(Drive_Record);
    return version ? version->display_name : QString();
}

QString ReportDateTimeText(double Value)
{
    static const QDate epoch(1899, 12, 30);
    constexpr double kLastDay = 2958465.0; // 31 December 9999
    // NaN, infinities and days out of range give an empty text. This has to come before the
    // conversions to integers below, which are undefined for such values.
    if (!std::isfinite(Value) || Value < -kLastDay || Value > kLastDay)
        return {};
    // The whole part is the day and the fraction the time: 45000.75 gives day 45000, 15 March
    // 2023, and 0.75 of 86400000 ms, which is 18:00.
    const double days = std::floor(Value);
    const QDate date = epoch.addDays(static_cast<qint64>(days));
    const QTime time = QTime(0, 0).addMSecs(static_cast<int>(std::lround((Value - days) * 86400000.0)) % 86400000);
    return ProgramDateTimeText(QDateTime(date, time));
}
