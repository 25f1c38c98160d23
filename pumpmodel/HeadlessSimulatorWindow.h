#pragma once
// A simulator window without widgets: every control the model reads or
// writes is a plain value, and the handlers the scan calls do what the real
// window's handlers do to the model. Tests and benchmarks run the model with
// it in simulated time.

#include "DriveIndicators.h"
#include "ModelTimer.h"
#include "SimulatorUnit.h"
#include "SimulatorView.h"
#include "platform/OneBased.h"

class THeadlessSimulatorWindow : public TSimulatorWindow
{
public:
    // Becomes the unit's window; the destructor leaves the unit without one.
    explicit THeadlessSimulatorWindow(TSimulatorUnit& Unit);
    ~THeadlessSimulatorWindow() override;

    // What the window's show handler does: power the drives up with their
    // roles, fill the mirror and the sliders, and bind the indicators.
    void Show();
    // What closing the window does to the drives.
    void Close();

    // Moving a slider as the user would: the position and then its handler.
    void MoveSetPoint(double Position);
    void MoveFeedback(double Position);
    // The auto-run button, and the reset button (only while a drive fault is active).
    void btnAutoClick();
    void btnResetButtonClick();
    // The window's motor timer (every 5 ms while shown): the exchange between
    // networked drives, and the motor current of each of them.
    void MotorSimulatorTimerTimer();
    TModelTimer MotorSimulatorTimer;

    // TSimulatorWindow
    bool DriveRunning() const override { return boolDriveRunning; }
    void SetDriveRunning(bool Running) override { boolDriveRunning = Running; }
    bool InputSwitch(int32_t N) const override { return Switches[N]; }
    void SetInputSwitchSilently(int32_t N, bool On) override { Switches[N] = On; }
    void SetInputLabel(int32_t N, const QString& Caption) override { InputLabels[N] = Caption; }
    bool CurrentZeroDummyVisible() const override { return ZeroDummyVisible; }
    void SetCurrentZeroDummyVisible(bool Visible) override { ZeroDummyVisible = Visible; }
    void SetRunLed(bool Lit) override { RunLed = Lit; }
    double ValvePercent() const override { return ValvePosition; }
    float FeedbackGaugeValue() const override { return FeedbackGauge; }
    void SetFeedbackGaugeValue(float Value) override { FeedbackGauge = Value; }
    QString FeedbackGaugeCaption() const override { return GaugeCaption; }
    void SetFeedbackGaugeCaption(const QString& Caption) override { GaugeCaption = Caption; }
    bool FeedbackInPercent() const override { return FeedbackPct; }
    QString FeedbackUnitCaption() const override { return FbUnit; }
    void SetFeedbackUnitCaptions(const QString& Unit) override { FbUnit = FbUnitA = Unit; }
    double SetPointPosition() const override { return SetPointSlider; }
    void SetSetPointPosition(double Position) override
    {
        SetPointSlider = Position;
        SetPointPositionChange();
    }
    double HandModePotPosition() const override { return HandKnob; }
    void ShowPIOutput(double Value, const QString& Caption) override
    {
        PIOutputValue = Value;
        PIOutputCaption = Caption;
    }
    void ApplySliderRanges(const TSliderRanges& R) override { Ranges = R; }
    void SetBladderSize(double realSize) override { BladderSize = realSize < 100 ? 100 : realSize; }
    void SetPointPositionChange() override;
    void FeedbackPositionChange() override;
    void btnOffClick() override;
    void SetLagPumpSelectorEnabled(bool Enabled) override { LagPumpSelectorEnabled = Enabled; }
    bool ContactorImageVisible(int32_t K, bool OnImage) const override
    {
        return OnImage ? ContactorOn[K] : ContactorOff[K];
    }
    void SetContactorImageVisible(int32_t K, bool OnImage, bool Visible) override
    {
        (OnImage ? ContactorOn[K] : ContactorOff[K]) = Visible;
    }
    void SetTankLevel(double Level) override { TankLevel = Level; }

    // The controls, as plain values.
    bool boolDriveRunning = false;
    OneBased<bool, 8> Switches{};
    OneBased<QString, 8> InputLabels{};
    bool ZeroDummyVisible = true;
    bool RunLed = false;
    double ValvePosition = 100;
    float FeedbackGauge = 0;
    QString GaugeCaption = QStringLiteral("PSI");
    bool FeedbackPct = false;
    QString FbUnit;
    QString FbUnitA;
    double SetPointSlider = 0;
    double FeedbackSlider = 0;
    double HandKnob = 0;
    double BladderSize = 100;
    double PIOutputValue = 0;
    QString PIOutputCaption;
    TSliderRanges Ranges;
    bool LagPumpSelectorEnabled = true;
    OneBased<bool, 3> ContactorOn{};
    OneBased<bool, 3> ContactorOff{};
    double TankLevel = 0;
    // The current slider: the current of each running drive of a networked unit.
    double MotorCurrent = 5;
    // Indicators of each drive (1..3).
    OneBased<TDriveIndicators, 3> Indicators;

private:
    TSimulatorUnit& unit_;
};
