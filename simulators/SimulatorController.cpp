/*
 * Keeps the state of a simulator window's sliders, readouts, lamps and switches in Controls and
 * passes values between that state and the drive models of the unit. User input goes through the
 * Move methods, which clamp it and call the matching PositionChange handler; the handler refreshes
 * the displays and writes the drives' inputs. Timers bring frequency, speed and flow back from the
 * drives. FormShow powers up the drives and sets the ranges before InitializeControls starts the
 * scan timers, and FormClose stops the timers before it closes the drives. Networked and lag pump
 * windows replace some of these steps with their own.
 */
#include "SimulatorController.h"

#include "KeypadLogic.h"
#include "SimulatorServices.h"
#include "model/CatalogueLookups.h"
#include "model/DriveRecords.h"
#include "model/NumberEntry.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "model/SharedHelpers.h"
#include "platform/uHelp.h"
#include "pumpmodel/NetworkedRunControls.h"
#include "pumpmodel/StatusBits.h"

#include <algorithm>
#include <cmath>

namespace
{

// Timer intervals are counted in nanoseconds, so ms(5) is 5,000,000.
constexpr int64_t ms(int32_t n)
{
    return n * kNanosecondsPerMillisecond;
}

// Sets a slider's position as its component does; true when it moved.
bool Place(TSimSlider& Slider, double Position)
{
    // The comparison uses the clamped value. With Max and Position both at 100, a request for 120
    // becomes 100 and returns false, and the caller then skips its change handler.
    const double p = Clamped(Slider, Position);
    if (p == Slider.Position)
        return false;
    Slider.Position = p;
    return true;
}

// A parameter number such as "P1-15" as the model's look-up takes it.
struct ParameterKey {
    QChar Letter;
    QChar Group;
    int32_t Number = 0;
};
// "P1-15" gives letter P, group 1 and number 15; the character at index 2 is skipped without a
// check. A text shorter than four characters gives null characters and number 0.
ParameterKey KeyOf(const QString& Number)
{
    ParameterKey k;
    if (Number.size() >= 4) {
        k.Letter = Number[0];
        k.Group = Number[1];
        k.Number = Number.mid(3).toInt();
    }
    return k;
}

} // namespace

double Clamped(const TSimSlider& Slider, double Position)
{
    // NaN would pass both comparisons below and end up in the slider, so a value that is not
    // finite, infinity included, returns the present position and moves nothing.
    if (!std::isfinite(Position))
        return Slider.Position;
    if (Position > Slider.Max)
        return Slider.Max;
    if (Position < Slider.Min)
        return Slider.Min;
    return Position;
}

const std::vector<TParameterLink>& SimulatorParameterLinks()
{
    using K = TParameterLink::Kind;
    // Built once at the first call and constant from then on, which is why FindParameterLink may
    // hand out pointers into it.
    static const std::vector<TParameterLink> links = {
        {"HIGH_FEEDBACK_ALARM_LED", "Click to set high feedback fault retry selection", "L5-41", K::Editor},
        {"LOW_FEEDBACK_ALARM_LED", "Click to set low feedback fault retry selection", "L5-40", K::Editor},
        {"SETPOINT_NOT_MET_ALARM_LED", "Click to set setpoint not met fault retry selection", "L5-50", K::Editor},
        {"LOSS_OF_PRIME_ALARM_LED", "Click to set loss of prime fault retry selection", "L5-51", K::Editor},
        {"OVER_CYCLING_ALARM_LED", "Click to set pump overcycling fault retry selection", "L5-52", K::Editor},
        {"lblLFFault", "Click to set low feedback selection", "P1-10", K::Editor},
        {"lblHFFault", "Click to set high feedback selection", "P1-13", K::Editor},
        {"lblSNMFault", "Click to set not maintaining setpoint selection", "P1-17", K::Editor},
        {"lblLOPFault", "Click to set loss of prime selection", "P1-22", K::Editor},
        {"lblPOCFault", "Click to set over cycling mode", "P2-12", K::Editor},
        {"lblPOCSensed", "Click to set over cycling mode", "P2-12", K::Editor},
        {"lblM1M2", "Click to set digital output function", "H2-01", K::Editor},
        {"lblM3M4", "Click to set digital output function", "H2-02", K::Editor},
        {"lblMDMEMF", "Click to set digital output function", "H2-03", K::Editor},
        {"lblStartTimer", "Click to start draw down level", "P1-04", K::Keypad},
        {"dspStartTimer1", "Click to set start delay time", "P1-05", K::Keypad},
        {"lblLFSensed", "Click to set low feedback level", "P1-08", K::Keypad},
        {"dspLowFeedbackTimer1", "Click to set low feedback delay time", "P1-09", K::Keypad},
        {"lblHFSensed", "Click to set high feedback level", "P1-11", K::Keypad},
        {"dspHighFeedbackTimer1", "Click to set high feedback delay time", "P1-12", K::Keypad},
        {"lblSNMSensed", "Click to set maximum setpoint difference", "P1-15", K::Keypad},
        {"dspSetpointNotMetTimer1", "Click to set not maintaining setpoint time", "P1-16", K::Keypad},
        {"lblLOPSensed", "Click to set loss of prime level", "P1-19", K::Keypad},
        {"dspLossofPrimeTimer1", "Click to set loss of prime time", "P1-20", K::Keypad},
        {"lblSleepTimer", "Click to set sleep level", "P2-02", K::Keypad},
        {"dspSleepTimer1", "Click to set sleep delay time", "P2-03", K::Keypad},
        {"lblSleepBoostTimer", "Click to set sleep boost level", "P2-05", K::Keypad},
        {"dspSleepBoost1", "Click to set sleep boost hold time", "P2-06", K::Keypad},
        {"dspPumpoverCyclingCount1", "Click to set over cycling protection (number of cycles)", "P2-10", K::Keypad},
        {"dspPumpoverCyclingTimer1", "Click to set maximum cycling protection time", "P2-11", K::Keypad},
        {"lblPreCharge", "Click to set pre-charge level", "P4-02", K::Keypad},
        {"dspPrecharge1", "Click to set pre-charge time", "P4-03", K::Keypad},
        {"lblThrustBearing", "Click to set thrust bearing frequency", "P4-12", K::Keypad},
        {"lblAutoRestart", "Click to set number of auto reset attempts", "L5-01", K::Keypad},
        {"dspAutoRestart1", "Click to set fault reset interval time", "L5-04", K::Keypad},
        // The networked windows' staging displays and flow.
        {"dspStagingTimer1", "Click to set add pump delay time", "P9-11", K::Keypad},
        {"dspDestagingTimer1", "Click to set remove pump delay time", "P9-15", K::Keypad},
        {"dspLagFixedTimer1", "Click to set lag fixed speed delay time", "P9-07", K::Keypad},
        {"FLOW_DISPLAY", "Click to set flow meter scaling", "P6-01", K::Keypad},
    };
    return links;
}

