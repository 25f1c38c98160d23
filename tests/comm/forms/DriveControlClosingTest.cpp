// However the "Drive Control" window closes, its control cycle ends at once.
// With the motor running under the PC's control the user is asked: stopped,
// the test drive takes the stop and gets its own source settings back; left
// running, it takes nothing more; a lost link takes nothing and is said to
// leave the drive running. Either way the user is told, and the project never
// takes the values that lent the drive to the PC. The cycle never reaches a
// drive the link was connected to later, keeps its period when the monitor
// panel's meters stop, and the window opens again from the monitor panel.
// A closing made while the link is busy runs once it is free, and a click
// that comes while it waits for the motor to stop runs after it.

#include "DriveControlPanelFixture.h"
#include "QueuedClick.h"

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
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <functional>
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

// The window system's close, as the title bar's button sends it.
void closeByTitleBar(QWidget* w)
{
    ASSERT_TRUE(w->windowHandle());
    w->windowHandle()->close();
}

// The pause of the panel's live loop, shortened.
constexpr int kRefreshMs = 100;
// The monitor the meters show (U1-02, output frequency): its register.
constexpr uint16_t kMeterRegister = 0x0041;

// What the user is told after each way the closing went, as the drive's
// source parameters are named here.
struct ToldCase {
    const char* way;
    drive_control_closing::Outcome outcome;
    const char* text;
};
const ToldCase kTold[] = {
    {"stopped", drive_control_closing::Outcome::Stopped,
     "The motor was stopped and control was given back to the drive: b1-01 and b1-02 hold the drive's own settings "
     "again."},
    {"stopped, control left with the PC", drive_control_closing::Outcome::StoppedUnderPc,
     "The motor was stopped. Its reference and run command still come from this computer, as they did before Drive "
     "Control was opened (b1-01 and b1-02 hold the PC's settings)."},
    {"left running", drive_control_closing::Outcome::LeftRunning,
     "The motor keeps running under the PC's control: its reference and run command still come from this computer "
     "(b1-01 and b1-02 hold the PC's settings). To stop it, open Drive Control again and press Stop, or stop it at the "
     "drive."},
    {"given back", drive_control_closing::Outcome::GivenBack,
     "Control was given back to the drive: b1-01 and b1-02 hold the drive's own settings again."},
    {"not stopped", drive_control_closing::Outcome::NotStopped,
     "The motor did not come to a stop. The drive may still be running under the PC's control (b1-01 and b1-02 hold "
     "the PC's settings): stop it at the drive."},
    {"not given back", drive_control_closing::Outcome::NotGivenBack,
     "Control could not be given back to the drive: b1-01 and b1-02 still hold the PC's settings. Open Drive Control "
     "again and press OFF, or set them at the drive."},
    {"link lost", drive_control_closing::Outcome::LinkLost,
     "The link to the drive was lost while its reference and run command came from this computer. The drive may still "
     "be running: stop it at the drive (Emergency Stop), then set b1-01 and b1-02 back to the drive's own settings."},
};
QString told(drive_control_closing::Outcome outcome)
{
    for (const ToldCase& c : kTold)
        if (c.outcome == outcome)
            return QString::fromUtf8(c.text);
    return {};
}

