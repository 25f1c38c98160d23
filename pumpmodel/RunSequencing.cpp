// How the scan starts, runs and stops the pump: run command and hand mode
// bookkeeping, the stopped, running and hand mode states, pre-charge, the
// thrust bearing protection, the stop modes and the speed reference that the
// ramp follows.

#include "ModelNumbers.h"
#include "SimulatorUnit.h"
#include "SimulatorView.h"
#include "TTvMaxDrive.h"
#include "model/SharedHelpers.h"

#include <algorithm>
#include <cmath>

// The bearing protection is armed only with a bearing speed above 0 and facc_dec equal to 0.
void TTvMaxDrive::arm_thrust_bearing()
{
    put_bit(pump_control, pc::ThrustArmed, thrust_bearing_freq > 0 && facc_dec == 0);
}

// Calls the same PID routine as the regulated branch of scan_speed_reference, but with both
// closing flags true. The result overwrites PID_Output, which is why the hand mode and pre-charge
// branches set it to 0 only after this call.
void TTvMaxDrive::pi_reset_call()
{
    const double P = prm(u'b', u'5', 2);
    const double I = prm(u'b', u'5', 3);
    PID_Output = PID(pump_setpoint, pump_feedback, P, I, true, true);
}

// Hand mode overrides whatever state the drive was in. It is left through state 1, so a return to
// automatic passes the start conditions of state_stopped again.
void TTvMaxDrive::scan_hand_mode_bookkeeping()
{
    if (is_bit_on(case_input_wk, cin::HandMode)) {
        operation_status = 6;
        return;
    }
    // Dropping the run command is what releases the fault latch here and allows a new pre-charge;
    // while the command stays on, both bits keep their value.
    if (!RunCommand()) {
        clear_bit(pump_control, pc::Faulted);
        clear_bit(pump_control, pc::PrechargeDone);
        precharge_timer = 0;
        arm_thrust_bearing();
        if (Variant().LagPumps) {
            precharge_helper_timer = 0;
            precharge_helper_pump_delay_timer = 0;
        }
    }
    if (operation_status == 6)
        operation_status = 1;
}

void TTvMaxDrive::scan_arm_stopped()
{
    if (operation_status != 1)
        return;
    // Refreshed in state 1 only, so a change of precharge_time during a run does not arm the
    // pre-charge again.
    put_bit(pump_control, pc::PrechargeArmed, precharge_time > 0);
    arm_thrust_bearing();
}

// Runs one state per call. A state that writes operation_status hands over at the next scan, since
// the switch is not entered twice; a value without a case does nothing.
void TTvMaxDrive::scan_state_machine()
{
    switch (operation_status) {
    case 1:
        state_stopped();
        break;
    case 2:
        state_running();
        break;
    case 3:
        state_start_delay();
        break;
    case 4:
        state_going_to_sleep();
        break;
    case 6:
        state_hand_mode();
        break;
    case 7:
        state_sleep_boost();
        break;
    default:
        break;
    }
}

void TTvMaxDrive::show_idle_supervision_displays()
{
    const double R = ScanRate();
    const TSimulatorVariant& variant = Variant();
    ShowIdle(dspLowFeedbackTimer, feedback_det_low_delay_time, R);
    ShowIdle(dspHighFeedbackTimer, feedback_det_high_delay_time, R);
    ShowIdle(dspPumpoverCyclingTimer, cycle_time_max, R);
    if (variant.StoppedResetsCycleCount)
        ShowCount(dspPumpoverCyclingCount, 0);
    ShowIdle(dspSetpointNotMetTimer, pump_prot_time, R);
    ShowIdle(dspLossofPrimeTimer, Loss_of_Prime_Time, R);
    ShowIdle(dspStartTimer, sleep_wakeup_time, R);
    ShowIdle(dspSleepTimer, sleep_activation_delay_time, R);
    if (variant.LagPumps) {
        ShowIdle(dspStagingTimer, pump_on_time, R);
        ShowIdle(dspDestagingTimer, pump_off_time, R);
    }
    ShowIdle(dspSleepBoost, sleep_boost_hold_time, R);
    if (variant.LagPumps)
        ShowIdle(dspSetpointBoost, Setpoint_Boost_after_DeStage_Time, R);
    ShowIdle(dspPrecharge, precharge_time, MinutesDivisor());
    ShowIdle(dspAutoRestart, Fault_Reset_Interval_Time, AutoRestartDivisor());
    if (variant.Networked) {
        ShowIdle(dspStagingTimer, pump_on_time, R);
        ShowIdle(dspDestagingTimer, pump_off_time, R);
        if (dspLagFixedTimer) {
            // Shows the time left, delay minus elapsed, so a timer that has not started shows the
            // full delay.
            dspLagFixedTimer->SetValue(GuardedRatio(Lag_Speed_Delay_Time - lag_speed_delay_int_timer, R));
            dspLagFixedTimer->SetBackgroundColor(kIdleDisplayColour);
        }
    }
}

