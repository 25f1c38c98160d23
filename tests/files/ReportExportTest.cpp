// The parameter report exported to every format and opened in a real reader:
// poppler for PDF, openpyxl for XLSX, headless Chromium for HTML, our own RTF
// reader, Qt's image readers for the pictures.

#include "files/ReportExport.h"
#include "FileSizeLimit.h"
#include "PlantedLinks.h"
#include "ReportTestSupport.h"
#include "files/ParameterReport.h"
#include "files/PrintOverview.h"
#include "platform/RichTextRtf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace
{

// Each test shapes the project first, then calls prepare to lay out the parameter report, and
// exported to write it into a fresh folder. Changes to the project after prepare do not reach the
// pages already laid out.
class ReportExportTest : public ::testing::Test
{
protected:
    void SetUp() override { folder = report_test::freshFolder(); }

    // The result refers to the report's own pages, so it is good only as long as the fixture and
    // until the report is prepared again. The checks are EXPECT, since the ASSERT macros return
    // without a value and cannot be used in a function that returns one.
    const TPreparedReport& prepare(const QString& Template = kParameterReportTemplate)
    {
        TPrintOverviewView view;
        view.TreeNodeId = 101;
        Initialize_Print_Overview(view);
        EXPECT_TRUE(report.LoadFromFile(Program_Folder + u'/' + Template)) << report.LastError.toStdString();
        TParameterReportContext c;
        // The report's temporary folder is also the folder of the exports. A test can therefore
        // place a file there for the report to pick up, but it also has to count whatever is left
        // there.
        c.TempFolder = folder;
        BindParameterReport(report, c);
        // Preparing comes last because it is the step that asks the bound handlers for their
        // values.
        EXPECT_TRUE(report.PrepareReport());
        return report.Prepared();
    }
    // A failed export is reported here with its reason, and the path is returned all the same, so
    // the reader called next fails as well.
    QString exported(TReportExportFormat Format, const QString& Name)
    {
        const QString file = folder + u'/' + Name;
        QString error;
        EXPECT_TRUE(ExportReport(report.Prepared(), Format, file, TReportExportOptions{}, error))
            << error.toStdString();
        return file;
    }

    report_test::ReportProject project;
    TReport report;
    QString folder;
};

TEST_F(ReportExportTest, PdfRendersItsTitleAndRowsOnEveryPage)
{
    // The project must be filled before prepare; 260 parameters are there to spread the table over
    // at least three pages.
    project.fixture.fillTo(260);
    project.placeInGroups();
    const TPreparedReport& prepared = prepare();
    ASSERT_GE(prepared.pages.size(), 3u);
    const QString pdf = exported(TReportExportFormat::Pdf, u"Booster Station Parameters.pdf"_qs);

    // The "-" sends the text to standard output, and -layout keeps the words of a line together as
    // they stand on the page.
    const report_test::ProgramRun text = report_test::run(u"pdftotext"_qs, {u"-layout"_qs, pdf, u"-"_qs});
    ASSERT_EQ(text.exitCode, 0) << text.output.toStdString();
    const QString t = QString::fromUtf8(text.output);
    EXPECT_TRUE(t.contains(u"Parameter Settings Report (Program)"_qs));
    EXPECT_TRUE(t.contains(u"Booster Station"_qs));
    EXPECT_TRUE(t.contains(u"Pressure Setpoint..."_qs)); // the marked title
    EXPECT_TRUE(t.contains(u"Acceleration Time"_qs));
    // arg replaces both %1, so with three pages this looks for "Page 3 of 3", the footer of the
    // last page.
    EXPECT_TRUE(t.contains(QStringLiteral("Page %1 of %1").arg(prepared.pages.size())));

    // With -singlefile pdftoppm adds no page number to the name, only the extension, so the
    // picture is page.png. At 40 dots per inch a landscape A4 page is about 468 by 331 pixels.
    const QString png = folder + u"/page"_qs;
    const report_test::ProgramRun render =
        report_test::run(u"pdftoppm"_qs, {u"-png"_qs, u"-r"_qs, u"40"_qs, u"-f"_qs, u"1"_qs, u"-l"_qs, u"1"_qs,
                                          u"-singlefile"_qs, pdf, png});
    ASSERT_EQ(render.exitCode, 0) << render.output.toStdString();
    const QImage page(png + u".png"_qs);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height()); // landscape
    // The column header's blue band is there.
    int blue = 0;
    // Only pixels of exactly this colour count; edges blended with the text or the paper do not,
    // hence a low bound instead of an exact area.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y) == QColor(0x1F, 0x4E, 0x8C))
                ++blue;
    EXPECT_GT(blue, 200);
}