const TParameterLink* FindParameterLink(const QString& Control)
{
    for (const TParameterLink& link : SimulatorParameterLinks())
        if (link.Control == Control)
            return &link;
    return nullptr;
}

const TParameterLink* FindParameterLink(const TSimulatorWindowTraits& Window, const QString& Control)
{
    // The window's own links are searched first, so a window can give a control another parameter
    // than the shared table does. The pointer returned may point into Window.Links and lasts no
    // longer than that container.
    for (const TParameterLink& link : Window.Links)
        if (link.Control == Control)
            return &link;
    return FindParameterLink(Control);
}

// ---- Creation and destruction ---------------------------------------------------------------

TSimulatorController::TSimulatorController(const TSimulatorWindowTraits& Traits, TSimulatorUnit& Unit,
                                           TModelScheduler& Timers)
    : traits_(Traits), unit_(Unit), timers_(Timers)
{
    // The design size is the base of the ratios in FormResize and SetBladderSize. The current size
    // starts equal to it, so both ratios are 1 until the first resize.
    InitHeightOwner = Traits.DesignSize.height();
    InitWidthOwner = Traits.DesignSize.width();
    width_ = InitWidthOwner;
    height_ = InitHeightOwner;
    boolDriveRunning = false;
    // The valve starts fully open, which matches the hidden valve current slider below;
    // ValvePercentPositionChange swaps the two current sliders when the valve leaves 100.
    Controls.ValvePercent.Max = 100;
    Controls.ValvePercent.Position = 100;
    Controls.ValvePercent.ArrowStep = 0.1;
    Controls.ValvePercent.PageStep = 1;
    Controls.ValvePercent.Precision = 0;
    Controls.Output_CurrentValve.Enabled = false;
    Controls.Output_CurrentValve.Visible = false;
    Controls.Output_CurrentValve.Background = simcolours::kValveYellow;
    Controls.Output_Current_ZeroDummy.Enabled = false;
    Controls.advBladder.Left = Traits.BladderAnchor.x();
    Controls.advBladder.Top = Traits.BladderAnchor.y();
    // At design every pump system picture is visible; showing the window chooses one.
    for (int32_t k = 1; k <= 3; ++k)
        Controls.ImgPump[k] = Controls.ImgPumpTvOmni[k] = true;
    // From here on the unit can reach this controller, so the destructor has to take the pointer
    // back.
    unit_.SetWindow(this);
    // Drives are numbered from 1. Create and AddDrive here are paired with Destroy and RemoveDrive
    // in the destructor.
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n) {
        unit_.SimDrive(n).Create(1);
        timers_.AddDrive(unit_.SimDrive(n));
    }
    // Only the intervals are set here; FormShow and InitializeControls start the timers once the
    // drives are powered up.
    MotorSimulatorTimer.SetInterval(ms(5));
    StatusUpdateTimer.SetInterval(ms(100));
    CHARTTIMER.SetInterval(ms(50));
    GUITimer.SetInterval(ms(500));
    OperatorLedTimer.SetInterval(ms(500));
    timers_.Add(MotorSimulatorTimer, [this] { MotorSimulatorTimerTimer(); });
    // The scan handler runs first so that Refresh draws values just copied from the drives.
    // Refresh is optional, and without it this is one more scan.
    timers_.Add(StatusUpdateTimer, [this] {
        MotorSimulatorTimerTimer();
        if (Refresh)
            Refresh();
    });
    timers_.Add(CHARTTIMER, [this] { CHARTTIMERTimer(); });
    timers_.Add(GUITimer, [this] { GUITimerTimer(); });
    timers_.Add(OperatorLedTimer, [this] { OperatorLedTimerTimer(); });
}

TSimulatorController::~TSimulatorController()
{
    // The timer callbacks hold this object's pointer, so they have to leave the scheduler before
    // the object is gone.
    for (TModelTimer* t : {&MotorSimulatorTimer, &StatusUpdateTimer, &CHARTTIMER, &GUITimer, &OperatorLedTimer})
        timers_.Remove(*t);
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n) {
        unit_.SimDrive(n).Destroy();
        timers_.RemoveDrive(unit_.SimDrive(n));
    }
    // Another controller may have registered with the unit in the meantime, and its pointer must
    // stay.
    if (unit_.Window() == this)
        unit_.SetWindow(nullptr);
}

// ---- Showing ---------------------------------------------------------------------------------

void TSimulatorController::FormShow()
{
    // 1.-2. Output labels and the drive picture by the series.
    Controls.lblM1M2 = QStringLiteral("M1-M2");
    Controls.lblM3M4 = QStringLiteral("M3-M4");
    Controls.lblMDMEMF = QStringLiteral("MD-ME-MF");
    // The index is checked before it is used to fetch a record. Outside 1 to kMaxDrives the series
    // counts as 0, which leads to the TvMax picture and an empty drive name.
    const int32_t record = SimDrive1().DriveRecordIndex;
    const int32_t series = (record >= 1 && record <= kMaxDrives) ? DriveRecord(record).Inverter_Series_ID : 0;
    Controls.DriveName = (record >= 1 && record <= kMaxDrives)
                             ? CatalogueSeriesName(DriveRecord(record).Active_Drive_Series_Index)
                             : QString();
    // The lag pump window keeps its labels; its layout chooses the picture.
    if (series == 355 && !traits_.LagPumpSystem) {
        Controls.Picture = TDrivePicture::TvLite;
        Controls.lblM1M2 = QStringLiteral("MA/MB-MC");
        Controls.lblM3M4 = QStringLiteral("P1");
        Controls.lblMDMEMF = QStringLiteral("P2");
    } else if (series == 357) {
        // A window whose traits have no Omni picture shows none at all for this series, rather
        // than the TvMax one.
        Controls.Picture = traits_.OmniPicture ? TDrivePicture::TvOMNI : TDrivePicture::None;
    } else {
        // A 355 drive in a lag pump window also ends here, because the first branch excludes that
        // window.
        Controls.Picture = TDrivePicture::TvMax;
    }
    // 3. The information page first, when the option asks for it.
    if (SetupOptions().SHOWINFO_DIALOG && boolShowInfoOnShow)
        SupportedFunctionsClick();
    // 4.-5.
    Controls.Caption = QStringLiteral("Simulator");
    // When the information page opened above, it was modal, so the chart is cleared and the drives
    // are powered up after the user has closed it.
    if (ClearChart)
        ClearChart();
    // 6. Model start.
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n) {
        // Drive 1 is the master and the others follow it, each with its own index as node address.
        // A window with a single drive makes that drive the master too.
        TTvMaxDrive& d = unit_.SimDrive(n);
        d.PowerupDrive();
        if (n == 1)
            d.SetMaster();
        else
            d.SetFollower();
        d.SetNodeAddress(n);
        d.ClearNetworkRecord();
    }
    // InputSwitchClick ignores clicks until this is set, and CHARTTIMERTimer restarts its timer
    // only while it is set.
    showing_ = true;
    // 7.-9. The networked windows start the run lamp's timer last.
    if (!Networked())
        StartTimer(OperatorLedTimer);
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        unit_.SimDrive(n).transfer_variables();
    unit_.SetupSliderRanges();
    // Clamped works with the slider's present limits, so the ranges have to be set up first; with
    // an older, smaller Max the set point would be cut. The readout in the next line takes the
    // unclamped value.
    Controls.SetPoint.Position = Clamped(Controls.SetPoint, SimDrive1().pump_setpoint);
    Controls.SETPOINT_DISPLAY.Value = SimDrive1().pump_setpoint;
    SETPOINT_DISPLAYChange();
    // 10.
    InitializeControls();
    if (traits_.TankLevelReadout)
        UpdateAppGraphic();
    if (Networked())
        StartTimer(OperatorLedTimer);
}

