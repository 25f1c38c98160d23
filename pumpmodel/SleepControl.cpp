// The start delay: a pump with a start level waits, stopped, until the
// feedback has stayed beyond that level for the start delay.
//
// Sleep detection, going to sleep and the boost before sleeping are not
// modelled yet: sleep stays disabled and a running pump keeps running.

#include "SimulatorView.h"
#include "TTvMaxDrive.h"

void TTvMaxDrive::scan_sleep_enable()
{
    clear_bit(pump_control, pc::SleepEnabled);
}

void TTvMaxDrive::sleep_detection()
{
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

void TTvMaxDrive::state_going_to_sleep()
{
    // Not entered while sleep detection is not modelled.
    operation_status = 1;
}

void TTvMaxDrive::state_sleep_boost()
{
    // Not entered while sleep detection is not modelled.
    clear_bit(pump_control2, pc2::SleepBoost);
    operation_status = 4;
}
