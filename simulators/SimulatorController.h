#pragma once
// The logic of a single-drive simulator window, without widgets: the state of
// every control, the handlers of its sliders, edit boxes, buttons and
// parameter links, its timers and its show, resize and close sequences. It is
// the model's window (TSimulatorWindow); the form is a thin view that shows
// Controls and hands the user's actions to the handlers. Tests drive it
// without painting, in simulated time.

#include "SimulatorWindowTraits.h"
#include "model/NumberEntry.h"
#include "pumpmodel/DriveIndicators.h"
#include "pumpmodel/ModelScheduler.h"
#include "pumpmodel/ModelTimer.h"
#include "pumpmodel/SimulatorUnit.h"
#include "pumpmodel/SimulatorView.h"

#include <QHash>
#include <QRgb>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace simcolours
{
constexpr QRgb kSliderBlue = 0xFFD8E4F8;    // RGB 216, 228, 248
constexpr QRgb kSliderYellow = 0xFFFFFF00;  // RGB 255, 255, 0
constexpr QRgb kValveYellow = 0xFFFFFFD2;   // RGB 255, 255, 210
constexpr QRgb kBladderBlue = 0xFF0066FF;   // RGB 0, 102, 255
constexpr QRgb kBladderOrange = 0xFFFF8040; // RGB 255, 128, 64
constexpr QRgb kSwitchGreen = 0xFF00FF00;   // RGB 0, 255, 0
constexpr QRgb kSwitchYellow = 0xFFFFFF00;  // RGB 255, 255, 0
constexpr QRgb kSliderBoost = 0xFF80FF00;   // RGB 128, 255, 0
} // namespace simcolours

// An instrument slider: range, position, tick-label precision and key steps.
struct TSimSlider {
    double Min = 0;
    double Max = 100;
    double Position = 0;
    int32_t Precision = 0;
    double ArrowStep = 1;
    double PageStep = 10;
    bool Enabled = true;
    bool Visible = true;
    QRgb Background = simcolours::kSliderBlue;
    // Tick label font: size in points, then height in pixels (negative: character height).
    int32_t TickFontSize = 10;
    int32_t TickFontHeight = -13;
};

struct TSimEditBox {
    QString Text;
    bool ReadOnly = false;
};

// An analog display: a value shown with a number of decimals.
struct TSimReadout {
    double Value = 0;
    int32_t Precision = 0;
};

struct TSimBladder {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 58;
    int32_t Height = 83;
    QRgb GradientStart = simcolours::kBladderBlue;
    QRgb GradientEnd = simcolours::kBladderBlue;
};

// No picture: the networked windows have none for the series 357 drive.
enum class TDrivePicture { TvMax, TvLite, TvOMNI, None };

// The readouts, lamps and pictures of one drive and its pump.
struct TSimPumpControls {
    TSimReadout FOUT, MOTORRPM_OUTPUT, MotorCurrentDisplay;
    // The drive's lamps and remaining-time displays, bound to the model.
    TDriveIndicators Lamps;
    bool MotorTurning = false;
    // The pump's own pipes.
    bool PipesFlowing = false;
    int32_t PipeFlowInterval = 101;
    // The copy of the auto-restart lamp on the drive's faults page (AUTO_RESTART_LED_nA).
    bool AutoRestartCopy = false;
};

// Position clamped to the slider's range; a position that is not a number leaves it where it is.
double Clamped(const TSimSlider& Slider, double Position);

// A pump of the lag pump window: its running lamp (PUMPn_MODE1), its motor
// and, for the lag pumps, its own pipes (pump 1's are the main pipes).
struct TSimLagPump {
    bool Running = false;
    bool MotorTurning = false;
    bool PipesFlowing = false;
    int32_t PipeFlowInterval = 101;
};

// Every control of the window that its logic reads or writes.
struct TSimulatorControls {
    TSimulatorControls() = default;
    TSimulatorControls(const TSimulatorControls&) = delete;
    TSimulatorControls& operator=(const TSimulatorControls&) = delete;

