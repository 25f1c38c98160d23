// "Write Parameters" through the main window to the test drive, a Tivera Max
// of the shipped database on the loopback address: the parameters the drive
// refuses (a value outside its range, a parameter its software does not
// have, registers its description refuses) and those left out while it runs
// are listed in the "Project Transfer Information" window, which prints the
// list through the program's print path and saves it as RTF and plain text.
// Against libmodbus's server, a drive that takes no value at all: the write
// stops at its start and says which parameters never reached the drive.

#include "EnterAtEachBox.h"
#include "LoopbackTestDrive.h"
#include "MainWindowInput.h"
#include "ModalRunner.h"
#include "ProjectStartFixture.h"
#include "StrayKeys.h"
#include "app/dialogs/MessagePresenters.h"
#include "app/project/ProjectFileDialogs.h"
#include "app/project/Projectinfo.h"
#include "comm/CommErrorQuestion.h"
#include "comm/ParameterTransferLog.h"
#include "comm/ParameterWrite.h"
#include "comm/forms/DriveMessage.h"
#include "comm/forms/StatusDialog.h"
#include "files/ReportTestSupport.h"
#include "files/forms/ReportPreview.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "platform/AnsiCodec.h"
#include "platform/DialogPresenter.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/RichTextRtf.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TransferInformation : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        files = report_test::freshFolder();
        // Message boxes are the real ones, answered Yes or OK; their texts are kept.
        answers.handle(messages::kMessageDialogKind, [this](modal::Question& q) {
            const WhenModalShows act([this](QWidget* w) {
                auto* shown = qobject_cast<QMessageBox*>(w);
                ASSERT_NE(shown, nullptr);
                told << shown->text();
                QAbstractButton* yes = shown->button(QMessageBox::Yes);
                (yes ? yes : shown->button(QMessageBox::Ok))->click();
            });
            return PresentMessageQuestion(q);
        });
        answers.handle(messages::kMessageKind,
                       [this](modal::Question& q) { return typing ? stray_keys::Answer(q) : int(mrYes); });
        answers.handle(kCommErrorQuestionKind, [this](modal::Question&) {
            if (whileAsked)
                whileAsked();
            return commErrorAnswer;
        });
        answers.handle(kProjectInformationKind, ExecDialogPayload<TProject_Information>);
    }
    void TearDown() override
    {
        delete DriveMsg;
        DriveMsg = nullptr;
        if (link)
            link->close_communications();
        testDrive.server.reset();
        ProjectStartTest::TearDown();
    }

    // A new project written to the test drive with "Write Parameters" on the
    // PARAMETERS tab; Listed acts on the "Project Transfer Information" window.
    void writeParameters(const std::function<void(TDriveMsg&)>& listed)
    {
        answers.handle(kParameterTransferLogKind, [&](modal::Question& q) {
            const WhenModalShows act([&](QWidget* w) {
                auto* window = qobject_cast<TDriveMsg*>(w);
                ASSERT_NE(window, nullptr);
                listed(*window);
                QTest::mouseClick(window->btnClose, Qt::LeftButton);
            });
            return PresentParameterTransferLog(q);
        });
        window->show();
        ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("WriteAllParametersButton")));
    }

    // The list's lines, "C1-01 Acceleration Time 1 (5.0 s) [reason]", after "Parameters:".
    static QStringList rows(const QString& text)
    {
        QStringList lines = text.split(u'\n');
        while (!lines.isEmpty() && lines.takeFirst().trimmed() != QLatin1String("Parameters:")) {
        }
        QStringList out;
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty())
                out << line.trimmed();
        return out;
    }
    // The list's line of a parameter; empty when it is not listed.
    static QString row(const QString& text, const QString& number)
    {
        for (const QString& line : rows(text))
            if (line.startsWith(number + u' '))
                return line;
        return {};
    }

    modal::ScriptedAnswers answers;
    int commErrorAnswer = comm_error_answer::Ignore;
    std::function<void()> whileAsked; // runs while the Communication Error window asks
    QStringList told; // the texts of the message boxes shown
    bool typing = false; // the program's own box gets a user who goes on typing instead of Yes
    LoopbackTestDrive testDrive;
    QString files;
};

