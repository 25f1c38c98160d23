// The drive documentation the build lays beside the program: the list the
// Drive Documentation window shows for the shipped series (the drive
// database's Tivera Max and the sample library's TVP), the PDF guides it
// opens, and what they say about the drives' parameters and monitors.

#include "TestSupport.h"
#include "drivedata/DriveDllBinding.h"
#include "drivedata/DriveDllCache.h"
#include "drivedata/DriveDllRead.h"
#include "model/Catalogue.h"
#include "model/DriveDocumentList.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace
{

class ShippedDocumentation : public ::testing::Test
{
public:
    // The catalogue as a start of the program makes it: the shipped library read, the shipped database opened.
    static void SetUpTestSuite()
    {
        testing_support::useFreshSettings();
        ReadOneDriveDll(QStringLiteral("TVP_01013.so"), kDataLanguageEnglish);
        ASSERT_GE(TDDB::Find_Database_Files(), 1);
        ddb_ = new TDDB;
        DDB = ddb_;
        ASSERT_TRUE(ddb_->OpenDataBases()) << qPrintable(ddb_->OpenFailureText);
    }
    static void TearDownTestSuite()
    {
        TDDB::Dispose_active_record(DriveRecord(1));
        ResetDriveState(1);
        FreeDriveDll();
        if (ddb_)
            ddb_->CloseDataBases();
        DDB = nullptr;
        delete ddb_;
        ddb_ = nullptr;
        TDDB::Dispose_Product_Series();
        ClearDllFlashVersionTable();
    }

    static int32_t seriesNamed(const QString& Name)
    {
        for (int32_t s = 1; s <= Product_Series_Count; ++s)
            if (Product_Series[s]->SeriesName == Name)
                return s;
        return 0;
    }
    // Loads drive record 1 with the newest version of the series and its first model, method and mode.
    static bool load(int32_t Series)
    {
        Drive_Prm_Array& d = DriveRecord(1);
        d.Active_Drive_Series_Index = Series;
        d.Active_Flash_Series_Index = 1;
        const Drive_Series_Rec& series = *Product_Series[Series];
        for (int32_t v = 2; v <= series.Flash_Version_Total; ++v)
            if (series.Flash_Series[v]->flash_version >
                    series.Flash_Series[d.Active_Flash_Series_Index]->flash_version &&
                !series.Flash_Series[v]->boolExternalFileUsed)
                d.Active_Flash_Series_Index = v;
        d.Active_Model_Series_Index = 1;
        d.Active_Control_Method_Index = 1;
        d.Active_Init_Mode_Index = 1;
        return ddb_->create_drive_table(1, false);
    }
    static QString pdfText(const QString& File)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {File, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
    // The name drive record 1 gives a parameter or monitor number; empty when it has none.
    static QString nameOf(const QString& Number)
    {
        const Drive_Prm_Array& d = DriveRecord(1);
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
            if (d.Parameters[i]->Parameter_Number == Number)
                return d.Parameters[i]->NAME;
        for (int32_t m = 1; m <= d.Number_of_Monitors; ++m)
            if (d.Monitors[m]->Monitor_Number == Number)
                return d.Monitors[m]->NAME;
        return {};
    }

private:
    static TDDB* ddb_;
};

TDDB* ShippedDocumentation::ddb_ = nullptr;

TEST_F(ShippedDocumentation, EveryListedDocumentIsAGuideBesideTheProgram)
{
    ASSERT_GT(seriesNamed(QStringLiteral("TVM")), 0);
    ASSERT_GT(seriesNamed(QStringLiteral("TVP")), 0);
    for (const int32_t region : {0, 1}) {
        SCOPED_TRACE(region);
        const TDriveDocumentList list = BuildDriveDocumentList(DriveDocumentationTexts(), Program_Folder, region, {});
        QStringList headings;
        for (const TDocumentListItem& item : list.items)
            if (item.kind == TDocumentListItem::Kind::Heading)
                headings << item.text;
        headings.sort();
        EXPECT_EQ(headings, (QStringList{QStringLiteral("TVP"), QStringLiteral("Tivera Max")}));
        EXPECT_EQ(list.intDocumentsListed, 2);
        for (int32_t id = 0; id < list.intDocumentsListed; ++id) {
            const QString target = DocumentTarget(list, id);
            ASSERT_TRUE(IsLocalDocument(Program_Folder, target)) << qPrintable(target);
            QFile pdf(Program_Folder + u'/' + target);
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pdf.read(5) == "%PDF-") << qPrintable(target);
        }
    }
}

// Each guide names parameters and monitors as "number name:"; the drive of its series has them so.
TEST_F(ShippedDocumentation, TheGuidesNameTheDrivesParametersAsTheDrivesDo)
{
    const struct {
        const char* series;
        const char* guide;
        const char* title;
    } guides[] = {{"TVM", "TVM_QuickStartGuide.pdf", "Tivera Max Pump Drive - Quick Start Guide"},
                  {"TVP", "TVP_QuickStartGuide.pdf", "TVP Compact Pump Drive - Quick Start Guide"}};
    static const QRegularExpression reference(QStringLiteral(R"(\b([A-Za-z][0-9]-[0-9]{2}) ([A-Za-z][^:.,;]*?):)"));
    for (const auto& g : guides) {
        SCOPED_TRACE(g.guide);
        const int32_t series = seriesNamed(QString::fromLatin1(g.series));
        ASSERT_GT(series, 0);
        ASSERT_TRUE(load(series));
        const QString text = pdfText(Program_Folder + u'/' + QString::fromLatin1(g.guide));
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(g.title))) << qPrintable(text.left(80));
        EXPECT_TRUE(text.contains(QStringLiteral("describe no real product")));
        int references = 0;
        for (auto it = reference.globalMatch(text); it.hasNext(); ++references) {
            const QRegularExpressionMatch m = it.next();
            EXPECT_EQ(nameOf(m.captured(1)), m.captured(2)) << qPrintable(m.captured(0));
        }
        EXPECT_GE(references, 25);
    }
}

} // namespace
