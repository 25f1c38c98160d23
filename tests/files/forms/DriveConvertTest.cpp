// The Drive Conversion window on the shipped drive database: its lists for a
// Tivera Max project, Go! with the log, Transfer, Cancel leaving the project
// as it was, and the log saved as rich text and as plain text.

#include "files/forms/DriveConvert.h"
#include "ShippedDriveDatabase.h"
#include "TestSupport.h"
#include "app/ModalRunner.h"
#include "app/StrayKeys.h"
#include "app/project/ProjectFileDialogs.h"
#include "files/FileProject.h"
#include "model/CatalogueLookups.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

// Whether two renderings of one picture agree: the same size, every colour
// channel close (the SVG renderer's anti-aliasing varies from run to run).
bool SameRendering(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    const auto near = [](int x, int y) { return std::abs(x - y) <= 16; };
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (!near(qRed(p), qRed(q)) || !near(qGreen(p), qGreen(q)) || !near(qBlue(p), qBlue(q)) ||
                !near(qAlpha(p), qAlpha(q)))
                return false;
        }
    return true;
}

class ConversionWindow : public ShippedDriveDatabaseTest
{
public:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        ASSERT_NO_FATAL_FAILURE(openShippedDatabase());
        loadDrive(1, 1010, 2);
        set(1, "C1-01", 123);
    }
    void TearDown() override
    {
        window.reset();
        closeShippedDatabase();
    }

    QByteArray savedProject(int32_t Active, const QString& Name)
    {
        const int32_t was = Active_Drive_Record;
        Active_Drive_Record = Active;
        const QString file = testing_support::scratchFolder() + u'/' + Name + ".KTVSIMProj";
        EXPECT_TRUE(Write_Project_File(Project_Network, file));
        Active_Drive_Record = was;
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<TDriveConverterSelect> window = std::make_unique<TDriveConverterSelect>();
};

TEST_F(ConversionWindow, ListsTheTargetsConvertsAndTransfers)
{
    modal::ScriptedAnswers answers;
    answers.push(mrYes); // view the log
    WhenModalShows act([&](QWidget*) {
        TDriveConverterSelect& w = *window;
        EXPECT_EQ(w.Lbl_001->text(), "TVM");
        EXPECT_EQ(w.Lbl_002->text(), "1010");
        // The source drive's picture, not the conversion icon in its place.
        EXPECT_TRUE(SameRendering(w.Picture->pixmap().toImage(),
                                  QIcon(Program_Folder + "/pictures/TVM_Drive.svg").pixmap(128, 128).toImage()));
        EXPECT_EQ(w.DriveSeries_Combo->currentText(), "Tivera Max");
        ASSERT_EQ(w.SoftwareVersion_Combo->count(), 3);
        EXPECT_EQ(w.SoftwareVersion_Combo->currentText(), "1020"); // the latest by default
        // C6-01 of the project holds normal duty; the model keeps its size.
        EXPECT_TRUE(w.RadioButtonNormalDuty->isChecked());
        EXPECT_FALSE(w.RadioButtonNormalDuty->isEnabled());
        EXPECT_EQ(w.ModelRating_Combo->currentIndex(), 1);
        EXPECT_TRUE(w.cbConvertNonKVA->isEnabled());
        EXPECT_FALSE(w.cbConvertNonKVA->isChecked());
        EXPECT_TRUE(w.cbConvertOnlyFromDefault->isChecked());
        EXPECT_FALSE(w.btnTransfer->isEnabled());
        EXPECT_FALSE(w.btnSaveLog->isEnabled());

        w.YesButton->click();
        EXPECT_EQ(w.PageControl->currentIndex(), 1);
        EXPECT_TRUE(w.PInfo->toPlainText().startsWith("Conversion from: TVM "));
        EXPECT_TRUE(w.PInfo->toPlainText().contains("C1-01"));
        EXPECT_TRUE(w.btnTransfer2->isEnabled());
        EXPECT_TRUE(w.YesButton->isEnabled());
        w.btnTransfer2->click();
    });
    EXPECT_EQ(window->show_drive_conversion_window(1, 0), 1);
    EXPECT_EQ(answers.count(messages::kMessageDialogKind), 1);
    EXPECT_EQ(answers.asked().back().text,
              "Conversion completed, please verify all parameters in the conversion log before transferring "
              "parameter data.\r\rWould you like to view the conversion log?");
    const Drive_Prm_Array& converted = DriveRecord(window->Conversion.TEMP_RECORD_ACTIVE);
    EXPECT_EQ(window->Conversion.TEMP_RECORD_ACTIVE, 2);
    EXPECT_EQ(ActiveVersionOf(converted)->flash_version, 1020);
    EXPECT_EQ(converted.Parameters[FindParameterByNumber(2, "C1-01")]->Actual_Value.Value(), 123);
    EXPECT_EQ(Project_Network.Number_of_Drives_On_Network, 2);
}

