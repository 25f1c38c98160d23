// Creation, power-up and close-down of a simulated drive, its resets and the
// binding of the window's lamps and displays.

#include "ParameterMirrorIndex.h"
#include "SimulatorUnit.h"
#include "SimulatorView.h"
#include "TTvMaxDrive.h"

// A drive without a unit gets the TV1A variant, so callers can read variant flags without a null
// check.
const TSimulatorVariant& TTvMaxDrive::Variant() const
{
    return Unit ? Unit->Variant() : SimulatorVariantOf(TSimulatorKind::SimulatorTV1A);
}

// Null for a drive without a unit, so callers have to test the result as init_vars does.
TSimulatorWindow* TTvMaxDrive::Window() const
{
    return Unit ? Unit->Window() : nullptr;
}

// Scans per second. Create divides by this, so a variant must not give zero.
int32_t TTvMaxDrive::ScanRate() const
{
    return Variant().ScanRate;
}

// Sets the timer intervals and resets the state, but starts nothing; PowerupDrive does that. The
// unit must already be set, or the fallback variant supplies the scan rate. Call it before the
// Connect methods, because it clears lamp pointers.
void TTvMaxDrive::Create(int32_t intActiveRecord)
{
    DriveRecordIndex = intActiveRecord;
    // The scan runs at the rate the unit counts seconds in, the ramp at its tick rate.
    AccDecTimer.SetEnabled(false);
    AccDecTimer.SetInterval(kNanosecondsPerSecond / kRampTicksPerSecond);
    InitializationTimer.SetEnabled(false);
    InitializationTimer.SetInterval(kStartupDelayMilliseconds * kNanosecondsPerMillisecond);
    CaseTimer.SetEnabled(false);
    // Intervals are in nanoseconds: a rate of 20, for example, gives 1,000,000,000 / 20 =
    // 50,000,000, a scan every 50 ms.
    CaseTimer.SetInterval(kNanosecondsPerSecond / ScanRate());
    AutoRestartClearTimer.SetEnabled(false);
    AutoRestartClearTimer.SetInterval(kAutoRestartClearMilliseconds * kNanosecondsPerMillisecond);
    case_ram_init();
    init_vars();
    clear_multiplex_variables();
    // A null pointer stands for a lamp that is not connected.
    for (LED_ptr* led : {&SYSTEM_OK_LED1,
                         &DRIVE_FAULT_LED1,
                         &AUTO_RESTART_LED1,
                         &START_LED1,
                         &SLEEP_LED1,
                         &THRUST_LED1,
                         &PRECHARGE_LED1,
                         &SLEEP_BOOST_LED1,
                         &SETPOINT_BOOST_LED1,
                         &M1M2LED1,
                         &M3M4LED1,
                         &MDMEMFLED1,
                         &LOW_FEEDBACK_ALARM1,
                         &HIGH_FEEDBACK_ALARM1,
                         &OVER_CYCLING_ALARM1,
                         &SETPOINT_NOT_MET_ALARM1,
                         &LOSS_OF_PRIME_ALARM1,
                         &SETPOINT_NOT_MET_FAULT_LED1,
                         &LOW_FEEDBACK_FAULT_LED1,
                         &HIGH_FEEDBACK_FAULT_LED1,
                         &PUMP_OVER_CYCLING_FAULT_LED1,
                         &THERMOSTAT_FAULT_LED1,
                         &EXT_PUMP_FAULT_LED1,
                         &LOSS_OF_PRIME_FAULT_LED1})
        *led = nullptr;
}

// Stops all four timers so that no handler runs on the drive afterwards. The drive's state is left
// as it is.
void TTvMaxDrive::Destroy()
{
    AccDecTimer.SetEnabled(false);
    InitializationTimer.SetEnabled(false);
    CaseTimer.SetEnabled(false);
    AutoRestartClearTimer.SetEnabled(false);
}

