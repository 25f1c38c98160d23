// The program's own reads of an online drive (the heartbeat and the monitor
// list) never hold the main window: a ribbon tab clicked while a read waits
// for a reply that comes 1.5 s late shows at once; a link closed under such a
// read stays offline when the reply would have come; and once a lost drive's
// link has closed, the monitor list still says its values are the last seen.
// A TVP project online through the main window, over a relay on loopback.

#include "LateDriveProject.h"
#include "QueuedClick.h"
#include "app/drivelink/ProgramDriveLink.h"
#include "comm/DriveLink.h"
#include "comm/PendingRequest.h"
#include "controls/Ribbon.h"
#include "model/DriveRecords.h"
#include "model/LinkState.h"
#include "model/MainWindowLogic.h"

#include "ActionWhileARequestWaits.h"
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

class BackgroundReads : public LateDriveProjectTest
{
protected:
    // Online, the drive given ResponseMs to answer.
    void goOnline(int ResponseMs = 5000)
    {
        startOnlineProject(ResponseMs);
        ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
        ASSERT_EQ(ProgramDriveLink()->State(), LinkState::Online);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (!window->HeartbeatTimer()->isActive())
            window->HeartbeatTimer()->start();
    }
    QString monitorHeading() const
    {
        const auto* caption = window->findChild<QLabel*>(QStringLiteral("MonitorGridCaption"));
        return caption ? caption->text() : QString();
    }
};

TEST_F(BackgroundReads, ARibbonTabClickedWhileAReadWaitsForALateReplyShowsAtOnce)
{
    goOnline();
    TDriveLink& link = *ProgramDriveLink();
    const QPoint tools = ribbonTabPlace(*window, QStringLiteral("TabTools"));
    ASSERT_GE(tools.x(), 0);
    ASSERT_NE(window->RibbonMenu()->currentTab(), QStringLiteral("TabTools"));

    // Every reply comes 1.5 s late; the click comes while a request waits for one.
    relay->setReplyDelay(1500);
    ActionWhileARequestWaits whileWaiting(link, [&] { queueClick(ribbonTabBar(*window), tools); });
    bool sameRequestOut = false;
    QObject::connect(window->RibbonMenu(), &controls::Ribbon::currentTabChanged, window.get(), [&](const QString&) {
        sameRequestOut = link.Communication_Status == 2 && Modbus_Transaction_ID == whileWaiting.request();
    });
    whileWaiting.start();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->RibbonMenu()->currentTab() == QStringLiteral("TabTools"); }, 10000));
    whileWaiting.stop();
    // Taken while that request still waited for the drive, not after its reply.
    EXPECT_TRUE(whileWaiting.done());
    EXPECT_TRUE(sameRequestOut);
    EXPECT_EQ(link.State(), LinkState::Online);
}

TEST_F(BackgroundReads, ALinkClosedUnderAReadStaysOfflineWhenTheReplyWasDue)
{
    goOnline();
    relay->setReplyDelay(600);
    TDriveLink& link = *ProgramDriveLink();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.BackgroundRequestOut(); }, 10000));
    window->HeartbeatTimer()->stop();
    QList<LinkState> states;
    QObject::connect(&link, &TDriveLink::stateChanged, window.get(), [&](LinkState s) { states << s; });
    link.close_communications();
    EXPECT_EQ(link.State(), LinkState::Offline);
    // The read that was out ends without making the closed link online or lost again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link.BackgroundRequestsPending(); }, 5000));
    EXPECT_EQ(link.State(), LinkState::Offline);
    EXPECT_EQ(states, QList<LinkState>{LinkState::Offline});
    EXPECT_FALSE(link.ClosedByLoss());
    EXPECT_EQ(monitorHeading(), QStringLiteral("Monitors"));

    // A read of the program's own asked for on the closed link neither connects again nor is answered.
    relay->setReplyDelay(0);
    QPointer<TPendingRequest> read = link.sendInverterStatus(1);
    ASSERT_FALSE(read.isNull());
    bool ended = false;
    RequestOutcome outcome;
    QObject::connect(read, &TPendingRequest::finished, window.get(), [&] {
        ended = true;
        outcome = read->outcome();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    EXPECT_EQ(outcome.result, RequestResult::Unanswered);
    EXPECT_FALSE(link.IPPORT_ASYNC().isOpen()); // not connected again for it
    EXPECT_EQ(link.State(), LinkState::Offline);
}

TEST_F(BackgroundReads, TheMonitorListSaysItsValuesAreTheLastSeenWhileLostAndOnceTheLossClosedTheLink)
{
    goOnline(200);
    ASSERT_TRUE(window->SelectTreeNode(kMonitorNodeStateIndex));
    TDriveLink& link = *ProgramDriveLink();
    EXPECT_EQ(monitorHeading(), QStringLiteral("Monitors"));
    // The drive falls silent on a connection that stays up.
    relay->setDroppingReplies(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.State() == LinkState::Lost; }, 20000));
    EXPECT_EQ(monitorHeading(), QStringLiteral("Monitors: Last values seen before the link was lost"));
    // The link quality runs out and the link closes: the values shown are still the last ones seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.State() == LinkState::Offline; }, 60000));
    EXPECT_TRUE(link.ClosedByLoss());
    EXPECT_EQ(monitorHeading(), QStringLiteral("Monitors: Last values seen before the link was lost"));
}

TEST_F(BackgroundReads, TheStatusBarShowsNoRunningDriveWhileTheLinkIsLost)
{
    goOnline(200);
    // The drive runs: its status word (as the heartbeat reads it) has the run bit.
    const Drive_Prm_Array& d = DriveRecord(1);
    ASSERT_GE(d.inv_status_addr_monitor_index, 1);
    const MON_Rec* status = d.Monitors[d.inv_status_addr_monitor_index];
    ASSERT_NE(status, nullptr);
    drive.registers.set(static_cast<uint16_t>(status->ADDRESS), 0x0041); // running and ready
    const auto* run = window->findChild<QWidget*>(QStringLiteral("stDriveRunLabel"));
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->isVisible(); }, 10000));
    TDriveLink& link = *ProgramDriveLink();
    relay->setDroppingReplies(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.State() == LinkState::Lost; }, 20000));
    // The status bar says LOST: the running drive it showed is not known to run any more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run->isVisible(); }, 5000));
    EXPECT_EQ(link.State(), LinkState::Lost);
}

} // namespace
