// The "Drive Control" window over Modbus TCP through a relay that stops
// passing the test drive's replies while the connection stays up: the window
// shows the loss within the station's response delay and one control cycle,
// not after every request of a cycle has waited in turn, also while the
// monitor panel's meters run the cycles; and it shows the drive again once it
// answers.

#include "DriveControlPanelFixture.h"

#include "model/DriveRecords.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace
{

class DriveControlSilence : public DriveControlPanelFixture
{
};

TEST_F(DriveControlSilence, ADriveThatFallsSilentShowsAsLostWithinTheResponseDelayAndOneCycle)
{
    stationResponseDelay = QStringLiteral("500");
    for (const bool metersRun : {false, true}) {
        SCOPED_TRACE(metersRun ? "the meters run the cycles" : "the window runs its cycles");
        ASSERT_TRUE(connectThroughRelay());
        const comm_setup_record& setup = DriveRecord(1).Comm_setup;
        const int responseDelayMs = setup.Response_Delay_IP[DelayRowOfStation(setup.IP_Selection)];
        ASSERT_EQ(responseDelayMs, 500);

        makePanel(100);
        panel->show();
        // Each of the meters' passes begins with a reading of its own, then runs the cycle.
        const char* monitors[kMeterCount] = {"U1-02", "U1-03", "U1-05", "U1-07"};
        for (int32_t k = 1; k <= kMeterCount; ++k) {
            QComboBox* list = panel->Meters[k].MonSig;
            list->setCurrentIndex(list->findText(QString::fromLatin1(monitors[k - 1]), Qt::MatchStartsWith));
            ASSERT_GT(list->currentIndex(), 0);
        }
        if (metersRun) {
            panel->START1Click();
            ASSERT_TRUE(Monitor_Panel_Active);
        }
        panel->DigitalOperatorControl->trigger();
        ASSERT_TRUE(waitFor([] { return OprPanelForm && OprPanelForm->isVisible(); }));
        TOprPanelForm& w = *OprPanelForm;
        ASSERT_TRUE(waitFor([&] { return w.lblCommOk->isVisible(); }));

        // One cycle as it runs here: the time between its keep-alive writes of the command word.
        QElapsedTimer clock;
        clock.start();
        QVector<qint64> keptAlive;
        motion->log = [&](const QString&) { keptAlive << clock.elapsed(); };
        ASSERT_TRUE(waitFor([&] { return keptAlive.size() >= 5; }));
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
        // The drive falls silent as a cycle has ended, and the moment the window first shows it
        // is taken (a wait of the test ends only after the request it waits inside).
        qint64 toldAt = -1;
        bool inCycle = false;
        const std::function<void()> show = w.Logic.Changed;
        w.Logic.Changed = [&] {
            show();
            const bool cycleEnded = inCycle && !w.Logic.boolOperatorUpdating;
            inCycle = w.Logic.boolOperatorUpdating;
            if (!relay->droppingReplies() && cycleEnded) {
                relay->setDroppingReplies(true);
                clock.restart();
            } else if (relay->droppingReplies() && toldAt < 0 && lostShown()) {
                toldAt = clock.elapsed();
            }
        };
        EXPECT_TRUE(waitFor([&] { return toldAt >= 0; }, static_cast<int>(boundMs) + 2000));
        EXPECT_GE(toldAt, 0);
        EXPECT_LE(toldAt, boundMs) << "response delay " << responseDelayMs << " ms, cycle " << cycleMs << " ms";
        w.Logic.Changed = show;
        motion->log = nullptr;
        EXPECT_GT(relay->repliesDropped(), 0);
        EXPECT_TRUE(w.isVisible());

        relay->setDroppingReplies(false);
        EXPECT_TRUE(waitFor([&] { return w.lblCommOk->isVisible() && !w.lblCommLost->isVisible(); }));
        panel->done(0);
        EXPECT_FALSE(w.isVisible());
        panel.reset();
    }
}

} // namespace