TEST_F(ReportExportTest, XlsxReadsBackWithItsRowsAsCells)
{
    prepare();
    const QString xlsx = exported(TReportExportFormat::Xlsx, u"report.xlsx"_qs);
    // A number cell is read as a spreadsheet shows it: with its format's decimals and unit.
    const QString script = u"import re, sys, openpyxl\n"
                           "def shown(c):\n"
                           "    if c.value is None: return ''\n"
                           "    if c.data_type != 'n': return str(c.value)\n"
                           "    m = re.fullmatch(r'0(?:\\.(0+))?(?:\"(.*)\")?', c.number_format)\n"
                           "    return f'{c.value:.{len(m.group(1) or \"\")}f}{m.group(2) or \"\"}'\n"
                           "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                           "for row in sheet.iter_rows():\n"
                           "    print('|'.join(shown(c) for c in row).rstrip('|'))\n"_qs;
    // The script prints one line per row, cells joined by "|" and empty ones at the end dropped. A
    // value 10 with the format 0.0" s" has one decimal and the unit " s", so it prints "10.0 s". A
    // number format the expression does not match raises an error in Python, and the exit code
    // check below catches it.
    const report_test::ProgramRun read = report_test::run(u"/usr/bin/python3"_qs, {u"-c"_qs, script, xlsx});
    ASSERT_EQ(read.exitCode, 0) << read.output.toStdString();
    const QStringList lines = QString::fromUtf8(read.output).split(u'\n');
    EXPECT_TRUE(lines.contains(u"Parameter Settings Report (Program)"_qs)) << read.output.toStdString();
    // The doubled bars are empty cells between the headings, so this line also fixes which columns
    // the headings stand in.
    EXPECT_TRUE(lines.contains(u"Parameter||Value|Default||Information"_qs)) << read.output.toStdString();
    // The mark has a place of its own before the parameter's number: a space here, where value and
    // default are equal, and a star on the next line, where 50.0 differs from 40.0.
    EXPECT_TRUE(lines.contains(u" P1-02|Acceleration Time|10.0 s|10.0 s"_qs)) << read.output.toStdString();
    EXPECT_TRUE(lines.contains(u"*P2-01|Pressure Setpoint... [M]|50.0 PSI|40.0 PSI"_qs)) << read.output.toStdString();
}

