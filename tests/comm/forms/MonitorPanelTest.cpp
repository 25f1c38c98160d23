// The monitor panel window against the test drive playing a Tivera Max over
// Modbus TCP: the meters follow the drive's monitors live, the meter
// dialogs change type, colour and scale and the choices persist, and the
// monitor report is exported and mailed.

#include "comm/forms/MonitorPanel.h"
#include "app/ModalRunner.h"
#include "app/project/ProjectFileDialogs.h"
#include "comm/MeterSettings.h"
#include "comm/MonitorDriveRig.h"
#include "comm/SignalScaling.h"
#include "comm/forms/SetMoni.h"
#include "comm/forms/SignalScalingDialog.h"
#include "controls/AnalogDisplay.h"
#include "controls/DialGauge.h"
#include "controls/SevenSegmentDisplay.h"
#include "controls/SlidingScale.h"
#include "controls/StripChart.h"
#include "files/ReportMarkup.h"
#include "files/ReportTestSupport.h"
#include "files/forms/ReportPreview.h"
#include "model/SetupOptions.h"
#include "platform/LinkOpener.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// A panel is run against a simulated drive: a test sets raw monitor values in the rig, starts the
// meters, and lets the event loop turn until the widgets show the scaled readings. Modal dialogs
// and questions would block the test, so their handlers are registered before the action that
// opens them. Stopping completes in the event loop, which is why tests wait for START1 to be
// enabled again before they check the stopped state. Panel, dialogs and tests share global meter
// settings and flags, and TearDown closes the panel before it clears the custom scales.
class MonitorPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        // A failed assertion returns from SetUp before the panel exists, which is why TearDown
        // tests the pointer.
        ASSERT_TRUE(rig.load(u"series = TVM"_qs, why)) << qPrintable(why);
        ASSERT_TRUE(rig.goOnline());
        panel = std::make_unique<TMonitorPanel>([this] { return rig.link.get(); });
        // These two texts name the project and the drive in the mail subject, and the project
        // title also goes into the report's file names.
        panel->ProjectFileTitle = [] { return u"Booster Station"_qs; };
        panel->DriveText = [] { return u"TVM 4A0002"_qs; };
    }
    void TearDown() override
    {
        // Closing the panel ends meters that still run. It has to happen while the rig exists,
        // because the panel fetches its link from there.
        if (panel)
            panel->done(0);
        panel.reset();
        Monitor_Scale_Active.fill(false);
        // A test's opener may hold references to that test's local variables, so it must not
        // outlast the test.
        platform::SetDesktopUrlOpener({});
    }

    void choose(int32_t meter, const QString& number)
    {
        QComboBox* list = panel->Meters[meter].MonSig;
        const int i = list->findText(number, Qt::MatchStartsWith);
        // A fatal assertion leaves only this helper. The calling test goes on with the earlier
        // selection still in the list.
        ASSERT_GE(i, 0) << qPrintable(number);
        list->setCurrentIndex(i);
    }

    // Members are destroyed in reverse order, so the rig, declared first, outlives the panel whose
    // callback reads it.
    MonitorDriveRig rig;
    std::unique_ptr<TMonitorPanel> panel;
    modal::ScriptedAnswers answers;
};

