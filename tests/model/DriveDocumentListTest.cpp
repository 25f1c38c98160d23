/*
 * Builds the documentation list for made-up product series and checks its headings, links,
 * numbering and upper limit. A test fills the global series table through catalogue(), calls
 * build() and compares the list flattened to text lines. The table holds plain pointers to records
 * owned by the fixture, so it has to be filled before build() and is emptied in TearDown while
 * those records still exist.
 */
#include "model/DriveDocumentList.h"
#include "TestSupport.h"
#include "model/Catalogue.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// One catalogue entry as a test writes it. The pointers are not owned: their text has to live
// until catalogue() has copied it into a series record.
struct SeriesRow {
    const char* name;
    const char* guide;
    const char* manual;
    bool library = false;
};

// The catalogue holds the given series while the object lives; a program
// folder holds the local documents "local_qsg.pdf" and "local_manual.pdf".
class DocumentListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testing_support::scratchFolder() + "/documents";
        QDir().mkpath(folder);
        // Empty files are enough, because these tests depend on the files being present in the
        // folder and not on their content.
        for (const char* name : {"local_qsg.pdf", "local_manual.pdf"}) {
            QFile f(folder + '/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    void TearDown() override
    {
        // Series count from 1, and the loop needs the count, so that is zeroed last. The records
        // themselves are freed later with the vector.
        for (int32_t i = 1; i <= Product_Series_Count; ++i)
            Product_Series[i] = nullptr;
        Product_Series_Count = 0;
    }
    void catalogue(const std::vector<SeriesRow>& rows)
    {
        series.clear();
        for (const SeriesRow& r : rows) {
            auto s = std::make_unique<Drive_Series_Rec>();
            s->display_name = QString::fromLatin1(r.name);
            s->Quick_Start_Guide_Link = QString::fromLatin1(r.guide);
            s->Technical_Manual_Link = QString::fromLatin1(r.manual);
            s->DriveSeriesDLLBased = r.library;
            series.push_back(std::move(s));
            // The size after push_back is the series' number: the first record goes to slot 1 and
            // slot 0 stays unused.
            Product_Series[int32_t(series.size())] = series.back().get();
        }
        Product_Series_Count = int32_t(series.size());
    }
    TDriveDocumentList build(int32_t region = 0, const QString& regionLink = {})
    {
        return BuildDriveDocumentList(DriveDocumentationTexts(), folder, region, regionLink);
    }
    // The list as lines: "# heading", "label | link text -> target", "" for a spacer.
    static QStringList lines(const TDriveDocumentList& list)
    {
        QStringList out;
        for (const TDocumentListItem& item : list.items) {
            switch (item.kind) {
            case TDocumentListItem::Kind::Spacer:
                out << QString();
                break;
            case TDocumentListItem::Kind::Heading:
                out << "# " + item.text;
                break;
            case TDocumentListItem::Kind::Document:
                out << item.text + " | " + item.linkText + " -> " + DocumentTarget(list, item.hyperNumber);
                break;
            }
        }
        return out;
    }

    QString folder;
    std::vector<std::unique_ptr<Drive_Series_Rec>> series;
};

TEST_F(DocumentListTest, LocalAndOnlineDocumentsOfTheSeries)
{
    // The four rows cover a local guide with an online manual, a single online link, no documents,
    // and a guide whose file does not exist. The single link is labelled "All Documentation", the
    // series without documents gets no heading, and the missing file is listed as an online
    // document.
    catalogue({
        {"Tivera Max", "local_qsg.pdf", "https://www.korvane.example/tvm-manual"},
        {"Tivera Lite", "https://www.korvane.example/tvl-docs", ""},
        {"Tivera Old", "", ""},
        {"Tivera Pro", "missing_qsg.pdf", "local_manual.pdf"},
    });
    const TDriveDocumentList list = build();
    const QStringList expected = {
        "# Tivera Max",
        "Quick Start Guide (PDF) | View (PDF Document) -> local_qsg.pdf",
        "Technical Manual | View (Online Document/Internet Required) -> https://www.korvane.example/tvm-manual",
        "",
        "# Tivera Lite",
        "All Documentation | View (Online Document/Internet Required) -> https://www.korvane.example/tvl-docs",
        "",
        "# Tivera Pro",
        "Quick Start Guide | View (Online Document/Internet Required) -> missing_qsg.pdf",
        "Technical Manual | View (PDF Document) -> local_manual.pdf",
        "",
    };
    EXPECT_EQ(lines(list), expected);
    EXPECT_EQ(list.intDocumentsListed, 5);
    EXPECT_TRUE(IsLocalDocument(folder, "local_qsg.pdf"));
    EXPECT_FALSE(IsLocalDocument(folder, "missing_qsg.pdf"));
    EXPECT_FALSE(IsLocalDocument(folder, ""));
    // Five documents are numbered 0 to 4, so 5 is the first number past the end; it and -1 give an
    // empty target.
    EXPECT_TRUE(DocumentTarget(list, 5).isEmpty());
    EXPECT_TRUE(DocumentTarget(list, -1).isEmpty());

    // A second showing lists the same, numbered from 0 again.
    const TDriveDocumentList again = build();
    EXPECT_EQ(lines(again), expected);
    // Item 0 is the heading, so item 1 is the first document.
    EXPECT_EQ(again.items[1].hyperNumber, 0);
}

TEST_F(DocumentListTest, RegionPageAndLibrarySeries)
{
    catalogue({
        {"Pryor", "", "", true},
        {"Sorel BYPASS", "", "https://x.test/m", true},
        {"Quill", "local_qsg.pdf", "", true},
        {"Other", "", "", true},
        {"Own", "local_qsg.pdf", "", true},
    });
    // Outside region 1 only a library series without a product page is listed, with its own documents.
    EXPECT_EQ(lines(build(0, "https://www.korvane.example/docs")),
              (QStringList{"",
                           "All Documentation | View (Online Document/Internet Required) -> "
                           "https://www.korvane.example/docs",
                           "", "# Own", "Quick Start Guide (PDF) | View (PDF Document) -> local_qsg.pdf", ""}));
    // In region 1, Pryor and Sorel BYPASS show a product page, and the manual link given for Sorel
    // BYPASS is not listed. Quill is absent from both regions although it has a guide, and Other
    // has nothing to list.
    const QStringList region1 = lines(build(1));
    EXPECT_EQ(region1, (QStringList{
                           "# Pryor",
                           "All Documentation | View (Online Document/Internet Required) -> "
                           "https://www.korvane.example/products/pryor-series/Pryor-drive",
                           "",
                           "# Sorel BYPASS",
                           "Quick Start Guide | View (Online Document/Internet Required) -> "
                           "https://www.korvane.example/products/sorel-series/sorel-bypass",
                           "",
                           "# Own",
                           "Quick Start Guide (PDF) | View (PDF Document) -> local_qsg.pdf",
                           "",
                       }));
    // No listed document is without a target.
    for (const int32_t region : {0, 1}) {
        // Numbers run from 0 to one below the count, so this loop visits every listed document.
        const TDriveDocumentList list = build(region);
        for (int32_t id = 0; id < list.intDocumentsListed; ++id)
            EXPECT_FALSE(DocumentTarget(list, id).isEmpty()) << region << ' ' << id;
    }
}

TEST_F(DocumentListTest, AtMostAHundredDocuments)
{
    // Owns the texts that the rows point into, so it has to outlive the call to catalogue().
    std::vector<QByteArray> names;
    std::vector<SeriesRow> rows;
    for (int i = 0; i < 60; ++i)
        names.push_back("S" + QByteArray::number(i + 1));
    for (const QByteArray& n : names)
        rows.push_back({n.constData(), "https://x.test/g", "https://x.test/m"});
    catalogue(rows);
    // Sixty series with two links each and the region page offer 121 documents, more than the
    // limit admits.
    const TDriveDocumentList list = build(0, "https://x.test/region");
    EXPECT_EQ(list.intDocumentsListed, kMaxListedDocuments);
    int headings = 0, documents = 0;
    for (const TDocumentListItem& item : list.items) {
        headings += item.kind == TDocumentListItem::Kind::Heading;
        if (item.kind == TDocumentListItem::Kind::Document) {
            // Numbers follow the order of display without gaps, also when the list is cut off.
            EXPECT_EQ(item.hyperNumber, documents);
            ++documents;
        }
    }
    EXPECT_EQ(documents, kMaxListedDocuments);
    EXPECT_EQ(headings, 60); // the series past the limit keep their headings
    // The last number below the limit still has a target, so the cut falls after a complete entry.
    EXPECT_FALSE(DocumentTarget(list, kMaxListedDocuments - 1).isEmpty());
}

} // namespace