TEST_F(TransferInformation, WhatTheDriveRefusesIsListedPrintedAndSaved)
{
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    ASSERT_GT(parameterIndex(1, QStringLiteral("b1-17")), 0);
    // The project's H3-04 lies below the drive's range (-999.9 %); the drive's
    // software 1010 has no b1-17; it refuses C1-01 and C1-02 as its description says.
    DriveRecord(1).Parameters[parameterIndex(1, QStringLiteral("H3-04"))]->Actual_Value.SetValue(-10000);
    ASSERT_NO_FATAL_FAILURE(testDrive.start(*link, QStringLiteral("version = 1010\nrefuse 0x0201, 0x0202\n")));

    const QString rtf = files + QStringLiteral("/refused.rtf"), txt = files + QStringLiteral("/refused.txt");
    const QString pdf = files + QStringLiteral("/refused.pdf");
    answers.handle(kReportPrintKind, [&](modal::Question& q) {
        QPrinter* printer = std::any_cast<TReportPrintRequest*>(q.payload)->Printer;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return int(mrOk);
    });
    int32_t filter = 1;
    answers.handle(file_dialogs::kSaveFileKind, [&](modal::Question& q) {
        q.details[file_dialogs::kFileName] = files + QStringLiteral("/refused");
        q.details[file_dialogs::kFilterIndex] = filter++;
        return int(mrOk);
    });
    QString shown;
    ASSERT_NO_FATAL_FAILURE(writeParameters([&](TDriveMsg& w) {
        shown = w.Pinfo->toPlainText();
        // The heading and the drive columns show within the window's width.
        EXPECT_EQ(w.Pinfo->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(w.Lbl_001->text(), QStringLiteral("TVM"));
        EXPECT_EQ(w.Lbl_002a->text(), QStringLiteral("1010"));
        QTest::mouseClick(w.BtnPrint, Qt::LeftButton);
        QTest::mouseClick(w.btnSave, Qt::LeftButton); // Rich Text Format
        QTest::mouseClick(w.btnSave, Qt::LeftButton); // Plain Text
    }));
    EXPECT_EQ(answers.count(kParameterTransferLogKind), 1);
    EXPECT_EQ(filter, 3);

    // The window lists the four, each with the drive's reason, and nothing the drive took.
    const std::pair<const char*, const char*> refused[] = {{"C1-01", "[Out of range]"},
                                                           {"C1-02", "[Out of range]"},
                                                           {"H3-04", "[Out of range]"},
                                                           {"b1-17", "[Not Available]"}};
    for (const auto& [number, reason] : refused) {
        EXPECT_TRUE(row(shown, QLatin1String(number)).endsWith(QLatin1String(reason)))
            << number << ": " << qPrintable(shown);
    }
    EXPECT_TRUE(row(shown, QStringLiteral("C1-01")).startsWith(QStringLiteral("C1-01 Acceleration Time 1 (")));
    EXPECT_EQ(rows(shown).size(), 4) << qPrintable(shown);

    // The saved files and the printed pages hold the same rows.
    QTextDocument fromRtf;
    RtfToDocument(QString::fromLatin1(contents(rtf)), fromRtf);
    const QString plain = platform::fromWindows1252(contents(txt));
    const QString printed =
        QString::fromUtf8(report_test::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).output);
    for (const QString& text : {fromRtf.toPlainText(), plain, printed}) {
        for (const auto& [number, reason] : refused)
            EXPECT_EQ(row(text, QLatin1String(number)), row(shown, QLatin1String(number))) << number << " in\n"
                                                                                           << qPrintable(text);
    }
    EXPECT_TRUE(plain.contains(QStringLiteral("\r\n")));
}