void TSimulatorController::InitializeControls()
{
    TTvMaxDrive& d = SimDrive1();
    TSimulatorControls& c = Controls;
    // 1.-3. Ranges and start positions.
    c.SetPoint.Min = 0;
    // The limits come before the position, because Clamped reads them.
    c.SetPoint.Max = d.feedback_range;
    // This replaces the position FormShow took from pump_setpoint. SetPointPositionChange below
    // carries it on to the displays and the drives.
    c.SetPoint.Position = Clamped(c.SetPoint, d.PRESET1S);
    c.SETPOINT_DISPLAY.Precision = d.SetPointNumberDigitsValue;
    c.Feedback.Min = 0;
    c.Feedback.Max = d.feedback_range;
    // The feedback starts in the middle of its range: 50 for a range of 100.
    c.Feedback.Position = Clamped(c.Feedback, d.feedback_range / 2);
    c.FEEDBACK_DISPLAY.Precision = d.FeedbackNumberDigitsValue;
    if (traits_.TankLevelReadout)
        c.TANKLEVEL_DISPLAY.Precision = d.FeedbackNumberDigitsValue;
    // The three current sliders share one range and precision, so a position can be copied from
    // one to another without being cut.
    for (TSimSlider* s : {&c.Output_Current, &c.Output_Current_ZeroDummy, &c.Output_CurrentValve}) {
        s->Min = 0;
        s->Max = d.OutputCurrentMaxValue;
        s->Precision = d.OutputCurrentNumberDigitsValue;
        s->Position = Clamped(*s, s->Position);
    }
    c.Output_Current_ZeroDummy.Position = 0;
    for (int32_t n = 1; n <= DriveCount(); ++n)
        c.Pump[n].MotorCurrentDisplay.Precision = d.OutputCurrentNumberDigitsValue;
    c.MotorCurrentDisplayA.Precision = d.OutputCurrentNumberDigitsValue;
    // 4. Displays, edit boxes and the model agree with the sliders.
    FeedbackPositionChange();
    // The positions above were assigned directly, which runs no handler. These calls bring
    // displays, edit boxes and drive inputs into line with them.
    SetPointPositionChange();
    MotorCurrentDisplayAChange();
    // 5. The bladder at its base size, even when it already has it.
    realBladderSize = 0;
    // SetBladderSize returns early when the old and the new size both round to 100. The zero set
    // just before makes this call compute the bladder's box in any case.
    SetBladderSize(100);
    // 6. Half of the full current (the lag pump window sets it with its layout).
    if (!traits_.LagPumpSystem) {
        // With a maximum of 20 A both sliders start at 10 A. The valve handler has to run after
        // this, because it stores the slider's position as the current at full opening.
        c.Output_Current.Position = Clamped(c.Output_Current, c.Output_Current.Max / 2);
        c.Output_CurrentValve.Position = Clamped(c.Output_CurrentValve, c.Output_Current.Max / 2);
        Output_CurrentPositionChange();
        ValvePercentPositionChange();
    }
    // 7.-8. Each drive's output frequency decimals, lamps and displays.
    for (int32_t n = 1; n <= DriveCount(); ++n) {
        c.Pump[n].FOUT.Precision = SimDrive(n).FoutGaugeNumberDigitsValue;
        // Each pump's lamps are tied to its own drive, so the lamps of a follower do not show the
        // master's state.
        c.Pump[n].Lamps.ConnectTo(SimDrive(n));
    }
    // 9.
    StartTimer(MotorSimulatorTimer);
    StartTimer(StatusUpdateTimer);
    StartTimer(GUITimer);
    if (traits_.StripCharts)
        StartTimer(CHARTTIMER);
    // The lag pump layout comes last and sets up what was left out above, such as the start
    // current.
    if (traits_.LagPumpSystem)
        ShowLagPumpSystem();
}

// Fonts scale with the window against its design size: at one and a half times the width, a tick
// font of 10 becomes 15, and at twice the height, -13 becomes -26. A design size of zero gives a
// ratio of 1 instead of a division by zero. The stored width and height are also what
// SetBladderSize scales by.
void TSimulatorController::FormResize(int32_t Width, int32_t Height)
{
    width_ = Width;
    height_ = Height;
    HeightRatio = InitHeightOwner > 0 ? static_cast<double>(Height) / InitHeightOwner : 1;
    WidthRatio = InitWidthOwner > 0 ? static_cast<double>(Width) / InitWidthOwner : 1;
    TSimulatorControls& c = Controls;
    for (TSimSlider* s : {&c.SetPoint, &c.Feedback, &c.Output_Current_ZeroDummy, &c.Output_Current,
                          &c.Output_CurrentValve, &c.ValvePercent}) {
        s->TickFontSize = RoundHalfAway(10 * WidthRatio);
        s->TickFontHeight = RoundHalfAway(-13 * HeightRatio);
    }
    if (traits_.TankLevelReadout) {
        c.SelectorLabelFontSize = RoundHalfAway(10 * WidthRatio);
        c.SelectorActiveLabelFontSize = RoundHalfAway(10 * WidthRatio);
        c.SelectorIndicatorSize = RoundHalfAway(5 * WidthRatio);
    }
    if (traits_.LagPumpSystem)
        SizeContactorImages();
}

// ---- Closing ---------------------------------------------------------------------------------

void TSimulatorController::StopWindowTimers()
{
    // The timers are only disabled and stay in the scheduler, so the window can be shown again;
    // the destructor removes them.
    for (TModelTimer* t : {&MotorSimulatorTimer, &StatusUpdateTimer, &GUITimer, &CHARTTIMER, &OperatorLedTimer})
        t->SetEnabled(false);
}

