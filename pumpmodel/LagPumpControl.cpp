// What the drive with lag pumps on contactors adds to the running state: the
// set point raised for a while after each removal of a lag pump, and the lag
// pump that helps the drive fill the system during the pre-charge.

#include "SimulatorView.h"
#include "TTvMaxDrive.h"
#include "model/SharedHelpers.h"

namespace
{

// The contactor of lag pump 2, 3 or 4; 0 for any other selection.
uint16_t ContactorOf(int32_t Pump)
{
    switch (Pump) {
    case 2:
        return mux::Pump2;
    case 3:
        return mux::Pump3;
    case 4:
        return mux::Pump4;
    default:
        return 0;
    }
}

} // namespace

// ---- Set-point boost after a removal ---------------------------------------------------------

void TTvMaxDrive::start_destage_boost()
{
    if (!(Setpoint_Boost_after_DeStage_Time > 0 && Setpoint_Boost_Maximum_at_DeStage > 0 && pid_outlvl_sel == 0))
        return;
    TSimulatorWindow* window = Window();
    // A removal during a boost starts it again from the set point before the
    // boost, not from the boosted one: repeated removals must not raise the
    // set point for good.
    if (!DestageBoostSetPointShown)
        Setpoint_boost_level_setpoint_old = window ? window->SetPointPosition() : SetPointInput;
    Setpoint_boost_level_setpoint_new = Setpoint_boost_level_setpoint_old + Setpoint_Boost_Maximum_at_DeStage;
    set_bit(pump_control2, pc2::SetpointBoost);
    DestageBoostSetPointShown = true;
    if (window)
        window->SetPointPositionChange();
    else
        SetPointInput = Setpoint_boost_level_setpoint_new;
    setpoint_boost_timer = 0;
}

void TTvMaxDrive::destage_boost_countdown()
{
    if (is_bit_off(pump_control2, pc2::SetpointBoost))
        return;
    if (static_cast<double>(setpoint_boost_timer) < Setpoint_Boost_after_DeStage_Time) {
        ++setpoint_boost_timer;
        ShowCounting(dspSetpointBoost, Setpoint_Boost_after_DeStage_Time, setpoint_boost_timer, ScanRate());
        return;
    }
    end_destage_boost();
}

void TTvMaxDrive::end_destage_boost()
{
    clear_bit(pump_control2, pc2::SetpointBoost);
    setpoint_boost_timer = 0;
    restore_destage_boost_setpoint();
    ShowIdle(dspSetpointBoost, Setpoint_Boost_after_DeStage_Time, ScanRate());
}

void TTvMaxDrive::restore_destage_boost_setpoint()
{
    DestageBoostSetPointShown = false;
    // With the boost flag clear the window unlocks the slider and keeps the
    // restored set point.
    if (TSimulatorWindow* window = Window())
        window->SetSetPointPosition(Setpoint_boost_level_setpoint_old);
    else
        SetPointInput = Setpoint_boost_level_setpoint_old;
}

// ---- Pre-charge lag pump ---------------------------------------------------------------------

void TTvMaxDrive::stop_precharge_lag_pump(uint16_t Contactor)
{
    if (Contactor && is_bit_on(multiplex_control, Contactor)) {
        clear_bit(multiplex_control, Contactor);
        if (pumps_running > 0)
            --pumps_running;
    }
    clear_bit(pump_control2, pc2::PrechargeLagRunning);
}

void TTvMaxDrive::precharge_lag_pump()
{
    // Another selection than 0 and 2 to 4 runs the flags and counters but switches no contactor.
    const int32_t S = RoundHalfAway(PreCharge_Lag_Pump_Select);
    const uint16_t contactor = ContactorOf(S);
    // 0 stops the pump with the pre-charge (or its run time); any other value lets it run on.
    const bool runsOn = RoundHalfAway(PostPreCharge_Lag_Pump_Operation_Time) != 0;

    if (is_bit_on(pump_control, pc::PrechargeArmed)) {
        if (S == 0 || is_bit_on(pump_control2, pc2::PrechargeLagDone)) {
            precharge_helper_timer = 0;
            clear_bit(pump_control2, pc2::PrechargeLagRunning);
        } else if (is_bit_off(pump_control2, pc2::PrechargeLagRunning)) {
            if (static_cast<double>(precharge_helper_timer) < PreCharge_Lag_Pump_Delay_Time) {
                ++precharge_helper_timer;
            } else {
                precharge_helper_pump_delay_timer = 0;
                set_bit(pump_control2, pc2::PrechargeLagRunning);
                if (contactor && is_bit_off(multiplex_control, contactor)) {
                    set_bit(multiplex_control, contactor);
                    ++pumps_running;
                }
            }
        } else if (!runsOn) {
            if (static_cast<double>(precharge_helper_pump_delay_timer) < PreCharge_Lag_Pump_RunTime) {
                ++precharge_helper_pump_delay_timer;
            } else {
                stop_precharge_lag_pump(contactor);
                set_bit(pump_control2, pc2::PrechargeLagDone);
            }
        }
        return;
    }
    if (is_bit_on(pump_control, pc::PrechargeDone)) {
        precharge_helper_pump_delay_timer = 0;
        if (is_bit_on(pump_control2, pc2::PrechargeLagRunning) && !runsOn)
            stop_precharge_lag_pump(contactor);
    }
}
