/*
 * Builds the older simulator window with three tanks and six timers, of which only Tank is
 * started. Each of its ticks reads State.RunStateWord and, while the running bit is set, gives the
 * tanks new levels from the random source.
 */
#include "SimulatorTV1.h"

#include "controls/Tank.h"

#include <QRandomGenerator>

TSimTV1* SimTV1 = nullptr;

namespace
{

QTimer* makeTimer(QObject* owner, const char* name, int Interval)
{
    auto* timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(Interval);
    return timer;
}

} // namespace

TSimTV1::TSimTV1(QWidget* parent, RandomSource Random) : QWidget(parent), random_(std::move(Random))
{
    setObjectName(QStringLiteral("SimTV1"));
    setWindowTitle(QStringLiteral("Pump Simulator"));
    resize(1000, 700);
    // Tests the member, as the parameter has been moved from. TankTimer calls random_ without a
    // check, so it must hold a function from here on.
    if (!random_)
        random_ = [](int32_t Bound) { return static_cast<int32_t>(QRandomGenerator::global()->bounded(Bound)); };

    PumpTank1 = new controls::Tank(this);
    PumpTank2 = new controls::Tank(this);
    PumpTank3 = new controls::Tank(this);
    PumpTank1->setObjectName(QStringLiteral("PumpTank1"));
    PumpTank2->setObjectName(QStringLiteral("PumpTank2"));
    PumpTank3->setObjectName(QStringLiteral("PumpTank3"));
    PumpTank1->setGeometry(80, 380, 90, 150);
    PumpTank2->setGeometry(280, 380, 90, 150);
    PumpTank3->setGeometry(480, 380, 90, 150);

    // Only the window's own showing would start these; it is never shown.
    CaseTimer = makeTimer(this, "CaseTimer", 5);
    AccDecTimer = makeTimer(this, "AccDecTimer", 10);
    InitializationTimer = makeTimer(this, "InitializationTimer", 500);
    CHARTTIMER = makeTimer(this, "CHARTTIMER", 50);
    OperatorLedTimer = makeTimer(this, "OperatorLedTimer", 500);

    Tank = makeTimer(this, "Tank", 1000);
    connect(Tank, &QTimer::timeout, this, &TSimTV1::TankTimer);
    // Runs after resize so that it records 1000 by 700, and before the timer starts so that the
    // first tick finds a reset state.
    FormCreate();
    Tank->start();
}

// Calling this again clears State, and with it the running bit, so the tank levels stop changing.
void TSimTV1::FormCreate()
{
    InitHeightOwner = height();
    InitWidthOwner = width();
    boolDriveRunning = false;
    State = TSimTV1State{};
}

void TSimTV1::TankTimer()
{
    // Only the one bit counts: 0x03 passes, 0x01 does not.
    if (!(State.RunStateWord & kLegacyPumpRunning))
        return;
    // Each tank draws its own number, so the three may differ within 50 to 52.
    for (controls::Tank* tank : {PumpTank1, PumpTank2, PumpTank3})
        tank->setLevel(50 + random_(3));
}