void TSimulatorController::CloseDrives()
{
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        unit_.SimDrive(n).CloseDriveSimulator();
}

// Switch 2 is left out and keeps its state; switches 1 and 3 to 8 go off.
void TSimulatorController::SwitchesOff()
{
    Controls.S[1] = false;
    for (int32_t n = 3; n <= 8; ++n)
        Controls.S[n] = false;
    if (ClearChart)
        ClearChart();
}

// Both timers that run the scan stop first, so no scan reads the drives while they close. Unlike
// FormClose, this leaves showing_ and the other timers as they are.
void TSimulatorController::SimulatorWindowProcClose()
{
    MotorSimulatorTimer.SetEnabled(false);
    StatusUpdateTimer.SetEnabled(false);
    CloseDrives();
    SwitchesOff();
}

void TSimulatorController::FormClose()
{
    try {
        // The run command is withdrawn while the drives are still open; then the timers stop, and
        // only after that are the drives closed. An exception in one step skips the steps after
        // it.
        btnOffClick();
        StopWindowTimers();
        CloseDrives();
        SwitchesOff();
    } catch (...) {
        // Closing never fails.
    }
    // Set outside the try block, so the window counts as closed even when a step above failed.
    showing_ = false;
}

// ---- Timers ----------------------------------------------------------------------------------

void TSimulatorController::MotorSimulatorTimerTimer()
{
    // The lag pump window has a scan of its own; nothing below runs for it, the network transfer
    // and the pipe animation included.
    if (traits_.LagPumpSystem) {
        LagPumpTimer();
        return;
    }
    TTvMaxDrive& d = SimDrive1();
    TSimulatorControls& c = Controls;
    for (int32_t n = 1; n <= DriveCount(); ++n) {
        TSimPumpControls& p = c.Pump[n];
        // The turning state is judged by the speed shown so far, since the new speed is written
        // two lines further down, so it follows one scan later. Rounding makes 0.4 rpm count as
        // standing and 0.6 rpm as turning.
        p.MotorTurning = RoundHalfAway(p.MOTORRPM_OUTPUT.Value) > 0;
        p.FOUT.Value = SimDrive(n).Fout1Value;
        p.MOTORRPM_OUTPUT.Value = SimDrive(n).motor_rpm;
    }
    // The large gauges show drive 1 alone, however many drives the window has.
    c.FoutGauge = d.Fout1Value;
    // A drive that gives no maximum would leave the gauge without a scale, so 60 stands in here
    // and 1800 for the speed below.
    c.FoutGaugeMax = d.FoutGaugeMaxValue > 0 ? d.FoutGaugeMaxValue : 60;
    c.RPMGauge = d.motor_rpm;
    c.RPMGaugeMax = d.RPMGaugeMaxValue > 0 ? d.RPMGaugeMaxValue : 1800;
    if (traits_.FlowDisplay)
        ShowFlow();
    unit_.TransferNetworkRecords();
    AnimatePipes();
}

void TSimulatorController::ShowFlow()
{
    TSimulatorControls& c = Controls;
    double flow = 0;
    for (int32_t n = 1; n <= DriveCount(); ++n)
        flow += SimDrive(n).Flow1Value;
    // The units of P6-06; a drive without it keeps the units shown.
    double unused = 0;
    // The call is made for the unit text, which is read from SimPrmInfo right after it succeeds;
    // the value itself is dropped. Another parameter look-up between the two could change that
    // text.
    if (SimDrive1().parameter_actual_value(u'P', u'6', 6, unused))
        c.FlowUnits = QStringLiteral(" ") + unit_.SimPrmInfo.Prm_Unit;
    // The drives' flows are added and then reduced by the valve: flows of 40 and 20 with the valve
    // at 50 percent show 30.
    c.FLOW_DISPLAY.Value = c.ValvePercent.Position * flow / 100;
}

void TSimulatorController::AnimatePipes()
{
    TSimulatorControls& c = Controls;
    const double valve = c.ValvePercent.Position;
    if (!Networked()) {
        const double f = SimDrive1().output_frequency_perc;
        // A smaller interval means faster flow. With the valve at 100 and the output at 60 percent
        // it is 100 - 60 + 1 = 41; with the valve at 50 it is 71. The added 1 keeps it at 1 when
        // both are at 100.
        c.PipeFlowInterval = RoundHalfAway(100 - valve / 100 * f + 1);
        c.PipesFlowing = f > 0 && valve > 0;
        return;
    }
    // Each pump's pipes flow while it turns, whatever the valve; the header
    // behind them only while the valve is open, as fast as the fastest pump
    // (the smallest interval), or at the window's fixed interval.
    bool anyTurning = false;
    int32_t fastest = 0;
    for (int32_t n = 1; n <= DriveCount(); ++n) {
        const double f = SimDrive(n).output_frequency_perc;
        TSimPumpControls& p = c.Pump[n];
        // This is the single-drive formula with the window's own base in place of 100, so the
        // valve still slows the picture although it does not stop it.
        p.PipeFlowInterval = RoundHalfAway(traits_.PumpPipeBase - valve / 100 * f + 1);
        p.PipesFlowing = f > 0;
        if (f > 0) {
            // The first turning pump sets the value directly, because the starting 0 would win
            // against any positive interval in the minimum.
            fastest = anyTurning ? std::min(fastest, p.PipeFlowInterval) : p.PipeFlowInterval;
            anyTurning = true;
        }
    }
    // With no pump turning and no fixed interval this is 0, but then HeaderFlowing is false as
    // well.
    c.HeaderFlowInterval = traits_.HeaderFlowInterval > 0 ? traits_.HeaderFlowInterval : fastest;
    c.HeaderFlowing = anyTurning && valve > 0;
}

void TSimulatorController::CHARTTIMERTimer()
{
    // The timer stays off while the points are added, so a slow chart cannot make the handler
    // overlap itself. The exception is caught so that the line restarting the timer is reached.
    CHARTTIMER.SetEnabled(false);
    try {
        if (AddChartPoint)
            for (int32_t n = 1; n <= DriveCount(); ++n)
                AddChartPoint(n, SimDrive(n).PID_Output, SimDrive(n).output_frequency_perc);
    } catch (...) {
        // A chart point may be lost.
    }
    // Depending on showing_, a point added while the window closes does not bring the timer back
    // to life.
    CHARTTIMER.SetEnabled(showing_);
}