// A text becomes a number cell only if the cell can show it again unchanged: "145.000 PSI" keeps
// its three decimals through the format. "0012" would lose its zeros, "-0.0" its sign, and 16
// digits are more than a spreadsheet keeps, so these stay texts. So does anything that starts with
// "=", which must not turn into a formula.
TEST_F(ReportExportTest, XlsxHoldsNumbersAsNumberCellsAndTextsAsTexts)
{
    // The text of a memo, and its cell read back: "n|value|number format" or "s|text".
    const std::pair<QString, QString> cases[] = {
        {u"10.0 s"_qs, u"n|10.0|0.0\" s\""_qs},
        {u"-5.25"_qs, u"n|-5.25|0.00"_qs},
        {u"1020"_qs, u"n|1020.0|0"_qs},
        {u"0.5 %"_qs, u"n|0.5|0.0\" %\""_qs},
        {u"145.000 PSI"_qs, u"n|145.0|0.000\" PSI\""_qs},
        {u"=SUM(A1:A3)"_qs, u"s|=SUM(A1:A3)"_qs},
        {u"=1+1"_qs, u"s|=1+1"_qs},
        {u"P1-03"_qs, u"s|P1-03"_qs},
        {u"0012"_qs, u"s|0012"_qs},
        {u"-0.0"_qs, u"s|-0.0"_qs},
        {u"1 : Enabled"_qs, u"s|1 : Enabled"_qs},
        {u"12:30"_qs, u"s|12:30"_qs},
        {u"1F"_qs, u"s|1F"_qs},
        {u"5 \"quoted\""_qs, u"s|5 \"quoted\""_qs},
        {u"1234567890123456"_qs, u"s|1234567890123456"_qs},
    };
    // The pages are built by hand here, without template or project, so each text reaches the
    // exporter exactly as written. Every case gets its own band of 5 mm below the last one and so
    // its own row in the sheet.
    TPreparedReport prepared;
    TPreparedPage page;
    page.size = QSizeF(210, 297);
    double top = 0;
    for (const auto& [text, cell] : cases) {
        TPreparedBand band;
        band.top = top;
        band.height = 5;
        top += 5;
        TPreparedItem item;
        item.object.rect = QRectF(0, 0, 40, 5);
        item.object.text = text;
        // The text is given twice, as the object's text and as a single unstyled run, to keep the
        // two in step.
        item.runs = {TReportTextRun::plain(text)};
        band.items.push_back(item);
        page.bands.push_back(band);
    }
    prepared.pages.push_back(page);
    const QString xlsx = folder + u"/cells.xlsx"_qs;
    QString error;
    ASSERT_TRUE(ExportReport(prepared, TReportExportFormat::Xlsx, xlsx, TReportExportOptions{}, error))
        << error.toStdString();

    // The cells of a row are joined with a tab, so a stray second cell in a row would show up as a
    // difference.
    QStringList cells;
    for (const QStringList& row : report_test::XlsxCells(xlsx))
        cells << row.join(u'\t');
    // The loop below pairs rows and cases by index, so a different count has to stop the test
    // first.
    ASSERT_EQ(cells.size(), qsizetype(std::size(cases))) << cells.join(u'\n').toStdString();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cells[qsizetype(i)], cases[i].second) << cases[i].first.toStdString();
}

// The header's identity of the drive is a text in every series: a software
// version that reads as a number ("1020") is no number cell.
TEST_F(ReportExportTest, TheHeadersSoftwareVersionIsAText)
{
    const TPreparedReport& prepared = prepare();
    // The count makes the test fail if no object has this name any more; without it the loops
    // would pass having checked nothing.
    int seen = 0;
    for (const TPreparedPage& page : prepared.pages)
        for (const TPreparedBand& band : page.bands)
            for (const TPreparedItem& item : band.items)
                if (item.object.name == u"SoftwareVersion"_qs) {
                    ++seen;
                    EXPECT_EQ(item.textKind, TReportTextKind::Text) << item.object.text.toStdString();
                }
    EXPECT_GT(seen, 0);
}

TEST_F(ReportExportTest, HtmlOpensInChromiumWithDriveTextsAsText)
{
    // The name has to be changed before prepare, which copies it into the pages. If it reached the
    // page as markup, the browser would run it and change the title.
    project.fixture.prm(u"P1-02"_qs).NAME = u"<script>document.title='x'</script>Ramp"_qs;
    prepare();
    const QString html = exported(TReportExportFormat::Html, u"report.html"_qs);
    // The browser gets a profile folder of its own, so it neither depends on nor changes one
    // already on the machine.
    const QString profile = report_test::freshFolder();
    const report_test::ProgramRun dom =
        report_test::run(u"chromium"_qs,
                         {u"--headless"_qs, u"--no-sandbox"_qs, u"--disable-gpu"_qs, u"--no-first-run"_qs,
                          u"--disable-background-networking"_qs, u"--disable-component-update"_qs, u"--disable-sync"_qs,
                          u"--user-data-dir="_qs + profile, u"--dump-dom"_qs, u"file://"_qs + html},
                         120);
    ASSERT_EQ(dom.exitCode, 0) << dom.output.toStdString();
    const QString d = QString::fromUtf8(dom.output);
    EXPECT_TRUE(d.contains(u"Parameter Settings Report (Program)"_qs));
    EXPECT_TRUE(d.contains(u"Pressure Setpoint"_qs));
    // Chromium prints the document it has built, and there a "<" inside a text is written as &lt;.
    // Finding the escaped form proves that the name was read as text and not as an element.
    EXPECT_TRUE(d.contains(u"&lt;script&gt;document.title='x'&lt;/script&gt;Ramp"_qs)) << d.toStdString();
    EXPECT_FALSE(d.contains(u"<script>"_qs));
}

