// Sleep, wake-up and the boost before sleeping. A running pump whose demand
// has gone (low speed, low current or a feedback beyond the sleep level) for
// the sleep delay goes to sleep, optionally after boosting its set point for
// a while; it starts again once the feedback has stayed beyond the start
// level for the start delay.

#include "SimulatorView.h"
#include "TTvMaxDrive.h"

bool TTvMaxDrive::PrechargeInProgress() const
{
    return is_bit_on(pump_control, pc::PrechargeArmed) && is_bit_off(pump_control, pc::PrechargeDone);
}

bool TTvMaxDrive::SleepBoostHolding() const
{
    return is_bit_on(pump_control2, pc2::SleepBoost) &&
           static_cast<double>(sleep_boost_hold_timer_internal) < sleep_boost_hold_time;
}

void TTvMaxDrive::scan_sleep_enable()
{
    const bool enabled = is_bit_off(case_input_wk, cin::SleepDisable) && sleep_wakeup_level != 0 &&
                         (sleep_activation_level != 0 || is_bit_on(case_input_wk, cin::StartInhibit));
    put_bit(pump_control, pc::SleepEnabled, enabled);
}

void TTvMaxDrive::sleep_condition()
{
    // Types 0 and 3 arm only while the pump runs above the sleep level; 1 and 2 arm at once.
    switch (intSleepType) {
    case 0:
        set_bit(pump_control, sleep_activation_level >= output_frequency_U2 ? pc::SleepCondition : pc::SleepArmed);
        break;
    case 1:
        if (sleep_activation_level > scaled_output_current)
            set_bit(pump_control, pc::SleepCondition);
        set_bit(pump_control, pc::SleepArmed);
        break;
    case 2:
        if (InverseActing() ? pump_feedback < sleep_activation_level : pump_feedback > sleep_activation_level)
            set_bit(pump_control, pc::SleepCondition);
        set_bit(pump_control, pc::SleepArmed);
        break;
    case 3:
        set_bit(pump_control, sleep_activation_level >= motor_rpm ? pc::SleepCondition : pc::SleepArmed);
        break;
    default:
        break;
    }
    // The start and sleep inhibit input forces the sleep.
    if (is_bit_on(case_input_wk, cin::StartInhibit)) {
        set_bit(pump_control, pc::SleepCondition);
        set_bit(pump_control, pc::SleepArmed);
    }
}

void TTvMaxDrive::begin_sleep()
{
    sleep_delay_int_timer = 0;
    sleep_wakeup_int_timer = 0;
    sleep_drop_int_timer = 0;
    sleep_boost_hold_timer_internal = 0;
    sleep_boost_max_timer = 0;
    operation_status = 4;
    if (sleep_boost_level <= 0)
        return;
    // Store some pressure first: the set point is raised for the boost.
    TSimulatorWindow* window = Window();
    sleep_boost_level_setpoint_old = window ? window->SetPointPosition() : SetPointInput;
    sleep_boost_level_setpoint_new = sleep_boost_level_setpoint_old + sleep_boost_level;
    operation_status = 7;
    set_bit(pump_control2, pc2::SleepBoost);
    SleepBoostSetPointShown = true;
    if (window) {
        window->SetPointPositionChange();
        window->FeedbackPositionChange();
    }
}

void TTvMaxDrive::sleep_detection()
{
    const bool applies =
        is_bit_on(pump_control, pc::SleepEnabled) && pumps_running == 1 && is_bit_off(case_input_wk, cin::FixedSpeed) &&
        is_bit_off(multiplex_control, mux::Stabilizing) && is_bit_off(multiplex_control, mux::LagSpeed) &&
        is_bit_off(pump_control, pc::ThrustActive) && !PrechargeInProgress();
    if (!applies) {
        sleep_delay_int_timer = 0;
        ShowIdle(dspSleepTimer, sleep_activation_delay_time, ScanRate());
        clear_bit(pump_control, pc::SleepCondition);
        // Lag pumps and the fixed-speed run keep the sleep armed for later.
        const bool armed = pumps_running > 1 || is_bit_on(multiplex_control, mux::Stabilizing) ||
                           (pumps_running == 1 && is_bit_on(case_input_wk, cin::FixedSpeed));
        put_bit(pump_control, pc::SleepArmed, armed);
        return;
    }
    sleep_condition();
    if (is_bit_on(pump_control, pc::SleepCondition | pc::SleepArmed)) {
        if (static_cast<double>(sleep_delay_int_timer) < sleep_activation_delay_time) {
            ++sleep_delay_int_timer;
            ShowCounting(dspSleepTimer, sleep_activation_delay_time, sleep_delay_int_timer, ScanRate());
        } else {
            begin_sleep();
        }
    } else {
        sleep_delay_int_timer = 0;
        ShowIdle(dspSleepTimer, sleep_activation_delay_time, ScanRate());
    }
}

