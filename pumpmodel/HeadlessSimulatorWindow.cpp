/*
 * Runs a simulator unit from plain values in place of a real window. The constructor attaches the
 * window and creates the drives, Show powers them up and binds the indicators, and Close puts them
 * back to rest. In between, a slider value passes through its change handler to the input of every
 * drive. The buttons act on the first drive, or hand over to the shared run controls on a
 * networked unit, where a timer also exchanges the drives' records.
 */
#include "HeadlessSimulatorWindow.h"

#include "NetworkedRunControls.h"

THeadlessSimulatorWindow::THeadlessSimulatorWindow(TSimulatorUnit& Unit) : unit_(Unit)
{
    // Attached before the drives are created, because Create reaches init_vars, which reports to
    // the unit's window.
    unit_.SetWindow(this);
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        unit_.SimDrive(n).Create(1);
    MotorSimulatorTimer.SetInterval(5 * kNanosecondsPerMillisecond);
}

THeadlessSimulatorWindow::~THeadlessSimulatorWindow()
{
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        unit_.SimDrive(n).Destroy();
    // Another window may have taken over the unit since, and must not be detached.
    if (unit_.Window() == this)
        unit_.SetWindow(nullptr);
}

void THeadlessSimulatorWindow::Show()
{
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n) {
        TTvMaxDrive& d = unit_.SimDrive(n);
        d.PowerupDrive();
        if (n == 1)
            d.SetMaster();
        else
            d.SetFollower();
        d.SetNodeAddress(n);
        d.ClearNetworkRecord();
    }
    // PowerupDrive already transferred the variables, but before the drive had its role and
    // address. The second pass waits until all drives have theirs.
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        unit_.SimDrive(n).transfer_variables();
    unit_.SetupSliderRanges();
    TTvMaxDrive& first = unit_.SimDrive1();
    SetPointSlider = first.PRESET1S;
    // Feedback starts at mid-range: a range of 200 puts the slider at 100.
    FeedbackSlider = first.feedback_range / 2;
    FeedbackPositionChange();
    SetPointPositionChange();
    BladderSize = 100;
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        Indicators[n].ConnectTo(unit_.SimDrive(n));
    // Only the networked units have anything to exchange.
    MotorSimulatorTimer.SetEnabled(unit_.Variant().Networked);
}

void THeadlessSimulatorWindow::Close()
{
    // Switch off first, while the drives still hold their running state, then stop the exchange
    // before any drive is reset.
    btnOffClick();
    MotorSimulatorTimer.SetEnabled(false);
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        unit_.SimDrive(n).CloseDriveSimulator();
    Switches[1] = false;
    for (int32_t n = 3; n <= 8; ++n)
        Switches[n] = false;
}

void THeadlessSimulatorWindow::MoveSetPoint(double Position)
{
    SetPointSlider = Position;
    SetPointPositionChange();
}

void THeadlessSimulatorWindow::MoveFeedback(double Position)
{
    FeedbackSlider = Position;
    FeedbackPositionChange();
}

void THeadlessSimulatorWindow::SetPointPositionChange()
{
    TTvMaxDrive& d = unit_.SimDrive1();
    // The first drive alone decides whether a boost overrides the slider; the result then goes to
    // all drives. Sleep boost takes precedence over the set point boost.
    if (d.SleepBoostHolding()) {
        // The boost raises the set point and the feedback with it, and grows the bladder.
        SetPointSlider = d.sleep_boost_level_setpoint_new;
        // A maximum of zero or less means no limit.
        if (Ranges.SetPointMax > 0 && SetPointSlider > Ranges.SetPointMax)
            SetPointSlider = Ranges.SetPointMax;
        FeedbackSlider = SetPointSlider;
        FeedbackPositionChange();
        // A boost level of 25 with a feedback maximum of 100 gives (0.25 + 1) * 100 = 125. A zero
        // maximum gives 100 and avoids the division.
        SetBladderSize(Ranges.FeedbackMax != 0 ? (d.sleep_boost_level / Ranges.FeedbackMax + 1) * 100 : 100);
    } else if (is_bit_on(d.pump_control2, pc2::SetpointBoost) && is_bit_off(d.pump_control2, pc2::SleepBoost)) {
        // The boost after a removal of a lag pump raises the set point alone.
        SetPointSlider = d.Setpoint_boost_level_setpoint_new;
        if (Ranges.SetPointMax > 0 && SetPointSlider > Ranges.SetPointMax)
            SetPointSlider = Ranges.SetPointMax;
    }
    // Every drive of a network sees the same set point and feedback.
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        unit_.SimDrive(n).SetPointInput = SetPointSlider;
}

void THeadlessSimulatorWindow::FeedbackPositionChange()
{
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        unit_.SimDrive(n).FeedbackInput = FeedbackSlider;
}

void THeadlessSimulatorWindow::MotorSimulatorTimerTimer()
{
    if (!unit_.Variant().Networked)
        return;
    unit_.TransferNetworkRecords();
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n) {
        TTvMaxDrive& d = unit_.SimDrive(n);
        // A drive that is not running reads zero, so its current drops at the next tick after a
        // stop.
        d.OutputCurrentValue = is_bit_on(d.inv_sts_case, inv::Running) ? MotorCurrent : 0;
    }
}

void THeadlessSimulatorWindow::btnAutoClick()
{
    if (unit_.Variant().Networked) {
        networked_run::AutoClick(unit_, Switches[1]);
        return;
    }
    TTvMaxDrive& first = unit_.SimDrive1();
    // The press is ignored while a fault is active; the fault has to be reset first.
    if (is_bit_off(first.inv_sts_case, inv::DriveFault))
        first.SetSInput(1, true);
}

void THeadlessSimulatorWindow::btnOffClick()
{
    if (unit_.Variant().Networked) {
        networked_run::OffClick(unit_, Switches[1]);
        return;
    }
    TTvMaxDrive& first = unit_.SimDrive1();
    first.SetSInput(1, false);
    // A restart still pending would otherwise outlast the off button.
    clear_bit(first.inv_sts_case, inv::AutoRestartPending);
}

void THeadlessSimulatorWindow::btnResetButtonClick()
{
    if (unit_.Variant().Networked) {
        networked_run::ResetClick(unit_, Switches[1]);
        return;
    }
    TTvMaxDrive& first = unit_.SimDrive1();
    if (is_bit_off(first.inv_sts_case, inv::DriveFault))
        return;
    // Releasing input 1 means that clearing the fault does not resume the run: btnAutoClick has to
    // set it again. AutoResetDrive clears the same fault state but keeps the input.
    first.SetSInput(1, false);
    first.errsts = 0;
    clear_bit(first.pump_control, pc::Faulted);
    clear_bit(first.inv_sts_case, inv::DriveFault);
    clear_bit(first.inv_sts_case, inv::AutoRestartPending);
}
