/*
 * Hands a drive the addresses of the lamps and displays in one indicators struct, so the struct
 * must stay in place for as long as the drive may write to them.
 */
#include "DriveIndicators.h"

#include "SimulatorVariant.h"
#include "TTvMaxDrive.h"

void TDriveIndicators::ConnectTo(TTvMaxDrive& Drive)
{
    // The lamps in each group share one pointer type, so swapping two of them still compiles; the
    // order must follow the parameter lists.
    Drive.ConnectControlStatusLeds(&SYSTEM_OK_LED, &DRIVE_RUN_LED, &DRIVE_FAULT_LED, &START_LED, &SLEEP_LED,
                                   &THRUST_LED, &PRECHARGE_LED, &AUTO_RESTART_LED, &SLEEP_BOOST_LED,
                                   &SETPOINT_BOOST_LED);
    Drive.ConnectDOStatusLeds(&M1M2LED, &M3M4LED, &MDMEMFLED);
    Drive.ConnectWarningStatusLeds(&LOW_FEEDBACK_ALARM_LED, &HIGH_FEEDBACK_ALARM_LED, &OVER_CYCLING_ALARM_LED,
                                   &SETPOINT_NOT_MET_ALARM_LED, &LOSS_OF_PRIME_ALARM_LED);
    Drive.ConnectFaultStatusLeds(&PUMP_PROTECTION_FAULT_LED, &LOW_FEEDBACK_FAULT_LED, &HIGH_FEEDBACK_FAULT_LED,
                                 &PUMP_OVER_CYCLING_FAULT_LED, &THERMOSTAT_FAULT_LED, &EXT_PUMP_FAULT_LED,
                                 &LOSS_OF_PRIME_FAULT_LED);
    // One parameter serves two displays. ConnectDisplayTimers picks its target from the same
    // Networked flag, so both places must change together.
    TIndicatorDisplay* last = Drive.Variant().Networked ? &dspLagFixedTimer1 : &dspSetpointBoost1;
    Drive.ConnectDisplayTimers(&dspLowFeedbackTimer1, &dspHighFeedbackTimer1, &dspSetpointNotMetTimer1,
                               &dspPumpoverCyclingTimer1, &dspPumpoverCyclingCount1, &dspLossofPrimeTimer1,
                               &dspStartTimer1, &dspSleepTimer1, &dspSleepBoost1, &dspPrecharge1, &dspAutoRestart1,
                               &dspStagingTimer1, &dspDestagingTimer1, last);
}