void TSimulatorController::GUITimerTimer()
{
    GUITimer.SetEnabled(false);
    // Running the current handler at every tick gives a drive its current once it starts, and zero
    // once it stops, without any movement of the slider.
    Output_CurrentPositionChange();
    GUITimer.SetEnabled(true);
    // The switch takes its yellow colour while the automatic restart lamp is active.
    Controls.S1OnColour =
        Controls.Lamps.AUTO_RESTART_LED.Active() ? simcolours::kSwitchYellow : simcolours::kSwitchGreen;
    if (Networked())
        for (int32_t n = 1; n <= DriveCount(); ++n)
            Controls.Pump[n].AutoRestartCopy = Controls.Pump[n].Lamps.AUTO_RESTART_LED.Active();
}

void TSimulatorController::OperatorLedTimerTimer()
{
    const TTvMaxDrive& d = SimDrive1();
    // A run command counts whether it comes from the model or from the window's own switch 1.
    bool runCommand = is_bit_on(d.pump_control, pc::RunCommand) || Controls.S[1];
    bool& led = Controls.RUNLED;
    const bool fault = is_bit_on(d.inv_sts_case, inv::DriveFault);
    // While the master is faulted, the followers' run commands count as well.
    if (fault && traits_.RunLedSeesAllDrives)
        for (int32_t n = 2; n <= DriveCount(); ++n)
            runCommand = runCommand || is_bit_on(SimDrive(n).pump_control, pc::RunCommand);
    // The lamp toggles at each tick while a fault or zero speed meets a run command, so at 500 ms
    // it is half a second on and half a second off. A fault without a run command turns it off;
    // otherwise it follows boolDriveRunning.
    if (fault)
        led = runCommand ? !led : false;
    else if (runCommand && is_bit_on(d.inv_sts_case, inv::ZeroSpeed))
        led = !led;
    else
        led = boolDriveRunning;
}

// ---- Information and help --------------------------------------------------------------------

bool TSimulatorController::SupportedFunctionsAvailable() const
{
    // The callback is present while an information dialog lives, so the answer can change during
    // the run and is not stored.
    return static_cast<bool>(SimulatorServices().showInformation);
}

// FormShow uses this too, so the automatic page and the button show the same document. Without a
// registered callback nothing happens.
void TSimulatorController::SupportedFunctionsClick()
{
    if (SimulatorServices().showInformation)
        SimulatorServices().showInformation(traits_.InformationDocument);
}

bool TSimulatorController::HelpAvailable() const
{
    return static_cast<bool>(SimulatorServices().getHelp);
}

void TSimulatorController::HELPClick()
{
    if (SimulatorServices().getHelp)
        SimulatorServices().getHelp(help_topic::Simulation);
}

// ---- Sliders and readouts --------------------------------------------------------------------

bool TSimulatorController::SleepBoostActive() const
{
    return is_bit_on(SimDrive1().pump_control2, pc2::SleepBoost);
}

bool TSimulatorController::DriveFaultActive() const
{
    return is_bit_on(SimDrive1().inv_sts_case, inv::DriveFault);
}

// Store decides whether the value also goes into Q1-01. A passing value is shown with Store false;
// otherwise it would replace the set point the user chose.
void TSimulatorController::ShowSetPoint(double Position, bool Store)
{
    Controls.SETPOINT_DISPLAY.Value = Position;
    SETPOINT_DISPLAYChange();
    if (Store) {
        const ParameterKey q = KeyOf(QStringLiteral("Q1-01"));
        SimDrive1().set_parameter_actual_value(q.Letter, q.Group, q.Number, Position);
    }
    Controls.Setpoint_edit = FloatToFixedText(Controls.SetPoint.Precision, Position);
}

// The states are tested in order: a sleep boost wins over a set point boost, and the user's slider
// counts only when neither is active. Positions are assigned directly here, because MoveSetPoint
// would call this method again. Whatever the state, the resulting position goes to each drive at
// the end.
void TSimulatorController::SetPointPositionChange()
{
    TSimulatorControls& c = Controls;
    TTvMaxDrive& d = SimDrive1();
    c.SETPOINT_DISPLAY.Precision = c.SetPoint.Precision;
    if (SleepBoostActive()) {
        // The boost owns the set point: the slider is locked. The boosted value is
        // a passing one and is not stored in Q1-01, which keeps the user's set point.
        c.SetPoint.Background = c.Feedback.Background = simcolours::kSliderYellow;
        c.SetPoint.Enabled = false;
        if (d.SleepBoostHolding()) {
            c.SetPoint.Position = Clamped(c.SetPoint, d.sleep_boost_level_setpoint_new);
            ShowSetPoint(c.SetPoint.Position, false);
            // During the hold the feedback follows the boosted set point, and its handler passes
            // the value on to the drives.
            c.Feedback.Position = Clamped(c.Feedback, c.SetPoint.Position);
            FeedbackPositionChange();
            const double fullScale = c.Feedback.Max;
            // The bladder grows with the boost's share of the full scale: a boost of 20 on a scale
            // of 100 gives (0.2 + 1) * 100 = 120 percent. A full scale of zero gives the base size
            // instead of a division by zero.
            SetBladderSize(fullScale != 0 ? (d.sleep_boost_level / fullScale + 1) * 100 : 100);
        } else {
            // The hold is over: the set point is back where the model put it.
            ShowSetPoint(c.SetPoint.Position, false);
        }
    } else if (SetpointBoostActive()) {
        // The boost after a removal of a lag pump owns the set point until it
        // ends: the slider is locked at the boosted value, which the
        // controller follows and Q1-01 shows.
        c.SetPoint.Background = c.Feedback.Background = simcolours::kSliderBoost;
        c.SetPoint.Enabled = false;
        c.SetPoint.Position = Clamped(c.SetPoint, d.Setpoint_boost_level_setpoint_new);
        ShowSetPoint(c.SetPoint.Position, true);
    } else {
        c.SetPoint.Background = c.Feedback.Background = simcolours::kSliderBlue;
        c.SetPoint.Enabled = true;
        // This is the normal case: the slider is free, and its position is stored in Q1-01.
        ShowSetPoint(c.SetPoint.Position, true);
    }
    // Every drive of a network sees the same set point.
    for (int32_t n = 1; n <= DriveCount(); ++n)
        SimDrive(n).SetPointInput = c.SetPoint.Position;
}

void TSimulatorController::FeedbackPositionChange()
{
    TSimulatorControls& c = Controls;
    // The user cannot move the feedback during a sleep boost, because SetPointPositionChange
    // drives it while the boost holds.
    c.Feedback.Enabled = !SleepBoostActive();
    c.FEEDBACK_DISPLAY.Precision = c.Feedback.Precision;
    c.FEEDBACK_DISPLAY.Value = c.Feedback.Position;
    FEEDBACK_DISPLAYChange();
    // The scan writes the tank level readout's value; the window its decimals.
    if (traits_.TankLevelReadout)
        c.TANKLEVEL_DISPLAY.Precision = c.Feedback.Precision;
    c.Feedback_edit = FloatToFixedText(c.Feedback.Precision, c.Feedback.Position);
    if (c.FeedbackGauge != c.FEEDBACK_DISPLAY.Value)
        c.FeedbackGauge = c.FEEDBACK_DISPLAY.Value;
    // All drives measure the same system, so each gets the same feedback, not just the master.
    for (int32_t n = 1; n <= DriveCount(); ++n)
        SimDrive(n).FeedbackInput = c.Feedback.Position;
}