TEST_F(MonitorPanelTest, TheMetersFollowTheDrivesMonitorsLive)
{
    // Four meters of the four types, each on a monitor of its own.
    for (int32_t k = 1; k <= kMeterCount; ++k) {
        // Types 0 to 3 give meter 1 the gauge, meter 2 the sliding scale, meter 3 the LED readout
        // and meter 4 the strip chart.
        Meter_Type[k] = k - 1;
        SaveMeterSettings(panel->REGIST, k);
    }
    panel->show();
    EXPECT_EQ(panel->windowTitle(), "Monitor Panel : ONLINE");
    EXPECT_EQ(panel->Meters[1].MonSig->itemText(0), "No Signal Selected");
    struct Shown {
        const char* monitor;
        double scale; // engineering value of one raw step
    };
    const Shown shown[kMeterCount] = {{"U1-02", 0.01}, {"U1-03", 0.1}, {"U1-05", 0.01}, {"U1-07", 1.0}};
    for (int32_t k = 1; k <= kMeterCount; ++k) {
        choose(k, QString::fromLatin1(shown[k - 1].monitor));
        // Each monitor starts at raw 0, so the values of the first round can only appear through a
        // later reading.
        rig.setMonitorValue(QString::fromLatin1(shown[k - 1].monitor), 0);
    }
    panel->START1Click();
    // If the start is refused, the text of the question the panel asked appears in the failure
    // message.
    ASSERT_TRUE(Monitor_Panel_Active) << (answers.asked().empty() ? "" : qPrintable(answers.asked()[0].text));
    EXPECT_FALSE(panel->Meters[1].MonSig->isEnabled());
    controls::AnalogDisplay& v1 = *panel->Meters[1].V;
    controls::DialGauge& gauge = *panel->Meters[1].L;
    EXPECT_EQ(panel->VisibleMeter(1), panel->Meters[1].L);
    EXPECT_EQ(panel->VisibleMeter(2), panel->Meters[2].LS);
    EXPECT_EQ(panel->VisibleMeter(3), panel->Meters[3].DIGP);
    EXPECT_EQ(panel->VisibleMeter(4), panel->Meters[4].CHART);
    EXPECT_EQ(v1.unitsText(), " Hz");
    EXPECT_EQ(v1.precision(), 2);
    EXPECT_EQ(gauge.minimum(), 0);
    EXPECT_EQ(gauge.maximum(), 60); // the range of the frequency reference: up to the maximum frequency

    // What each meter's own face shows.
    const auto faceValue = [this](int32_t k) {
        const TMonitorPanel::Meter& m = panel->Meters[k];
        switch (k) {
        case 1:
            return m.L->value();
        case 2:
            return m.LS->value();
        case 3:
            return m.DIG->value();
        default: {
            // The chart has no single value, so its newest point counts as its reading. An empty
            // chart gives -1, which never matches because the expected readings are zero or more.
            const auto& points = m.CHART->channelData(0);
            return points.isEmpty() ? -1.0 : points.at(points.size() - 1).value;
        }
        }
    };
    // Raw values per round: the first must read 42.00, 12.3, 30.00 and 310. Meter 1 then falls to
    // 25.75 and to 0, so its peak of 42 can be told apart from its current value.
    const uint16_t rounds[][kMeterCount] = {{4200, 123, 3000, 310}, {2575, 87, 1500, 325}, {0, 0, 0, 300}};
    for (const auto& raw : rounds) {
        for (int32_t k = 1; k <= kMeterCount; ++k)
            rig.setMonitorValue(QString::fromLatin1(shown[k - 1].monitor), raw[k - 1]);
        const auto follows = [&] {
            for (int32_t k = 1; k <= kMeterCount; ++k) {
                const double expected = raw[k - 1] * shown[k - 1].scale;
                // The number box and the meter's face must both match. The tolerance is needed
                // because a product such as 123 * 0.1 need not be exact in binary floating point.
                if (std::abs(panel->Meters[k].V->value() - expected) > 1e-9 || std::abs(faceValue(k) - expected) > 1e-9)
                    return false;
            }
            return true;
        };
        // qWaitFor keeps processing events while it waits, which lets the panel's readings go on.
        // All four meters have to match in the same check.
        EXPECT_TRUE(QTest::qWaitFor(follows)) << raw[0] << " " << raw[1] << " " << raw[2] << " " << raw[3];
    }
    EXPECT_NEAR(gauge.peakValue(), 42.0, 1e-9); // the highest value stays on the peak needle
    // The last round left meter 1 at 0, the gauge's minimum, so no new reading can lift the peak
    // between the reset and the check.
    panel->btnResetMaxClick(1);
    EXPECT_EQ(gauge.peakValue(), gauge.minimum());
    // The timer's handler is called directly to refresh the status text without waiting for the
    // timer.
    panel->StatusTimerTimer();
    EXPECT_EQ(panel->StatusPanel2->text(), " STATUS: ACTIVE");
    EXPECT_FALSE(panel->START1->isEnabled());
    EXPECT_TRUE(panel->STOP1->isEnabled());

    panel->STOP1Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->START1->isEnabled(); }));
    EXPECT_FALSE(Monitor_Panel_Active);
    EXPECT_FALSE(panel->STOP1->isEnabled());
    EXPECT_TRUE(panel->Meters[1].MonSig->isEnabled());
    EXPECT_EQ(gauge.value(), 0);
    EXPECT_TRUE(answers.asked().empty());
}

