// What the main window's status bar says about the drive link, as a user
// meets it: connected to the test drive through the drive selection dialog,
// then a connect to a peer that never answers or answers garbage, and a link
// whose medium goes away (the serial adapter pulled out, the drive dropping
// its TCP connection) or whose drive falls silent. The status and the
// dialog's "Online" box follow the link at once, and a lost link is told
// once, with what was seen. A scan holds the dialog's commands until it ends.

#include "DriveEmulator.h"
#include "DrivePersona.h"
#include "EmulatorTransports.h"
#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "SocatPair.h"
#include "WidgetFit.h"
#include "comm/CommErrorQuestion.h"
#include "comm/SerialPortNames.h"
#include "comm/forms/CommSetupPage.h"
#include "model/DatabasePassword.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

const QString kScanFailed =
    QStringLiteral("Unable to determine drive series. Please check communication settings, connection and try again.");

// A station that takes the connection and then never answers, or answers every request with bytes that are no reply.
class OddPeer
{
public:
    explicit OddPeer(bool garbage)
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this, garbage] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                s->setParent(&server_);
                if (garbage)
                    QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                        s->readAll();
                        s->write(QByteArray::fromHex("deadbeef0000000000ff7f01"));
                    });
            }
        });
    }
    quint16 port() const { return server_.serverPort(); }

private:
    QTcpServer server_;
};

class LinkStatus : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        openShippedDatabase();
        useProgramDriveLink();
        answers.setDefaultAnswer(mrOk);

        emu::PersonaDescription description;
        description.series = QStringLiteral("TVM");
        QString error;
        ASSERT_TRUE(emu::LoadPersona(QDir(Program_Folder).filePath(QStringLiteral("STD.TVPSIMDATA")),
                                     QByteArray(kDefaultDatabasePassword), description, persona, error))
            << qPrintable(error);
        emu::ApplyPersona(persona, drive);
        server = std::make_unique<emu::TcpEmulatorServer>(drive);
        ASSERT_TRUE(server->listen());
    }
    void TearDown() override
    {
        if (link)
            link->close_communications();
        server.reset();
        ClearSerialPortDevices();
        ProjectStartTest::TearDown();
    }

    TCommSetupPage& page() { return *link->CommunicationSetupPage; }
    // On the open dialog: Ethernet, station n at 127.0.0.1:port with the response delay of its row.
    void chooseStation(int n, quint16 port, int responseDelayMs = 1000)
    {
        link->SER2->click();
        page().Station[n]->click();
        page().IPADDR[n]->setText(QStringLiteral("127.0.0.1"));
        page().PortNo[n]->setText(QString::number(port));
        page().Response_Delay_Ethernet[(n - 1) % 4 + 1]->setText(QString::number(responseDelayMs));
    }
    // On the open dialog: the serial port at 19200 baud, the drive at the other end of the cable.
    void chooseSerial(const QString& device)
    {
        link->SER1->click();
        link->Setup.Fields.comportDevice = device;
        link->Setup.Fields.baudrate = 3;
        link->showState();
    }
    // New Project, Connect in the drive selection dialog, Escape in the
    // application picker: the project is active and the status bar says ONLINE.
    void connectNewProject(const std::function<void()>& choose)
    {
        {
            ModalSequence steps;
            steps
                .then([&](QWidget*) {
                    choose();
                    link->btnConnect->click();
                })
                .then([](QWidget* picker) { picker->close(); });
            window->NewProjectClick();
        }
        ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
        window->StatusBarInfoUpdateTimer(); // as after the first showing: the status timer runs
        ASSERT_EQ(onlineOffline(), QStringLiteral("ONLINE"));
    }
    // Lets the link's events run until the status bar says OFFLINE (3 s at most).
    void waitOffline()
    {
        (void)QTest::qWaitFor([this] { return onlineOffline() == QStringLiteral("OFFLINE"); }, 3000);
    }
    QString onlineOffline() const
    {
        return window->findChild<QToolButton*>(QStringLiteral("btnOnlineOffline"))->text();
    }
    QString connectionInfo() const
    {
        const auto* info = window->findChild<QLabel*>(QStringLiteral("stCommunicationInfo"));
        return info->isVisibleTo(window.get()) ? info->text() : QString();
    }
    QStringList told(const QString& kind) const
    {
        QStringList out;
        for (const modal::Question& q : answers.asked())
            if (q.kind == kind)
                out << (kind == messages::kMessageKind ? q.comment : q.text);
        return out;
    }

    // The causes the first Communication Error dialog listed.
    QString lossCauses() const
    {
        for (const modal::Question& q : answers.asked())
            if (q.kind == kCommErrorQuestionKind)
                return q.comment;
        return {};
    }

    emu::DriveEmulator drive;
    emu::Persona persona;
    std::unique_ptr<emu::TcpEmulatorServer> server;
    modal::ScriptedAnswers answers;
};

