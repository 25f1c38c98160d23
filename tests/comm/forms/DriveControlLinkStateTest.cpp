// The "Drive Control" window against the test drive, through the real window:
// opened again it sends no reference before ON and shows the drive's own; it
// shows the link's state as the main window's status bar does, at the same
// moment (LOST for a silent drive, with the last meter values marked;
// OFFLINE for a dropped connection); a loss found while the user reads a box
// is told after that box, in words that match the state shown; a drive left
// running under the PC's control is shown, not commanded, until the user acts;
// and control is not taken when the drive's own source setting could not be read.
// A meter read the drive refuses (exception 02h) is named, the link shown
// online throughout; and the cycle's reads never hold the window: a click
// while one waits for a late reply is taken at once.

#include "DriveControlPanelFixture.h"

#include "QueuedClick.h"

#include "comm/CommErrorQuestion.h"
#include "comm/DriveControlClosing.h"
#include "comm/DriveLink.h"
#include "controls/AnalogDisplay.h"
#include "controls/Knob.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"

#include "ActionWhileARequestWaits.h"
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace drive_control_link_state
{

// The Tivera Max's registers, as the drive numbers them.
constexpr uint16_t kReference = 0x0002;
constexpr uint16_t kReferenceSource = 0x0181, kRunSource = 0x0182;
constexpr uint16_t kOutputFrequency = 0x0041; // U1-02
constexpr uint16_t kPcSetting = 3;            // b1-01 and b1-02 for control over Modbus TCP

const QString kLinkLostText = QStringLiteral(
    "The link to the drive was lost while its reference and run command came from this computer. The drive may still "
    "be running: stop it at the drive (Emergency Stop), then set b1-01 and b1-02 back to the drive's own settings.");

class DriveControlLinkState : public DriveControlPanelFixture
{
protected:
    // What "Comm:" shows, in the status bar's words.
    static QString commShown(const TOprPanelForm& w)
    {
        if (w.lblCommOffline->isVisible())
            return QStringLiteral("OFFLINE");
        if (w.lblCommLost->isVisible())
            return QStringLiteral("LOST");
        return w.lblCommOk->isVisible() ? QStringLiteral("ONLINE") : QString();
    }
    QVector<uint16_t> writesSince(qsizetype mark, uint16_t reg) const
    {
        QVector<uint16_t> out;
        for (qsizetype i = mark; i < motion->writes.size(); ++i)
            if (motion->writes[i].first == reg)
                out << motion->writes[i].second;
        return out;
    }
};

TEST_F(DriveControlLinkState, OpenedAgainItSendsNoReferenceBeforeOnAndShowsTheDrivesOwn)
{
    // The question's box takes the focus from the window while it is open, as the real one does.
    script.handle(kDriveControlClosingKind, [&](modal::Question&) {
        QDialog box(OprPanelForm);
        box.show();
        box.activateWindow();
        waitFor([&] { return box.isActiveWindow(); });
        return kDriveControlStopMotor;
    });
    ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
    makePanel(100);
    panel->show();
    TOprPanelForm* w = openFromPanel();
    ASSERT_TRUE(w);
    w->activateWindow();
    ASSERT_TRUE(waitFor([&] { return w->isActiveWindow(); }));
    ASSERT_TRUE(runMotor(*w, QStringLiteral("30")));
    ASSERT_TRUE(waitFor([&] { return reg(kReference) == 3000; }));
    // Escape with the entry still focused; the motor is stopped and control given back.
    key(w, Qt::Key_Escape);
    ASSERT_FALSE(w->isVisible());
    ASSERT_TRUE(waitFor([&] { return !motion->running(); }));
    EXPECT_EQ(reg(kReference), 0);
    // Meanwhile the drive's reference is set at its own keypad: 15.00 Hz.
    drive.registers.set(kReference, 1500);

    const qsizetype mark = motion->writes.size();
    ASSERT_EQ(openFromPanel(), w);
    ASSERT_TRUE(waitFor([&] { return w->btnOn->isEnabled() && w->Logic.boolOperatorRunning; }));
    // Until control is from the PC the entry and the knob are disabled and show the drive's reference.
    EXPECT_FALSE(w->RefEdit->isEnabled());
    EXPECT_FALSE(w->FRefKNOB->isEnabled());
    EXPECT_EQ(w->RefEdit->text(), QStringLiteral("15.00"));
    EXPECT_EQ(w->FRefKNOB->value(), 1500.0);

    // ON's writes of the sources come after anything the opening sent: none reached the reference.
    w->btnOn->click();
    ASSERT_TRUE(waitFor([&] { return w->RunFwdKey->isEnabled(); }));
    EXPECT_EQ(writesSince(mark, kReferenceSource), QVector<uint16_t>{kPcSetting});
    EXPECT_TRUE(writesSince(mark, kReference).isEmpty()) << writesSince(mark, kReference).size() << " written";
    EXPECT_EQ(reg(kReference), 1500);
    EXPECT_EQ(w->RefEdit->text(), QStringLiteral("15.00"));
    key(w, Qt::Key_Escape);
}

TEST_F(DriveControlLinkState, TheWindowAndTheStatusBarShowTheLinksStateAtTheSameMoment)
{
    stationResponseDelay = QStringLiteral("300");
    ASSERT_TRUE(connectThroughRelay());
    makePanel(100);
    panel->show();
    showMainWindow();
    ASSERT_TRUE(waitFor([&] { return statusBarSays() == QStringLiteral("ONLINE"); }));
    TOprPanelForm* w = openFromMainWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(runMotor(*w, QStringLiteral("20")));
    ASSERT_TRUE(waitFor([&] { return w->DSPFOUT->value() > 19.9 && commShown(*w) == QStringLiteral("ONLINE"); }));

    // Whenever the window shows the link's state, the status bar says the same, and so does "Status:".
    QStringList disagreements;
    const std::function<void()> show = w->Logic.Changed;
    w->Logic.Changed = [&] {
        show();
        const QString comm = commShown(*w);
        if (!w->isVisible() || comm.isEmpty())
            return;
        const QString status = w->Logic.Display.StatusText;
        const QString lost = QStringLiteral("Communication Lost!"), offline = QStringLiteral("COMMUNICATION OFFLINE!");
        const bool statusAgrees = comm == QStringLiteral("LOST")      ? status == lost
                                  : comm == QStringLiteral("OFFLINE") ? status == offline
                                                                      : status != lost && status != offline;
        if (comm != statusBarSays() || !statusAgrees)
            disagreements << comm + u'/' + statusBarSays() + u'/' + status;
    };

    // The drive falls silent: LOST everywhere, the last meter values kept and marked.
    relay->setDroppingReplies(true);
    ASSERT_TRUE(waitFor([&] { return commShown(*w) == QStringLiteral("LOST"); }));
    EXPECT_EQ(statusBarSays(), QStringLiteral("LOST"));
    EXPECT_EQ(w->Logic.Display.StatusText, QStringLiteral("Communication Lost!"));
    EXPECT_GT(w->DSPFOUT->value(), 19.9);
    EXPECT_GT(w->DSPIOUT->value(), 0.0);
    EXPECT_TRUE(w->lblLastSeen->isVisible());
    // The monitor panel's status line says so on its next look.
    EXPECT_TRUE(waitFor([&] { return panel->StatusPanel1->text() == QStringLiteral("LOST"); }));

    // The connection drops: OFFLINE everywhere before anything is said of it.
    QStringList seenWhenTold;
    const auto record = [&] {
        seenWhenTold << (w->isVisible() ? commShown(*w) : QStringLiteral("closed")) + u'/' + statusBarSays();
    };
    script.handle(messages::kMessageKind, [&](modal::Question&) {
        record();
        return 0;
    });
    script.handle(kCommErrorQuestionKind, [&](modal::Question&) {
        record();
        return comm_error_answer::Abort;
    });
    relay.reset();
    ASSERT_TRUE(waitFor([&] { return !w->isVisible() && messages().contains(kLinkLostText); }));
    ASSERT_FALSE(seenWhenTold.isEmpty());
    for (const QString& seen : seenWhenTold)
        EXPECT_TRUE(seen == QStringLiteral("OFFLINE/OFFLINE") || seen == QStringLiteral("closed/OFFLINE"))
            << qPrintable(seen);
    EXPECT_TRUE(disagreements.isEmpty()) << qPrintable(disagreements.join(QStringLiteral(", ")));
    EXPECT_EQ(script.deepest(), 1);
}

TEST_F(DriveControlLinkState, ALossFoundWhileTheUserReadsABoxIsToldAfterItInWordsThatMatchTheStatusBar)
{
    stationResponseDelay = QStringLiteral("200");
    ASSERT_TRUE(connectThroughRelay());
    showMainWindow();
    ASSERT_TRUE(waitFor([&] { return statusBarSays() == QStringLiteral("ONLINE"); }));
    TOprPanelForm* w = openFromMainWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(runMotor(*w));

    int statusTicks = 0;
    QObject::connect(main->StatusBarInfoUpdate(), &QTimer::timeout, main.get(), [&] { ++statusTicks; });
    QString statusBarWhenTold, toldWhy;
    script.handle(kCommErrorQuestionKind, [&](modal::Question& q) {
        statusBarWhenTold = statusBarSays();
        toldWhy = q.comment;
        return comm_error_answer::Abort;
    });
    // While the user reads a box, the drive falls silent until the status bar finds the link gone,
    // and the status bar ticks twice more after that.
    bool closedWhileReading = false;
    script.handle(messages::kMessageKind, [&](modal::Question& q) {
        if (q.text != QStringLiteral("Reading"))
            return 0;
        relay->setDroppingReplies(true);
        closedWhileReading = waitFor([&] { return !form->Link.COMM_OPEN(); }, 30000);
        const int ticks = statusTicks;
        waitFor([&] { return statusTicks >= ticks + 2; });
        return 0;
    });
    AskMessageHV(QStringLiteral("Reading"), QStringLiteral("A box the user reads."), 0);
    ASSERT_TRUE(closedWhileReading);
    ASSERT_TRUE(
        waitFor([&] { return script.count(kCommErrorQuestionKind) == 1 && messages().contains(kLinkLostText); }));
    EXPECT_EQ(script.deepest(), 1) << "a box opened on top of another";
    EXPECT_EQ(statusBarWhenTold, QStringLiteral("OFFLINE"));
    EXPECT_TRUE(toldWhy.startsWith(QStringLiteral(
        "The drive answered before and no longer answers, so the link to it was closed: the project is offline.")))
        << qPrintable(toldWhy);
}

TEST_F(DriveControlLinkState, ADriveLeftRunningUnderThePcIsShownNotCommandedUntilTheUserActs)
{
    ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
    makePanel(100);
    panel->show();
    ASSERT_TRUE(leaveRunningUnderPc(kPcSetting, 2000));
    const qsizetype mark = motion->commandWords.size();
    TOprPanelForm* w = openFromPanel();
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([&] {
        return w->LedRun->isActive() && w->LedComRef->isActive() && w->LedComSeq->isActive() && w->btnOff->isEnabled();
    }));
    // Three more cycles (their output frequency reads): the command word was read, never written.
    const int reads = readsOf(drive, kOutputFrequency);
    ASSERT_TRUE(waitFor([&] { return readsOf(drive, kOutputFrequency) >= reads + 3; }));
    EXPECT_TRUE(motion->commandWords.mid(mark).isEmpty()) << motion->commandWords.size() - mark << " written";

    // OFF while the motor runs is refused, and the user is told why.
    w->btnOff->click();
    ASSERT_TRUE(waitFor([&] {
        return messages().contains(
            QStringLiteral("Stop the motor first: control from the PC cannot be switched off while the motor runs."));
    }));
    EXPECT_EQ(reg(kReferenceSource), kPcSetting);
    EXPECT_TRUE(motion->running());

    // The user decides: Stop.
    w->StopKey->click();
    ASSERT_TRUE(waitFor([&] { return !motion->running(); }));
    EXPECT_TRUE(motion->commandWords.mid(mark).contains(0x0000));
    key(w, Qt::Key_Escape);
}

