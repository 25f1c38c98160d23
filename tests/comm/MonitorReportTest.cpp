// The monitor report: its named objects filled from the panel and the
// project, and the shipped template prepared and exported to a PDF that
// outside readers take.

#include "comm/MonitorReport.h"
#include "MonitorDriveRig.h"
#include "files/ReportExport.h"
#include "model/TranslationConstVariables.h"

#include <QImage>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

namespace
{

// Checks the monitor report at two levels: the text given to single named objects, and the PDF
// made from the shipped template. Both start from panelContent, which stands for a panel with
// signals on meters 1 and 3. The drive and project texts come from the loaded rig and the global
// project status instead, so the first test's order matters: offline, online, then project closed.
// The second loads, prepares and exports the report, then reads the file back with pdftotext and
// pdftoppm, which must be installed.
TMonitorReportContent panelContent(bool demo)
{
    TMonitorReportContent c;
    c.Signals = {u"U1-02 Output Frequency"_qs, u"No Signal Selected"_qs, u"U1-03 Output Current"_qs,
                 u"No Signal Selected"_qs};
    // Values run parallel to Signals: Values[0] is shown as VAL1 beside SIGNAL1. The unit brings
    // its own leading space, so 48.75 with 2 digits and " Hz" gives "48.75 Hz", and an unused
    // meter gives a bare "0".
    c.Values = {MonitorReportValueText(48.75, 2, u" Hz"_qs), MonitorReportValueText(0, 0, {}),
                MonitorReportValueText(12.3, 1, u" A"_qs), MonitorReportValueText(0, 0, {})};
    c.Demo = demo;
    c.TempFolder = testing_support::scratchFolder();
    return c;
}

QString objectText(const TMonitorReportContent& c, const QString& name)
{
    TReportObject o;
    o.name = name;
    // This preset acts as a marker: an object the report does not know, such as SIGNAL5, comes
    // back with it unchanged.
    o.text = u"template text"_qs;
    AdjustMonitorReportObject(c, o);
    return o.text;
}

// Error output is merged into the result, so a failed assertion can print what the tool complained
// about. A tool that does not start within 10 seconds or finish within 60 gives exit code -1 and
// no output.
QByteArray runTool(const QString& program, const QStringList& arguments, int& exitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
        exitCode = -1;
        return {};
    }
    exitCode = p.exitCode();
    return p.readAll();
}

class MonitorReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(rig.load(u"series = TVM"_qs, why)) << qPrintable(why);
    }
    MonitorDriveRig rig;
};

TEST_F(MonitorReportTest, ObjectsShowThePanelTheDriveAndTheProject)
{
    const TMonitorReportContent live = panelContent(false);
    EXPECT_EQ(objectText(live, u"SIGNAL1"_qs), "U1-02 Output Frequency");
    EXPECT_EQ(objectText(live, u"VAL1"_qs), "48.75 Hz");
    EXPECT_EQ(objectText(live, u"SIGNAL2"_qs), "No Signal Selected");
    EXPECT_EQ(objectText(live, u"VAL2"_qs), "0");
    EXPECT_EQ(objectText(live, u"VAL3"_qs), "12.3 A");
    EXPECT_EQ(objectText(live, u"ProjectName"_qs), "Booster Station");
    EXPECT_EQ(objectText(live, u"UserName"_qs), "Commissioning");
    EXPECT_TRUE(objectText(live, u"ModelNumber"_qs).startsWith(u"TVM "_qs));
    EXPECT_FALSE(objectText(live, u"SoftwareVersion"_qs).isEmpty());
    EXPECT_EQ(objectText(live, u"PrintFooter"_qs), strPRINT_TITLE);
    EXPECT_EQ(objectText(live, u"ONLINE_Label"_qs), "OFFLINE");
    EXPECT_EQ(objectText(live, u"SIGNAL5"_qs), "template text"); // not one of the panel's
    ASSERT_TRUE(rig.goOnline());
    // The content is the same as before; the label changes because it looks at the link when the
    // object is filled. Demo mode wins over an open link, as the next line shows.
    EXPECT_EQ(objectText(live, u"ONLINE_Label"_qs), "ONLINE");
    EXPECT_EQ(objectText(panelContent(true), u"ONLINE_Label"_qs), "DEMO MODE");

    Project_Status = Project_Tabs_Type::Project_Closed;
    EXPECT_EQ(objectText(live, u"ONLINE_Label"_qs), "OFFLINE"); // the link is open, but no project's drive
    EXPECT_EQ(objectText(live, u"ModelNumber"_qs), "");
    EXPECT_EQ(objectText(live, u"ProjectName"_qs), "");
    EXPECT_EQ(MonitorReportFileTitle(u"Booster"_qs, true), "BoosterMonitor Report");
    EXPECT_EQ(MonitorReportFileTitle(u"Booster"_qs, false), "Booster Monitor Report");
}

TEST_F(MonitorReportTest, TheShippedTemplateExportsAPdfThatRenders)
{
    TReport report;
    ASSERT_TRUE(LoadMonitorReport(report, panelContent(true))) << qPrintable(report.LastError);
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.Prepared().pages.size(), 1u);
    // A fresh folder for each run keeps a file left by an earlier run from passing for this one's
    // output.
    const QString folder = testing_support::scratchFolder() + u'/' + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(folder);
    const QString pdf = folder + u"/Booster Monitor Report.pdf"_qs;
    QString error;
    ASSERT_TRUE(ExportReport(report.Prepared(), TReportExportFormat::Pdf, pdf, {}, error)) << qPrintable(error);

    int code = 0;
    // The final "-" sends the text to standard output, where runTool collects it.
    const QString text = QString::fromUtf8(runTool(u"pdftotext"_qs, {u"-layout"_qs, pdf, u"-"_qs}, code));
    ASSERT_EQ(code, 0) << qPrintable(text);
    for (const char* expected : {"Monitor Report", "DEMO MODE", "U1-02 Output Frequency", "48.75 Hz",
                                 "U1-03 Output Current", "12.3 A", "Booster Station", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << qPrintable(text);

    const QString png = folder + u"/page"_qs;
    // With -singlefile the tool adds no page number, so the image is page.png. At 40 dpi an A4
    // page is only about 331 by 468 pixels, which keeps the pixel loop short.
    const QByteArray out = runTool(u"pdftoppm"_qs, {u"-png"_qs, u"-r"_qs, u"40"_qs, u"-singlefile"_qs, pdf, png}, code);
    ASSERT_EQ(code, 0) << out.toStdString();
    const QImage page(png + u".png"_qs);
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(page.width(), page.height()); // upright A4
    // Only exact matches of the colour count, so blended edge pixels are left out.
    int blue = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y) == QColor(0x1F, 0x4E, 0x8C))
                ++blue;
    EXPECT_GT(blue, 100); // the header strip
}

} // namespace