    TSimSlider SetPoint, Feedback, Output_Current, Output_CurrentValve, Output_Current_ZeroDummy, ValvePercent;
    TSimEditBox SETPOINT_EDITBOX, FEEDBACK_EDITBOX, MOTORCURRENT_EDITBOX;
    // The hidden displays behind the edit boxes.
    TSimReadout SETPOINT_DISPLAY, FEEDBACK_DISPLAY, MotorCurrentDisplayA;
    // Each drive's controls (drive 2 and 3 in the networked windows).
    OneBased<TSimPumpControls, 3> Pump;
    // Drive 1's, by the names every window has.
    TSimReadout& MotorCurrentDisplay1 = Pump[1].MotorCurrentDisplay;
    TSimReadout& FOUT1 = Pump[1].FOUT;
    TSimReadout& MOTORRPM_OUTPUT1 = Pump[1].MOTORRPM_OUTPUT;
    TDriveIndicators& Lamps = Pump[1].Lamps;
    // Switches S1..S8 (the model's inputs) and the captions beside S2..S8.
    OneBased<bool, 8> S{};
    OneBased<QString, 8> InputLabels{};
    QRgb S1OnColour = simcolours::kSwitchGreen;
    bool RUNLED = false;
    bool VALVE1Open = true;
    bool& MotorTurning = Pump[1].MotorTurning;
    // The main pipes of a single-drive window.
    bool& PipesFlowing = Pump[1].PipesFlowing;
    int32_t& PipeFlowInterval = Pump[1].PipeFlowInterval;
    // The networked windows' common header and the flow of all pumps.
    bool HeaderFlowing = false;
    int32_t HeaderFlowInterval = 0;
    TSimReadout FLOW_DISPLAY;
    QString FlowUnits = QStringLiteral(" GPM ");
    double FeedbackGauge = 0;
    double FeedbackGaugeMin = 0;
    double FeedbackGaugeMax = 100;
    QString FeedbackGaugeCaption = QStringLiteral("PSI");
    double FoutGauge = 0;
    double FoutGaugeMax = 60;
    double RPMGauge = 0;
    double RPMGaugeMax = 1800;
    QString FB_UNIT, FB_UNIT_A;
    QString lblM1M2 = QStringLiteral("M1-M2");
    QString lblM3M4 = QStringLiteral("M3-M4");
    QString lblMDMEMF = QStringLiteral("MD-ME-MF");
    TDrivePicture Picture = TDrivePicture::TvMax;
    // The name of the project's drive series that the pictured drive carries; empty: the picture's own.
    QString DriveName;
    TSimBladder advBladder;
    QString Caption = QStringLiteral("Pump Simulator");
    // Hidden texts that follow the set-point, the feedback and the current.
    QString Setpoint_edit, Feedback_edit, AMP_VALUE;
    double PIDOUTPUT = 0;
    QString PI_OUTPUT;
    // The pump-down level window: the tank level readout, the level sensor
    // selector (0 submersible, 1 ultrasonic) with its label fonts and
    // indicators, and the transducer pictures.
    TSimReadout TANKLEVEL_DISPLAY;
    int32_t fdbSelection = 0;
    int32_t SelectorLabelFontSize = 10;
    int32_t SelectorActiveLabelFontSize = 10;
    int32_t SelectorIndicatorSize = 5;
    bool imgSubTransducerVisible = false;
    bool imgUltraSoundVisible = false;
    // The lag pump window: the selector of the number of lag pumps (items "1"
    // to "3"), the four pumps, the pump system pictures with 2, 3 and 4 pumps
    // of the series 352 drive (Img2Pump..) and of the series 357 drive
    // (Img2PumpTvOmni..), each true while visible, the components its layout
    // shows or hides by name (pumps, pipes, contactor pictures) and the size
    // of the contactor pictures.
    int32_t LagPumpsItemIndex = -1;
    bool LagPumpsEnabled = false;
    OneBased<TSimLagPump, 4> LagPump{};
    OneBased<bool, 3> ImgPump{};
    OneBased<bool, 3> ImgPumpTvOmni{};
    QHash<QString, bool> Shown;
    QSize ContactorImageSize{44, 60};
};

const std::vector<TParameterLink>& SimulatorParameterLinks();
const TParameterLink* FindParameterLink(const QString& Control);
// The link of a control in a window: the window's own, else the common one.
const TParameterLink* FindParameterLink(const TSimulatorWindowTraits& Window, const QString& Control);