TEST_F(MonitorPanelTest, TheTypeDialogChangesTheMeterAndTheChoicePersists)
{
    panel->show();
    // The handler is registered first because btnMeterTypeClick opens a modal dialog and comes
    // back only once that is closed. Accepting the dialog inside the handler lets the click
    // return.
    WhenModalShows trender([](QWidget* w) {
        auto* d = qobject_cast<TSetMoni*>(w);
        ASSERT_NE(d, nullptr);
        d->rbTrender->setChecked(true);
        d->cbSignalColor->setCurrentIndex(1); // red
        d->cbTimeSpan->setCurrentIndex(6);    // 20 sec
        d->btnAcceptClick();
    });
    panel->btnMeterTypeClick(2);
    EXPECT_EQ(panel->VisibleMeter(2), panel->Meters[2].CHART);
    EXPECT_EQ(panel->Meters[2].CHART->channelColor(0), QColor(255, 0, 0));
    EXPECT_EQ(panel->Meters[2].CHART->xAxisTitle(), "Time Span: 20 sec");
    EXPECT_EQ(panel->Meters[2].CHART->timeSpan(), 20.0);
    // A strip chart has a range to set but no peak to reset; the LED readout chosen below for
    // meter 4 has no range either.
    EXPECT_TRUE(panel->Meters[2].btnSetScale->isEnabled());
    EXPECT_FALSE(panel->Meters[2].btnResetMax->isEnabled());

    WhenModalShows led([](QWidget* w) {
        auto* d = qobject_cast<TSetMoni*>(w);
        ASSERT_NE(d, nullptr);
        d->rbLedDisplay->setChecked(true);
        d->cbLedColor->setCurrentIndex(2); // blue
        d->btnAcceptClick();
    });
    panel->btnMeterTypeClick(4);
    EXPECT_EQ(panel->VisibleMeter(4), panel->Meters[4].DIGP);
    EXPECT_FALSE(panel->Meters[4].btnSetScale->isEnabled());

    // Closed and opened again in a new start of the program: the meters come back as chosen.
    choose(1, u"U1-02"_qs);
    panel->done(0);
    panel.reset();
    // With the global types wiped, the faces that the second panel shows can only come from the
    // saved settings.
    Meter_Type.fill(0);
    TMonitorPanel again([this] { return rig.link.get(); });
    again.show();
    EXPECT_EQ(again.VisibleMeter(2), again.Meters[2].CHART);
    EXPECT_EQ(again.Meters[2].CHART->channelColor(0), QColor(255, 0, 0));
    EXPECT_EQ(again.VisibleMeter(4), again.Meters[4].DIGP);
    EXPECT_EQ(again.VisibleMeter(1), again.Meters[1].L);
    // The chosen signal is expected to return only with this option on, so the option is asserted
    // before the signal lists are checked.
    ASSERT_TRUE(SetupOptions().MONITOR_SIGNAL_STORE);
    EXPECT_TRUE(again.Meters[1].MonSig->currentText().startsWith(u"U1-02 "_qs));
    // No signal was ever chosen for meter 2, so its list comes back on the first entry.
    EXPECT_EQ(again.Meters[2].MonSig->currentIndex(), 0);
    // TearDown knows only the fixture's panel, so this local one is closed here.
    again.done(0);
}

