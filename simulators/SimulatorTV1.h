#pragma once
// The pump simulator window of the older design (TSimTV1). It keeps its
// simulation state in values of its own rather than in a simulated drive
// record. The program creates it hidden at start-up and never shows it; its
// only activity is the one-second tank timer, which changes nothing while the
// pump is not running.

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace controls
{
class Tank;
}

// The run state word's bit of a running pump.
constexpr uint16_t kLegacyPumpRunning = 0x02;

// The simulation state of the older window.
struct TSimTV1State {
    uint16_t RunStateWord = 0;
    uint16_t StatusWord = 0;
    uint16_t AlarmWord = 0;
    uint16_t FaultWord = 0;
    int32_t SleepTimer = 0;
    int32_t StartDelayTimer = 0;
    int32_t RestartTimer = 0;
    double SetPoint = 0.0;
    double Feedback = 0.0;
    double OutputFrequency = 0.0;
};

class TSimTV1 : public QWidget
{
    Q_OBJECT
public:
    // Random integers 0 .. Bound-1; the program's generator by default.
    using RandomSource = std::function<int32_t(int32_t Bound)>;

    explicit TSimTV1(QWidget* parent = nullptr, RandomSource Random = {});

    void FormCreate();
    // Once a second: with the pump running, each tank shows 50 plus 0 to 2 percent.
    void TankTimer();

    int32_t InitHeightOwner = 0;
    int32_t InitWidthOwner = 0;
    bool boolDriveRunning = false;
    TSimTV1State State;

    QTimer* Tank = nullptr;
    QTimer* CaseTimer = nullptr;
    QTimer* AccDecTimer = nullptr;
    QTimer* InitializationTimer = nullptr;
    QTimer* CHARTTIMER = nullptr;
    QTimer* OperatorLedTimer = nullptr;
    controls::Tank* PumpTank1 = nullptr;
    controls::Tank* PumpTank2 = nullptr;
    controls::Tank* PumpTank3 = nullptr;

private:
    RandomSource random_;
};

extern TSimTV1* SimTV1;