TEST_F(TransferInformation, AfterWritingToARunningDriveTheParametersLeftOutAreListed)
{
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    ASSERT_NO_FATAL_FAILURE(testDrive.start(*link, QStringLiteral("running = yes\n")));
    const std::vector<write_prm_array> list = ProjectSettingsWriteList(1);
    std::vector<int32_t> runLocked;
    for (const write_prm_array& e : list)
        if (DriveRecord(1).Parameters[e.index]->Change_Flag != 1)
            runLocked.push_back(e.index);
    ASSERT_FALSE(runLocked.empty());

    QString shown;
    ASSERT_NO_FATAL_FAILURE(writeParameters([&](TDriveMsg& w) { shown = w.Pinfo->toPlainText(); }));
    ASSERT_EQ(answers.count(kParameterTransferLogKind), 1);
    // Every one left out is listed with its reason, and nothing else: what may
    // change while the drive runs was written.
    for (const int32_t i : runLocked) {
        const QString number = DriveRecord(1).Parameters[i]->Parameter_Number;
        EXPECT_TRUE(row(shown, number).endsWith(QStringLiteral("[Not written while running]"))) << qPrintable(number);
    }
    EXPECT_EQ(rows(shown).size(), static_cast<qsizetype>(runLocked.size()));
    const PRM_Rec& accel = *DriveRecord(1).Parameters[parameterIndex(1, QStringLiteral("C1-01"))];
    EXPECT_EQ(accel.Change_Flag, 1);
    EXPECT_EQ(testDrive.drive.registers.value(static_cast<uint16_t>(accel.ADDRESS)), accel.Actual_Value.Value());
}

// A question before the write whose Yes sends the project's values, met by a
// user who goes on typing ("yes", Enter): nothing reaches the drive.
class StrayKeysBeforeTheWrite : public TransferInformation,
                                public ::testing::WithParamInterface<std::pair<const char*, const char*>>
{
};

TEST_P(StrayKeysBeforeTheWrite, SendNothing)
{
    const auto [description, asked] = GetParam();
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    PRM_Rec& accel = *DriveRecord(1).Parameters[parameterIndex(1, QStringLiteral("C1-01"))];
    accel.Actual_Value.SetValue(accel.Actual_Value.Value() + 7);
    ASSERT_NO_FATAL_FAILURE(testDrive.start(*link, QString::fromLatin1(description)));
    const auto onDrive = [&] { return testDrive.drive.registers.value(static_cast<uint16_t>(accel.ADDRESS)); };
    const uint16_t before = onDrive();
    typing = true;
    ASSERT_NO_FATAL_FAILURE(writeParameters([](TDriveMsg&) {}));
    EXPECT_EQ(answers.asked().back().text, QStringLiteral("Tivera Max") + QString::fromLatin1(asked));
    EXPECT_EQ(onDrive(), before);
    EXPECT_NE(accel.Drive_Value, accel.Actual_Value.Value());
}

INSTANTIATE_TEST_SUITE_P(Questions, StrayKeysBeforeTheWrite,
                         ::testing::Values(std::pair{"model = 0x25\n",
                                                     " size (KVA) does not match size selected in the project!"},
                                           std::pair{"running = yes\n", " is currently running!"}));