TEST_F(MonitorPanelTest, ACustomScaleSetsTheMetersRange)
{
    panel->show();
    choose(1, u"U1-02"_qs);
    WhenModalShows scale([](QWidget* w) {
        auto* d = qobject_cast<TSCALE*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Monitor Signal 1 Scaling");
        d->MinL->setText(u"10"_qs);
        d->MaxL->setText(u"90"_qs);
        d->ScaleActive->setChecked(true);
        d->btnAcceptClick();
    });
    panel->btnSetScaleClick(1);
    EXPECT_EQ(panel->Meters[1].L->minimum(), 10);
    EXPECT_EQ(panel->Meters[1].L->maximum(), 90);
    // Meter 1 shows its gauge, yet its hidden chart must follow the custom scale too and stop
    // choosing its own maximum.
    EXPECT_FALSE(panel->Meters[1].CHART->autoScaleMaximum());

    // The meters keep the custom scale when they start.
    rig.setMonitorValue(u"U1-02"_qs, 5000);
    panel->START1Click();
    ASSERT_TRUE(Monitor_Panel_Active);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->Meters[1].V->value() == 50.0; }));
    // The frequency reference's usual range ends at 60, so 90 shows that starting did not put the
    // usual range back.
    EXPECT_EQ(panel->Meters[1].L->maximum(), 90);
    panel->STOP1Click();
}

TEST_F(MonitorPanelTest, DemoModeRunsWithoutADrive)
{
    // The rig's link stays open; clearing the record's online flag before the panel is shown is
    // enough to make it OFFLINE.
    DriveRecord(1).Comm_setup.Online_Active = false;
    panel->show();
    EXPECT_EQ(panel->windowTitle(), "Monitor Panel : OFFLINE");
    EXPECT_FALSE(panel->DigitalOperatorControl->isEnabled());
    choose(2, u"U1-02"_qs);
    panel->START1Click();
    ASSERT_EQ(answers.asked().size(), 1u); // go online or select demo mode
    EXPECT_FALSE(Monitor_Panel_Active);

    panel->DemoMode->trigger();
    EXPECT_TRUE(panel->DemoMode->isChecked());
    panel->START1Click();
    ASSERT_TRUE(Monitor_Panel_Active);
    const double max = panel->Meters[2].L->maximum();
    // A value above 0 marks the first demo reading. It must lie between 35 and 65 percent of the
    // range's maximum, which for a maximum of 60 means 21 to 39.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->Meters[2].V->value() > 0; }));
    EXPECT_GE(panel->Meters[2].V->value(), 0.35 * max);
    EXPECT_LE(panel->Meters[2].V->value(), 0.65 * max);
    panel->StatusTimerTimer();
    EXPECT_EQ(panel->StatusPanel2->text(), " STATUS: DEMO RUNNING");
    panel->DemoMode->trigger(); // off: the meters stop
    // Leaving demo mode ends the running meters through the event loop, so the test waits for both
    // the flag and the button.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Monitor_Panel_Active && panel->START1->isEnabled(); }));
}