class FailedConnect : public LinkStatus, public ::testing::WithParamInterface<bool>
{
};

TEST_P(FailedConnect, TakesTheDriveOfflineAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(connectNewProject([&] { chooseStation(4, server->port()); }));
    ASSERT_EQ(connectionInfo(), QStringLiteral("Ethernet <Drive 4>"));

    // Drive Selection: station 5 answers nothing usable; Connect fails, Cancel.
    OddPeer peer(GetParam());
    ModalSequence steps;
    steps.then([&](QWidget*) {
        chooseStation(5, peer.port(), 200);
        link->btnConnect->click();
        EXPECT_TRUE(link->isVisible()); // nothing found: the dialog stays open
        EXPECT_FALSE(link->Online_checkbox->isChecked());
        link->btnCancel->click();
    });
    window->DriveSelectionClick();
    EXPECT_EQ(told(messages::kMessageKind), QStringList{kScanFailed});

    window->StatusBarInfoUpdateTimer();
    EXPECT_EQ(onlineOffline(), QStringLiteral("OFFLINE"));
    EXPECT_EQ(connectionInfo(), QString());
    EXPECT_FALSE(DriveRecord(1).Comm_setup.Online_Active);
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
}

INSTANTIATE_TEST_SUITE_P(Peers, FailedConnect, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Garbage") : std::string("Silent");
                         });

TEST_F(LinkStatus, ASilentStationIsGivenUpAfterItsResponseDelayWithTheScanShown)
{
    constexpr int kResponseDelayMs = 400;
    OddPeer peer(false);
    bool progressShown = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QProgressBar* bar = link->findChild<QProgressBar*>(QStringLiteral("ScanProgress"));
        progressShown |= bar && bar->isVisible() && link->BtnAbortScan->isVisible();
    });
    qint64 scanMs = -1;
    ModalSequence steps;
    steps.then([&](QWidget*) {
        chooseStation(1, peer.port(), kResponseDelayMs);
        watch.start();
        QElapsedTimer clock;
        clock.start();
        link->btnConnect->click();
        scanMs = clock.elapsed();
        watch.stop();
        link->btnCancel->click();
    });
    window->NewProjectClick();
    EXPECT_EQ(told(messages::kMessageKind), QStringList{kScanFailed});
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(link->findChild<QProgressBar*>(QStringLiteral("ScanProgress"))->isVisibleTo(link.get()));
    // One attempt per series, each waiting the station's response delay: far
    // less than the five delays a request with retries waits.
    EXPECT_LT(scanMs, Product_Series_Count * 3 * kResponseDelayMs);
}

class LostLink : public LinkStatus, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LostLink, GoesOfflineAtOnceAndIsToldOnce)
{
    const bool serial = GetParam();
    emu::SocatPair cable;
    emu::RtuEmulatorPort port(drive);
    if (serial) {
        if (!emu::SocatPair::available())
            GTEST_SKIP() << "socat is not installed";
        ASSERT_TRUE(cable.start());
        ASSERT_TRUE(port.open(cable.endB(), 19200));
        ASSERT_NO_FATAL_FAILURE(connectNewProject([&] { chooseSerial(cable.endA()); }));
    } else {
        ASSERT_NO_FATAL_FAILURE(connectNewProject([&] { chooseStation(2, server->port()); }));
    }
    ASSERT_TRUE(told(kCommErrorQuestionKind).isEmpty());

