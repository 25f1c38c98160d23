// However the "Drive Control" window closes, its control cycle ends at once.
// With the motor running under the PC's control the user is asked: stopped,
// the test drive takes the stop and gets its own source settings back; left
// running, it takes nothing more; a lost link takes nothing and is said to
// leave the drive running. Either way the user is told, and the project never
// takes the values that lent the drive to the PC. The cycle never reaches a
// drive the link was connected to later, keeps its period when the monitor
// panel's meters stop, and the window opens again from the monitor panel.

#include "DriveControlPanelFixture.h"

#include "app/mainwindow/Mainform1.h"
#include "comm/DriveControlClosing.h"
#include "controls/Led.h"
#include "model/DriveRecords.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace
{

enum class Closing {
    Escape,
    TitleBar,
    MonitorPanel,
    LinkCloses,
    MainWindow,
    EscapeWhileMetersRun,
    DriveFallsSilent,
    ConnectionDrops
};

const char* nameOf(Closing c)
{
    switch (c) {
    case Closing::Escape:
        return "Escape";
    case Closing::TitleBar:
        return "the title bar's close";
    case Closing::MonitorPanel:
        return "the monitor panel closing";
    case Closing::LinkCloses:
        return "the link closing";
    case Closing::MainWindow:
        return "the main window closing";
    case Closing::EscapeWhileMetersRun:
        return "Escape while the meters run";
    case Closing::DriveFallsSilent:
        return "the drive falling silent";
    case Closing::ConnectionDrops:
        return "the connection dropping";
    }
    return "";
}

void key(QWidget* w, int k, const QString& text = {})
{
    QWidget* target = w->focusWidget() ? w->focusWidget() : w;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// The window system's close, as the title bar's button sends it.
void closeByTitleBar(QWidget* w)
{
    ASSERT_TRUE(w->windowHandle());
    w->windowHandle()->close();
}

// The pauses of the control cycle and of the panel's live loop, shortened
// (the period itself is looked at with the window's own).
constexpr int kControlMs = 2 * kTestControlIntervalMs;
constexpr int kRefreshMs = 100;
// Time enough for a cycle that still ran to write.
constexpr int kQuietMs = 3 * kControlMs + 50;

class DriveControlClosing : public DriveControlPanelFixture
{
protected:
    void SetUp() override
    {
        DriveControlPanelFixture::SetUp();
        ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
        makePanel(kRefreshMs);
        showPanel();
    }

    void showPanel()
    {
        panel->show();
        QComboBox* signal = panel->Meters[1].MonSig;
        signal->setCurrentIndex(signal->findText(QStringLiteral("U1-02"), Qt::MatchStartsWith));
    }
    bool startMeters()
    {
        panel->START1Click();
        return Monitor_Panel_Active && waitFor([&] { return panel->STOP1->isEnabled(); });
    }
    bool stopMeters()
    {
        panel->STOP1Click();
        return waitFor([&] { return !panel->STOP1->isEnabled(); });
    }
    // The monitor panel's Drive Control button; while the meters run, its loop opens the window.
    TOprPanelForm* openFromPanel(int controlMs = kControlMs)
    {
        if (!panel->DigitalOperatorControl->isEnabled())
            return nullptr;
        panel->DigitalOperatorControl->trigger();
        if (!waitFor([] { return OprPanelForm && OprPanelForm->isVisible(); }))
            return nullptr;
        OprPanelForm->Logic.ControlTimer.setInterval(controlMs);
        return OprPanelForm;
    }
    // Control from the PC, a reference typed, Run Forward: the motor runs.
    bool runMotor(TOprPanelForm& w)
    {
        if (!waitFor([&] { return w.btnOn->isEnabled() || w.RunFwdKey->isEnabled(); }))
            return false;
        if (w.btnOn->isEnabled())
            w.btnOn->click();
        if (!waitFor([&] { return w.RunFwdKey->isEnabled(); }))
            return false;
        w.RefEdit->setFocus();
        w.RefEdit->setText(QStringLiteral("2"));
        key(w.RefEdit, Qt::Key_Return);
        w.RunFwdKey->click();
        return waitFor([&] { return motion->running() && w.LedRun->isActive(); });
    }
    QVector<uint16_t> commandWordsSince(qsizetype mark) const { return motion->commandWords.mid(mark); }
};

TEST_F(DriveControlClosing, EveryWayOfClosingAsksForTheRunningMotorAndTellsWhatBecameOfIt)
{
    constexpr uint16_t kReferenceSource = 0x0181, kRunSource = 0x0182, kReference = 0x0002;
    const QString sources = QStringLiteral("b1-01 and b1-02");
    int answer = kDriveControlStopMotor;
    script.handle(kDriveControlClosingKind, [&](modal::Question&) { return answer; });
    for (const Closing way :
         {Closing::Escape, Closing::TitleBar, Closing::MonitorPanel, Closing::LinkCloses, Closing::EscapeWhileMetersRun,
          Closing::MainWindow, Closing::DriveFallsSilent, Closing::ConnectionDrops}) {
        const bool lost = way == Closing::DriveFallsSilent || way == Closing::ConnectionDrops;
        for (const int choice : {kDriveControlStopMotor, kDriveControlLeaveRunning}) {
            if (lost && choice == kDriveControlLeaveRunning)
                continue; // nothing is asked
            SCOPED_TRACE(std::string(nameOf(way)) +
                         (choice == kDriveControlStopMotor ? ", stopped" : ", left running"));
            answer = choice;
            // A fresh test drive each time, reached through a relay that can silence it.
            ASSERT_TRUE(connectThroughRelay());
            const uint16_t ownReference = reg(kReferenceSource), ownRun = reg(kRunSource);
            ASSERT_TRUE(ownReference != 3 && ownRun != 3);
            const Drive_Prm_Array& d = DriveRecord(1);
            const int32_t projectReference = d.Parameters[index("b1-01")]->Actual_Value.Value();
            const int32_t projectRun = d.Parameters[index("b1-02")]->Actual_Value.Value();
            ClearProjectModified();
            if (!panel->isVisible())
                showPanel();
            std::unique_ptr<TMainform1> main;
            TOprPanelForm* w = nullptr;
            if (way == Closing::MainWindow) {
                // Opened with the main window's Drive Control command, over the main window.
                MainWindowServices services = MainWindowServices::Program();
                services.closeDatabases = [] {};
                services.pause = [](int) {};
                main = std::make_unique<TMainform1>(services);
                Mainform1 = main.get();
                main->HeartbeatTimer()->stop();
                main->show();
                panel->done(0);
                QAction* command = main->command(QStringLiteral("OperatorPanelButton"));
                ASSERT_TRUE(command);
                command->setEnabled(true);
                command->trigger();
                ASSERT_TRUE(waitFor([] { return OprPanelForm && OprPanelForm->isVisible(); }));
                w = OprPanelForm;
                w->Logic.ControlTimer.setInterval(kControlMs);
                EXPECT_EQ(w->parentWidget(), main.get());
            } else {
                if (way == Closing::EscapeWhileMetersRun) {
                    ASSERT_TRUE(startMeters());
                }
                w = openFromPanel();
                ASSERT_TRUE(w) << "Drive Control opens from the monitor panel";
            }
            ASSERT_TRUE(runMotor(*w));
            // Control from the PC lends the drive's sources; the project keeps its own.
            EXPECT_EQ(reg(kReferenceSource), 3);
            EXPECT_EQ(reg(kRunSource), 3);
            EXPECT_EQ(d.Parameters[index("b1-01")]->Actual_Value.Value(), projectReference);
            EXPECT_EQ(d.Parameters[index("b1-02")]->Actual_Value.Value(), projectRun);
            EXPECT_FALSE(AnyDriveModified());

            const int askedBefore = script.count(kDriveControlClosingKind);
            const qsizetype toldBefore = messages().size();
            const qsizetype mark = emulatorLog.size();
            switch (way) {
            case Closing::Escape:
            case Closing::EscapeWhileMetersRun:
                key(w, Qt::Key_Escape);
                break;
            case Closing::TitleBar:
                closeByTitleBar(w);
                break;
            case Closing::MonitorPanel:
                key(panel.get(), Qt::Key_Escape);
                EXPECT_FALSE(panel->isVisible());
                break;
            case Closing::LinkCloses:
                form->close_communications();
                break;
            case Closing::MainWindow:
                EXPECT_TRUE(main->close());
                break;
            case Closing::DriveFallsSilent:
                // The main window's status bar lowers the link quality until the link closes.
                relay->setDroppingReplies(true);
                EXPECT_TRUE(waitFor(
                    [&] {
                        form->Serial_Status_Strength(1);
                        return !form->Link.COMM_OPEN;
                    },
                    20000));
                break;
            case Closing::ConnectionDrops:
                relay.reset();
                EXPECT_TRUE(waitFor([&] { return !w->isVisible(); }));
                break;
            }
            EXPECT_FALSE(w->isVisible());
            EXPECT_FALSE(Operator_Panel_Active);
            letRun(way == Closing::EscapeWhileMetersRun ? kRefreshMs + kQuietMs : kQuietMs);

            const bool stopped = !lost && choice == kDriveControlStopMotor;
            EXPECT_EQ(script.count(kDriveControlClosingKind) - askedBefore, lost ? 0 : 1);
            // What the test drive printed: the stop, then the command word cleared as control went back.
            const QStringList printed = stopped ? QStringList{QStringLiteral("command word 0000h: stop"),
                                                              QStringLiteral("command word 0000h: stop")}
                                                : QStringList{};
            EXPECT_EQ(emulatorLog.mid(mark), printed);
            EXPECT_EQ(reg(kReferenceSource), stopped ? ownReference : 3);
            EXPECT_EQ(reg(kRunSource), stopped ? ownRun : 3);
            if (stopped) {
                EXPECT_EQ(reg(kReference), 0);
                EXPECT_TRUE(waitFor([&] { return !motion->running(); }));
            } else {
                EXPECT_TRUE(motion->running());
            }
            const QStringList told = messages().mid(toldBefore);
            using drive_control_closing::Outcome;
            EXPECT_EQ(told, QStringList{drive_control_closing::Told(lost      ? Outcome::LinkLost
                                                                    : stopped ? Outcome::Stopped
                                                                              : Outcome::LeftRunning,
                                                                    sources)});
            if (main) {
                // The main window closed the project.
                main.reset();
                Project_Status = Project_Tabs_Type::Project_Active;
            } else {
                EXPECT_EQ(d.Parameters[index("b1-01")]->Actual_Value.Value(), projectReference);
                EXPECT_EQ(d.Parameters[index("b1-02")]->Actual_Value.Value(), projectRun);
                EXPECT_FALSE(AnyDriveModified());
            }
            if (Monitor_Panel_Active) {
                ASSERT_TRUE(stopMeters());
            }
        }
    }
}

TEST_F(DriveControlClosing, NoCommandWordReachesTheDriveTheLinkConnectsToAfterwards)
{
    // A second test drive on another port: the link is connected to it while the window is open.
    emu::DriveEmulator other;
    emu::ApplyPersona(persona, other);
    emu::TcpEmulatorServer otherServer(other);
    ASSERT_TRUE(otherServer.listen());
    emu::DriveMotion otherMotion(other, persona.motion);
    const quint16 first = CommFixture::port; // the TCP port connectProjectDrive uses
    const uint16_t ownReference = reg(0x0181);
    ASSERT_NE(ownReference, 3);
    int answer = kDriveControlStopMotor;
    script.handle(kDriveControlClosingKind, [&](modal::Question&) { return answer; });
    for (const int choice : {kDriveControlLeaveRunning, kDriveControlStopMotor}) {
        const bool stop = choice == kDriveControlStopMotor;
        SCOPED_TRACE(stop ? "stopped" : "left running");
        answer = choice;
        CommFixture::port = first;
        ASSERT_TRUE(connectProjectDrive());
        TOprPanelForm* w = openFromPanel();
        ASSERT_TRUE(w);
        ASSERT_TRUE(runMotor(*w));

        const qsizetype mark = motion->commandWords.size();
        CommFixture::port = otherServer.port();
        ASSERT_TRUE(connectProjectDrive());
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(Operator_Panel_Active);
        letRun(kQuietMs);
        EXPECT_TRUE(otherMotion.commandWords.isEmpty()) << otherMotion.commandWords.size() << " command words";
        EXPECT_TRUE(otherMotion.writes.isEmpty());
        // The drive it was opened for got the stop and control back before the link left it, and nothing else.
        const QVector<uint16_t> taken = stop ? QVector<uint16_t>{0x0000, 0x0000} : QVector<uint16_t>{};
        EXPECT_EQ(commandWordsSince(mark), taken);
        // Left running, the drive keeps the PC's setting; given back later, it has its own again.
        EXPECT_EQ(reg(0x0181), stop ? ownReference : 3);
    }
    CommFixture::port = first;
}

TEST_F(DriveControlClosing, OpensAgainFromTheMonitorPanelAfterClosing)
{
    TOprPanelForm* w = openFromPanel();
    ASSERT_TRUE(w);
    key(w, Qt::Key_Escape);
    ASSERT_FALSE(w->isVisible());
    ASSERT_TRUE(openFromPanel()) << "after Escape";
    closeByTitleBar(w);
    ASSERT_FALSE(w->isVisible());
    ASSERT_TRUE(openFromPanel()) << "after the title bar's close";
    form->close_communications();
    ASSERT_FALSE(w->isVisible());
    ASSERT_TRUE(connectProjectDrive());
    ASSERT_TRUE(openFromPanel()) << "after the link closed";
    // While the meters run, the panel's loop opens it.
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(startMeters());
    ASSERT_TRUE(openFromPanel()) << "while the meters run";
    EXPECT_TRUE(w->Logic.boolOperatorRunning);
    ASSERT_TRUE(stopMeters());
}

TEST_F(DriveControlClosing, TheCycleKeepsItsPeriodWhenTheMetersStop)
{
    // Each cycle writes the command word back once (its keep-alive): the times between those writes.
    QVector<qint64> writtenAt;
    QElapsedTimer clock;
    clock.start();
    motion->log = [&](const QString&) { writtenAt << clock.elapsed(); };
    ASSERT_TRUE(startMeters());
    TOprPanelForm* w = openFromPanel(TOprPanelLogic::kControlIntervalMs);
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([&] { return w->btnOn->isEnabled(); }));
    ASSERT_TRUE(stopMeters());
    const qsizetype from = writtenAt.size();
    ASSERT_TRUE(waitFor([&] { return writtenAt.size() >= from + 4; }));
    key(w, Qt::Key_Escape);
    // A timer may fire a little early; a cycle without its pause comes far sooner.
    constexpr qint64 kShortestGapMs = TOprPanelLogic::kControlIntervalMs * 9 / 10;
    for (qsizetype i = from + 1; i < writtenAt.size(); ++i)
        EXPECT_GE(writtenAt[i] - writtenAt[i - 1], kShortestGapMs) << "between cycles " << i - 1 << " and " << i;
    motion->log = nullptr;
}

} // namespace