// Holds the pump stopped and clears what a run leaves behind, then decides whether to start:
// straight to state 2, or to state 3 when a start level is set.
void TTvMaxDrive::state_stopped()
{
    const bool lagPumps = Variant().LagPumps;
    // Stopping ends a set-point boost: the set point before it returns.
    if (lagPumps && is_bit_on(pump_control2, pc2::SetpointBoost))
        end_destage_boost();
    clear_multiplex_variables();
    if (lagPumps) {
        precharge_helper_timer = 0;
        precharge_helper_pump_delay_timer = 0;
    }
    // The pump count is written only where IsMasterCounter() holds; in a networked unit
    // TransferNetworkRecords overwrites the count of the drives after the first.
    if (IsMasterCounter())
        pumps_running = 0;
    precharge_timer = 0;
    show_idle_supervision_displays();
    clear_bit(pump_control, pc::SleepArmed);
    clear_bit(pump_control2, pc2::SleepBoost);
    if (lagPumps) {
        clear_bit(pump_control2, pc2::PrechargeLagDone);
        clear_bit(pump_control2, pc2::PrechargeLagRunning);
    }

    // A start needs the run command, no latched fault and no inhibit. With a start level set, the
    // motor must also have reached zero speed; with level 0 it may restart while still turning.
    const bool mayStart = RunCommand() && is_bit_off(pump_control, pc::Faulted) &&
                          is_bit_off(case_input_wk, cin::StartInhibit) &&
                          (is_bit_on(inv_sts_case, inv::ZeroSpeed) || sleep_wakeup_level == 0);
    if (mayStart) {
        sleep_wakeup_int_timer = 0;
        // TransferNetworkRecords sets boolPumpBypassStart on a follower that the master commands
        // to run, so that follower does not wait for the feedback level.
        if (sleep_wakeup_level == 0 || boolPumpBypassStart) {
            operation_status = 2;
            if (IsMasterCounter())
                pumps_running = 1;
        } else {
            // With a start level the pump waits for the feedback to fall below it.
            set_bit(pump_control, pc::Stop);
            operation_status = 3;
        }
    } else {
        set_bit(pump_control, pc::Stop);
        // A start that is merely blocked, by a fault or the inhibit for instance, keeps the
        // over-cycle count; only taking the run command away clears it.
        if (!RunCommand()) {
            over_cycle_count = 0;
            if (Variant().StoppedResetsCycleCount)
                ShowCount(dspPumpoverCyclingCount, 0);
        }
        pump_over_cycle_timer = 0;
    }
}

// Without the run command the state stays 2 until the drive no longer reports Running, and the
// steps further down are skipped meanwhile. With it, each scan releases the stop bit and then goes
// through pre-charge, minimum speed, sleep detection and staging in that order.
void TTvMaxDrive::state_running()
{
    if (!RunCommand()) {
        precharge_timer = 0;
        if (Variant().LagPumps)
            precharge_helper_timer = 0;
        // The speed reference stops the motor meanwhile.
        if (is_bit_off(inv_sts_case, inv::Running)) {
            sleep_wakeup_int_timer = 0;
            operation_status = 1;
        }
        return;
    }
    if (TSimulatorWindow* window = Window())
        window->SetBladderSize(100);
    clear_bit(pump_control, pc::Stop);
    clear_bit(pump_control, pc::SleepCondition);
    const bool lagPumps = Variant().LagPumps;
    if (lagPumps)
        destage_boost_countdown();
    precharge_step();
    if (lagPumps)
        precharge_lag_pump();
    // The PI output never asks for less than the thrust bearing speed.
    if (is_bit_on(pump_control, pc::ThrustArmed) && thrust_bearing_freq > PID_min_speed)
        PID_min_speed = thrust_bearing_freq;
    sleep_detection();
    staging();
}