class TSimulatorController : public TSimulatorWindow
{
public:
    // Creates the unit's drives on project drive record 1 and adds their and
    // the window's timers to Timers (FormCreate).
    TSimulatorController(const TSimulatorWindowTraits& Traits, TSimulatorUnit& Unit, TModelScheduler& Timers);
    ~TSimulatorController() override; // FormDestroy
    TSimulatorController(const TSimulatorController&) = delete;
    TSimulatorController& operator=(const TSimulatorController&) = delete;

    const TSimulatorWindowTraits& Traits() const { return traits_; }
    TSimulatorUnit& Unit() const { return unit_; }
    TTvMaxDrive& SimDrive1() const { return unit_.SimDrive1(); }
    TTvMaxDrive& SimDrive(int32_t N) const { return unit_.SimDrive(N); }
    int32_t DriveCount() const { return unit_.DriveCount(); }
    // Two or three drives exchanging their run commands (duplex, triplex).
    bool Networked() const { return unit_.Variant().Networked; }
    // A drive of the window has a fault the reset button clears.
    bool ResetAvailable() const;
    // The window's time line (ns): real time live, simulated time in a test.
    int64_t Now() const { return timers_.Now(); }

    // ---- Frame ------------------------------------------------------------------------------
    void FormShow();
    void InitializeControls();
    // The window's client size changed.
    void FormResize(int32_t Width, int32_t Height);
    // The title bar's close button or Alt+F4, before the window closes.
    void SimulatorWindowProcClose();
    void FormClose();
    bool Showing() const { return showing_; }

    void MotorSimulatorTimerTimer();
    void CHARTTIMERTimer();
    void GUITimerTimer();
    void OperatorLedTimerTimer();

    void SupportedFunctionsClick();
    bool SupportedFunctionsAvailable() const;
    void HELPClick();
    bool HelpAvailable() const;

    // ---- Controls ---------------------------------------------------------------------------
    void SetPointPositionChange() override;
    void FeedbackPositionChange() override;
    void SETPOINT_DISPLAYChange();
    void FEEDBACK_DISPLAYChange();
    void MotorCurrentDisplayAChange();
    void SETPOINT_DISPLAYClick();
    void FEEDBACK_DISPLAYClick();
    void MotorCurrentDisplayAClick();
    void SETPOINT_EDITBOXExit();
    void FEEDBACK_EDITBOXExit();
    void MOTORCURRENT_EDITBOXExit();
    // What the three edit boxes let form as a number: "-" in front only, one
    // decimal separator, thousand separators before it.
    static TNumberEntryRules EDITBOXNumberRules();
    // The key filter of the three edit boxes: whether a typed character alone passes.
    static bool EDITBOXKeyPress(QChar Key);
    void ValvePercentPositionChange();
    void Output_CurrentPositionChange();
    void Output_CurrentValvePositionChange();
    void SetBladderSize(double realSize) override;
    void btnAutoClick();
    void btnOffClick() override;
    void btnResetButtonClick();
    // The hidden run switch S1 changed (networked windows: the master's run input follows).
    void S1Change();
    // The user switched input N (2 to 8) of drive Drive: the drive's input
    // follows, and its scan applies the input's function (H1-0N).
    void InputSwitchClick(int32_t Drive, int32_t N);
    // Whether input N of drive Drive is on, as its switch shows it.
    bool InputOn(int32_t Drive, int32_t N) const;
    // A click on a parameter link's control; nothing for a control without one.
    void ParameterLinkClick(const QString& Control);
    // The level sensor selector of the pump-down level window: the picture of
    // the chosen transducer. Graphic only: nothing reaches the model.
    void UpdateAppGraphic();
    void fdbSelectionPositionChange();
    // The lag pump window's selector: the user chose item ItemIndex (0 for one lag pump).
    void LagPumpsChange(int32_t ItemIndex);

    // The user moved a slider: its new position, then its change handler.
    void MoveSetPoint(double Position);
    void MoveFeedback(double Position);
    void MoveOutputCurrent(double Position);
    void MoveValve(double Position);
    void MoveLevelSensorSelector(int32_t Position);

    TSimulatorControls Controls;
    int32_t InitHeightOwner = 0;
    int32_t InitWidthOwner = 0;
    double HeightRatio = 1;
    double WidthRatio = 1;
    bool boolDriveRunning = false;
    double realBladderSize = 0;
    // FormShow may open the information dialog (not while the lag pump window restarts).
    bool boolShowInfoOnShow = true;