// The edit box is written from the readout, so the readout's value and precision have to be set
// before this is called. The two handlers below work the same way for feedback and motor current.
void TSimulatorController::SETPOINT_DISPLAYChange()
{
    const TSimReadout& r = Controls.SETPOINT_DISPLAY;
    Controls.SETPOINT_EDITBOX.Text = FloatToFixedText(r.Precision, r.Value);
}

void TSimulatorController::FEEDBACK_DISPLAYChange()
{
    const TSimReadout& r = Controls.FEEDBACK_DISPLAY;
    Controls.FEEDBACK_EDITBOX.Text = FloatToFixedText(r.Precision, r.Value);
}

void TSimulatorController::MotorCurrentDisplayAChange()
{
    const TSimReadout& r = Controls.MotorCurrentDisplayA;
    Controls.MOTORCURRENT_EDITBOX.Text = FloatToFixedText(r.Precision, r.Value);
}

// This and the Move methods below are the way in for the user's changes. The handler runs only
// when the clamped position differs, so repeated input costs nothing and starts no second update.
void TSimulatorController::MoveSetPoint(double Position)
{
    if (Place(Controls.SetPoint, Position))
        SetPointPositionChange();
}

void TSimulatorController::MoveFeedback(double Position)
{
    if (Place(Controls.Feedback, Position))
        FeedbackPositionChange();
}

void TSimulatorController::MoveOutputCurrent(double Position)
{
    if (Place(Controls.Output_Current, Position))
        Output_CurrentPositionChange();
}

void TSimulatorController::MoveValve(double Position)
{
    if (Place(Controls.ValvePercent, Position))
        ValvePercentPositionChange();
}

void TSimulatorController::MoveLevelSensorSelector(int32_t Position)
{
    if (Position == Controls.fdbSelection)
        return;
    Controls.fdbSelection = Position;
    fdbSelectionPositionChange();
}

void TSimulatorController::fdbSelectionPositionChange()
{
    UpdateAppGraphic();
}

// One picture is hidden as the other is shown, so both never appear together after a choice of 0
// or 1. Another selector value leaves the pictures as they are.
void TSimulatorController::UpdateAppGraphic()
{
    TSimulatorControls& c = Controls;
    if (c.fdbSelection == 0) {
        c.imgUltraSoundVisible = false;
        c.imgSubTransducerVisible = true;
    } else if (c.fdbSelection == 1) {
        c.imgSubTransducerVisible = false;
        c.imgUltraSoundVisible = true;
    }
}

void TSimulatorController::EditBoxExit(TSimEditBox& Box, const TSimSlider& Limits,
                                       void (TSimulatorController::*Move)(double))
{
    double v = 0;
    int32_t code = 0;
    StrToFloatAnySeparator(Box.Text, v, code);
    // A code other than zero means the text could not be read as a number, so v must not be used.
    if (code != 0) {
        // A text that is no number (pasted) moves nothing: the box shows the value again.
        Box.Text = FloatToFixedText(Limits.Precision, Limits.Position);
        return;
    }
    if (v > Limits.Max) {
        // The text is written here and not left to the handler, which does not run when the slider
        // already stands at the limit: at 100 of 100, an entry of 150 would otherwise stay in the
        // box.
        Box.Text = FloatToFixedText(Limits.Precision, Limits.Max);
        (this->*Move)(Limits.Max);
    } else if (v < Limits.Min) {
        // The minimum is shown; the slider stays.
        Box.Text = FloatToFixedText(Limits.Precision, Limits.Min);
    } else {
        // Writing the text first also tidies the decimals of an entry equal to the present
        // position, for which Move calls no handler.
        Box.Text = FloatToFixedText(Limits.Precision, v);
        (this->*Move)(v);
    }
}

void TSimulatorController::SETPOINT_EDITBOXExit()
{
    EditBoxExit(Controls.SETPOINT_EDITBOX, Controls.SetPoint, &TSimulatorController::MoveSetPoint);
}

void TSimulatorController::FEEDBACK_EDITBOXExit()
{
    EditBoxExit(Controls.FEEDBACK_EDITBOX, Controls.Feedback, &TSimulatorController::MoveFeedback);
}

void TSimulatorController::MOTORCURRENT_EDITBOXExit()
{
    // ValvePercentPositionChange locks the box while the valve is below 100, because the current
    // then follows from the valve and cannot be entered.
    if (Controls.MOTORCURRENT_EDITBOX.ReadOnly)
        return;
    EditBoxExit(Controls.MOTORCURRENT_EDITBOX, Controls.Output_CurrentValve, &TSimulatorController::MoveOutputCurrent);
}

TNumberEntryRules TSimulatorController::EDITBOXNumberRules()
{
    TNumberEntryRules rules;
    rules.Sign = u'-';
    return rules;
}

// Keys are judged one at a time, and three control codes pass besides the characters of a number.
// The finished text can therefore still be no number, which EditBoxExit checks.
bool TSimulatorController::EDITBOXKeyPress(QChar Key)
{
    const char16_t c = Key.unicode();
    return c == 3 || c == 8 || c == 22 || FormsNumber(EDITBOXNumberRules(), QString(Key));
}

void TSimulatorController::KeypadOnSlider(const TSimSlider& Slider, const QString& Unit, const QString& Title,
                                          void (TSimulatorController::*Move)(double))
{
    // The keypad object is shared, so its accept flag belongs to the latest entry and is read
    // straight after EnterValue. When the entry is not accepted, the returned value is ignored and
    // the slider stays.
    TKeypadLogic& keypad = KeypadLogic();
    const double v =
        keypad.EnterValue(Slider.Position, Slider.Min, Slider.Max, Slider.Precision, Unit, Title, 0, false, 0);
    if (keypad.boolKeypadAccept)
        (this->*Move)(v);
}

void TSimulatorController::SETPOINT_DISPLAYClick()
{
    KeypadOnSlider(Controls.SetPoint, Controls.FB_UNIT, QStringLiteral("System Setpoint"),
                   &TSimulatorController::MoveSetPoint);
}

void TSimulatorController::FEEDBACK_DISPLAYClick()
{
    KeypadOnSlider(Controls.Feedback, Controls.FB_UNIT, QStringLiteral("System Feedback"),
                   &TSimulatorController::MoveFeedback);
}