// Sets the done bit that keeps precharge_step from counting again until the run command drops.
void TTvMaxDrive::finish_precharge()
{
    clear_bit(pump_control, pc::PrechargeArmed);
    set_bit(pump_control, pc::PrechargeDone);
    precharge_timer = 0;
    ShowIdle(dspPrecharge, precharge_time, MinutesDivisor());
}

// Advances the pre-charge by one scan. It ends by level, by the low water input when no level is
// set, or by time, whichever comes first. The timer counts scans; MinutesDivisor() serves the
// display only.
void TTvMaxDrive::precharge_step()
{
    if (is_bit_on(case_input_wk, cin::PrechargeDisable) || precharge_time <= 0) {
        finish_precharge();
        return;
    }
    if (is_bit_on(pump_control, pc::PrechargeDone)) {
        precharge_timer = 0;
        ShowIdle(dspPrecharge, precharge_time, MinutesDivisor());
        return;
    }
    set_bit(almsts, alm::Precharge);
    // End by level: the feedback has passed the pre-charge level.
    if (precharge_level > 0) {
        // An inverse acting system ends when the feedback falls below the level, a direct one when
        // it rises above it. Equality does not end it in either case.
        if (InverseActing() ? pump_feedback < precharge_level : pump_feedback > precharge_level)
            finish_precharge();
    } else if (is_bit_on(case_flag1, cin::LowWater) && low_water_logic > 0) {
        if (is_bit_on(case_input_wk, cin::LowWater))
            finish_precharge();
    }
    // End by time, also after an end by level in this scan.
    if (static_cast<double>(precharge_timer) <= precharge_time) {
        // After an end by level the timer has just been cleared, so it counts to 1 here, and the
        // done branch clears it again on the next scan. By time alone, a precharge_time of 3 lets
        // four scans count from 0 to 4 and the fifth one ends it.
        ++precharge_timer;
        ShowCounting(dspPrecharge, precharge_time, precharge_timer, MinutesDivisor());
    } else {
        finish_precharge();
    }
}

// Runs the pump without looking at the run command; only a latched fault holds it. The stop bit
// set then makes scan_speed_reference return before its hand mode branch.
void TTvMaxDrive::state_hand_mode()
{
    clear_multiplex_variables();
    set_bit(pump_control, pc::PrechargeDone); // no pre-charge in hand mode
    clear_bit(pump_control, pc::SleepArmed);
    clear_bit(pump_control2, pc2::SleepBoost);
    if (Variant().LagPumps) {
        clear_bit(pump_control2, pc2::PrechargeLagDone);
        clear_bit(pump_control2, pc2::PrechargeLagRunning);
    }
    if (is_bit_on(pump_control, pc::Faulted)) {
        set_bit(pump_control, pc::Stop);
        if (IsMasterCounter())
            pumps_running = 0;
    } else {
        sleep_wakeup_int_timer = 0;
        clear_bit(pump_control, pc::Stop);
        clear_bit(pump_control, pc::SleepCondition);
        if (IsMasterCounter())
            pumps_running = 1;
    }
}

void TTvMaxDrive::scan_thrust_bearing()
{
    // The magnitude is used so that a negative frequency is judged alike. With a bearing speed of
    // 30, an output of 12 is inside the protected range, while 0 and 30 are outside.
    const double f = std::fabs(output_frequency_U2);
    if (is_bit_on(pump_control, pc::ThrustArmed) && thrust_bearing_freq > f && f > 0) {
        // Below the thrust bearing speed the ramp uses its own times both ways.
        set_bit(pump_control, pc::ThrustActive);
        set_bit(almsts, alm::Thrust);
        tacc = thrust_bearing_time;
        tdec = thrust_bearing_dec_time;
        PID_Output = 0;
    } else {
        clear_bit(pump_control, pc::ThrustActive);
        clear_bit(almsts, alm::Thrust);
    }
}

