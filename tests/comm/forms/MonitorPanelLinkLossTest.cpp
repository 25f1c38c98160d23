// The monitor panel's meters running against the test drive when the drive
// falls silent (a relay of the test's own drops its replies): the panel says
// LOST at the moment the main window's status bar does, its meters keep the
// last values seen and say so (as the main window's monitor list does), and
// when the drive answers again the panel is ONLINE and ACTIVE with the status bar.
// Once the loss has closed the link, every widget of every meter keeps the last
// value seen. And the meters read without waiting: a click on the panel while a
// meter's reading waits for a late reply is taken at once.

#include "DriveControlPanelFixture.h"

#include "QueuedClick.h"
#include "comm/DriveLink.h"
#include "comm/MeterSettings.h"
#include "controls/AnalogDisplay.h"
#include "controls/DialGauge.h"
#include "controls/SevenSegmentDisplay.h"
#include "controls/SlidingScale.h"
#include "controls/StripChart.h"
#include "model/LinkState.h"

#include "ActionWhileARequestWaits.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <array>

#include <gtest/gtest.h>

namespace
{

class MonitorPanelLinkLoss : public DriveControlPanelFixture
{
protected:
    void choose(int32_t Meter, const QString& Number)
    {
        QComboBox* list = panel->Meters[Meter].MonSig;
        const int i = list->findText(Number, Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << qPrintable(Number);
        list->setCurrentIndex(i);
    }
    std::array<double, kMeterCount> shown() const
    {
        std::array<double, kMeterCount> v{};
        for (int32_t k = 1; k <= kMeterCount; ++k)
            v[k - 1] = panel->Meters[k].V->value();
        return v;
    }
};

TEST_F(MonitorPanelLinkLoss, TheMetersKeepTheLastValuesSeenMarkedWhileTheStatusBarSaysLost)
{
    stationResponseDelay = QStringLiteral("300");
    ASSERT_TRUE(connectThroughRelay());
    drive.registers.set(0x0044, 5092); // U1-05 motor speed: 50.92 Hz
    drive.registers.set(0x0046, 325);  // U1-07 DC bus voltage: 325 V
    makePanel(100);
    panel->show();
    showMainWindow();
    ASSERT_TRUE(waitFor([&] { return statusBarSays() == QStringLiteral("ONLINE"); }));
    const char* monitors[kMeterCount] = {"U1-02", "U1-03", "U1-05", "U1-07"};
    for (int32_t k = 1; k <= kMeterCount; ++k)
        ASSERT_NO_FATAL_FAILURE(choose(k, QString::fromLatin1(monitors[k - 1])));
    panel->START1->trigger();
    ASSERT_TRUE(waitFor([&] { return panel->Meters[3].V->value() == 50.92 && panel->Meters[4].V->value() == 325.0; }));
    ASSERT_TRUE(waitFor([&] { return panel->StatusPanel2->text() == QStringLiteral(" STATUS: ACTIVE"); }));
    const std::array<double, kMeterCount> before = shown();

    // Each time the link's state changes, the panel says what the status bar says.
    QStringList disagreements;
    QObject::connect(&form->Link, &TDriveLink::stateChanged, panel.get(), [&] {
        const QString bar = statusBarSays();
        if (panel->StatusPanel1->text() != bar || panel->windowTitle() != QStringLiteral("Monitor Panel : ") + bar)
            disagreements << panel->StatusPanel1->text() + u'/' + panel->windowTitle() + u'/' + bar;
    });

    relay->setDroppingReplies(true);
    ASSERT_TRUE(waitFor([&] { return statusBarSays() == QStringLiteral("LOST"); }));
    EXPECT_EQ(panel->StatusPanel1->text(), QStringLiteral("LOST"));
    EXPECT_EQ(panel->StatusPanel2->text(), QStringLiteral(" STATUS: Last values seen before the link was lost"));
    // The main window's monitor list, which keeps the values it last read, says so too.
    const auto* monitorList = main->findChild<QLabel*>(QStringLiteral("MonitorGridCaption"));
    ASSERT_NE(monitorList, nullptr);
    EXPECT_EQ(monitorList->text(), QStringLiteral("Monitors: Last values seen before the link was lost"));
    // Passes later, with every read unanswered, the meters still show the values last seen.
    const int dropped = relay->repliesDropped();
    ASSERT_TRUE(waitFor([&] { return relay->repliesDropped() >= dropped + kMeterCount; }));
    EXPECT_TRUE(Monitor_Panel_Active);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(panel->StatusPanel1->text(), QStringLiteral("LOST"));
    EXPECT_EQ(panel->StatusPanel2->text(), QStringLiteral(" STATUS: Last values seen before the link was lost"));

    // The drive answers again.
    drive.registers.set(0x0046, 331);
    relay->setDroppingReplies(false);
    ASSERT_TRUE(waitFor([&] { return statusBarSays() == QStringLiteral("ONLINE"); }));
    EXPECT_EQ(panel->StatusPanel1->text(), QStringLiteral("ONLINE"));
    EXPECT_TRUE(waitFor([&] { return panel->Meters[4].V->value() == 331.0; }));
    EXPECT_EQ(panel->StatusPanel2->text(), QStringLiteral(" STATUS: ACTIVE"));
    EXPECT_EQ(monitorList->text(), QStringLiteral("Monitors"));
    EXPECT_TRUE(disagreements.isEmpty()) << qPrintable(disagreements.join(QStringLiteral(", ")));

    panel->STOP1->trigger();
    EXPECT_TRUE(waitFor([&] { return panel->START1->isEnabled(); }));
}

TEST_F(MonitorPanelLinkLoss, OnceTheLossClosedTheLinkEveryMeterWidgetKeepsTheLastValueSeen)
{
    stationResponseDelay = QStringLiteral("200");
    ASSERT_TRUE(connectThroughRelay());
    drive.registers.set(0x0044, 5092); // U1-05 motor speed: 50.92 Hz
    drive.registers.set(0x0046, 325);  // U1-07 DC bus voltage: 325 V
    makePanel(100);
    // All four faces: gauge, sliding scale, LED readout, strip chart.
    for (int32_t k = 1; k <= kMeterCount; ++k) {
        Meter_Type[k] = k - 1;
        SaveMeterSettings(panel->REGIST, k);
    }
    panel->setMonitorType();
    panel->show();
    showMainWindow();
    const char* monitors[kMeterCount] = {"U1-05", "U1-07", "U1-05", "U1-07"};
    for (int32_t k = 1; k <= kMeterCount; ++k)
        ASSERT_NO_FATAL_FAILURE(choose(k, QString::fromLatin1(monitors[k - 1])));
    panel->START1->trigger();
    const std::array<double, kMeterCount> live = {50.92, 325.0, 50.92, 325.0};
    ASSERT_TRUE(waitFor([&] { return shown() == live; }));

    // Box, gauge, sliding scale, LED readout and strip chart of a meter: what each shows.
    const auto faces = [this](int32_t k) {
        const TMonitorPanel::Meter& m = panel->Meters[k];
        const auto& points = m.CHART->channelData(0);
        return QList<double>{m.V->value(), m.L->value(), m.LS->value(), m.DIG->value(),
                             points.isEmpty() ? -1.0 : points.at(points.size() - 1).value};
    };
    for (int32_t k = 1; k <= kMeterCount; ++k)
        ASSERT_EQ(faces(k), QList<double>(5, live[k - 1])) << "meter " << k;

    relay->setDroppingReplies(true);
    ASSERT_TRUE(waitFor([&] { return statusBarSays() == QStringLiteral("LOST"); }));
    // The link quality runs out and the link closes.
    ASSERT_TRUE(waitFor([&] { return form->Link.State() == LinkState::Offline; }, 60000));
    ASSERT_TRUE(waitFor([&] { return !Monitor_Panel_Active && panel->START1->isEnabled(); }));
    for (int32_t k = 1; k <= kMeterCount; ++k)
        EXPECT_EQ(faces(k), QList<double>(5, live[k - 1])) << "meter " << k;
    EXPECT_EQ(panel->StatusPanel1->text(), QStringLiteral("OFFLINE"));
    EXPECT_EQ(panel->StatusPanel2->text(), QStringLiteral(" STATUS: Last values seen before the link was lost"));
    const auto* monitorList = main->findChild<QLabel*>(QStringLiteral("MonitorGridCaption"));
    ASSERT_NE(monitorList, nullptr);
    EXPECT_EQ(monitorList->text(), QStringLiteral("Monitors: Last values seen before the link was lost"));
}

TEST_F(MonitorPanelLinkLoss, AClickWhileAMeterWaitsForALateReplyIsTakenAtOnce)
{
    stationResponseDelay = QStringLiteral("5000");
    ASSERT_TRUE(connectThroughRelay());
    drive.registers.set(0x0044, 5092); // U1-05 motor speed: 50.92 Hz
    makePanel(100);
    Meter_Type[1] = 0; // the gauge, with its peak
    SaveMeterSettings(panel->REGIST, 1);
    panel->setMonitorType();
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    for (int32_t k = 1; k <= kMeterCount; ++k)
        ASSERT_NO_FATAL_FAILURE(choose(k, QStringLiteral("U1-05")));
    panel->START1->trigger();
    controls::DialGauge& gauge = *panel->Meters[1].L;
    ASSERT_TRUE(waitFor([&] { return gauge.peakValue() == 50.92; }));
    QPushButton* resetPeak = panel->Meters[1].btnResetMax;
    ASSERT_TRUE(resetPeak->isEnabled());

    // Every reply comes 1.5 s late; the click comes while a meter's reading waits for one.
    relay->setReplyDelay(1500);
    TDriveLink& link = form->Link;
    ActionWhileARequestWaits whileWaiting(link, [&] { queueClick(resetPeak); });
    bool sameRequestOut = false;
    QObject::connect(resetPeak, &QPushButton::clicked, panel.get(), [&] {
        sameRequestOut = link.Communication_Status == 2 && Modbus_Transaction_ID == whileWaiting.request();
    });
    whileWaiting.start();
    ASSERT_TRUE(waitFor([&] { return gauge.peakValue() == gauge.minimum(); }, 20000));
    whileWaiting.stop();
    EXPECT_TRUE(whileWaiting.done());
    // Taken while that reading still waited for the drive, not after its reply.
    EXPECT_TRUE(sameRequestOut);
    relay->setReplyDelay(0);
    panel->STOP1->trigger();
    EXPECT_TRUE(waitFor([&] { return panel->START1->isEnabled(); }));
}

} // namespace