TEST_F(ReportExportTest, RtfReadsBackInOurReaderAsRowsOfCells)
{
    // The expected "Station North pumps" stands only in the file written below, not in this
    // string. The file must be complete and closed before prepare, which reads it from the
    // temporary folder.
    Project_Network.Project_Info = u"{\\rtf1 x}"_qs;
    QFile info(folder + u"/KCM_PROJ_INFO.rtf"_qs);
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 Station {\\b North} pumps\\par}");
    info.close();
    prepare();
    const QString rtf = exported(TReportExportFormat::Rtf, u"report.rtf"_qs);
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument doc;
    // Latin-1 turns each byte into the character of the same number, so the reader gets the file's
    // bytes unchanged.
    RtfToDocument(QString::fromLatin1(file.readAll()), doc);
    QStringList lines;
    // Empty cells are skipped and the ends trimmed, so unlike in the workbook test these lines do
    // not show which column a text stands in, only the order of the texts.
    for (const QString& line : doc.toPlainText().split(u'\n'))
        lines << line.split(u'\t', Qt::SkipEmptyParts).join(u'|').trimmed();
    EXPECT_TRUE(lines.contains(u"Parameter Settings Report (Program)"_qs)) << doc.toPlainText().toStdString();
    EXPECT_TRUE(lines.contains(u"Project Information|Project:|Booster Station"_qs)) << doc.toPlainText().toStdString();
    EXPECT_TRUE(lines.contains(u"Station North pumps|User:|Commissioning"_qs)) << doc.toPlainText().toStdString();
    EXPECT_TRUE(lines.contains(u"*P2-01|Pressure Setpoint... [M]|50.0 PSI|40.0 PSI"_qs))
        << doc.toPlainText().toStdString();
}

TEST_F(ReportExportTest, PicturesOfEveryPageReadBack)
{
    project.fixture.fillTo(120);
    project.placeInGroups();
    const TPreparedReport& prepared = prepare();
    ASSERT_GE(prepared.pages.size(), 2u);
    // BMP loses nothing, so it serves as the measure for the other three formats.
    const QString bmp = exported(TReportExportFormat::Bmp, u"report.bmp"_qs);
    const QImage reference(bmp);
    ASSERT_FALSE(reference.isNull());
    // The default options give 150 dots per inch: 297 / 25.4 * 150 = 1753.9, rounded to 1754
    // pixels.
    EXPECT_EQ(reference.width(), qRound(297 / 25.4 * 150));
    for (const auto& [format, name] : {std::pair{TReportExportFormat::Jpeg, "report.jpg"},
                                       {TReportExportFormat::Gif, "report.gif"},
                                       {TReportExportFormat::Tiff, "report.tif"}}) {
        const QString file = exported(format, QString::fromLatin1(name));
        // Every page must have its file, but only the one under the plain name, page 1, is
        // compared below.
        for (int32_t page = 1; page <= static_cast<int32_t>(prepared.pages.size()); ++page)
            EXPECT_TRUE(QFile::exists(ReportImagePageFileName(file, page))) << name << " page " << page;
        const QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
        // The loops read both pictures at the same coordinates, so different sizes must end the
        // test here.
        ASSERT_EQ(image.size(), reference.size()) << name;
        // Page 1 matches the lossless picture but for a few pixels.
        const QImage ref = reference.convertToFormat(QImage::Format_RGB32);
        int64_t off = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y), b = ref.pixel(x, y);
                // The three channel differences are added up: white against a grey of 215 gives 3
                // * 40 = 120 and still passes. This leaves room for JPEG's losses and GIF's 256
                // colours, while a missing text or band does not fit into the one percent allowed
                // below.
                if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 120)
                    ++off;
            }
        EXPECT_LT(off, int64_t(image.width()) * image.height() / 100) << name;
    }
}