// A project of a 400 V model written to the test drive of that model: the
// drive takes its voltage class's values (E1-01 460 V, E1-05 460.0 V) and
// refuses nothing.
TEST_F(TransferInformation, ADriveOfA400VoltModelTakesItsClassesValues)
{
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    Drive_Prm_Array& d = DriveRecord(1);
    const Inverter_Flash_Version_Rec& version =
        *Product_Series[d.Active_Drive_Series_Index]->Flash_Series[d.Active_Flash_Series_Index];
    int32_t model = 0;
    for (int32_t m = 1; m <= version.Inverter_Model_Total && model == 0; ++m)
        if (version.Model_Series[m]->KVA_Data == 0x46)
            model = m;
    ASSERT_GT(model, 0);
    ASSERT_TRUE(database->change_drive_KVA_active_drive(1, model));
    ASSERT_EQ(parameterValue(1, QStringLiteral("E1-01")), 460);
    ASSERT_EQ(parameterValue(1, QStringLiteral("E1-05")), 4600);
    ASSERT_NO_FATAL_FAILURE(testDrive.start(*link));

    QString shown;
    answers.handle(kParameterTransferLogKind, [&](modal::Question& q) {
        shown = std::any_cast<std::shared_ptr<TParameterTransferLog>>(q.payload)->Pinfo->toPlainText();
        return int(mrOk);
    });
    window->show();
    ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("WriteAllParametersButton")));
    EXPECT_TRUE(rows(shown).isEmpty()) << qPrintable(shown);
    EXPECT_EQ(told.size(), 1) << qPrintable(told.join(u'\n')); // the question, and no word of a write left part way
    for (const char* number : {"E1-01", "E1-05"}) {
        const PRM_Rec& p = *parameter(1, QLatin1String(number));
        EXPECT_EQ(testDrive.drive.registers.value(uint16_t(p.ADDRESS)), p.Actual_Value.Value()) << number;
    }
}

// The drive falls silent half way through "Write Parameters": while the
// Communication Error window asks, the "Data Transfer" bar shows the share of
// the parameters already written, however quickly they went.
TEST_F(TransferInformation, TheProgressBarShowsWhatWasWrittenWhenTheWriteWaits)
{
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    ASSERT_NO_FATAL_FAILURE(testDrive.start(*link));
    const std::vector<write_prm_array> list = ProjectSettingsWriteList(1);
    ASSERT_GT(list.size(), 100u);
    QSet<uint16_t> parameterRegisters;
    for (const write_prm_array& e : list)
        parameterRegisters.insert(static_cast<uint16_t>(DriveRecord(1).Parameters[e.index]->ADDRESS));
    const int half = static_cast<int>(list.size()) / 2;
    QSet<uint16_t> taken;
    testDrive.drive.onWrite = [&](uint16_t reg, uint16_t) {
        if (parameterRegisters.contains(reg))
            taken.insert(reg);
        if (taken.size() == half)
            testDrive.drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
    };
    auto* progress = new TStatusDlg(window.get());
    delete StatusDlg; // an unseen one an earlier write made
    StatusDlg = progress;
    const auto share = [&](int written) { return qRound(100.0 * written / static_cast<double>(list.size())); };
    int shown = -1;
    commErrorAnswer = comm_error_answer::Abort;
    whileAsked = [&] {
        // The parameter after the half may have gone with its store: the bar stands at one of the two.
        const bool caughtUp = QTest::qWaitFor([&] {
            shown = progress->ProgressBar1->value();
            return shown == share(half) || shown == share(half - 1);
        });
        EXPECT_TRUE(caughtUp);
    };
    ASSERT_NO_FATAL_FAILURE(writeParameters([](TDriveMsg&) {}));
    StatusDlg = nullptr;
    delete progress;
    ASSERT_EQ(answers.count(kCommErrorQuestionKind), 1);
    EXPECT_TRUE(shown == share(half) || shown == share(half - 1)) << shown << " % for " << half << " of "
                                                                  << list.size();
}

