#pragma once
// What the pump model needs of its simulator window: lamps, numeric
// displays, sliders, captions and a few of the window's handlers. The window
// implements these; tests and benchmarks use THeadlessSimulatorWindow.

#include <QRgb>
#include <QString>
#include <cstdint>

// One LED lamp of the window.
class TSimLamp
{
public:
    virtual ~TSimLamp() = default;
    virtual void SetActive(bool Lit) = 0;
    virtual bool Active() const = 0;
    virtual void SetHint(const QString& Hint) = 0;
    virtual void SetShowHint(bool Show) = 0;
};

// One numeric display of remaining times and counts.
class TSimDisplay
{
public:
    virtual ~TSimDisplay() = default;
    virtual void SetValue(double Value) = 0;
    virtual void SetBackgroundColor(QRgb Colour) = 0;
};

// The model keeps references to the window's lamps and displays; an empty one
// is skipped.
using LED_ptr = TSimLamp*;
using DSP_ptr = TSimDisplay*;

// Background of a remaining-time display while idle and while counting.
constexpr QRgb kIdleDisplayColour = 0xFF008000;     // RGB 0, 128, 0
constexpr QRgb kCountingDisplayColour = 0xFFFF8000; // RGB 255, 128, 0

// Ranges, precisions and key steps of the window's sliders and gauges.
struct TSliderRanges {
    double SetPointMax = 0;
    int32_t SetPointPrecision = 0;
    double SetpointGaugeMin = 0;
    double SetpointGaugeMax = 0;
    double SetPointArrowStep = 1;
    double SetPointPageStep = 10;
    double FeedbackMax = 0;
    int32_t FeedbackPrecision = 0;
    double FeedbackArrowStep = 1;
    double FeedbackPageStep = 10;
    double CurrentArrowStep = 0.1;
    double CurrentPageStep = 1;
    float FeedbackGaugeMin = 0;
    float FeedbackGaugeMax = 0;
};

class TSimulatorWindow
{
public:
    virtual ~TSimulatorWindow() = default;

    // The form's boolDriveRunning.
    virtual bool DriveRunning() const = 0;
    virtual void SetDriveRunning(bool Running) = 0;

    // The switches S1..S8; the single-drive models read and write them as their inputs.
    virtual bool InputSwitch(int32_t N) const = 0;
    // Sets a switch without its change notification.
    virtual void SetInputSwitchSilently(int32_t N, bool On) = 0;
    // Caption of the label of input N (2..8).
    virtual void SetInputLabel(int32_t N, const QString& Caption) = 0;

    // The slider Output_Current_ZeroDummy shown while the drive is stopped.
    virtual bool CurrentZeroDummyVisible() const = 0;
    virtual void SetCurrentZeroDummyVisible(bool Visible) = 0;
    virtual void SetRunLed(bool Lit) = 0;

    // Position of the valve slider ValvePercent, in %.
    virtual double ValvePercent() const = 0;
    // The circular feedback gauge and its caption.
    virtual float FeedbackGaugeValue() const = 0;
    virtual void SetFeedbackGaugeValue(float Value) = 0;
    virtual QString FeedbackGaugeCaption() const = 0;
    virtual void SetFeedbackGaugeCaption(const QString& Caption) = 0;
    // The check box Feedback_PCT.
    virtual bool FeedbackInPercent() const = 0;
    // Caption of the label FB_UNIT, and both unit labels FB_UNIT and FB_UNIT_A.
    virtual QString FeedbackUnitCaption() const = 0;
    virtual void SetFeedbackUnitCaptions(const QString& Unit) = 0;
    // Position of the set-point slider. Setting it runs the slider's change
    // handler (SetPointPositionChange), as a move of the slider does.
    virtual double SetPointPosition() const = 0;
    virtual void SetSetPointPosition(double Position) = 0;
    // Position of the hand mode knob HANDMODEPOT, in %.
    virtual double HandModePotPosition() const = 0;
    // The PI output display PIDOUTPUT and its label PI_OUTPUT.
    virtual void ShowPIOutput(double Value, const QString& Caption) = 0;
    virtual void ApplySliderRanges(const TSliderRanges& Ranges) = 0;

    // Handlers of the window that the scan calls.
    virtual void SetBladderSize(double realSize) = 0;
    virtual void SetPointPositionChange() = 0;
    virtual void FeedbackPositionChange() = 0;
    virtual void btnOffClick() = 0;

    // Only some windows have these.
    // The lag-pump selector LagPumps.
    virtual void SetLagPumpSelectorEnabled(bool) {}
    // The contactor pictures of lag pump K (1..3): whether the On or the Off
    // picture is visible.
    virtual bool ContactorImageVisible(int32_t /*K*/, bool /*OnImage*/) const { return false; }
    virtual void SetContactorImageVisible(int32_t /*K*/, bool /*OnImage*/, bool /*Visible*/) {}
    // The tank level readout of the pump-down level window.
    virtual void SetTankLevel(double) {}
};