class DriveControlClosing : public DriveControlPanelFixture
{
protected:
    void SetUp() override
    {
        DriveControlPanelFixture::SetUp();
        // The test drive answers from this thread, after whatever the windows do on it: a wait of a
        // few hundred milliseconds that a busy machine can use up is not what these checks are about.
        stationResponseDelay = QStringLiteral("500");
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
    // A marker after anything the closed window could still send: the meters, started now if they
    // stand, read the drive twice (the panel's loop is the last that would make a stop owed).
    bool meterPassesSeen(const emu::DriveEmulator& to)
    {
        if (!panel->isVisible())
            showPanel();
        if (!Monitor_Panel_Active && !startMeters())
            return false;
        const int seen = readsOf(to, kMeterRegister);
        return waitFor([&] { return readsOf(to, kMeterRegister) >= seen + 2; });
    }
    QVector<uint16_t> commandWordsSince(qsizetype mark) const { return motion->commandWords.mid(mark); }
};

TEST_F(DriveControlClosing, EveryWayOfClosingAsksForTheRunningMotorAndTellsWhatBecameOfIt)
{
    constexpr uint16_t kReferenceSource = 0x0181, kRunSource = 0x0182, kReference = 0x0002;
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
            TOprPanelForm* w = nullptr;
            if (way == Closing::MainWindow) {
                // Opened with the main window's Drive Control command, over the main window.
                showMainWindow();
                panel->done(0);
                w = openFromMainWindow();
                ASSERT_TRUE(w) << "Drive Control opens from the main window; told: "
                               << qPrintable(messages().join(u'|'));
                EXPECT_EQ(w->parentWidget(), main.get());
            } else {
                if (way == Closing::EscapeWhileMetersRun) {
                    ASSERT_TRUE(startMeters());
                }
                w = openFromPanel();
                ASSERT_TRUE(w) << "Drive Control opens from the monitor panel; told: "
                               << qPrintable(messages().join(u'|'));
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
            // The mark follows what the drive printed of the requests already out (the cycle's
            // keep-alive word among them): the closing below starts before another goes out.
            ASSERT_TRUE(waitFor([&] { return !form->Link.BackgroundRequestsPending(); }));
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
                        return !form->Link.COMM_OPEN();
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

            const bool stopped = !lost && choice == kDriveControlStopMotor;
            // What the test drive printed: the stop, then the command word cleared as control went back.
            const QStringList printed = stopped ? QStringList{QStringLiteral("command word 0000h: stop"),
                                                              QStringLiteral("command word 0000h: stop")}
                                                : QStringList{};
            // Nothing more comes than that: told once the link can carry no more, else once the meters
            // have read the drive after it.
            const bool linkStays = form->Link.COMM_OPEN() && way != Closing::MainWindow;
            EXPECT_TRUE(waitFor([&] { return emulatorLog.size() - mark >= printed.size(); }));
            if (linkStays) {
                EXPECT_TRUE(meterPassesSeen(drive));
            }
            EXPECT_TRUE(waitFor([&] { return messages().size() > toldBefore; }));
            EXPECT_EQ(script.count(kDriveControlClosingKind) - askedBefore, lost ? 0 : 1);
            EXPECT_EQ(emulatorLog.mid(mark), printed);
            EXPECT_EQ(reg(kReferenceSource), stopped ? ownReference : 3);
            EXPECT_EQ(reg(kRunSource), stopped ? ownRun : 3);
            if (stopped) {
                EXPECT_EQ(reg(kReference), 0);
                EXPECT_TRUE(waitFor([&] { return !motion->running(); }));
            } else {
                EXPECT_TRUE(motion->running());
            }
            using drive_control_closing::Outcome;
            EXPECT_EQ(messages().mid(toldBefore), QStringList{told(lost      ? Outcome::LinkLost
                                                                   : stopped ? Outcome::Stopped
                                                                             : Outcome::LeftRunning)});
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

        // Past the requests already out (the cycle's keep-alive word among them).
        ASSERT_TRUE(waitFor([&] { return !form->Link.BackgroundRequestsPending(); }));
        const qsizetype mark = motion->commandWords.size();
        CommFixture::port = otherServer.port();
        ASSERT_TRUE(connectProjectDrive());
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(Operator_Panel_Active);
        // The meters read the other drive twice: anything the closed window still sent came before.
        EXPECT_TRUE(meterPassesSeen(other));
        ASSERT_TRUE(stopMeters());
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
    // Its cycle runs once the meter's reading is in.
    EXPECT_TRUE(waitFor([&] { return w->Logic.boolOperatorRunning; }));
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
    // The window's own cycle: a tenth of a second.
    constexpr int kCycleMs = 100;
    TOprPanelForm* w = openFromPanel(kCycleMs);
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([&] { return w->btnOn->isEnabled(); }));
    ASSERT_TRUE(stopMeters());
    const qsizetype from = writtenAt.size();
    ASSERT_TRUE(waitFor([&] { return writtenAt.size() >= from + 4; }));
    key(w, Qt::Key_Escape);
    // A timer may fire a little early; a cycle without its pause comes far sooner.
    constexpr qint64 kShortestGapMs = kCycleMs * 9 / 10;
    for (qsizetype i = from + 1; i < writtenAt.size(); ++i)
        EXPECT_GE(writtenAt[i] - writtenAt[i - 1], kShortestGapMs) << "between cycles " << i - 1 << " and " << i;
    motion->log = nullptr;
}

// Calls back when the object receives an event of the type.
class EventSeen : public QObject
{
public:
    EventSeen(QObject* on, QEvent::Type type, std::function<void()> seen) : on_(on), type_(type), seen_(std::move(seen))
    {
        on_->installEventFilter(this);
    }
    ~EventSeen() override
    {
        if (on_)
            on_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == type_)
            seen_();
        return false;
    }

private:
    QPointer<QObject> on_;
    QEvent::Type type_;
    std::function<void()> seen_;
};