// Starts the scan, the ramp and the one-shot start-up timer, whose handler switches itself off.
// Only case_ram_init runs here, so the values init_vars sets come from Create or the last close.
void TTvMaxDrive::PowerupDrive()
{
    AccDecTimer.SetEnabled(true);
    InitializationTimer.SetEnabled(true);
    CaseTimer.SetEnabled(true);
    // A showing window may follow a reload of the drive's parameters.
    InvalidateParameterMirrorIndex(DriveRecordIndex);
    // This drops boolMasterDrive, which is why the window gives each drive its role only after
    // power-up.
    case_ram_init();
    boolMasterLostToFault = false;
    transfer_variables();
}

// Returns the drive to its state before power-up. The lamp and display pointers stay connected,
// and PowerupDrive can follow without another Create.
void TTvMaxDrive::CloseDriveSimulator()
{
    AccDecTimer.SetEnabled(false);
    CaseTimer.SetEnabled(false);
    AutoRestartClearTimer.SetEnabled(false);
    // Closing during a boost after a removal leaves the set point as it was before it.
    if (DestageBoostSetPointShown) {
        // This has to come before the resets below, which clear both the flag and the boost bit.
        // The bit goes first because the window's SetPointPositionChange writes the boosted set
        // point over the slider while it is on.
        clear_bit(pump_control2, pc2::SetpointBoost);
        restore_destage_boost_setpoint();
    }
    case_ram_init();
    boolMasterLostToFault = false;
    clear_multiplex_variables();
    init_vars();
    // init_vars does not touch PID_Output, so a new run would otherwise begin with the last one's
    // value.
    PID_Output = 0;
    output_frequency_U2 = 0;
    output_frequency_U2_Pump2 = 0;
    output_frequency_U2_Pump3 = 0;
    output_frequency_perc = 0;
    for (int32_t n = 1; n <= 8; ++n)
        SetSInput(n, false);
}

// Puts measured values, status words, ramp and PID state back to their defaults. Create and
// CloseDriveSimulator call it, PowerupDrive does not.
void TTvMaxDrive::init_vars()
{
    TOGGLE_RESET = false;
    pump_setpoint = 0;
    pump_setpoint_PCT = 0;
    pump_feedback = 0;
    pump_feedback_PCT = 0;
    Valve_feedback_increase = 0;
    for (uint16_t* w : {&mfinsts1, &mfinsts2, &almsts, &errsts, &inv_sts_case, &pid_outlvl_sel, &case_output_wk,
                        &case_input_wk, &seqsts1, &oprsts1})
        *w = 0;
    pid_fb = 0;
    fmax = 60;
    fmin = 0;
    pidsel = 1;
    // With a ramp time of 100, DriveAccDecTimerTimer moves the output by 1.67 / 100 = 0.0167 per
    // tick, so going from 0 to 100 takes about 5,990 ticks.
    tacc = 100;
    tdec = 100;
    tacc3 = 100;
    tdec3 = 100;
    AutoRestart_Attempts = 0;
    AutoRestart_ResetCounter = 0;
    output_frequency_perc = 0;
    output_frequency_U2 = 0;
    output_frequency_U2_Pump2 = 0;
    output_frequency_U2_Pump3 = 0;
    Error_Last = 0;
    Integral = 0;
    ResetPID = 0;
    Output = 0;
    // The window exists here only if it was attached to the unit before Create was called.
    if (TSimulatorWindow* window = Window())
        window->SetDriveRunning(false);
    sleep_boost_level_setpoint_new = 0;
    sleep_boost_level_setpoint_old = 0;
    SleepBoostSetPointShown = false;
    if (Variant().LagPumps) {
        Setpoint_boost_level_setpoint_new = 0;
        Setpoint_boost_level_setpoint_old = 0;
    }
    // Clearing the flag only forgets the boost; it does not put the set point back.
    // CloseDriveSimulator therefore restores it before calling this method.
    DestageBoostSetPointShown = false;
    InitDigitalInputs();
}

