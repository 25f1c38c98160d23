// Supervision of the pump system: over-cycling, thermostat and low water,
// set point not met, loss of prime, low and high feedback, the drive fault
// and its auto-restart.
//
// A check that starts sets its detection flag; from the next scan on it
// raises its alarm (rebuilt every scan) and, after its delay, its fault
// (kept until a reset). A fault stops the drive at the next scan.

#include "SimulatorUnit.h"
#include "SimulatorVariant.h"
#include "SimulatorView.h"
#include "TTvMaxDrive.h"
#include "model/SharedHelpers.h"

#include <cmath>

namespace
{

// The reaction of a check: 0 alarm and fault, 1 alarm only, 2 neither.
int32_t reaction(double selection)
{
    return RoundHalfAway(selection);
}

} // namespace

void TTvMaxDrive::scan_over_cycling()
{
    const double R = ScanRate();
    if (!(cycle_protection > 0 && overcycle_mode > 0)) {
        over_cycle_count = 0;
        pump_over_cycle_timer = 0;
        ShowIdle(dspPumpoverCyclingTimer, cycle_time_max, R);
        ShowCount(dspPumpoverCyclingCount, 0);
        return;
    }
    const bool sleepEnabled = is_bit_on(pump_control, pc::SleepEnabled);
    if (operation_status != 6 && is_bit_off(pump_control, pc::ThrustActive) && !PrechargeInProgress() && sleepEnabled) {
        ShowCount(dspPumpoverCyclingCount, over_cycle_count);
        if (over_cycle_count >= cycle_protection) {
            if (overcycle_mode == 1) {
                set_bit(almsts, alm::OverCycling);
                pump_over_cycle_timer = 0;
            } else if (overcycle_mode == 2) {
                set_bit(errsts, err::OverCycling);
                over_cycle_count = 0;
                pump_over_cycle_timer = 0;
            } else if (overcycle_mode == 3) {
                over_cycle_count = 0;
                pump_over_cycle_timer = 0;
            }
        }
    }
    // Each cycle_time_max of running without a sleep takes one sleep off the count.
    if (operation_status == 2 && is_bit_on(inv_sts_case, inv::Running) && sleepEnabled) {
        if (static_cast<double>(pump_over_cycle_timer) <= cycle_time_max) {
            if (over_cycle_count > 0) {
                ++pump_over_cycle_timer;
                ShowCounting(dspPumpoverCyclingTimer, cycle_time_max, pump_over_cycle_timer, R);
            } else {
                pump_over_cycle_timer = 0;
                ShowIdle(dspPumpoverCyclingTimer, cycle_time_max, R);
            }
        } else {
            if (over_cycle_count > 0)
                --over_cycle_count;
            pump_over_cycle_timer = 0;
        }
    } else {
        pump_over_cycle_timer = 0;
        ShowIdle(dspPumpoverCyclingTimer, cycle_time_max, R);
    }
}

void TTvMaxDrive::scan_thermostat_low_water()
{
    if (is_bit_off(inv_sts_case, inv::Running))
        return;
    if (is_bit_on(case_input_wk, cin::Thermostat) || is_bit_on(case_input_wk, cin::ThermostatAlways))
        set_bit(errsts, err::Thermostat);
    // With a low-water logic above 0 the input would have to be off, and the
    // check is entered only while it is on: no fault.
    if (is_bit_on(case_flag1, cin::LowWater) && operation_status == 2 && !PrechargeInProgress() &&
        low_water_logic <= 0 && is_bit_on(case_input_wk, cin::LowWater))
        set_bit(errsts, err::LowFeedback);
}