TEST_F(ConversionWindow, TheProjectsDutyChoosesTheProposedModel)
{
    // The project's TVM-2A0021 at heavy duty is proposed the next model, which carries its power at heavy duty.
    const struct {
        int32_t c601;
        const char* checked;
        const char* model;
    } cases[] = {
        {1, "Normal Duty", "TVM-2A0021"},
        {0, "Heavy Duty", "TVM-2A0030"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checked);
        set(1, "C6-01", c.c601);
        modal::ScriptedAnswers answers;
        WhenModalShows act([&](QWidget*) {
            TDriveConverterSelect& w = *window;
            QRadioButton* checked =
                w.RadioButtonHeavyDuty->isChecked() ? w.RadioButtonHeavyDuty : w.RadioButtonNormalDuty;
            EXPECT_EQ(checked->text(), QLatin1String(c.checked));
            EXPECT_TRUE(w.ModelRating_Combo->currentText().startsWith(QLatin1String(c.model)))
                << qPrintable(w.ModelRating_Combo->currentText());
            w.btnCancel->click();
        });
        EXPECT_EQ(window->show_drive_conversion_window(1, 0), 2);
    }
}

TEST_F(ConversionWindow, CancelLeavesTheProjectAsItWas)
{
    loadDrive(2, 1000, 2);
    set(2, "C1-02", 77);
    Project_Network.Number_of_Drives_On_Network = 2;
    const QByteArray first = savedProject(1, "first");
    const QByteArray second = savedProject(2, "second");

    modal::ScriptedAnswers answers;
    answers.push(mrNo);
    WhenModalShows act([&](QWidget*) {
        window->YesButton->click();
        EXPECT_TRUE(window->btnTransfer->isEnabled());
        window->btnCancel->click();
    });
    EXPECT_EQ(window->show_drive_conversion_window(1, 0), 2);
    EXPECT_FALSE(window->Conversion.bool_temp_record_available);
    EXPECT_EQ(savedProject(1, "first-after"), first);
    EXPECT_EQ(savedProject(2, "second-after"), second);
    EXPECT_EQ(Project_Network.Number_of_Drives_On_Network, 2);
}

TEST_F(ConversionWindow, TheLogIsSavedAsRichTextOrPlainText)
{
    set(1, "P2-10", 3); // a name as long as the log shows one
    const QString folder = testing_support::scratchFolder();
    modal::ScriptedAnswers answers;
    answers.push(mrNo); // stay on the selection page
    QStringList proposed;
    int32_t choice = 0;
    answers.handle(file_dialogs::kSaveFileKind, [&](modal::Question& q) {
        proposed << q.details[file_dialogs::kFileName].toString();
        EXPECT_EQ(q.details[file_dialogs::kFilter].toString(), "Rich Text Format|*.rtf|Plain Text|*.txt");
        // The first filter with a name ending in .txt, then the second.
        q.details[file_dialogs::kFileName] = folder + "/log.txt";
        q.details[file_dialogs::kFilterIndex] = ++choice;
        return mrOk;
    });
    WhenModalShows act([&](QWidget*) {
        window->YesButton->click();
        window->btnSaveLog->click();
        window->btnSaveLog->click();
        window->btnCancel->click();
    });
    window->show_drive_conversion_window(1, 0);
    ASSERT_EQ(proposed.size(), 2);
    EXPECT_TRUE(QFileInfo(proposed[0]).fileName() == " Log file conversion TVM to Tivera Max")
        << qPrintable(proposed[0]);

    QFile rtf(folder + "/log.rtf");
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray rich = rtf.readAll();
    EXPECT_TRUE(rich.startsWith("{\\rtf1"));
    EXPECT_TRUE(rich.contains("Conversion from: TVM"));
    QFile txt(folder + "/log.txt");
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QByteArray plain = txt.readAll();
    const QList<QByteArray> lines = plain.split('\n');
    ASSERT_GT(lines.size(), 9);
    EXPECT_TRUE(lines[0].startsWith("Conversion from: TVM "));
    for (const QByteArray& line : lines) {
        EXPECT_LE(line.size(), 81) << line.constData(); // 80 and the CR
        EXPECT_FALSE(line.contains('\t'));
    }
    // No line breaks inside a parameter's name: the source keeps its line up
    // to the arrow, the target its number, name and values.
    for (const auto& [number, name, values] : {std::tuple{"C1-01", "Acceleration Time 1", "12.3 s -> 12.3 s"},
                                               {"P2-10", "Over-Cycle Protection Num...", "3 -> 3"}}) {
        const QString source = QStringLiteral("^\\*?%1 %2 +->\r$").arg(number, QRegularExpression::escape(name));
        const QString target = QStringLiteral("^ +%1 +%2 +%3\r$")
                                   .arg(number, QRegularExpression::escape(name), QRegularExpression::escape(values));
        for (const QString& pattern : {source, target})
            EXPECT_TRUE(QRegularExpression(pattern, QRegularExpression::MultilineOption)
                            .match(QString::fromLatin1(plain))
                            .hasMatch())
                << qPrintable(pattern) << "\n"
                << plain.constData();
    }
}