// What holds the link as the program closes the window: the closing waits for it to end.
enum class Busy { Heartbeat, ControlCycle };

TEST_F(DriveControlClosing, AClickDuringTheStopMadeOfItsOwnAccordRunsAfterIt)
{
    constexpr uint16_t kReferenceSource = 0x0181, kRunSource = 0x0182;
    const QString stop = QStringLiteral("command word 0000h: stop");
    script.handle(kDriveControlClosingKind, [](modal::Question&) { return kDriveControlStopMotor; });
    for (const Busy busy : {Busy::Heartbeat, Busy::ControlCycle}) {
        SCOPED_TRACE(busy == Busy::Heartbeat ? "closed during a heartbeat" : "closed during a control cycle");
        ASSERT_TRUE(connectThroughRelay());
        const uint16_t ownReference = reg(kReferenceSource), ownRun = reg(kRunSource);
        showMainWindow();
        panel->done(0);
        TOprPanelForm* w = openFromMainWindow();
        ASSERT_TRUE(w) << qPrintable(messages().join(u'|'));
        ASSERT_TRUE(runMotor(*w));
        QToolButton* driveControl = ribbonButton(*main, QStringLiteral("OperatorPanelButton"));
        ASSERT_NE(driveControl, nullptr);
        main->command(QStringLiteral("OperatorPanelButton"))->setEnabled(true);
        ASSERT_TRUE(waitFor([&] { return driveControl->isVisible() && driveControl->isEnabled(); }));

        const qsizetype toldBefore = messages().size();
        const qsizetype mark = emulatorLog.size();
        const auto stopsWritten = [&] { return emulatorLog.mid(mark).count(stop); };
        // The click on the command, as the button takes it: whether the closing had ended then.
        bool ran = false, closingEndedFirst = false;
        QStringList seenWhenClicked;
        EventSeen pressed(driveControl, QEvent::MouseButtonPress, [&] {
            if (ran)
                return;
            ran = true;
            seenWhenClicked = emulatorLog.mid(mark);
            closingEndedFirst = messages().size() > toldBefore && stopsWritten() == 2;
        });

        // Every reply comes late; the window closes while a request of the program's own waits.
        relay->setReplyDelay(300);
        TDriveLink& link = form->Link;
        bool closed = false, queued = false;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!closed) {
                // The heartbeat's request, or one of the cycle's reads, is out without waiting.
                const bool holding = busy == Busy::Heartbeat
                                         ? link.BackgroundRequestOut()
                                         : w->Logic.boolOperatorUpdating && link.BackgroundRequestOut();
                if (holding) {
                    closed = true;
                    w->close();
                }
            } else if (!queued && stopsWritten() >= 1) {
                // The motor was told to stop: the closing waits for it to stand.
                queued = true;
                queueClick(driveControl);
            }
        });
        watch.start();
        if (busy == Busy::Heartbeat) {
            w->Logic.ControlTimer.stop();
            ASSERT_TRUE(waitFor([&] { return !w->Logic.boolOperatorUpdating; }));
            QTimer::singleShot(0, [&] { form->Serial_Heart_Beat(1, 0); });
        }
        ASSERT_TRUE(waitFor([&] { return ran; }, 20000)) << "closed " << closed << ", clicked " << queued;
        watch.stop();
        relay->setReplyDelay(0);

        EXPECT_TRUE(closingEndedFirst) << qPrintable(seenWhenClicked.join(u'|'));
        // The closing ended as it does without a click: stopped, control given back, told once.
        EXPECT_TRUE(waitFor([&] { return OprPanelForm && OprPanelForm->isVisible(); })) << "Drive Control opens again";
        EXPECT_EQ(messages().mid(toldBefore),
                  QStringList{QStringLiteral("The motor was stopped and control was given back to the drive: b1-01 "
                                             "and b1-02 hold the drive's own settings again.")});
        EXPECT_EQ(reg(kReferenceSource), ownReference);
        EXPECT_EQ(reg(kRunSource), ownRun);
        EXPECT_TRUE(waitFor([&] { return !motion->running(); }));
        OprPanelForm->close();
        main.reset();
        Project_Status = Project_Tabs_Type::Project_Active;
        if (!panel->isVisible())
            showPanel();
    }
}

} // namespace
