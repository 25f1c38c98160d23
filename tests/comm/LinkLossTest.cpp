// A medium that goes away while the link waits for a reply: the serial
// adapter pulled out (socat ends), the drive dropping its TCP connection, a
// USB device whose transfers fail. The request ends at once with a message
// that offers no Retry, and the link is closed.

#include "LinkRig.h"
#include "comm/SerialMedium.h"
#include "platform/ModalSeam.h"

#include <QElapsedTimer>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>

namespace
{

const QString kLossDriveName = QStringLiteral("TEST");

struct LossCase {
    RigMedium medium;
    int responseDelayMs; // serial: per reply byte; TCP: the station's reply wait
};

void PrintTo(const LossCase& c, std::ostream* os)
{
    *os << RigMediumName(c.medium) << ", response delay " << c.responseDelayMs << " ms";
}

class LinkLoss : public ::testing::TestWithParam<LossCase>
{
};

TEST_P(LinkLoss, ARequestEndsSoonAfterTheMediumGoes)
{
    const LossCase c = GetParam();
    LinkRig rig(c.medium);
    QString why;
    if (!rig.start(&why)) {
        if (c.medium == RigMedium::Rtu && !emu::SocatPair::available())
            GTEST_SKIP() << why.toStdString();
        FAIL() << why.toStdString();
    }
    rig.drive.registers.define(0x0100, 4);
    rig.drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
    comm_setup_record& s = rig.setup();
    s.Response_Delay = c.responseDelayMs;
    s.Response_Delay_IP[1] = c.responseDelayMs;
    // As the setup dialog sets the watchdog by medium.
    rig.link->SetWatchdogInterval(c.medium == RigMedium::Tcp ? c.responseDelayMs / 10 : c.responseDelayMs);

    modal::ScriptedAnswers answers;
    answers.setDefaultAnswer(comm_error_answer::Retry); // a Retry, were it offered, would be taken
    QElapsedTimer clock;
    qint64 lostAt = -1;
    constexpr int kLossAfterMs = 300;
    QObject lossTimerScope; // a request that ends early leaves no loss pending for later tests
    QTimer::singleShot(kLossAfterMs, &lossTimerScope, [&] {
        lostAt = clock.elapsed();
        rig.loseMedium();
    });
    if (c.medium == RigMedium::Usb)
        rig.loseMedium(); // the device's transfers fail from the first one
    clock.start();
    uint16_t v = 0x1111;
    EXPECT_FALSE(rig.link->Read_Data(s, 0x0100, v, kLossDriveName, 3, true));
    const qint64 endedAt = clock.elapsed();
    if (c.medium != RigMedium::Usb) {
        ASSERT_GE(lostAt, 0) << "the request ended before the medium went";
        // Within about a second of the loss; the bound leaves room for a loaded machine.
        EXPECT_LT(endedAt - lostAt, 3000);
    } else {
        EXPECT_LT(endedAt, 3000);
    }
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(rig.link->COMM_OPEN());
    EXPECT_FALSE(rig.link->Communication_Setup.Online_Active);
    ASSERT_EQ(answers.count(kCommErrorQuestionKind), 1);
    const modal::Question& q = answers.asked().front();
    EXPECT_LT(q.mode, 0); // Abort only
    EXPECT_EQ(q.text, QStringLiteral("Connection lost while waiting for the TEST!"));

    // The closed link sends nothing and asks nothing.
    const int seen = rig.drive.requestsSeen();
    EXPECT_FALSE(rig.link->Read_Data(s, 0x0100, v, kLossDriveName, 3, true));
    EXPECT_EQ(rig.drive.requestsSeen(), seen);
    EXPECT_EQ(answers.count(kCommErrorQuestionKind), 1);
}

INSTANTIATE_TEST_SUITE_P(Media, LinkLoss,
                         ::testing::Values(LossCase{RigMedium::Rtu, 50}, LossCase{RigMedium::Rtu, 1000},
                                           LossCase{RigMedium::Tcp, 5000}, LossCase{RigMedium::Usb, 1000}),
                         [](const auto& info) {
                             return std::string(RigMediumName(info.param.medium)) +
                                    std::to_string(info.param.responseDelayMs);
                         });

TEST(SerialPortLoss, AHungUpPortIsLostAndLetGo)
{
    if (!emu::SocatPair::available())
        GTEST_SKIP() << "socat is not installed";
    emu::SocatPair pair;
    ASSERT_TRUE(pair.start());
    SerialMedium port;
    SerialPortSettings settings;
    settings.portName = pair.endA();
    ASSERT_TRUE(port.open(settings)) << port.errorText().toStdString();
    int lost = 0;
    port.setLostHandler([&] { ++lost; });
    pair.stop();
    LinkWaiter waiter;
    EXPECT_TRUE(waiter.waitUntil([&] { return lost > 0; }, 3000));
    // A hung-up pseudo-terminal reports itself readable without end: the port must not spin on it.
    const std::clock_t cpuBefore = std::clock();
    waiter.pause(500);
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuMs, 250.0);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.send(QByteArray("x")));
}

} // namespace