// libmodbus's server holding the test drive's registers, which refuses every
// write with exception 04h or leaves it unanswered: the user aborts the
// Communication Error dialog, and the message says that none of the project's
// parameters reached the drive, or of the one left unanswered that nobody
// knows; what the drive refused is listed as well.
TEST_F(TransferInformation, AWriteThatStopsAtItsStartSaysWhatNeverReachedTheDrive)
{
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    const std::vector<write_prm_array> list = ProjectSettingsWriteList(1);
    ASSERT_GT(list.size(), 3u);
    std::vector<int32_t> all;
    for (const write_prm_array& e : list)
        all.push_back(e.index);

    commErrorAnswer = comm_error_answer::Abort;

    const std::vector<int32_t> rest(all.begin() + 1, all.end());
    // Abort in the Communication Error box stops the write as the user's stop does.
    const QString none = QStringLiteral("Writing to the drive was stopped. No "
                                        "parameter reached the drive. Not written: %1 of the %1 parameters (%2).")
                             .arg(list.size())
                             .arg(ParameterNumbersText(1, all));
    const QString firstUnknown =
        QStringLiteral("Writing to the drive was stopped. No parameter is known to "
                       "have reached the drive. Outcome unknown: %1 (sent, but no valid reply said whether the drive "
                       "took them). Not written: %2 of the %3 parameters (%4).")
            .arg(ParameterNumbersText(1, {all.front()}))
            .arg(rest.size())
            .arg(list.size())
            .arg(ParameterNumbersText(1, rest));
    const struct {
        emu::LibmodbusServer::Writes writes;
        QString summary;
        QStringList listed; // the transfer information's rows
    } cases[] = {
        {emu::LibmodbusServer::Writes::Refused,
         none,
         {QStringLiteral("A1-00"), QStringLiteral("A1-01"), QStringLiteral("A1-02")}},
        {emu::LibmodbusServer::Writes::Unanswered, firstUnknown, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.writes));
        emu::LibmodbusServer server(0x10000);
        server.setWrites(c.writes);
        ASSERT_NO_FATAL_FAILURE(testDrive.startLibmodbus(*link, server));
        told.clear();
        QString shown;
        ASSERT_NO_FATAL_FAILURE(writeParameters([&](TDriveMsg& w) { shown = w.Pinfo->toPlainText(); }));

        ASSERT_EQ(told.size(), 2) << qPrintable(told.join(u'\n'));
        const QString summary = told.last();
        EXPECT_TRUE(summary.startsWith(c.summary)) << qPrintable(summary);
        QStringList listed;
        for (const QString& line : rows(shown)) {
            EXPECT_TRUE(line.endsWith(QStringLiteral("[-]"))) << qPrintable(line);
            listed << line.section(u' ', 0, 0);
        }
        EXPECT_EQ(listed, c.listed);
        const auto first = uint16_t(DriveRecord(1).Parameters[all.front()]->ADDRESS);
        EXPECT_EQ(server.reg(first - 1), testDrive.drive.registers.value(first));
        link->close_communications();
    }
}

// "Write Parameters" asks to confirm the command: Enter in the real box
// answers Yes, the box's default, and the parameters go to the drive.
TEST_F(TransferInformation, EnterAtTheWriteQuestionWritesTheParameters)
{
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    PRM_Rec& accel = *DriveRecord(1).Parameters[parameterIndex(1, QStringLiteral("C1-01"))];
    accel.Actual_Value.SetValue(accel.Actual_Value.Value() + 10);
    ASSERT_NO_FATAL_FAILURE(testDrive.start(*link));
    QStringList asked; // each box and the button that was its default
    modal::ScriptedAnswers enterAtEachBox;
    enterAtEachBox.handle(kParameterTransferLogKind, [](modal::Question&) { return 0; });
    EnterAtEachBox(enterAtEachBox, asked);
    window->show();
    ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("WriteAllParametersButton")));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first(),
              QStringLiteral("Write the %1 parameters of the active project to the drive? The drive's own values "
                             "are replaced. -> &Yes")
                  .arg(ProjectSettingsWriteList(1).size()));
    EXPECT_EQ(testDrive.drive.registers.value(uint16_t(accel.ADDRESS)), uint16_t(accel.Actual_Value.Value()));
}

} // namespace
