// The report engine: templates read or refused, bands laid out over pages,
// variables and the before-print event.

#include "files/ReportEngine.h"
#include "ReportTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

// A portrait A4 page (297 mm high, margins 10): a title band, page and column
// headers, a data band per record and a footer with the page numbers.
const char* kListTemplate = R"(<?xml version="1.0"?>
<tvsim-report version="1">
  <page name="Page1" paper="A4" orientation="portrait" margins="10 10 10 10" fit-width="true">
    <band kind="report-title" height="20"><memo name="Title" left="0" top="0" width="100" height="8">List of [count]</memo></band>
    <band kind="page-header" height="5"><memo name="Head" left="0" top="0" width="100" height="5">Header</memo></band>
    <band kind="column-header" height="5"><memo name="Columns" left="0" top="0" width="100" height="5">Columns</memo></band>
    <band kind="master-data" dataset="Rows" height="10" stretch="true">
      <memo name="Number" left="0" top="0" width="20" height="10" wrap="false">[n]</memo>
      <memo name="Text" left="20" top="0" width="40" height="10">[text]</memo>
      <memo name="Extra" left="150" top="0" width="40" height="10">extra</memo>
    </band>
    <band kind="page-footer" height="7"><memo name="Footer" left="0" top="0" width="100" height="7">Page [Page#] of [TotalPages#]</memo></band>
  </page>
</tvsim-report>)";

// Every test starts from kListTemplate parsed into report, with OnGetValue standing in for a data
// source. A test sets the record count of "Rows", calls PrepareReport and then reads the laid out
// pages, mostly through texts_of, which is empty until a report has been prepared.
class ReportEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A template that fails to parse ends SetUp with a fatal failure, and googletest then
        // skips the test body, so no test runs on an empty report.
        TReportTemplate t;
        QString error;
        ASSERT_TRUE(ParseReportTemplate(kListTemplate, {}, t, error)) << error.toStdString();
        report.SetTemplate(std::move(t));
        // Records count from 0, so [n] adds 1 and the first row shows "1". A record without an
        // entry in texts shows "row", which lets a test set only the texts it cares about.
        // Returning false tells the engine that the name is unknown here; Page# and TotalPages#
        // take that way, yet the footer still shows them filled in.
        report.OnGetValue = [this](const QString& name, int32_t record, QString& value) {
            if (name == u"n")
                value = QString::number(record + 1);
            else if (name == u"text")
                value = texts.value(record, u"row"_qs);
            else if (name == u"count")
                value = u"[n] rows"_qs; // a value is shown as it is, never resolved again
            else
                return false;
            return true;
        };
    }
    // The texts of the objects of a name, page by page.
    QStringList texts_of(const QString& name)
    {
        // Each entry carries its page number from 1, as in "2:25" for the text 25 on the second
        // page, so one comparison checks both the text and where it landed.
        QStringList out;
        for (size_t p = 0; p < report.Prepared().pages.size(); ++p)
            for (const TPreparedBand& b : report.Prepared().pages[p].bands)
                for (const TPreparedItem& i : b.items)
                    if (i.object.name == name)
                        out << QString::number(p + 1) + u':' + i.object.text;
        return out;
    }

    TReport report;
    QMap<int32_t, QString> texts;
};

TEST_F(ReportEngineTest, RecordsFlowOverPagesWithHeadersOnEachAndTheTitleOnce)
{
    // Fifty rows fill both pages exactly: 24 on the first, and on the second 277 - 7 - 5 - 5 = 260
    // mm, which is 26 rows of 10 mm as the title is not repeated. A row lost to rounding at a page
    // end would push the report to a third page.
    report.SetDataSetCount(u"Rows"_qs, 50);
    ASSERT_TRUE(report.PrepareReport());
    const TPreparedReport& r = report.Prepared();
    // Page 1: 277 - 7 (footer) - 20 - 5 - 5 = 240 mm of rows, 24 of them; later pages 26.
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(texts_of(u"Title"_qs), QStringList{u"1:List of [n] rows"_qs});
    EXPECT_EQ(texts_of(u"Head"_qs), (QStringList{u"1:Header"_qs, u"2:Header"_qs}));
    EXPECT_EQ(texts_of(u"Columns"_qs), (QStringList{u"1:Columns"_qs, u"2:Columns"_qs}));
    EXPECT_EQ(texts_of(u"Footer"_qs), (QStringList{u"1:Page 1 of 2"_qs, u"2:Page 2 of 2"_qs}));
    const QStringList numbers = texts_of(u"Number"_qs);
    ASSERT_EQ(numbers.size(), 50);
    EXPECT_EQ(numbers[23], u"1:24"_qs);
    EXPECT_EQ(numbers[24], u"2:25"_qs);
    // The footer sits at the bottom of the paper's printable part, every band below the one before.
    for (const TPreparedPage& page : r.pages) {
        // top holds the bottom edge of the band before; the small allowance is for rounding in the
        // summed heights.
        double top = 0;
        for (const TPreparedBand& b : page.bands) {
            EXPECT_GE(b.top + 1e-9, top);
            top = b.top + b.height;
        }
        // The footer has to be the last band in the page's list for back() to find it. Its top is
        // 280 mm even on a page that the rows do not fill.
        EXPECT_NEAR(page.bands.back().top, 297.0 - 10 - 7, 1e-9);
    }
}