// Resets the working state of the pump application on creation, power-up and close. Zeroing the
// control words drops all their bits at once, including Faulted and both boost bits. It leaves
// errsts and inv_sts_case alone, so a drive fault is not cleared here but by init_vars or a reset.
void TTvMaxDrive::case_ram_init()
{
    boolMasterDrive = false;
    pump_control = 0;
    pump_control2 = 0;
    multiplex_control = 0;
    operation_status = 1;
    pumps_running = 0;
    low_feedback_fault_timer = 0;
    high_feedback_fault_timer = 0;
    sleep_delay_int_timer = 0;
    sleep_wakeup_int_timer = 0;
    over_cycle_count = 0;
    sleep_drop_int_timer = 0;
    fref_pid_delta = 0;
    PID_min_speed = 0;
    total_setpoint_compensation = 0;
    boolPumpBypassStart = false;
    if (Variant().LagPumps) {
        precharge_helper_timer = 0;
        precharge_helper_pump_delay_timer = 0;
    }
}

// Clears the timers for adding and removing pumps. Unlike case_ram_init it drops just one bit of
// pump_control2, so a sleep boost in progress keeps its own bit.
void TTvMaxDrive::clear_multiplex_variables()
{
    multiplex_control = 0;
    pump_on_int_timer = 0;
    pump_off_int_timer = 0;
    stabilize_timer = 0;
    lag_speed_delay_int_timer = 0;
    if (Variant().LagPumps) {
        setpoint_boost_timer = 0;
        clear_bit(pump_control2, pc2::SetpointBoost);
    }
}

// Clears the error code together with the fault and pending bits, since a DriveFault bit left on
// would keep the ramp from stepping up. The run input and AutoRestart_Attempts are untouched: the
// drive may run on, and the attempts are cleared later by DriveAutoRestartClearTimerTimer.
void TTvMaxDrive::AutoResetDrive()
{
    errsts = 0;
    clear_bit(pump_control, pc::Faulted);
    clear_bit(inv_sts_case, inv::DriveFault);
    clear_bit(inv_sts_case, inv::AutoRestartPending);
}

void TTvMaxDrive::ConnectDisplayTimers(DSP_ptr LF, DSP_ptr HF, DSP_ptr SPNMT, DSP_ptr POC, DSP_ptr POCC, DSP_ptr LOP,
                                       DSP_ptr ST, DSP_ptr SL, DSP_ptr SLB, DSP_ptr PC, DSP_ptr AR, DSP_ptr STT,
                                       DSP_ptr DTT, DSP_ptr LSPF_or_SPB)
{
    dspLowFeedbackTimer = LF;
    dspHighFeedbackTimer = HF;
    dspSetpointNotMetTimer = SPNMT;
    dspPumpoverCyclingTimer = POC;
    dspPumpoverCyclingCount = POCC;
    dspLossofPrimeTimer = LOP;
    dspStartTimer = ST;
    dspSleepTimer = SL;
    dspSleepBoost = SLB;
    dspPrecharge = PC;
    dspAutoRestart = AR;
    const TSimulatorVariant& variant = Variant();
    // Staging displays are bound only for units with several drives or with lag pumps; for others
    // the last three arguments are ignored. If a variant had both flags, Networked would decide
    // what the last one means.
    if (variant.Networked || variant.LagPumps) {
        dspStagingTimer = STT;
        dspDestagingTimer = DTT;
        if (variant.Networked)
            dspLagFixedTimer = LSPF_or_SPB;
        else
            dspSetpointBoost = LSPF_or_SPB;
    }
}