TEST_F(DriveControlLinkState, ControlIsNotTakenWhenTheDrivesOwnSourceSettingWasNotRead)
{
    ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
    const uint16_t own = 2; // neither 0 nor the PC's setting
    drive.registers.set(kReferenceSource, own);
    drive.registers.set(kRunSource, own);
    makePanel(100);
    panel->show();
    TOprPanelForm* w = openFromPanel();
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([&] { return w->btnOn->isEnabled(); }));

    // The drive refuses the read of b1-01; the user chooses Ignore.
    drive.registers.refuseReads(kReferenceSource, 0x04);
    script.handle(kCommErrorQuestionKind, [](modal::Question&) { return comm_error_answer::Ignore; });
    const qsizetype mark = motion->writes.size();
    w->btnOn->click();
    ASSERT_TRUE(waitFor([&] {
        return messages().contains(QStringLiteral("Control from the PC stays off: b1-01 could not be read from the "
                                                  "drive, and only the drive's own setting may be given back to it "
                                                  "later."));
    }));
    EXPECT_GE(script.count(kCommErrorQuestionKind), 1);
    EXPECT_TRUE(writesSince(mark, kReferenceSource).isEmpty());
    EXPECT_TRUE(writesSince(mark, kRunSource).isEmpty());
    EXPECT_EQ(reg(kReferenceSource), own);
    EXPECT_FALSE(w->LedComRef->isActive());

    // Read again, ON and OFF give back the drive's own setting, never 0.
    drive.registers.allowReads(kReferenceSource);
    w->btnOn->click();
    ASSERT_TRUE(waitFor([&] { return w->LedComRef->isActive() && w->btnOff->isEnabled(); }));
    EXPECT_EQ(reg(kReferenceSource), kPcSetting);
    w->btnOff->click();
    ASSERT_TRUE(waitFor([&] { return w->btnOn->isEnabled() && !w->LedComRef->isActive(); }));
    EXPECT_EQ(reg(kReferenceSource), own);
    EXPECT_EQ(reg(kRunSource), own);
    key(w, Qt::Key_Escape);
}