// A user who goes on typing ("yes", Enter) at a question: Go! with a model
// of another size is what the user asked for and replaces nothing before
// Transfer, so Enter converts the parameters that do not depend on the size;
// a log saved over another file keeps that file.
TEST_F(ConversionWindow, AStrayKeyReplacesNoFileTheUserDidNotName)
{
    const QString log = testing_support::scratchFolder() + "/kept.rtf";
    QFile::remove(log);
    bool typing = true;
    modal::ScriptedAnswers answers;
    answers.handle(messages::kMessageKind, [&](modal::Question& q) { return typing ? stray_keys::Answer(q) : mrYes; });
    answers.handle(messages::kMessageDialogKind, [&](modal::Question& q) {
        if (q.text.startsWith("Conversion completed"))
            return int(mrNo); // stay on the selection page
        return typing ? stray_keys::Answer(q) : int(mrYes);
    });
    answers.handle(file_dialogs::kSaveFileKind, [&](modal::Question& q) {
        q.details[file_dialogs::kFileName] = log;
        q.details[file_dialogs::kFilterIndex] = 1;
        return mrOk;
    });
    QByteArray keptLog;
    WhenModalShows act([&](QWidget*) {
        TDriveConverterSelect& w = *window;
        ASSERT_EQ(w.ModelRating_Combo->currentIndex(), 1); // the project's size
        w.ModelRating_Combo->setCurrentIndex(0);
        w.YesButton->click();
        EXPECT_TRUE(w.Conversion.bool_temp_record_available);
        EXPECT_TRUE(w.cbConvertNonKVA->isChecked());
        EXPECT_TRUE(w.btnSaveLog->isEnabled());

        typing = false;
        w.btnSaveLog->click();
        QFile f(log);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
        f.close();
        typing = true;
        w.btnSaveLog->click();
        QFile kept(log);
        EXPECT_TRUE(kept.open(QIODevice::ReadOnly));
        keptLog = kept.readAll();
        w.btnCancel->click();
    });
    window->show_drive_conversion_window(1, 0);
    EXPECT_EQ(keptLog, "older");
    QStringList asked;
    for (const modal::Question& q : answers.asked())
        if (q.kind == messages::kMessageKind)
            asked << q.text;
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.value(0).endsWith(" size selected does not match the size of the TVM in the project!"))
        << qPrintable(asked.value(0));
}

// A log that cannot be saved tells where and why.
TEST_F(ConversionWindow, ALogThatCannotBeSavedSaysWhy)
{
    modal::ScriptedAnswers answers;
    answers.push(mrNo); // stay on the selection page
    answers.handle(file_dialogs::kSaveFileKind, [&](modal::Question& q) {
        q.details[file_dialogs::kFileName] = "/proc/log.rtf";
        q.details[file_dialogs::kFilterIndex] = 1;
        return mrOk;
    });
    WhenModalShows act([&](QWidget*) {
        window->YesButton->click();
        window->btnSaveLog->click();
        window->btnCancel->click();
    });
    window->show_drive_conversion_window(1, 0);
    const modal::Question& error = answers.asked().back();
    EXPECT_EQ(error.text, "The conversion log could not be saved as /proc/log.rtf");
    EXPECT_GT(error.comment.size(), 1) << "no reason";
}

} // namespace