TEST_F(ReportEngineTest, WrappingTextStretchesItsBand)
{
    // Only the second record gets the long text: 30 characters six times over, in a memo 40 mm
    // wide. Its band must grow past twice the designed 10 mm, while its neighbours keep their
    // height, so the stretch of one record must not carry over to the next.
    texts[1] = QString(u"a long description that wraps "_qs).repeated(6);
    report.SetDataSetCount(u"Rows"_qs, 3);
    ASSERT_TRUE(report.PrepareReport());
    std::vector<double> heights;
    for (const TPreparedBand& b : report.Prepared().pages[0].bands)
        if (b.kind == TReportBandKind::MasterData)
            heights.push_back(b.height);
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_DOUBLE_EQ(heights[0], 10.0);
    EXPECT_GT(heights[1], 20.0);
    EXPECT_DOUBLE_EQ(heights[2], 10.0);
}

TEST_F(ReportEngineTest, BeforePrintSetsObjectsAndTurnedPagesFitTheirWidth)
{
    // The handler gets each object by reference and changes it before it is laid out. A text set
    // here is final: [A] and [B] stay as they are instead of going to OnGetValue.
    report.OnBeforePrint = [](TReportObject& o) {
        if (o.name == u"Extra")
            o.visible = false;
        if (o.name == u"Head")
            o.text = u"Pumps [A] and [B]"_qs; // set texts are not variables
    };
    // The page is turned before its bands are placed, so the layout works with the landscape
    // width.
    report.OnBeforePrintPage = [](TReportPage& p) { p.orientation = QPageLayout::Landscape; };
    report.SetDataSetCount(u"Rows"_qs, 1);
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_TRUE(texts_of(u"Extra"_qs).isEmpty());
    EXPECT_EQ(texts_of(u"Head"_qs), QStringList{u"1:Pumps [A] and [B]"_qs});
    const TPreparedPage& page = report.Prepared().pages[0];
    EXPECT_EQ(page.orientation, QPageLayout::Landscape);
    EXPECT_NEAR(page.size.width(), 297.0, 0.5);
    for (const TPreparedBand& b : page.bands)
        for (const TPreparedItem& i : b.items)
            if (i.object.name == u"Text") {
                // With fit-width the objects scale from the portrait's printable 210 - 20 = 190 mm
                // to the landscape's 297 - 20 = 277 mm. Text at 20 mm moves to 20 * 277 / 190 =
                // 29.16 mm, plus the left margin of 10, which is not scaled.
                EXPECT_NEAR(i.object.rect.left(), 10 + 20 * 277.0 / 190.0, 1e-6);
            }

    // The page handler is still set and still asks for landscape, so this shows that the forced
    // orientation wins over it. It also shows that a report can be prepared again with new
    // settings.
    report.ForcedOrientation = QPageLayout::Portrait;
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(report.Prepared().pages[0].orientation, QPageLayout::Portrait);
}

TEST(ReportTemplate, FaultyTemplatesAreRefusedWithTheReason)
{
    // Each pair is a template and a part of the error it must give. A wrong attribute is quoted
    // with its value, so whoever edits the template can find it.
    const std::pair<const char*, const char*> cases[] = {
        {"<tvsim-report version=\"1\"><page>", "not a readable template"},
        {"<report version=\"1\"/>", "no <tvsim-report>"},
        {"<tvsim-report version=\"2\"><page/></tvsim-report>", "version 2"},
        {"<tvsim-report version=\"1\"></tvsim-report>", "no page"},
        {"<tvsim-report version=\"1\"><page><band kind=\"middle\"/></page></tvsim-report>", "kind=\"middle\""},
        {"<tvsim-report version=\"1\"><page><band><memo width=\"wide\"/></band></page></tvsim-report>",
         "width=\"wide\""},
        {"<tvsim-report version=\"1\"><page><band><table/></band></page></tvsim-report>", "<table>"},
        {"<tvsim-report version=\"1\"><page margins=\"1 2\"/></tvsim-report>", "margins"},
    };
    for (const auto& [xml, reason] : cases) {
        TReportTemplate t;
        QString error;
        EXPECT_FALSE(ParseReportTemplate(xml, {}, t, error)) << xml;
        EXPECT_TRUE(error.contains(QString::fromLatin1(reason))) << error.toStdString();
    }
    // After a failed load the report has no template, and preparing it must fail too.
    TReport report;
    EXPECT_FALSE(report.LoadFromFile(report_test::freshFolder() + u"/missing.fr3"_qs));
    EXPECT_FALSE(report.PrepareReport());
}

TEST(ReportVariables, OnlyBracketedNamesAreReplaced)
{
    // Wrapping the name in angle brackets shows exactly what was taken as a name. Empty brackets,
    // a lone bracket and a name with a space stay text, and of nested brackets only the inner pair
    // is replaced: "[[x]]" gives "[<x>]".
    const auto value = [](const QString& name) { return u'<' + name + u'>'; };
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"[prm]", u"<prm>"}, {u"a[x]b[Page#]c", u"a<x>b<Page#>c"}, {u"[", u"["}, {u"[]", u"[]"}, {u"[a b]", u"[a b]"},
        {u"[[x]]", u"[<x>]"}, {u"no variables", u"no variables"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ResolveReportVariables(QString::fromUtf16(text), value), QString::fromUtf16(expected));
}

} // namespace