    TModelTimer MotorSimulatorTimer, StatusUpdateTimer, CHARTTIMER, GUITimer, OperatorLedTimer;

    // Called after each status tick (every 100 ms while shown): the view shows Controls.
    std::function<void()> Refresh;
    // The strip charts of the windows that have them (one per drive): a point
    // (drive, PI output, speed), and clearing them all.
    std::function<void(int32_t, double, double)> AddChartPoint;
    std::function<void()> ClearChart;

    // ---- TSimulatorWindow -------------------------------------------------------------------
    bool DriveRunning() const override { return boolDriveRunning; }
    void SetDriveRunning(bool Running) override { boolDriveRunning = Running; }
    bool InputSwitch(int32_t N) const override { return Controls.S[N]; }
    void SetInputSwitchSilently(int32_t N, bool On) override { Controls.S[N] = On; }
    void SetInputLabel(int32_t N, const QString& Caption) override { Controls.InputLabels[N] = Caption; }
    bool CurrentZeroDummyVisible() const override { return Controls.Output_Current_ZeroDummy.Visible; }
    void SetCurrentZeroDummyVisible(bool Visible) override { Controls.Output_Current_ZeroDummy.Visible = Visible; }
    void SetRunLed(bool Lit) override { Controls.RUNLED = Lit; }
    double ValvePercent() const override { return Controls.ValvePercent.Position; }
    float FeedbackGaugeValue() const override { return static_cast<float>(Controls.FeedbackGauge); }
    void SetFeedbackGaugeValue(float Value) override { Controls.FeedbackGauge = Value; }
    QString FeedbackGaugeCaption() const override { return Controls.FeedbackGaugeCaption; }
    void SetFeedbackGaugeCaption(const QString& Caption) override { Controls.FeedbackGaugeCaption = Caption; }
    bool FeedbackInPercent() const override { return false; }
    QString FeedbackUnitCaption() const override { return Controls.FB_UNIT; }
    void SetFeedbackUnitCaptions(const QString& Unit) override { Controls.FB_UNIT = Controls.FB_UNIT_A = Unit; }
    double SetPointPosition() const override { return Controls.SetPoint.Position; }
    void SetSetPointPosition(double Position) override;
    double HandModePotPosition() const override { return 0; }
    void ShowPIOutput(double Value, const QString& Caption) override;
    void ApplySliderRanges(const TSliderRanges& Ranges) override;
    void SetTankLevel(double Level) override { Controls.TANKLEVEL_DISPLAY.Value = Level; }
    void SetLagPumpSelectorEnabled(bool Enabled) override { Controls.LagPumpsEnabled = Enabled; }
    bool ContactorImageVisible(int32_t K, bool OnImage) const override;
    void SetContactorImageVisible(int32_t K, bool OnImage, bool Visible) override;
    // The name of lag pump K's (1..3) contactor picture: imgContactor1On, imgContactor1Off, ...
    static QString ContactorImageName(int32_t K, bool OnImage);

private:
    // The pipes' flow: of the single pump, or of each pump and the common header.
    void AnimatePipes();
    // FLOW_DISPLAY: the flow of every pump through the valve.
    void ShowFlow();
    void StartTimer(TModelTimer& Timer) { Timer.SetEnabled(true); }
    void StopWindowTimers();
    void CloseDrives();
    void SwitchesOff();
    void ShowSetPoint(double Position, bool Store);
    void EditBoxExit(TSimEditBox& Box, const TSimSlider& Limits, void (TSimulatorController::*Move)(double));
    void KeypadOnSlider(const TSimSlider& Slider, const QString& Unit, const QString& Title,
                        void (TSimulatorController::*Move)(double));
    void EditorLink(const QString& Number);
    void KeypadLink(const QString& Number);
    bool SleepBoostActive() const;
    bool DriveFaultActive() const;
    // The lag pump window: the pictures and the layout for the number of lag
    // pumps (after the timers start), its motor timer, and the contactor
    // pictures' size.
    void ShowLagPumpSystem();
    void LagPumpTimer();
    void SizeContactorImages();
    bool SetpointBoostActive() const;

    const TSimulatorWindowTraits& traits_;
    TSimulatorUnit& unit_;
    TModelScheduler& timers_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool showing_ = false;
};