TEST_F(DriveControlLinkState, AMeterReadTheDriveRefusesIsNamedWhileTheLinkShowsOnline)
{
    script.handle(kDriveControlClosingKind, [](modal::Question&) { return kDriveControlStopMotor; });
    ASSERT_TRUE(connectThroughRelay());
    showMainWindow();
    ASSERT_TRUE(waitFor([&] { return statusBarSays() == QStringLiteral("ONLINE"); }));
    TOprPanelForm* w = openFromMainWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(runMotor(*w, QStringLiteral("20")));
    ASSERT_TRUE(waitFor([&] { return w->DSPFOUT->value() > 19.9; }));

    // "Comm:" and "Status:" tell one story whenever the window is shown.
    QStringList disagreements;
    const std::function<void()> show = w->Logic.Changed;
    w->Logic.Changed = [&] {
        show();
        const QString status = w->Logic.Display.StatusText;
        if (w->isVisible() && commShown(*w) == QStringLiteral("ONLINE") &&
            (status == QStringLiteral("Communication Lost!") || status == QStringLiteral("COMMUNICATION OFFLINE!")))
            disagreements << status;
    };
    drive.registers.refuseReads(kOutputFrequency, 0x02);
    const QString refused = QStringLiteral("The drive refused the read of U1-02 Output Frequency (Not Available)!");
    ASSERT_TRUE(waitFor([&] { return w->Logic.Display.StatusText == refused; }))
        << qPrintable(w->Logic.Display.StatusText);
    // Cycles later the drive still answers every other read: online, the meter named, nothing lost.
    const int refusedSoFar = readsOf(drive, kOutputFrequency);
    ASSERT_TRUE(waitFor([&] { return readsOf(drive, kOutputFrequency) >= refusedSoFar + 3; }));
    EXPECT_EQ(commShown(*w), QStringLiteral("ONLINE"));
    EXPECT_EQ(statusBarSays(), QStringLiteral("ONLINE"));
    EXPECT_FALSE(w->lblLastSeen->isVisible());
    EXPECT_TRUE(w->isVisible());

    drive.registers.allowReads(kOutputFrequency);
    EXPECT_TRUE(waitFor([&] { return w->DSPFOUT->value() > 19.9; }));
    EXPECT_TRUE(disagreements.isEmpty()) << qPrintable(disagreements.join(QStringLiteral(", ")));
    key(w, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !motion->running(); }));
}