TEST_F(MonitorPanelTest, TheReportIsExportedAndMailedAsPdf)
{
    panel->show();
    choose(1, u"U1-02"_qs);
    panel->EmailButton->trigger();
    EXPECT_EQ(panel->MonitorSelection->currentIndex(), 1);
    EXPECT_EQ(panel->EmailSubject->text(), "Booster Station: TVM 4A0002 - Monitor Report");

    const QString folder = report_test::freshFolder();
    QString proposed;
    // This handler takes the place of the save dialog: it notes the proposed name and returns a
    // path of its own through the question's details. It stays registered and also answers the
    // second PDF export below.
    answers.handle(file_dialogs::kSaveFileKind, [&](modal::Question& q) {
        proposed = q.details.value(file_dialogs::kFileName).toString();
        q.details[file_dialogs::kFileName] = folder + u"/monitor.pdf"_qs;
        return mrOk;
    });
    QString opened;
    // The opener only records the path and reports success, so no viewer starts during the test.
    platform::SetDesktopUrlOpener([&](const QUrl& url) {
        opened = url.toLocalFile();
        return true;
    });
    panel->ExportFormatClick(TReportExportFormat::Pdf);
    EXPECT_EQ(proposed, "Booster StationMonitor Report.pdf");
    EXPECT_EQ(opened, QString()); // not opened before an e-mail
    EXPECT_GT(QFileInfo(folder + u"/monitor.pdf"_qs).size(), 1000);

    // The fake program has to be in place before CreateMail is clicked, since it records the
    // arguments it is started with.
    report_test::FakeMailProgram mail;
    panel->EmailFormAddr->setText(u"service@example.com"_qs);
    panel->EmailBody->setPlainText(u"Readings of today"_qs);
    panel->CreateMail->click();
    const QStringList arguments = mail.arguments();
    // The mail gets a PDF of its own in the temporary folder, separate from the exported
    // monitor.pdf.
    const QString attachment = Temp_Folder + u"/Booster Station Monitor Report.pdf"_qs;
    EXPECT_TRUE(arguments.contains(attachment)) << arguments.join(u' ').toStdString();
    EXPECT_TRUE(arguments.contains(u"service@example.com"_qs));
    EXPECT_TRUE(arguments.contains(u"Booster Station: TVM 4A0002 - Monitor Report"_qs));
    EXPECT_TRUE(QFileInfo(attachment).isFile());
    EXPECT_EQ(panel->MAILSTAT->text(), "Handed to the mail program");
    EXPECT_TRUE(panel->CreateMail->isEnabled());
    EXPECT_EQ(opened, QString()); // nor is the mail's own PDF
    // After an e-mail a PDF export opens the file it wrote.
    panel->findChild<QPushButton*>(u"PDF"_qs)->click();
    // canonicalFilePath resolves symbolic links and is empty for a file that does not exist; the
    // size check above has already shown that the file is there.
    EXPECT_EQ(opened, QFileInfo(folder + u"/monitor.pdf"_qs).canonicalFilePath());

    // A mail program that cannot be opened shows no message of its own: the status says so.
    qputenv("FAKE_MAIL_EXIT", "4");
    panel->CreateMail->click();
    EXPECT_EQ(panel->MAILSTAT->text(), "Failed: the mail program could not be opened");
    EXPECT_TRUE(panel->CreateMail->isEnabled());

    panel->BackToMonitorClick();
    EXPECT_EQ(panel->MonitorSelection->currentIndex(), 0);
}

TEST_F(MonitorPanelTest, TheReportIsPreviewedAndPrintedWithThePanelsReadings)
{
    panel->show();
    choose(1, u"U1-02"_qs);
    rig.setMonitorValue(u"U1-02"_qs, 4875);
    panel->START1Click();
    ASSERT_TRUE(Monitor_Panel_Active);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Meters[1].V->value() == 48.75; }));
    panel->STOP1Click();
    // The report is made only after the meters have stopped, and it must still carry the last
    // reading of 48.75 Hz.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->START1->isEnabled(); }));

    QStringList shown;
    // The handler reads the prepared report instead of showing it. The payload is a std::any, and
    // any_cast throws if it holds another type than the one asked for.
    answers.handle(kReportPreviewKind, [&](modal::Question& q) {
        const TPreparedReport& report = *std::any_cast<TReportPreviewRequest*>(q.payload)->Report;
        // Texts are gathered in the order of bands and items on the first page, so the comparison
        // below also fixes their order and fails if one of them appears twice.
        for (const TPreparedBand& band : report.pages.at(0).bands)
            for (const TPreparedItem& item : band.items)
                if (item.object.name == u"SIGNAL1" || item.object.name == u"VAL1" ||
                    item.object.name == u"ONLINE_Label")
                    shown << ReportMarkupPlainText(item.object.text).trimmed();
        return int(mrOk);
    });
    panel->PreviewClick();
    EXPECT_EQ(shown, (QStringList{u"ONLINE"_qs, u"U1-02 Output Frequency"_qs, u"48.75 Hz"_qs}));

    const QString file = report_test::freshFolder() + u"/printed.pdf"_qs;
    answers.handle(kReportPrintKind, [&](modal::Question& q) {
        // The printer is redirected to a PDF file before the handler accepts, so the output can be
        // read back and no real printer is used.
        QPrinter* printer = std::any_cast<TReportPrintRequest*>(q.payload)->Printer;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return int(mrOk);
    });
    panel->PrintClick();
    // The argument "-" makes pdftotext write the text to standard output, so that program must be
    // installed where the test runs.
    const report_test::ProgramRun text = report_test::run(u"pdftotext"_qs, {file, u"-"_qs});
    EXPECT_TRUE(text.output.contains("48.75 Hz")) << text.output.toStdString();
}