// Chooses the target speed in Output. The order of the tests is the priority: drive fault, stop
// bit, hand mode, run input, then the stop mode. Each of the first four returns, so that a lower
// one cannot overwrite its result.
void TTvMaxDrive::scan_speed_reference()
{
    // The two inputs form a number from 0 to 3: both on give 1 + 2 = 3 and pick PRESET4S. The
    // branches below take 0 as no preset selected.
    const int32_t s =
        (is_bit_on(case_input_wk, cin::PresetSelect1) ? 1 : 0) + (is_bit_on(case_input_wk, cin::PresetSelect2) ? 2 : 0);
    const double presets[4] = {PRESET1S, PRESET2S, PRESET3S, PRESET4S};
    // A preset of 50 with a feedback range of 200 gives 25.
    const double presetPercent = GuardedRatio(presets[s] * 100, feedback_range);

    if (is_bit_on(inv_sts_case, inv::DriveFault)) {
        // The output frequency is forced to 0 on every scan of a fault.
        PID_Output = 0;
        output_frequency_U2 = 0;
        output_frequency_perc = 0;
        pi_reset_call();
        return;
    }
    if (is_bit_on(pump_control, pc::Stop)) {
        pi_reset_call();
        Output = PID_Output;
        return;
    }
    if (is_bit_on(case_input_wk, cin::HandMode)) {
        if (s != 0) {
            // The preset in % of the feedback range, taken as Hz; above 60 it is fmax.
            double v = presetPercent;
            if (v > 60)
                v = fmax;
            Output = AsSpeed(v);
            return;
        }
        pi_reset_call();
        PID_Output = 0;
        // A reference that rounds to 0 hands control to the window's potentiometer; without a
        // window the position counts as 0.
        if (RoundHalfEven(hand_mode_ref) == 0) {
            const double h = Window() ? Window()->HandModePotPosition() : 0.0;
            // The position is a percentage of fmax and is turned into Hz for this comparison. With
            // fmax 60, position 40 means 24 Hz, so a bearing speed of 30 wins.
            if (thrust_bearing_freq > h * fmax / 100)
                Output = AsSpeed(thrust_bearing_freq);
            else
                Output = h;
        } else {
            double v = hand_frequency;
            if (thrust_bearing_freq > v)
                v = thrust_bearing_freq;
            if (v > fmax)
                v = fmax;
            Output = AsSpeed(v);
        }
        return;
    }
    if (SInput(1)) {
        if (PRECHARGE_LEDStatus) {
            // The pre-charge ran in the previous scan: hold the pre-charge speed.
            pi_reset_call();
            PID_Output = 0;
            // The higher of pre-charge and bearing speed applies, then fmax caps it.
            double v = precharge_freq >= thrust_bearing_freq ? precharge_freq : thrust_bearing_freq;
            if (v > fmax)
                v = fmax;
            Output = AsSpeed(v);
        } else if (is_bit_on(pump_control, pc::ThrustArmed) && thrust_bearing_freq > std::fabs(output_frequency_U2)) {
            // Unlike scan_thrust_bearing, this branch also applies at standstill, so a start heads
            // for the bearing speed first and leaves regulation until that speed is reached.
            pi_reset_call();
            PID_Output = 0;
            Output = AsSpeed(std::min(thrust_bearing_freq, fmax));
        } else if (s != 0) {
            double v = presetPercent;
            if (v > fmax)
                v = fmax;
            Output = AsSpeed(v);
            // The minimum is applied after the cap and is itself limited to fmax: with fmax 60 and
            // a minimum of 25, a preset value of 20 runs at 25.
            const double m = std::min(PID_min_speed, fmax);
            if (AsSpeed(m) > Output)
                Output = AsSpeed(m);
            PID_Output = Output;
        } else if (is_bit_on(case_input_wk, cin::FixedSpeed)) {
            pi_reset_call();
            PID_Output = 0;
            Output = AsSpeed(std::min(max_multi_level, fmax));
        } else {
            // The only branch that regulates on the feedback; both closing flags are false here,
            // against true in pi_reset_call.
            PID_Output = PID(pump_setpoint, pump_feedback, prm(u'b', u'5', 2), prm(u'b', u'5', 3), false, false);
            Output = PID_Output;
        }
        return;
    }
    // Run input off: stop by the stop mode.
    if (intStopMode == 1 || intStopMode == 3) {
        // The motor coasts.
        pi_reset_call();
        PID_Output = 0;
        // Writing the output frequency directly skips the deceleration ramp, which the other stop
        // modes use.
        output_frequency_U2 = 0;
        output_frequency_perc = 0;
    } else {
        Output = 0; // the ramp decelerates with tdec
    }
}

// Repeats the test of scan_thrust_bearing but only forces PID_Output to 0, leaving the ramp times
// and the alarm bit alone. It therefore overrides a value that scan_speed_reference stored
// earlier.
void TTvMaxDrive::scan_thrust_bearing_hold()
{
    const double f = std::fabs(output_frequency_U2);
    if (is_bit_on(pump_control, pc::ThrustArmed) && thrust_bearing_freq > f && f > 0)
        PID_Output = 0;
}