void TTvMaxDrive::state_start_delay()
{
    if (!RunCommand()) {
        operation_status = 1;
        return;
    }
    set_bit(pump_control, pc::Stop);
    // The start level in feedback units; a negative level is relative to the set point.
    if (sleep_wakeup_level >= 0)
        sleep_wakeup_level_wk = sleep_wakeup_level;
    else if (InverseActing())
        sleep_wakeup_level_wk = pump_setpoint - sleep_wakeup_level;
    else
        sleep_wakeup_level_wk = pump_setpoint + sleep_wakeup_level;
    if (sleep_wakeup_level_wk < 0)
        sleep_wakeup_level_wk = 0;

    const bool startCondition =
        InverseActing() ? sleep_wakeup_level_wk < pump_feedback : sleep_wakeup_level_wk > pump_feedback;
    if (startCondition) {
        if (static_cast<double>(sleep_wakeup_int_timer) < sleep_wakeup_time) {
            set_bit(almsts, alm::StartTimer);
            ++sleep_wakeup_int_timer;
            ShowCounting(dspStartTimer, sleep_wakeup_time, sleep_wakeup_int_timer, ScanRate());
        } else {
            operation_status = 2;
            if (IsMasterCounter())
                pumps_running = 1;
        }
    } else {
        sleep_wakeup_int_timer = 0;
        set_bit(almsts, alm::Sleep);
        ShowIdle(dspStartTimer, sleep_wakeup_time, ScanRate());
    }
}

void TTvMaxDrive::end_sleep_transition()
{
    operation_status = 1;
    // Over-cycling counts the sleeps.
    if (cycle_protection > over_cycle_count)
        ++over_cycle_count;
    pump_over_cycle_timer = 0;
    if (intStopMode == 1 || intStopMode == 3) {
        Integral = 0;
        output_frequency_perc = 0;
    }
}

void TTvMaxDrive::state_going_to_sleep()
{
    if (!RunCommand()) {
        operation_status = 1;
        return;
    }
    clear_bit(pump_control2, pc2::SleepBoost);
    const bool watchDrop = sleep_drop_level > 0 && is_bit_on(pump_control, pc::SleepEnabled) && pumps_running == 1 &&
                           output_frequency_U2 >= PID_min_speed;
    if (!watchDrop) {
        end_sleep_transition();
        return;
    }
    set_bit(pump_control, pc::Stop);
    if (static_cast<double>(sleep_drop_int_timer) < sleep_drop_time) {
        ++sleep_drop_int_timer;
        // The pressure fell while the pump slowed down: back to running.
        const double drop = InverseActing() ? pump_feedback - pump_setpoint : pump_setpoint - pump_feedback;
        if (drop > sleep_drop_level)
            operation_status = 2;
    } else {
        sleep_wakeup_int_timer = 0;
        end_sleep_transition();
    }
}

void TTvMaxDrive::restore_boosted_setpoint()
{
    SleepBoostSetPointShown = false;
    if (TSimulatorWindow* window = Window()) {
        window->SetSetPointPosition(sleep_boost_level_setpoint_old);
        window->FeedbackPositionChange();
    } else {
        SetPointInput = sleep_boost_level_setpoint_old;
    }
}

void TTvMaxDrive::end_sleep_boost()
{
    sleep_boost_hold_timer_internal = 0;
    sleep_boost_max_timer = 0;
    clear_bit(pump_control2, pc2::SleepBoost);
    restore_boosted_setpoint();
    operation_status = 4;
    ShowIdle(dspSleepBoost, sleep_boost_hold_time, ScanRate());
}

void TTvMaxDrive::state_sleep_boost()
{
    if (!RunCommand()) {
        end_sleep_boost();
        return;
    }
    const bool boosting =
        is_bit_on(pump_control, pc::SleepEnabled) && pumps_running == 1 && output_frequency_U2 >= PID_min_speed;
    if (!boosting) {
        clear_bit(pump_control2, pc2::SleepBoost);
        return;
    }
    // The PI controller drives the pressure up to the boosted set point during the hold time.
    if (static_cast<double>(sleep_boost_hold_timer_internal) < sleep_boost_hold_time) {
        ++sleep_boost_hold_timer_internal;
        ShowCounting(dspSleepBoost, sleep_boost_hold_time, sleep_boost_hold_timer_internal, ScanRate());
    } else {
        restore_boosted_setpoint();
    }
    // The pump sleeps when the maximum time has passed.
    if (static_cast<double>(sleep_boost_max_timer) < sleep_boost_maximum_time)
        ++sleep_boost_max_timer;
    else
        end_sleep_boost();
}

void TTvMaxDrive::scan_boosted_setpoint_left()
{
    // A boost ended by a fault, hand mode or the loss of its conditions takes
    // the raised set point off the slider as well.
    if (SleepBoostSetPointShown && (operation_status != 7 || is_bit_off(pump_control2, pc2::SleepBoost)))
        restore_boosted_setpoint();
    // Likewise a boost after a removal that hand mode or a fault ended.
    if (DestageBoostSetPointShown && is_bit_off(pump_control2, pc2::SetpointBoost)) {
        restore_destage_boost_setpoint();
        ShowIdle(dspSetpointBoost, Setpoint_Boost_after_DeStage_Time, ScanRate());
    }
}