    if (serial)
        cable.stop(); // the adapter pulled out
    else
        server->dropConnections();
    waitOffline();
    EXPECT_EQ(onlineOffline(), QStringLiteral("OFFLINE"));
    EXPECT_EQ(connectionInfo(), QString());
    EXPECT_FALSE(DriveRecord(1).Comm_setup.Online_Active);

    // Told once, however many heartbeats and status ticks come after.
    (void)QTest::qWaitFor([&] { return !told(kCommErrorQuestionKind).isEmpty(); }, 1500);
    for (int i = 0; i < 5; ++i) {
        window->HeartbeatTimerTimer();
        window->StatusBarInfoUpdateTimer();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 120);
    }
    EXPECT_EQ(told(kCommErrorQuestionKind),
              QStringList{QStringLiteral("Connection lost while waiting for the Tivera Max!")});
    EXPECT_EQ(onlineOffline(), QStringLiteral("OFFLINE"));
    // The causes begin with what was seen, not with a wrong address.
    const QString causes = lossCauses();
    EXPECT_TRUE(causes.startsWith(serial ? QStringLiteral("The computer's port to the drive went away.")
                                         : QStringLiteral("The drive or the network closed the connection.")))
        << qPrintable(causes);
}

INSTANTIATE_TEST_SUITE_P(Media, LostLink, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("SerialAdapterPulledOut") : std::string("TcpDropped");
                         });

// The drive stops answering while its TCP connection stays: the link closes
// when its quality runs out, the status bar and the "Online" box say OFFLINE
// while the user is told, and the message says the drive fell silent.
TEST_F(LinkStatus, ADriveThatFallsSilentIsToldAsSuchWithTheStatusOffline)
{
    ASSERT_NO_FATAL_FAILURE(connectNewProject([&] { chooseStation(2, server->port(), 50); }));
    QString statusWhenTold;
    bool boxWhenTold = true;
    answers.handle(kCommErrorQuestionKind, [&](modal::Question&) {
        statusWhenTold = onlineOffline();
        boxWhenTold = link->Online_checkbox->isChecked();
        return int(comm_error_answer::Abort);
    });

    drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
    // Each look ticks the heartbeat and the status bar first, as their timers do.
    (void)QTest::qWaitFor(
        [&] {
            window->HeartbeatTimerTimer();
            window->StatusBarInfoUpdateTimer();
            return !told(kCommErrorQuestionKind).isEmpty();
        },
        20000);
    ASSERT_EQ(told(kCommErrorQuestionKind), QStringList{QStringLiteral("The Tivera Max stopped answering!")});
    EXPECT_TRUE(lossCauses().startsWith(QStringLiteral("The drive answered before and no longer answers")))
        << qPrintable(lossCauses());
    EXPECT_EQ(statusWhenTold, QStringLiteral("OFFLINE"));
    EXPECT_FALSE(boxWhenTold);
    EXPECT_FALSE(DriveRecord(1).Comm_setup.Online_Active);
}

// The dialog's "Online" box shows what the status bar shows: ticked while
// the project's drive is online, cleared as soon as the drive drops its
// connection, and after the project was closed.
TEST_F(LinkStatus, TheOnlineBoxShowsWhatTheStatusBarShows)
{
    ASSERT_NO_FATAL_FAILURE(connectNewProject([&] { chooseStation(2, server->port()); }));
    {
        ModalSequence steps;
        steps.then([&](QWidget*) {
            EXPECT_TRUE(link->Online_checkbox->isChecked());
            server->dropConnections();
            waitOffline();
            EXPECT_EQ(onlineOffline(), QStringLiteral("OFFLINE"));
            EXPECT_FALSE(link->Online_checkbox->isChecked());
            link->btnCancel->click();
        });
        window->DriveSelectionClick();
    }

    // Online again, then the project closed: a new project's dialog shows the drive offline.
    ClearProjectModified();
    ASSERT_NO_FATAL_FAILURE(connectNewProject([&] { chooseStation(2, server->port()); }));
    ClearProjectModified();
    window->CloseProjectClick();
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    window->StatusBarInfoUpdateTimer();
    EXPECT_EQ(onlineOffline(), QStringLiteral("OFFLINE"));
    ModalSequence steps;
    steps.then([&](QWidget*) {
        EXPECT_FALSE(link->Online_checkbox->isChecked());
        link->btnCancel->click();
    });
    window->NewProjectClick();
}

