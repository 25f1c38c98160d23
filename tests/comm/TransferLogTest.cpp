// The project transfer information: parameters the test drive refused while
// they were written (one it does not have, one outside its range) are
// listed from the link's error log with their texts and styles, beside the
// two drives; the list is saved as plain text or RTF under the chosen name.

#include "CommFixture.h"

#include "comm/CommErrorQuestion.h"
#include "comm/ParameterTransferLog.h"
#include "model/DriveRecords.h"
#include "platform/AnsiCodec.h"
#include "platform/ModalSeam.h"
#include "platform/RichTextRtf.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace
{

// Each test begins on the shipped database, and a communication question that a test has not
// scripted is answered with Abort, so nobody has to be at the screen.
class TransferLog : public CommFixture
{
protected:
    static void SetUpTestSuite() { SetUpShippedDatabase(); }
    void SetUp() override
    {
        CommFixture::SetUp();
        script.setDefaultAnswer(comm_error_answer::Abort);
    }

    // Project drive 1 as the test drive (the newest Tivera Max), connected over Modbus TCP.
    void connectTivera()
    {
        // The drive has to be started first, because the version and model looked up next come
        // from the persona. Each lookup also needs the one before it: the version is searched
        // within the series, the model within that version.
        startDrive(QStringLiteral("series = TVM"));
        series = seriesIndex(QStringLiteral("TVM"));
        version = versionIndex(series, persona.version);
        model = modelIndex(series, version, persona.model);
        // The record of project drive 1 gets the same series, version and model as the test drive.
        // They are set before the drive table is created and the link connects.
        Drive_Prm_Array& d = DriveRecord(1);
        d.Active_Drive_Series_Index = series;
        d.Active_Flash_Series_Index = version;
        d.Active_Model_Series_Index = model;
        d.Active_Control_Method_Index = 1;
        d.Active_Init_Mode_Index = 1;
        ASSERT_TRUE(ddb_->create_drive_table(1, false));
        ASSERT_TRUE(connectProjectDrive());
    }

    // One entry per text block, empty ones included, so an index in the list is also the block
    // number that findBlockByNumber takes.
    static QStringList paragraphs(const QTextDocument& doc)
    {
        QStringList out;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            out << b.text();
        return out;
    }

    modal::ScriptedAnswers script;
    int32_t series = 0, version = 0, model = 0;
};

TEST_F(TransferLog, ListsTheParametersTheDriveRefusedBesideBothDrives)
{
    connectTivera();
    const int32_t accel = parameterIndex(QStringLiteral("C1-01"));
    const int32_t decel = parameterIndex(QStringLiteral("C1-02"));
    // An index must be above 0 before it is used as a subscript into Parameters.
    ASSERT_GT(accel, 0);
    ASSERT_GT(decel, 0);
    const PRM_Rec& a = *DriveRecord(1).Parameters[accel];
    // The upper limit is set one below the value the project holds, so writing that value is out
    // of range whatever the database gives: a raw value of 50, for example, meets a limit of 49.
    drive.registers.limit(static_cast<uint16_t>(a.ADDRESS), 0, static_cast<uint16_t>(a.Actual_Value.Value() - 1));
    // Without its register the second parameter does not exist for the drive, which gives the
    // other kind of refusal.
    drive.registers.remove(static_cast<uint16_t>(DriveRecord(1).Parameters[decel]->ADDRESS));

    TDriveLink& link = form->Link;
    link.ClearErrorLogPrm();
    const CommFaultResponse ignored{1, 2};
    // With this response the write returns true although the drive refuses the value; the refusal
    // shows only in the link's error log, which was emptied above so that the count starts at
    // zero.
    EXPECT_TRUE(link.Write_parameter(1, accel, 2, ignored));
    EXPECT_TRUE(link.Write_parameter(1, decel, 2, ignored));
    ASSERT_EQ(link.intPrmCountError, 2);

    TParameterTransferLog log;
    // The drives are filled in before the document, whose title and columns are built from them.
    // The target gets the indices the project record holds, so both sides describe the same drive
    // and one text can be expected twice.
    FillTransferLogDrives(log, 1, series, version, model, 1);
    FillTransferLogDocument(log, link, 1);
    const Inverter_Flash_Version_Rec& v = *Product_Series[series]->Flash_Series[version];
    EXPECT_EQ(log.Project.Series, QStringLiteral("TVM"));
    EXPECT_EQ(log.Target.Version, v.display_name);
    EXPECT_EQ(log.Target.Model, v.Model_Series[model]->display_name);
    EXPECT_EQ(log.Target.ControlMethod, v.ControlMethod_Series[1]->display_name);

    const QStringList p = paragraphs(*log.Pinfo);
    // Title, blank, headings, four drive rows, blank, "Parameters:" and blank make ten paragraphs;
    // the two refused parameters make twelve. The count is asserted because the fixed indices
    // below rely on it.
    ASSERT_EQ(p.size(), 12);
    const QString drive = QStringLiteral("TVM ") + log.Project.Model + QStringLiteral(" (#") + v.display_name + u')';
    EXPECT_EQ(p[0], QStringLiteral("Project: ") + drive + QStringLiteral(" to ") + drive);
    EXPECT_EQ(p[1], QString());
    // A column is 53 characters wide, 50 for text and 3 for the dots of a cut one. "Project
    // Information: " has 21 characters, so 32 blanks follow it.
    EXPECT_EQ(p[2], QStringLiteral("Project Information: ").leftJustified(53) +
                        QStringLiteral("Drive Information: ").leftJustified(53));
    EXPECT_EQ(p[3], FitTransferLogColumn(QStringLiteral("Drive Series: TVM")).repeated(2));
    EXPECT_TRUE(p[6].startsWith(QStringLiteral("Control Method: ") + log.Project.ControlMethod));
    EXPECT_EQ(p.mid(7, 3), (QStringList{QString(), QStringLiteral("Parameters:"), QString()}));
    EXPECT_EQ(p[10], QStringLiteral("C1-01 Acceleration Time 1 (5.0s) [Out of range]"));
    EXPECT_EQ(p[11], QStringLiteral("C1-02 Deceleration Time 1 (5.0s) [Not Available]"));

    // The styles: the header Arial bold, the entry blue, its error bold red, "Parameters:" bold underlined.
    const QTextBlock header = log.Pinfo->begin();
    // The bold may be set on the block or on its text, and either is accepted.
    EXPECT_TRUE(header.charFormat().font().bold() || header.begin().fragment().charFormat().font().bold());
    EXPECT_EQ(header.begin().fragment().charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    // Text in one format forms one fragment, so the entry's first fragment is the blue description
    // and the next is the bracketed error in its own style.
    const QTextBlock entry = log.Pinfo->findBlockByNumber(10);
    QTextBlock::iterator it = entry.begin();
    EXPECT_EQ(it.fragment().charFormat().foreground().color(), QColor(Qt::blue));
    ++it;
    ASSERT_FALSE(it.atEnd());
    EXPECT_EQ(it.fragment().text(), QStringLiteral("[Out of range]"));
    EXPECT_EQ(it.fragment().charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(it.fragment().charFormat().font().bold());
    const QTextCharFormat parameters = log.Pinfo->findBlockByNumber(8).begin().fragment().charFormat();
    EXPECT_TRUE(parameters.font().bold() && parameters.font().underline());
}

// With no errors the ten fixed paragraphs remain. The drives were not filled in either, and their
// rows are still written.
TEST_F(TransferLog, AnEmptyLogEndsWithParameters)
{
    CommErrorLog empty;
    TParameterTransferLog log;
    FillTransferLogDocument(log, empty, 1);
    const QStringList p = paragraphs(*log.Pinfo);
    ASSERT_EQ(p.size(), 10);
    EXPECT_EQ(p.mid(7), (QStringList{QString(), QStringLiteral("Parameters:"), QString()}));
}

// Text shorter than 50 is padded with blanks; from 50 on, the first 50 characters stay and dots
// follow, even at exactly 50 where nothing is lost. Each result is 53 wide: 49 + 4, 50 + 3, 50 + 3
// and 0 + 53.
TEST(TransferLogText, ColumnsArePaddedOrCutAtFiftyCharacters)
{
    struct Case {
        int length;
        QString expected;
    };
    const Case cases[] = {
        {49, QString(49, u'x') + QString(4, u' ')},
        {50, QString(50, u'x') + QStringLiteral("...")},
        {51, QString(50, u'x') + QStringLiteral("...")},
        {0, QString(53, u' ')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitTransferLogColumn(QString(c.length, u'x')), c.expected) << c.length;
}

// The slash and the colon each become an underscore, while blanks stay as they are.
TEST(TransferLogText, TheProposedNameIsSafeForAFile)
{
    TParameterTransferLog log;
    log.Project.Version = QStringLiteral("1020 A/B");
    log.Target.Version = QStringLiteral("1030:C");
    EXPECT_EQ(log.ProposedFileName(), QStringLiteral("Project data transfer 1020 A_B to 1030_C"));
}

TEST(TransferLogText, SavedAsPlainTextOrRtfUnderTheFiltersExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TParameterTransferLog log;
    CommErrorLog errors;
    // The model name is long enough to be cut: "Model: " takes 7 of the 50 characters, which
    // leaves 43 for the name, up to "with a l".
    log.Project = {QStringLiteral("TVM"), QStringLiteral("1020"),
                   QStringLiteral("TVM-4A0018 (ND 7.5 kW / HD 5.5 kW) with a long model name"), QStringLiteral("V/f")};
    log.Target = log.Project;
    FillTransferLogDocument(log, errors, 1);

    // Plain text: the chosen ".rtf" becomes ".txt"; no line is longer than 80 characters.
    const QString chosen = dir.filePath(QStringLiteral("transfer.log.rtf"));
    // The last argument is the chosen filter, 2 for plain text and 1 for RTF, and it wins over the
    // extension typed. Just the last suffix is replaced, so "transfer.log.rtf" keeps its ".log".
    const QString text = SaveTransferLog(*log.Pinfo, chosen, 2);
    EXPECT_EQ(text, dir.filePath(QStringLiteral("transfer.log.txt")));
    EXPECT_FALSE(QFile::exists(chosen));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QByteArray bytes = t.readAll();
    EXPECT_TRUE(bytes.contains("Parameters:\r\n"));
    // Two columns of 53 make 106 characters, more than a line may hold, so a drive row has to go
    // over two lines.
    for (const QString& line : platform::ansiLines(bytes))
        EXPECT_LE(line.size(), 80) << qPrintable(line);
    // The long model row is cut in its columns, and each column keeps a line:
    // no model name is broken.
    EXPECT_TRUE(bytes.contains("\r\nModel: TVM-4A0018 (ND 7.5 kW / HD 5.5 kW) with a l...\r\n"
                               "Model: TVM-4A0018 (ND 7.5 kW / HD 5.5 kW) with a l...\r\n"))
        << bytes.constData();

    // RTF: read back it holds the same paragraphs.
    const QString rtf = SaveTransferLog(*log.Pinfo, dir.filePath(QStringLiteral("transfer.txt")), 1);
    EXPECT_EQ(rtf, dir.filePath(QStringLiteral("transfer.rtf")));
    QFile r(rtf);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    QTextDocument back;
    // Latin-1 maps each byte to one character, so the reader gets the file's bytes unchanged.
    RtfToDocument(QString::fromLatin1(r.readAll()), back);
    EXPECT_EQ(back.toPlainText(), log.Pinfo->toPlainText());

    // A folder that is not there: nothing saved, and the caller is told why.
    QString why;
    // An empty name is the sign of failure. The text of the reason is optional, as the calls above
    // pass no pointer for it.
    EXPECT_TRUE(SaveTransferLog(*log.Pinfo, dir.filePath(QStringLiteral("none/x.rtf")), 1, &why).isEmpty());
    EXPECT_FALSE(why.isEmpty());
}

} // namespace