void TTvMaxDrive::ConnectControlStatusLeds(LED_ptr SYSTEM_OK_LED, LED_ptr DRIVE_RUN_LED, LED_ptr DRIVE_FAULT_LED,
                                           LED_ptr START_LED, LED_ptr SLEEP_LED, LED_ptr THRUST_LED,
                                           LED_ptr PRECHARGE_LED, LED_ptr AUTO_RESTART_LED, LED_ptr SLEEP_BOOST_LED,
                                           LED_ptr SETPOINT_BOOST_LED)
{
    SYSTEM_OK_LED1 = SYSTEM_OK_LED;
    // The run lamp is kept only for networked units and the boost lamp below only for units with
    // lag pumps. Callers can pass both regardless of the variant.
    if (Variant().Networked)
        DRIVE_RUN_LED1 = DRIVE_RUN_LED;
    DRIVE_FAULT_LED1 = DRIVE_FAULT_LED;
    START_LED1 = START_LED;
    SLEEP_LED1 = SLEEP_LED;
    THRUST_LED1 = THRUST_LED;
    PRECHARGE_LED1 = PRECHARGE_LED;
    AUTO_RESTART_LED1 = AUTO_RESTART_LED;
    SLEEP_BOOST_LED1 = SLEEP_BOOST_LED;
    if (Variant().LagPumps)
        SETPOINT_BOOST_LED1 = SETPOINT_BOOST_LED;
}

void TTvMaxDrive::ConnectDOStatusLeds(LED_ptr M1M2LED, LED_ptr M3M4LED, LED_ptr MDMEMFLED)
{
    M1M2LED1 = M1M2LED;
    M3M4LED1 = M3M4LED;
    MDMEMFLED1 = MDMEMFLED;
}

void TTvMaxDrive::ConnectWarningStatusLeds(LED_ptr LOW_FEEDBACK_ALARM, LED_ptr HIGH_FEEDBACK_ALARM,
                                           LED_ptr OVER_CYCLING_ALARM, LED_ptr SETPOINT_NOT_MET_ALARM,
                                           LED_ptr LOSS_OF_PRIME_ALARM)
{
    LOW_FEEDBACK_ALARM1 = LOW_FEEDBACK_ALARM;
    HIGH_FEEDBACK_ALARM1 = HIGH_FEEDBACK_ALARM;
    OVER_CYCLING_ALARM1 = OVER_CYCLING_ALARM;
    SETPOINT_NOT_MET_ALARM1 = SETPOINT_NOT_MET_ALARM;
    LOSS_OF_PRIME_ALARM1 = LOSS_OF_PRIME_ALARM;
    // This writes to the lamps at once, so they must already exist. A null pointer is accepted and
    // skipped.
    for (LED_ptr led : {LOW_FEEDBACK_ALARM1, HIGH_FEEDBACK_ALARM1, OVER_CYCLING_ALARM1, SETPOINT_NOT_MET_ALARM1,
                        LOSS_OF_PRIME_ALARM1})
        if (led)
            led->SetShowHint(true);
}

void TTvMaxDrive::ConnectFaultStatusLeds(LED_ptr PUMP_PROTECTION_FAULT_LED, LED_ptr LOW_FEEDBACK_FAULT_LED,
                                         LED_ptr HIGH_FEEDBACK_FAULT_LED, LED_ptr PUMP_OVER_CYCLING_FAULT_LED,
                                         LED_ptr THERMOSTAT_FAULT_LED, LED_ptr EXT_PUMP_FAULT_LED,
                                         LED_ptr LOSS_OF_PRIME_FAULT_LED)
{
    // The pump protection lamp is held under the set-point-not-met name, so look for it there when
    // following a fault to its lamp.
    SETPOINT_NOT_MET_FAULT_LED1 = PUMP_PROTECTION_FAULT_LED;
    LOW_FEEDBACK_FAULT_LED1 = LOW_FEEDBACK_FAULT_LED;
    HIGH_FEEDBACK_FAULT_LED1 = HIGH_FEEDBACK_FAULT_LED;
    PUMP_OVER_CYCLING_FAULT_LED1 = PUMP_OVER_CYCLING_FAULT_LED;
    THERMOSTAT_FAULT_LED1 = THERMOSTAT_FAULT_LED;
    EXT_PUMP_FAULT_LED1 = EXT_PUMP_FAULT_LED;
    LOSS_OF_PRIME_FAULT_LED1 = LOSS_OF_PRIME_FAULT_LED;
}
