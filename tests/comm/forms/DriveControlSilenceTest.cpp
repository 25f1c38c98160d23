// The "Drive Control" window over Modbus TCP through a relay that stops
// passing the test drive's replies while the connection stays up: the window
// shows the loss within the station's response delay and one control cycle,
// not after every request of a cycle has waited in turn, and shows the drive
// again once it answers.

#include "DriveControlFixture.h"
#include "TcpRelay.h"

#include "comm/forms/OprPanelForm.h"
#include "model/DriveRecords.h"

#include <QElapsedTimer>
#include <QLabel>
#include <gtest/gtest.h>

namespace
{

class DriveControlSilence : public DriveControlFixture
{
};

TEST_F(DriveControlSilence, ADriveThatFallsSilentShowsAsLostWithinTheResponseDelayAndOneCycle)
{
    stationResponseDelay = QStringLiteral("300");
    ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
    emu::TcpRelay relay(server->port());
    ASSERT_TRUE(relay.listen());
    CommFixture::port = relay.port(); // the TCP port connectProjectDrive uses
    ASSERT_TRUE(connectProjectDrive());
    const comm_setup_record& setup = DriveRecord(1).Comm_setup;
    const int responseDelayMs = setup.Response_Delay_IP[DelayRowOfStation(setup.IP_Selection)];
    ASSERT_EQ(responseDelayMs, 300);

    TOprPanelForm w;
    w.Logic.Services = services();
    w.ShowDigitalOperatorForm(1, 1, false);
    ASSERT_TRUE(w.isVisible());
    ASSERT_TRUE(waitFor([&] { return w.lblCommOk->isVisible(); }));

    // One cycle as it runs here: the time between its keep-alive writes of the command word.
    QElapsedTimer clock;
    clock.start();
    QVector<qint64> keptAlive;
    motion->log = [&](const QString&) { keptAlive << clock.elapsed(); };
    ASSERT_TRUE(waitFor([&] { return keptAlive.size() >= 5; }));
    motion->log = nullptr;
    qint64 cycleMs = 0;
    for (qsizetype i = 1; i < keptAlive.size(); ++i)
        cycleMs = std::max(cycleMs, keptAlive[i] - keptAlive[i - 1]);

    // The timers' lateness on a busy machine; a cycle whose every request waits takes many response delays.
    constexpr qint64 kLatenessMs = 100;
    const qint64 boundMs = responseDelayMs + cycleMs + kLatenessMs;
    const auto lostShown = [&] {
        return w.lblCommLost->isVisible() && !w.lblCommOk->isVisible() &&
               w.Logic.Display.StatusText == QStringLiteral("Communication Lost!");
    };
    EXPECT_FALSE(lostShown());
    // The moment the window first shows the loss (a wait ends only after the request it waits inside).
    qint64 toldAt = -1;
    const std::function<void()> show = w.Logic.Changed;
    w.Logic.Changed = [&] {
        show();
        if (toldAt < 0 && lostShown())
            toldAt = clock.elapsed();
    };
    clock.restart();
    relay.setDroppingReplies(true);
    EXPECT_TRUE(waitFor([&] { return toldAt >= 0; }, static_cast<int>(boundMs)));
    EXPECT_GE(toldAt, 0);
    EXPECT_LE(toldAt, boundMs) << "response delay " << responseDelayMs << " ms, cycle " << cycleMs << " ms";
    w.Logic.Changed = show;
    EXPECT_GT(relay.repliesDropped(), 0);
    EXPECT_TRUE(w.isVisible());

    relay.setDroppingReplies(false);
    EXPECT_TRUE(waitFor([&] { return w.lblCommOk->isVisible() && !w.lblCommLost->isVisible(); }));
    w.Logic.FormClose();
}

} // namespace