void TSimulatorController::MotorCurrentDisplayAClick()
{
    // Only while the drive runs with the valve fully open.
    if (Controls.Output_Current_ZeroDummy.Visible || Controls.Output_CurrentValve.Visible)
        return;
    KeypadOnSlider(Controls.Output_Current, QStringLiteral("A"), QStringLiteral("Motor Current"),
                   &TSimulatorController::MoveOutputCurrent);
}

void TSimulatorController::ValvePercentPositionChange()
{
    TSimulatorControls& c = Controls;
    TTvMaxDrive& d = SimDrive1();
    // The current at full opening is kept as the base for the throttled values, so repeated valve
    // moves do not shrink it further and further.
    d.OutputCurrentMaxValue2 = c.Output_Current.Position;
    const double valve = c.ValvePercent.Position;
    // Below 100 the valve slider replaces the normal current slider. With 10 A at full opening, a
    // valve at 50 percent gives 5 A.
    if (valve < 100) {
        c.MOTORCURRENT_EDITBOX.ReadOnly = true;
        c.ValvePercent.Background = simcolours::kValveYellow;
        c.Output_Current.Visible = false;
        c.VALVE1Open = false;
        // Under 10 percent the valve current stays at its last position, so it does not fall on
        // towards zero.
        if (valve >= 10) {
            c.Output_CurrentValve.Visible = true;
            if (Place(c.Output_CurrentValve, valve * d.OutputCurrentMaxValue2 / 100) && traits_.CurrentValveHandler)
                Output_CurrentValvePositionChange();
        }
    } else {
        c.ValvePercent.Background = simcolours::kSliderBlue;
        c.VALVE1Open = true;
        c.Output_CurrentValve.Visible = false;
        c.Output_Current.Visible = true;
        // The maximum is taken from the drive again, since it may have changed, and it has to be
        // in place before the position is clamped to it.
        c.Output_Current.Max = d.OutputCurrentMaxValue;
        c.Output_CurrentValve.Max = d.OutputCurrentMaxValue;
        c.Output_Current.Position = Clamped(c.Output_Current, c.Output_Current.Position);
        // The hidden valve slider is brought to the full current, so it starts from the right
        // value when the valve is next throttled.
        if (Place(c.Output_CurrentValve, c.Output_Current.Position) && traits_.CurrentValveHandler)
            Output_CurrentValvePositionChange();
        c.MOTORCURRENT_EDITBOX.ReadOnly = false;
    }
}

void TSimulatorController::Output_CurrentPositionChange()
{
    TSimulatorControls& c = Controls;
    const int32_t decimals = c.Output_Current.Precision;
    // Each running drive takes the slider's current; the pump system adds them up.
    bool anyRunning = false;
    for (int32_t n = 1; n <= DriveCount(); ++n) {
        TTvMaxDrive& d = SimDrive(n);
        TSimReadout& display = c.Pump[n].MotorCurrentDisplay;
        // A drive that does not run gets zero for both its display and its model input, whatever
        // the slider says, so a stopped follower draws no current beside a running master.
        if (is_bit_on(d.inv_sts_case, inv::Running)) {
            c.AMP_VALUE = FloatToFixedText(decimals, c.Output_Current.Position) + QStringLiteral(" A");
            // A throttled valve makes the valve slider the source of the current; a fully open one
            // uses the normal slider.
            const double current =
                c.ValvePercent.Position < 100 ? c.Output_CurrentValve.Position : c.Output_Current.Position;
            display.Value = current;
            c.MotorCurrentDisplayA.Value = current;
            d.OutputCurrentValue = current;
            anyRunning = true;
        } else {
            c.AMP_VALUE = FloatToFixedText(decimals, 0) + QStringLiteral(" A");
            display.Value = 0;
            d.OutputCurrentValue = 0;
        }
    }
    // The common display is written by running drives only, so it would keep its last current
    // after the final drive has stopped.
    if (!anyRunning)
        c.MotorCurrentDisplayA.Value = 0;
    MotorCurrentDisplayAChange();
}

// This writes only the current text. Displays and drive inputs follow in
// Output_CurrentPositionChange, which the GUI timer calls.
void TSimulatorController::Output_CurrentValvePositionChange()
{
    TSimulatorControls& c = Controls;
    const bool running = is_bit_on(SimDrive1().inv_sts_case, inv::Running);
    c.AMP_VALUE = FloatToFixedText(c.Output_CurrentValve.Precision, running ? c.Output_CurrentValve.Position : 0) +
                  QStringLiteral(" A");
}

void TSimulatorController::SetBladderSize(double realSize)
{
    // This is called at each update of a boost, so a bladder that is and stays at its base size is
    // not computed again. A bladder at any other size always is.
    if (RoundHalfAway(realBladderSize) == 100 && RoundHalfAway(realSize) == 100)
        return;
    // The negated comparison also catches NaN, which a plain "less than 100" would let through.
    // The bladder is never drawn smaller than its base size.
    if (!(realSize >= 100))
        realSize = 100;
    const double wr = InitWidthOwner > 0 ? static_cast<double>(width_) / InitWidthOwner : 1;
    const double hr = InitHeightOwner > 0 ? static_cast<double>(height_) / InitHeightOwner : 1;
    TSimBladder& b = Controls.advBladder;
    // The base box is 58 by 83. At 120 percent and design size that gives 69.6 and 99.6, rounded
    // to 70 by 100.
    b.Width = RoundHalfAway(realSize * 58 / 100 * wr);
    b.Height = RoundHalfAway(realSize * 83 / 100 * hr);
    // Centred on its base box; the integer division truncates toward zero.
    b.Left = RoundHalfAway(traits_.BladderAnchor.x() * wr) - RoundHalfAway(b.Width - 58 * wr) / 2;
    // For that example the box moves up by 17 / 2 = 8 and left by 12 / 2 = 6, so it grows to all
    // sides and not only to the right and downwards.
    b.Top = RoundHalfAway(traits_.BladderAnchor.y() * hr) - RoundHalfAway(b.Height - 83 * hr) / 2;
    b.GradientStart = RoundHalfAway(realSize) == 100 ? simcolours::kBladderBlue : simcolours::kBladderOrange;
    b.GradientEnd = simcolours::kBladderBlue;
    realBladderSize = realSize;
}

// ---- Buttons ---------------------------------------------------------------------------------

void TSimulatorController::btnAutoClick()
{
    if (Networked()) {
        networked_run::AutoClick(unit_, Controls.S[1]);
        return;
    }
    // A faulted drive ignores the button and leaves the switch as it is; the fault has to be reset
    // first.
    if (!DriveFaultActive())
        Controls.S[1] = true;
}

