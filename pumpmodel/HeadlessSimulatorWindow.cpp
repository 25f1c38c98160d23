#include "HeadlessSimulatorWindow.h"

void THeadlessIndicators::ConnectTo(TTvMaxDrive& Drive)
{
    Drive.ConnectControlStatusLeds(&SYSTEM_OK_LED, &DRIVE_RUN_LED, &DRIVE_FAULT_LED, &START_LED, &SLEEP_LED,
                                   &THRUST_LED, &PRECHARGE_LED, &AUTO_RESTART_LED, &SLEEP_BOOST_LED,
                                   &SETPOINT_BOOST_LED);
    Drive.ConnectDOStatusLeds(&M1M2LED, &M3M4LED, &MDMEMFLED);
    Drive.ConnectWarningStatusLeds(&LOW_FEEDBACK_ALARM_LED, &HIGH_FEEDBACK_ALARM_LED, &OVER_CYCLING_ALARM_LED,
                                   &SETPOINT_NOT_MET_ALARM_LED, &LOSS_OF_PRIME_ALARM_LED);
    Drive.ConnectFaultStatusLeds(&PUMP_PROTECTION_FAULT_LED, &LOW_FEEDBACK_FAULT_LED, &HIGH_FEEDBACK_FAULT_LED,
                                 &PUMP_OVER_CYCLING_FAULT_LED, &THERMOSTAT_FAULT_LED, &EXT_PUMP_FAULT_LED,
                                 &LOSS_OF_PRIME_FAULT_LED);
    THeadlessDisplay* last = Drive.Variant().Networked ? &dspLagFixedTimer1 : &dspSetpointBoost1;
    Drive.ConnectDisplayTimers(&dspLowFeedbackTimer1, &dspHighFeedbackTimer1, &dspSetpointNotMetTimer1,
                               &dspPumpoverCyclingTimer1, &dspPumpoverCyclingCount1, &dspLossofPrimeTimer1,
                               &dspStartTimer1, &dspSleepTimer1, &dspSleepBoost1, &dspPrecharge1, &dspAutoRestart1,
                               &dspStagingTimer1, &dspDestagingTimer1, last);
}

THeadlessSimulatorWindow::THeadlessSimulatorWindow(TSimulatorUnit& Unit) : unit_(Unit)
{
    unit_.SetWindow(this);
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        unit_.SimDrive(n).Create(1);
}

THeadlessSimulatorWindow::~THeadlessSimulatorWindow()
{
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        unit_.SimDrive(n).Destroy();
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
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        unit_.SimDrive(n).transfer_variables();
    unit_.SetupSliderRanges();
    TTvMaxDrive& first = unit_.SimDrive1();
    SetPointSlider = first.PRESET1S;
    FeedbackSlider = first.feedback_range / 2;
    FeedbackPositionChange();
    SetPointPositionChange();
    BladderSize = 100;
    for (int32_t n = 1; n <= unit_.DriveCount(); ++n)
        Indicators[n].ConnectTo(unit_.SimDrive(n));
}

void THeadlessSimulatorWindow::Close()
{
    btnOffClick();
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
    unit_.SimDrive1().SetPointInput = SetPointSlider;
}

void THeadlessSimulatorWindow::FeedbackPositionChange()
{
    unit_.SimDrive1().FeedbackInput = FeedbackSlider;
}

void THeadlessSimulatorWindow::btnAutoClick()
{
    TTvMaxDrive& first = unit_.SimDrive1();
    if (is_bit_off(first.inv_sts_case, inv::DriveFault))
        first.SetSInput(1, true);
}

void THeadlessSimulatorWindow::btnOffClick()
{
    TTvMaxDrive& first = unit_.SimDrive1();
    first.SetSInput(1, false);
    clear_bit(first.inv_sts_case, inv::AutoRestartPending);
}