// A disk that runs full while an export is written keeps the file of the
// export before whole, whatever the format, and the error says why.
TEST_F(ReportExportTest, AnExportTheDiskRefusesKeepsTheOldFileAndSaysWhy)
{
    // The report is prepared before any limit is set, so only the export itself runs into it.
    prepare();
    const QByteArray before = "the export before\n";
    for (const auto& [format, name] :
         {std::pair{TReportExportFormat::Pdf, "report.pdf"}, {TReportExportFormat::Xlsx, "report.xlsx"},
          {TReportExportFormat::Rtf, "report.rtf"}, {TReportExportFormat::Html, "report.html"},
          {TReportExportFormat::Jpeg, "report.jpg"}, {TReportExportFormat::Gif, "report.gif"},
          {TReportExportFormat::Bmp, "report.bmp"}, {TReportExportFormat::Tiff, "report.tif"}}) {
        const QString file = folder + u'/' + QString::fromLatin1(name);
        {
            // The block closes the file, which writes its 18 bytes to disk before the export
            // starts.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(before);
        }
        QString error;
        bool written = true;
        {
            // The limit lives only in this block, so reading the file back and reporting failures
            // are not held by it.
            const FileSizeLimit full(64);
            written = ExportReport(report.Prepared(), format, file, TReportExportOptions{}, error);
        }
        EXPECT_FALSE(written) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
        if (format != TReportExportFormat::Xlsx) { // else the workbook's own text
            // This is the system's own message for a write past the size limit, so the cause
            // reaches the user and not just a general failure.
            EXPECT_EQ(error, u"File too large"_qs) << name;
        }
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(kept.readAll(), before) << name;
    }
    // Nothing is left beside them.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 8)
        << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

// Another user made the export's name in a folder everyone may write a link
// to the user's own file: no export writes through it, and each names the link.
TEST_F(ReportExportTest, AnExportWritesThroughNoLinkAnotherUserPlanted)
{
    if (!testing_support::CanPlantLinksOfOthers())
        GTEST_SKIP() << "giving a link to another user needs root";
    prepare();
    // The link's target lies outside the shared folder, so the count of entries at the end is not
    // changed by it.
    const QString notes = folder + "/victim-notes.txt";
    const QByteArray before = "my notes\n";
    {
        QFile victim(notes);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write(before);
    }
    const QString shared = folder + "/shared";
    ASSERT_TRUE(testing_support::MakeSharedFolder(shared));
    for (const auto& [format, name] : {std::pair{TReportExportFormat::Pdf, "Parameters.pdf"},
                                       {TReportExportFormat::Xlsx, "Parameters.xlsx"},
                                       {TReportExportFormat::Rtf, "Parameters.rtf"},
                                       {TReportExportFormat::Html, "Parameters.htm"}}) {
        const QString link = shared + u'/' + QString::fromLatin1(name);
        ASSERT_TRUE(testing_support::PlantLink(link, notes));
        QString error;
        EXPECT_FALSE(ExportReport(report.Prepared(), format, link, TReportExportOptions{}, error)) << name;
        // The reason names the link's path and not the file it points to.
        EXPECT_EQ(error, testing_support::RefusedLinkReason(link)) << name;
        // The notes are read again after every format, so a failure names the one that wrote
        // through.
        QFile victim(notes);
        ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
        EXPECT_EQ(victim.readAll(), before) << name;
    }
    // The four entries are the links themselves: none was replaced or removed, and no temporary
    // file stayed beside them.
    EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size(), 4);
}

} // namespace