void TTvMaxDrive::supervise(TSupervisedCheck& Check, bool Detected, bool Cleared, bool MayCount)
{
    uint16_t& flags = *Check.Flags;
    if (is_bit_off(flags, Check.Flag)) {
        if (Detected) {
            set_bit(flags, Check.Flag);
            *Check.Timer = 0;
            if (Check.IdleOnDetection)
                ShowIdle(Check.Display, Check.Delay, ScanRate());
        } else if (Check.ClearWhenAbsent) {
            ShowIdle(Check.Display, Check.Delay, ScanRate());
            clear_bit(flags, Check.Flag);
        }
        return;
    }
    const int32_t selection = reaction(Check.Selection);
    if (selection < 0 || selection > 2)
        return;
    if (selection <= 1)
        set_bit(almsts, Check.Alarm);
    if (Cleared) {
        clear_bit(flags, Check.Flag);
        *Check.Timer = 0;
        if (Check.IdleOnClearing)
            ShowIdle(Check.Display, Check.Delay, ScanRate());
        return;
    }
    if (selection != 0)
        return;
    if (static_cast<double>(*Check.Timer) < Check.Delay) {
        if (MayCount)
            ++*Check.Timer;
        ShowCounting(Check.Display, Check.Delay, *Check.Timer, ScanRate());
    } else {
        set_bit(errsts, Check.Fault);
    }
}

void TTvMaxDrive::scan_setpoint_not_met_loss_of_prime()
{
    const bool applies = operation_status == 2 && is_bit_off(multiplex_control, mux::Stabilizing) &&
                         pump_prot_time > 0 && is_bit_off(pump_control, pc::ThrustActive) && !PrechargeInProgress();
    if (!applies) {
        clear_bit(pump_control2, pc2::SetpointNotMet);
        setpoint_not_met_timer = 0;
        clear_bit(pump_control2, pc2::LossOfPrime);
        loss_of_prime_timer = 0;
        ShowIdle(dspSetpointNotMetTimer, pump_prot_time, ScanRate());
        return;
    }

    // The pump cannot hold its set point within pump_prot_level.
    const double D = std::fabs(pump_setpoint - pump_feedback);
    const double L = pump_prot_level;
    TSupervisedCheck notMet{&pump_control2,      pc2::SetpointNotMet, &setpoint_not_met_timer, pump_prot_time,
                            pump_prot_selection, alm::SetpointNotMet, err::SetpointNotMet,     dspSetpointNotMetTimer};
    supervise(notMet, L < D && L > 0, L >= D && L > 0, true);

    // At full speed with too little current the pump has lost its prime.
    const double F = output_frequency_U2;
    const double I = scaled_output_current;
    const double P = loss_of_prime_level;
    const bool lost = F >= fmax - 1 && P > I && static_cast<double>(pumps_running) == max_pumps && P > 0;
    TSupervisedCheck prime{&pump_control2,          pc2::LossOfPrime, &loss_of_prime_timer, Loss_of_Prime_Time,
                           loss_of_prime_selection, alm::LossOfPrime, err::LossOfPrime,     dspLossofPrimeTimer};
    supervise(prime, lost, !lost, true);
}

void TTvMaxDrive::scan_low_high_feedback()
{
    const double H = pid_feedback_hysteresis;
    const double fb = pump_feedback;
    // The delays count only while the pump runs or waits to start.
    const bool mayCount = (operation_status == 2 || operation_status == 3) && pidsel != 0 && is_bit_off(mfinsts1, 0x02);

    // A negative level is relative to the set point.
    if (pid_feedback_low_level < 0) {
        pid_feedback_low_level = pump_setpoint + pid_feedback_low_level;
        if (pid_feedback_low_level < 0)
            pid_feedback_low_level = 0;
    }
    const double Lo = pid_feedback_low_level;
    TSupervisedCheck low{&pump_control,
                         pc::LowFeedback,
                         &low_feedback_fault_timer,
                         feedback_det_low_delay_time,
                         feedback_det_selection_low_level,
                         alm::LowFeedback,
                         err::LowFeedback,
                         dspLowFeedbackTimer};
    low.IdleOnDetection = false;
    low.IdleOnClearing = false;
    low.ClearWhenAbsent = true;
    supervise(low, Lo > fb, fb > Lo + H, mayCount);

    if (pid_feedback_high_level < 0)
        pid_feedback_high_level = std::fabs(pid_feedback_high_level) + pump_setpoint;
    const double Hi = pid_feedback_high_level;
    TSupervisedCheck high{&pump_control,
                          pc::HighFeedback,
                          &high_feedback_fault_timer,
                          feedback_det_high_delay_time,
                          feedback_det_selection_high_level,
                          alm::HighFeedback,
                          err::HighFeedback,
                          dspHighFeedbackTimer};
    high.IdleOnDetection = false;
    high.IdleOnClearing = false;
    high.ClearWhenAbsent = true;
    supervise(high, fb > Hi, fb < Hi - H, mayCount);
}