void TSimulatorController::btnOffClick()
{
    if (Networked()) {
        networked_run::OffClick(unit_, Controls.S[1]);
        return;
    }
    Controls.S[1] = false;
    // The window's switch and the drive's own input are both turned off, so neither is left asking
    // for a run.
    SimDrive1().SetSInput(1, false);
    // A pending automatic restart is cancelled too, or the drive could start again by itself after
    // the user has chosen Off.
    clear_bit(SimDrive1().inv_sts_case, inv::AutoRestartPending);
}

// Networked drives have inputs of their own and must be told of the change. A single drive reads
// the window's switch, so nothing is passed on.
void TSimulatorController::S1Change()
{
    if (Networked())
        networked_run::S1Change(unit_, Controls.S[1]);
}

// Input 1 is refused here because it carries the run command, which belongs to the Auto and Off
// buttons. A click before the window shows or for an unknown drive is ignored.
void TSimulatorController::InputSwitchClick(int32_t Drive, int32_t N)
{
    if (!showing_ || Drive < 1 || Drive > DriveCount() || N < 2 || N > 8)
        return;
    // A single-drive model reads the window's switch, a networked one its own input.
    TTvMaxDrive& d = SimDrive(Drive);
    d.SetSInput(N, !d.SInput(N));
}

bool TSimulatorController::InputOn(int32_t Drive, int32_t N) const
{
    if (Drive < 1 || Drive > DriveCount() || N < 1 || N > 8)
        return false;
    // The window's switches describe drive 1 alone; in a networked window each drive answers for
    // itself.
    if (!Networked())
        return Drive == 1 && Controls.S[N];
    return SimDrive(Drive).SInput(N);
}

// One drive that can be reset is enough, so the button is available for a follower's fault even
// when the master has none.
bool TSimulatorController::ResetAvailable() const
{
    for (int32_t n = 1; n <= DriveCount(); ++n)
        if (SimDrive(n).btnResetButtonEnabled)
            return true;
    return false;
}

void TSimulatorController::btnResetButtonClick()
{
    if (Networked()) {
        networked_run::ResetClick(unit_, Controls.S[1]);
        return;
    }
    // Without a fault the button does nothing; in particular it does not turn off switch 1 of a
    // running drive.
    if (!DriveFaultActive())
        return;
    TTvMaxDrive& d = SimDrive1();
    // Switch 1 goes off before the fault is cleared, so its run command does not outlast the reset
    // and the user has to press Auto again.
    Controls.S[1] = false;
    d.errsts = 0;
    clear_bit(d.pump_control, pc::Faulted);
    clear_bit(d.inv_sts_case, inv::DriveFault);
    clear_bit(d.inv_sts_case, inv::AutoRestartPending);
}

// ---- Parameter links -------------------------------------------------------------------------

void TSimulatorController::ParameterLinkClick(const QString& Control)
{
    // A control found in neither the window's links nor the shared table is not clickable, and the
    // call ends without effect.
    const TParameterLink* link = FindParameterLink(traits_, Control);
    if (!link)
        return;
    if (link->LinkKind == TParameterLink::Kind::Editor)
        EditorLink(link->Parameter);
    else
        KeypadLink(link->Parameter);
}

void TSimulatorController::EditorLink(const QString& Number)
{
    const int32_t i = FindParameterByNumber(Active_Drive_Record, Number);
    // Parameter indexes start at 1, so a smaller result means the record has no such parameter.
    if (i < 1)
        return;
    if (SimulatorServices().displayParameterGroup)
        SimulatorServices().displayParameterGroup(i);
}

void TSimulatorController::KeypadLink(const QString& Number)
{
    // The keypad shows and writes the parameter of the drive record the model
    // reads, so what is entered is what the simulation uses.
    const int32_t record = SimDrive1().DriveRecordIndex;
    const int32_t i = FindParameterByNumber(record, Number);
    if (i < 1)
        return;
    const PRM_Rec* p = DriveRecord(record).Parameters[i];
    if (!p)
        return;
    // Stored values are whole steps: 155 with a multiplier of 0.1 is shown as 15.5. The actual
    // value and both limits are scaled alike, so the keypad compares values in the same unit.
    const double m = p->Unit_Multiplier.relValue;
    TKeypadLogic& keypad = KeypadLogic();
    // The digits are passed without their sign, because the keypad needs a count of decimals. The
    // running state goes along beside the parameter's change flag.
    const double v = keypad.EnterValue(p->Actual_Value.loiValue * m, p->Min.loiValue * m, p->Max.loiValue * m,
                                       std::abs(p->Display_Digits.loiValue), p->Unit_Name.strValue, p->NAME,
                                       p->Change_Flag, boolDriveRunning, p->Display_Type.loiValue);
    if (!keypad.boolKeypadAccept)
        return;
    const ParameterKey k = KeyOf(Number);
    // The value goes to drive 1 in the unit the keypad showed and is not divided by the multiplier
    // here.
    SimDrive1().set_parameter_actual_value(k.Letter, k.Group, k.Number, v);
}

// ---- The model's window ----------------------------------------------------------------------

void TSimulatorController::SetSetPointPosition(double Position)
{
    // Unlike MoveSetPoint, this runs the handler even when the position stays the same, so
    // colours, locks and displays also follow a change of the boost state alone.
    Controls.SetPoint.Position = Clamped(Controls.SetPoint, Position);
    SetPointPositionChange();
}

void TSimulatorController::ShowPIOutput(double Value, const QString& Caption)
{
    Controls.PIDOUTPUT = Value;
    Controls.PI_OUTPUT = Caption;
}

void TSimulatorController::ApplySliderRanges(const TSliderRanges& R)
{
    // The current sliders get only their steps here; their limits come from the drive's maximum in
    // InitializeControls and ValvePercentPositionChange.
    TSimulatorControls& c = Controls;
    c.SetPoint.Max = R.SetPointMax;
    c.SetPoint.Precision = R.SetPointPrecision;
    c.SetPoint.ArrowStep = R.SetPointArrowStep;
    c.SetPoint.PageStep = R.SetPointPageStep;
    c.Feedback.Max = R.FeedbackMax;
    c.Feedback.Precision = R.FeedbackPrecision;
    c.Feedback.ArrowStep = R.FeedbackArrowStep;
    c.Feedback.PageStep = R.FeedbackPageStep;
    c.Output_Current.ArrowStep = R.CurrentArrowStep;
    c.Output_Current.PageStep = R.CurrentPageStep;
    c.FeedbackGaugeMin = R.FeedbackGaugeMin;
    c.FeedbackGaugeMax = R.FeedbackGaugeMax;
    // The new limits may leave a slider outside its range: one at 80 with a new maximum of 50
    // moves to 50. No handler runs, so the caller has to refresh the displays, as FormShow does
    // for the set point.
    for (TSimSlider* s : {&c.SetPoint, &c.Feedback})
        s->Position = Clamped(*s, s->Position);
}