TEST_F(DriveControlLinkState, AClickWhileTheCycleWaitsForALateReplyIsTakenAtOnce)
{
    script.handle(kDriveControlClosingKind, [](modal::Question&) { return kDriveControlStopMotor; });
    stationResponseDelay = QStringLiteral("5000");
    ASSERT_TRUE(connectThroughRelay());
    showMainWindow();
    ASSERT_TRUE(waitFor([&] { return statusBarSays() == QStringLiteral("ONLINE"); }));
    TOprPanelForm* w = openFromMainWindow();
    ASSERT_TRUE(w);
    ASSERT_TRUE(runMotor(*w, QStringLiteral("20")));
    w->activateWindow();
    ASSERT_TRUE(waitFor([&] { return w->isActiveWindow(); }));
    w->btnOff->setFocus();
    ASSERT_TRUE(w->RefEdit->isEnabled());
    ASSERT_FALSE(w->RefEdit->hasFocus());

    // Every reply comes 1.5 s late; the click on the entry comes while a read of the cycle waits for one.
    relay->setReplyDelay(1500);
    TDriveLink& link = form->Link;
    ActionWhileARequestWaits whileWaiting(
        link, [&] { queueClick(w->RefEdit); }, [&] { return w->Logic.boolOperatorUpdating; });
    bool sameRequestOut = false;
    QObject::connect(qApp, &QApplication::focusChanged, w, [&](QWidget*, QWidget* now) {
        if (now == w->RefEdit)
            sameRequestOut = link.Communication_Status == 2 && Modbus_Transaction_ID == whileWaiting.request();
    });
    whileWaiting.start();
    ASSERT_TRUE(waitFor([&] { return w->RefEdit->hasFocus(); }, 20000));
    whileWaiting.stop();
    EXPECT_TRUE(whileWaiting.done());
    // Taken while that read still waited for the drive, not after its reply.
    EXPECT_TRUE(sameRequestOut);
    relay->setReplyDelay(0);
    key(w, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !motion->running(); }));
}

} // namespace drive_control_link_state
