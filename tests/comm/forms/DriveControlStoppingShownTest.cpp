// Closing the "Drive Control" window with "Stop the motor and give control
// back", on a test drive whose replies come late: while the motor ramps down
// the window shows the output frequency falling and the Run LED going out,
// under a busy pointer, and the pointer is back before the user is told what
// the closing did.

#include "DriveControlPanelFixture.h"

#include "comm/DriveControlClosing.h"
#include "controls/AnalogDisplay.h"
#include "controls/Led.h"
#include "platform/Messages.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

class DriveControlStoppingShown : public DriveControlPanelFixture
{
};

// What the window showed at one look while its closing ran.
struct Look {
    double frequency = 0.0;
    bool runLed = false;
    bool busyPointer = false;
};

bool busyPointerShown()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && (c->shape() == Qt::WaitCursor || c->shape() == Qt::BusyCursor);
}

TEST_F(DriveControlStoppingShown, TheFrequencyFallsUnderABusyPointerWhileTheMotorStops)
{
    script.handle(kDriveControlClosingKind, [](modal::Question&) { return kDriveControlStopMotor; });
    bool busyWhenTold = true;
    script.handle(messages::kMessageKind, [&](modal::Question&) {
        busyWhenTold = busyPointerShown();
        return 0;
    });
    ASSERT_TRUE(connectThroughRelay());
    makePanel(100);
    panel->show();
    TOprPanelForm* w = openFromPanel();
    ASSERT_TRUE(w) << qPrintable(messages().join(u'|'));
    ASSERT_TRUE(runMotor(*w, QStringLiteral("20")));
    ASSERT_TRUE(waitFor([&] { return w->DSPFOUT->value() > 19.9; }));
    // About two seconds from 20 Hz to a standstill, every reply 150 ms late.
    motion->rampPerSecond = 1000.0;
    relay->setReplyDelay(150);

    QVector<Look> looks;
    bool closing = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (closing && w->isVisible())
            looks.append({w->DSPFOUT->value(), w->LedRun->isActive(), busyPointerShown()});
    });
    look.start();
    const qsizetype toldBefore = messages().size();
    closing = true;
    key(w, Qt::Key_Escape);
    closing = false;
    ASSERT_TRUE(waitFor([&] { return !w->isVisible() && messages().size() > toldBefore; }));
    look.stop();
    relay->setReplyDelay(0);

    EXPECT_EQ(messages().mid(toldBefore),
              QStringList{QStringLiteral("The motor was stopped and control was given back to the drive: b1-01 and "
                                         "b1-02 hold the drive's own settings again.")});
    EXPECT_FALSE(motion->running());
    ASSERT_GE(looks.size(), 3);
    // The display follows the ramp down to 0 Hz, and the Run LED goes out.
    QVector<double> shown;
    for (const Look& l : looks)
        if (shown.isEmpty() || shown.last() != l.frequency)
            shown << l.frequency;
    EXPECT_GE(shown.size(), 3) << "frequencies shown: " << shown.size();
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_LT(shown[i], shown[i - 1]) << "at " << i;
    EXPECT_EQ(looks.last().frequency, 0.0);
    EXPECT_FALSE(looks.last().runLed);
    EXPECT_TRUE(looks.first().runLed);
    // Busy all along, and no more once it has ended (the pointer may come back
    // a moment before the window goes: only a gap in the middle counts).
    const auto lastBusy = std::find_if(looks.rbegin(), looks.rend(), [](const Look& l) { return l.busyPointer; });
    ASSERT_NE(lastBusy, looks.rend());
    EXPECT_EQ(std::count_if(looks.begin(), lastBusy.base(), [](const Look& l) { return !l.busyPointer; }), 0)
        << "looks without it, of " << looks.size();
    EXPECT_TRUE(looks.first().busyPointer);
    EXPECT_FALSE(busyWhenTold);
    EXPECT_FALSE(busyPointerShown());
}

} // namespace