// Select Drive, Escape and the close box while a scan of a silent station
// runs: the dialog stays open, only Stop Scan acts, the scan's bar shows its
// text whole, and the scan's result is told over the dialog, which then takes
// commands again.
TEST_F(LinkStatus, WhileAScanRunsOnlyStopScanActs)
{
    OddPeer peer(false);
    struct {
        bool ok = true, connect = true, cancel = true, page = true, stop = false, open = false, barFits = false;
    } during;
    bool openWhenTold = false;
    answers.handle(messages::kMessageKind, [&](modal::Question&) {
        openWhenTold = link->isVisible();
        return int(mrOk);
    });
    ModalSequence steps;
    steps.then([&](QWidget*) {
        chooseStation(1, peer.port(), 1000);
        // Acts once the scan shows, inside its own wait.
        QTimer whileScanning;
        whileScanning.setInterval(10);
        QObject::connect(&whileScanning, &QTimer::timeout, link.get(), [&] {
            if (!link->BtnAbortScan->isVisible())
                return;
            whileScanning.stop();
            during.ok = link->btnOk->isEnabled();
            during.connect = link->btnConnect->isEnabled();
            during.cancel = link->btnCancel->isEnabled();
            during.page = link->MainPage->isEnabled();
            during.stop = link->BtnAbortScan->isVisible() && link->BtnAbortScan->isEnabled();
            // The scan's bar shows its whole text, up to "Scanning... 100%".
            const QProgressBar* bar = link->ScanProgress;
            QStyleOptionProgressBar o;
            o.initFrom(bar);
            o.minimum = bar->minimum();
            o.maximum = bar->maximum();
            o.progress = bar->value();
            o.text = bar->text();
            o.textVisible = true;
            const QRect room = bar->style()->subElementRect(QStyle::SE_ProgressBarLabel, &o, bar);
            during.barFits = bar->isVisible() && bar->text().startsWith(QStringLiteral("Scanning... ")) &&
                             widget_fit::fits(bar, QStringLiteral("Scanning... 100%"), room);
            QTest::mouseClick(link->btnOk, Qt::LeftButton);
            QTest::keyClick(link.get(), Qt::Key_Escape);
            link->close();
            during.open = link->isVisible();
        });
        whileScanning.start();
        link->btnScan->click();
        EXPECT_TRUE(link->isVisible());
        EXPECT_TRUE(link->btnOk->isEnabled());
        EXPECT_TRUE(link->btnCancel->isEnabled());
        link->btnCancel->click();
    });
    window->NewProjectClick();
    EXPECT_FALSE(during.ok);
    EXPECT_FALSE(during.connect);
    EXPECT_FALSE(during.cancel);
    EXPECT_FALSE(during.page);
    EXPECT_TRUE(during.stop);
    EXPECT_TRUE(during.open);
    EXPECT_TRUE(during.barFits);
    EXPECT_EQ(told(messages::kMessageKind), QStringList{kScanFailed});
    EXPECT_TRUE(openWhenTold);
}

// Test against a station that answers every request with bytes of no
// exchange of ours: the test ends at 0 % and says why.
TEST_F(LinkStatus, TheTestOfAStationThatAnswersGarbageSaysWhy)
{
    OddPeer peer(true);
    int bar = -1;
    ModalSequence steps;
    steps.then([&](QWidget*) {
        chooseStation(1, peer.port(), 200);
        emit link->LinkEthernetSetup->linkActivated(QStringLiteral("modify"));
        ASSERT_EQ(link->MainPage->currentIndex(), 1);
        QTest::mouseClick(page().btnTest, Qt::LeftButton);
        bar = page().Communication_test_bar->value();
        link->btnCancel->click();
    });
    window->NewProjectClick();
    EXPECT_EQ(bar, 0);
    EXPECT_EQ(told(kCommErrorQuestionKind), QStringList{QStringLiteral("Transaction ID returned does not match!")});
}

} // namespace