void TTvMaxDrive::scan_drive_fault_auto_restart()
{
    const bool faulted = is_bit_on(inv_sts_case, inv::DriveFault);
    if (faulted) {
        const bool wasMaster = boolMasterDrive;
        case_ram_init();
        keep_role_over_fault(wasMaster);
        set_bit(pump_control, pc::Faulted);
        clear_bit(pump_control, pc::RunCommand);
    } else {
        clear_bit(pump_control, pc::Faulted);
    }
    if (!(faulted && SInput(1))) {
        ShowIdle(dspAutoRestart, Fault_Reset_Interval_Time, AutoRestartDivisor());
        return;
    }
    TSimulatorWindow* window = Window();
    if (is_bit_off(inv_sts_case, inv::AutoRestartPending)) {
        AutoRestart_timer = 0;
        ShowIdle(dspAutoRestart, Fault_Reset_Interval_Time, AutoRestartDivisor());
        const int32_t n = RoundHalfAway(number_of_restart_attempts);
        bool giveUp = n < 1 || n <= AutoRestart_Attempts;
        if (!giveUp) {
            bool retry = false;
            for (double selection : {Low_Feedback_Fault_Retry_Selection, High_Feedback_Fault_Retry_Selection,
                                     Feedback_Loss_Fault_Retry_Selection, Setpoint_Not_Met_Fault_Retry_Selection,
                                     Loss_Of_Prime_Fault_Retry_Selection, Pump_Over_Cycle_Fault_Retry_Selection,
                                     Volute_Thermostat_Retry_Selection})
                retry = retry || RoundHalfAway(selection) > 0;
            if (retry) {
                ++AutoRestart_Attempts;
                set_bit(inv_sts_case, inv::AutoRestartPending);
                AutoRestartClearTimer.SetEnabled(false);
                return;
            }
            giveUp = true;
        }
        // No restart: the run is switched off; the attempts are cleared once the drive runs again.
        if (n >= 1)
            AutoRestartClearTimer.SetEnabled(true);
        // The window's run switch is the run command of this drive, or, in a
        // network, of the master only: a follower's fault leaves the others running.
        const bool windowSwitch = !Variant().Networked || !Unit || &Unit->SimDrive(1) == this;
        if (window && windowSwitch)
            window->btnOffClick();
        else
            SetSInput(1, false);
        return;
    }

    AutoRestart_timer += 10;
    if (THERMOSTAT_FAULT_LEDStatus || HIGH_FEEDBACK_FAULT_LEDStatus || LOW_FEEDBACK_FAULT_LEDStatus ||
        OVER_CYCLING_FAULT_LEDStatus) {
        // L5-04 seconds.
        ShowCounting(dspAutoRestart, Fault_Reset_Interval_Time, AutoRestart_timer, AutoRestartDivisor());
        if (static_cast<double>(AutoRestart_timer) >= Fault_Reset_Interval_Time)
            AutoResetDrive();
    } else if (LOSS_OF_PRIME_FAULT_LEDStatus) {
        // The counter advances by 10 per scan here too: one tenth of P1-23's
        // minutes, which the display counts down in seconds.
        ShowCounting(dspAutoRestart, loss_of_max_restart_time_after_fault, AutoRestart_timer, AutoRestartDivisor());
        if (static_cast<double>(AutoRestart_timer) >= loss_of_max_restart_time_after_fault)
            AutoResetDrive();
    }
    // An external or set-point-not-met fault alone waits for a reset by hand.
}

void TTvMaxDrive::keep_role_over_fault(bool WasMaster)
{
    if (!Variant().Networked)
        return;
    // The fault takes the master role once, when it comes; a role that the
    // window's buttons give back during the fault stays.
    if (boolMasterLostToFault)
        boolMasterDrive = WasMaster;
    else if (WasMaster)
        boolMasterLostToFault = true;
}

void TTvMaxDrive::regain_role_after_fault()
{
    // A reset or an auto-restart has ended the fault: the drive is the master
    // again (before its state machine runs, so that it counts its pump).
    if (!boolMasterLostToFault)
        return;
    boolMasterLostToFault = false;
    boolMasterDrive = true;
}
