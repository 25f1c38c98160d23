// The handlers of the drive's four timers: the application scan, the speed
// ramp, the one-shot start-up and the clearing of the auto-restart attempts.

#include "SimulatorUnit.h"
#include "TTvMaxDrive.h"

#include <cmath>

void TTvMaxDrive::DriveCaseTimerTimer()
{
    // The networked units restart the interval after the scan.
    const bool guard = Variant().Networked;
    if (guard)
        CaseTimer.SetEnabled(false);
    case_apl();
    if (guard)
        CaseTimer.SetEnabled(true);
}

void TTvMaxDrive::DriveAccDecTimerTimer()
{
    const bool guard = Variant().Networked;
    if (guard)
        AccDecTimer.SetEnabled(false);

    // One step per tick, whatever the real interval between ticks.
    if (!(tacc >= 0.01)) // also catches a time that is not a number
        tacc = 0.01;
    if (!(tdec >= 0.01))
        tdec = 0.01;
    const double up = 1.67 / tacc;
    const double down = 1.67 / tdec;
    double& C = output_frequency_perc;
    const double T = Output;
    if (std::fabs(T - C) < 0.01) {
        C = T;
    } else if (C > T) {
        if (T > C - down)
            C = T;
        else
            C = C - down;
        if (std::fabs(C) <= down)
            C = 0;
    } else if (C < T) {
        if (T < C + up)
            C = T;
        else if (is_bit_off(inv_sts_case, inv::DriveFault))
            C = C + up;
    }

    if (guard)
        AccDecTimer.SetEnabled(true);
}

void TTvMaxDrive::DriveInitializationTimerTimer()
{
    InitializationTimer.SetEnabled(false);
    double v = 0;
    parameter_actual_value(u'Q', u'1', 1, v);
    if (v > 0)
        SetPointInput = v;
}

void TTvMaxDrive::DriveAutoRestartClearTimerTimer()
{
    if (is_bit_on(inv_sts_case, inv::Running)) {
        ++AutoRestart_ResetCounter;
        if (is_bit_off(inv_sts_case, inv::DriveFault)) {
            AutoRestart_Attempts = 0;
            AutoRestartClearTimer.SetEnabled(false);
        }
    }
}