TEST_F(MonitorPanelTest, TheDriveControlWindowOpensFromTheLiveLoopAndClosesWithThePanel)
{
    int shown = 0, cycles = 0, closed = 0;
    // These hooks replace the real drive control window. They set and clear Operator_Panel_Active
    // themselves, because that flag tells the panel whether the window is open.
    panel->DriveControl.ShowDigitalOperatorForm = [&](QWidget* parent, int32_t record, int32_t mode, bool modal) {
        EXPECT_EQ(parent, panel.get());
        EXPECT_EQ(record, 1);
        EXPECT_EQ(mode, 1);
        EXPECT_FALSE(modal);
        ++shown;
        Operator_Panel_Active = true;
    };
    panel->DriveControl.update_operator_status = [&] { ++cycles; };
    panel->DriveControl.closeWindow = [&] {
        ++closed;
        Operator_Panel_Active = false;
    };
    panel->show();
    EXPECT_TRUE(panel->DigitalOperatorControl->isEnabled()); // online, with a drive control window
    choose(1, u"U1-02"_qs);
    panel->START1Click();
    ASSERT_TRUE(Monitor_Panel_Active);
    // While the meters run, the live loop opens the window and then runs its control cycle each pass.
    panel->DigitalOperatorControlClick();
    // The click only leaves a request. The window opens in a later pass of the live loop, which
    // cannot run before events are processed.
    EXPECT_EQ(shown, 0);
    // Two or more cycles show that the loop keeps serving the window after opening it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1 && cycles >= 2; }, 5000));
    panel->DigitalOperatorControlClick(); // already open: nothing
    panel->done(0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Monitor_Panel_Active);
    // closeWindow normally clears the flag already; clearing it again keeps a failed run from
    // affecting later tests.
    Operator_Panel_Active = false;
}

TEST_F(MonitorPanelTest, WithoutAProjectNothingStartsAndNoReportIsMade)
{
    // The project is closed before the panel is shown, so the disabled state has to be set up as
    // it opens.
    Project_Status = Project_Tabs_Type::Project_Closed;
    panel->show();
    // The link stays open, but no project's drive is online: the panel says so, as the status bar does.
    EXPECT_EQ(panel->windowTitle(), "Monitor Panel : OFFLINE");
    panel->StatusTimerTimer();
    EXPECT_EQ(panel->StatusPanel1->text(), "OFFLINE");
    EXPECT_EQ(panel->StatusPanel2->text(), " STATUS: OFF");
    EXPECT_FALSE(panel->DigitalOperatorControl->isEnabled());
    EXPECT_EQ(panel->Meters[3].MonSig->currentText(), "No Project Active");
    EXPECT_FALSE(panel->START1->isEnabled());
    EXPECT_FALSE(panel->DemoMode->isEnabled());
    EXPECT_EQ(panel->EmailSubject->text(), "");
    panel->PreviewClick();
    // The preview request must end in one message to the user, and the preview itself must not be
    // reached.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].text.startsWith(u"There is currently no active project."_qs));
    EXPECT_EQ(answers.count(kReportPreviewKind), 0);
}

} // namespace
