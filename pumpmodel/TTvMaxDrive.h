#pragma once
// The model of one pump drive's application firmware: status words, the
// mirror of its application parameters, digital inputs and outputs, the
// application scan with its state machine, the PI controller and the speed
// ramp. One value stands for one simulated drive of a simulator unit.
//
// The model never reads a clock. Its four timers are plain state
// (TModelTimer); a scheduler calls the handlers DriveCaseTimerTimer (the scan),
// DriveAccDecTimerTimer (the ramp), DriveInitializationTimerTimer and
// DriveAutoRestartClearTimerTimer when they are due. Counters whose names end
// in timer count scans.

#include "ModelTimer.h"
#include "SimulatorView.h"
#include "StagingRules.h"
#include "StatusBits.h"
#include "platform/OneBased.h"

#include <QChar>
#include <QString>
#include <cstdint>

class TSimulatorUnit;
class TSimulatorWindow;
struct TSimulatorVariant;

struct TTvMaxDrive {
    // The block a networked drive would exchange; only zeroed.
    struct NetworkRecord {
        uint32_t wNetVersion = 0;
        uint32_t wDriveStatus = 0;
        uint32_t wPumpStatus = 0;
        uint32_t wPumpRuntime = 0;
        uint32_t sPumpFeedbackOut = 0;
        uint32_t sPumpRunSpeedOut = 0;
        uint32_t wPumpGeoTempOut = 0;
        uint32_t wPumpTerminalA1 = 0;
        uint32_t wPumpWaterLevelOut = 0;
        uint32_t wPumpFlowMeterOut = 0;
        uint32_t wPumpControl = 0;
        uint32_t wPumpControl2 = 0;
        uint32_t wPumpControlMultiplex = 0;
        uint32_t sPumpFeedbackNet = 0;
        uint32_t sPumpRunSpeedNet = 0;
        uint32_t wPumpGeoTempNet = 0;
        uint32_t wPumpWaterLvlNet = 0;
        uint32_t wPumpFlowMeterNet = 0;
        uint32_t wPumpRunAvail = 0;
    };

    TTvMaxDrive() = default;
    TTvMaxDrive(const TTvMaxDrive&) = delete;
    TTvMaxDrive& operator=(const TTvMaxDrive&) = delete;

    // ---- Fields, in the firmware's order -------------------------------------------------------

    TModelTimer AccDecTimer;           // speed ramp, DriveAccDecTimerTimer
    TModelTimer InitializationTimer;   // one-shot start-up, DriveInitializationTimerTimer
    TModelTimer CaseTimer;             // application scan, DriveCaseTimerTimer
    TModelTimer AutoRestartClearTimer; // clears the restart attempts, DriveAutoRestartClearTimerTimer
    int32_t DriveRecordIndex = 0;      // project drive record (1..3) read and written
    uint16_t case_input_wk = 0;
    uint16_t case_flag1 = 0;
    uint16_t case_output_wk = 0;
    uint16_t mfinsts1 = 0;
    uint16_t mfinsts2 = 0;
    uint16_t operation_status = 0;
    uint16_t multiplex_status = 0;
    uint16_t seqsts1 = 0;
    uint16_t oprsts1 = 0;
    uint16_t seqrefop = 0;
    uint16_t seqsel = 0;
    uint16_t almsts = 0;
    uint16_t errsts = 0;
    double tacc = 0; // ramp times in seconds
    double tdec = 0;
    double tacc2 = 0;
    double tdec2 = 0;
    double tacc3 = 0;
    double tdec3 = 0;
    uint16_t inv_sts_case = 0;
    uint16_t pidsel = 0;
    double case_moni3 = 0;
    double case_moni4 = 0;
    bool TOGGLE_RESET = false;
    uint32_t low_feedback_fault_timer = 0;
    uint32_t high_feedback_fault_timer = 0;
    uint32_t sleep_delay_int_timer = 0;
    uint32_t sleep_wakeup_int_timer = 0;
    double scaled_output_current = 0;
    uint32_t sleep_drop_int_timer = 0;
    uint32_t sleep_boost_hold_timer_internal = 0;
    uint32_t sleep_boost_max_timer = 0;
    double pump_setpoint = 0; // feedback units
    double pump_feedback = 0;
    double pump_setpoint_PCT = 0; // % of feedback_range
    double pump_feedback_PCT = 0;
    uint32_t pump_on_int_timer = 0;
    uint32_t pump_off_int_timer = 0;
    uint32_t stabilize_timer = 0;
    uint32_t setpoint_not_met_timer = 0;
    uint32_t loss_of_prime_timer = 0;
    uint32_t pump_over_cycle_timer = 0;
    uint32_t precharge_timer = 0;
    uint32_t precharge_helper_timer = 0;            // lag-pump unit
    uint32_t precharge_helper_pump_delay_timer = 0; // lag-pump unit
    int32_t over_cycle_count = 0;
    double fref_pid_friction_increase = 0;
    double PID_min_speed = 0;          // Hz
    uint32_t setpoint_boost_timer = 0; // lag-pump unit
    uint32_t AutoRestart_timer = 0;
    int32_t AutoRestart_Attempts = 0;
    int32_t AutoRestart_ResetCounter = 0;
    double feedback_range = 0;
    uint16_t pump_control = 0;
    uint16_t pump_control2 = 0;
    uint16_t multiplex_control = 0;
    uint16_t pumps_running = 0;
    double max_pumps = 0;
    double total_setpoint_compensation = 0;
    double noflow_setpoint_compensation = 0;
    uint32_t lag_speed_delay_int_timer = 0;
    uint32_t pid_i_n = 0;
    uint32_t pid_imod_n = 0;
    double fref_pid_delta = 0;
    double facc_dec = 0;
    double pid_fb = 0;
    double output_frequency_U2 = 0; // Hz
    double output_frequency_U2_Pump2 = 0;
    double output_frequency_U2_Pump2_perc = 0;
    double output_frequency_U2_Pump3 = 0;
    double output_frequency_U2_Pump3_perc = 0;
    double output_frequency_perc = 0; // % of fmax, moved by the ramp toward Output
    double fmax = 0;
    double fmin = 0;
    double FeedbackResolution = 0;
    double PID_Output = 0; // %
    double Error_Last = 0;
    double Integral = 0;
    double ResetPID = 0;
    double Output = 0; // speed reference in % of fmax
    uint16_t pid_outlvl_sel = 0;

    // The parameter mirror (filled by transfer_variables; times in scans).
    double pump_mode = 0;
    double system_units = 0;
    double sleep_wakeup_level = 0;
    double sleep_wakeup_level_wk = 0;
    double sleep_wakeup_time = 0;
    double drive_min_speed = 0;
    double pid_feedback_low_level = 0;
    double feedback_det_low_delay_time = 0;
    double feedback_det_selection_low_level = 0;
    double pid_feedback_high_level = 0;
    double feedback_det_high_delay_time = 0;
    double feedback_det_selection_high_level = 0;
    double pid_feedback_hysteresis = 0;
    double pump_prot_level = 0;
    double pump_prot_time = 0;
    double pump_prot_selection = 0;
    double loss_of_detection_method = 0;
    double loss_of_prime_level = 0;
    double Loss_of_Prime_Time = 0;
    double loss_of_manual_frequency = 0;
    double loss_of_prime_selection = 0;
    double loss_of_max_restart_time_after_fault = 0;
    double low_water_logic = 0;
    int32_t intSleepType = 0;
    double sleep_activation_level = 0;
    double sleep_activation_delay_time = 0;
    double sleep_boost_level = 0;
    double sleep_boost_level_setpoint_new = 0;
    double sleep_boost_level_setpoint_old = 0;
    double sleep_boost_hold_time = 0;
    double sleep_boost_maximum_time = 0;
    double sleep_drop_level = 0;
    double sleep_drop_time = 0;
    double cycle_protection = 0;
    double cycle_time_max = 0;
    double overcycle_mode = 0;
    double setpoint_compensation = 0;
    double max_compensation = 0;
    double lead_lag_mode = 0;     // single-drive constant pressure and level units
    double lag_add_mode = 0;      // the other units
    double lag_shutdown_mode = 0; // the other units
    double max_multi_level = 0;
    double pump_on_level = 0;
    double pump_on_time = 0;
    double pump_off_level = 0;
    double pump_off_time = 0;
    double setpoint_increase = 0;
    double setpoint_decrease = 0;
    double pump_high_quick_destage = 0; // lag-pump and networked units
    double pump_low_quick_destage = 0;
    double Setpoint_Boost_Maximum_at_DeStage = 0; // lag-pump unit
    double Setpoint_Boost_after_DeStage_Time = 0;
    double Setpoint_boost_level_setpoint_new = 0;
    double Setpoint_boost_level_setpoint_old = 0;
    double pump_2_off_freq = 0;
    double pump_3_off_freq = 0;
    double pump_4_off_freq = 0;
    double pump_5_off_freq = 0;
    double pump_6_off_freq = 0;
    double stabilize_time = 0;
    double delta_feedback_accdec_switch = 0;
    double friction_compensation_freq = 0;
    double friction_increase_at_maxf = 0;
    double precharge_level = 0;
    double precharge_freq = 0;
    double precharge_time = 0;
    double PreCharge_Lag_Pump_Select = 0; // lag-pump unit
    double PreCharge_Lag_Pump_RunTime = 0;
    double PostPreCharge_Lag_Pump_Operation_Time = 0;
    double PreCharge_Lag_Pump_Delay_Time = 0;
    double thrust_bearing_time = 0; // seconds
    double thrust_bearing_freq = 0;
    double thrust_bearing_dec_time = 0; // seconds
    double hand_mode_ref = 0;
    double hand_frequency = 0;
    double number_of_restart_attempts = 0;
    double Auto_Restart_Fault_Output_Operation_Selection = 0;
    double Fault_Reset_Interval_Time = 0;
    double Low_Feedback_Fault_Retry_Selection = 0;
    double High_Feedback_Fault_Retry_Selection = 0;
    double Feedback_Loss_Fault_Retry_Selection = 0;
    double Setpoint_Not_Met_Fault_Retry_Selection = 0;
    double Loss_Of_Prime_Fault_Retry_Selection = 0;
    double Pump_Over_Cycle_Fault_Retry_Selection = 0;
    double Volute_Thermostat_Retry_Selection = 0;
    double Lag_Speed_Mode = 0;
    double lag_speed = 0;
    double Lag_Speed_Delay_Time = 0;
    double Lag_Speed_Follower_Gain = 0;
    double Lag_Speed_Follower_Bias = 0;
    int32_t intStopMode = 0;
    double PRESET1S = 0;
    double PRESET2S = 0;
    double PRESET3S = 0;
    double PRESET4S = 0;

    double Valve_feedback_increase = 0;
    double motor_rpm = 0;
    int32_t intMotorPoles = 0;
    double motor_rpm_sample_timer = 0;
    int32_t motor_rpm_delta = 0;
    int32_t motor_rpm_tm1 = 0;
    double nf_stabilize_timer = 0;
    double nf_detect_timer = 0;
    double nf_detect_timer2 = 0;
    uint16_t no_flow_operation_status = 0;
    QString strPrmSelection; // option text of the last parameter read

    // The inputs S1..S8 (S1Input..S8Input). In the networked units they are
    // Booleans of the record; in the others they are the window's switches,
    // read and written through the window (these Booleans stand in while the
    // unit has no window). Use SInput / SetSInput.
    OneBased<bool, 8> SInputs{};

    bool M1M2LEDStatus = false;
    bool M3M4LEDStatus = false;
    bool MDMEMFLEDStatus = false;
    LED_ptr M1M2LED1 = nullptr;
    LED_ptr M3M4LED1 = nullptr;
    LED_ptr MDMEMFLED1 = nullptr;
    LED_ptr EXT_PUMP_FAULT_LED1 = nullptr;
    LED_ptr THERMOSTAT_FAULT_LED1 = nullptr;
    LED_ptr PUMP_OVER_CYCLING_FAULT_LED1 = nullptr;
    LED_ptr HIGH_FEEDBACK_FAULT_LED1 = nullptr;
    LED_ptr LOW_FEEDBACK_FAULT_LED1 = nullptr;
    LED_ptr SETPOINT_NOT_MET_FAULT_LED1 = nullptr; // receives the pump-protection fault LED
    LED_ptr LOSS_OF_PRIME_FAULT_LED1 = nullptr;
    LED_ptr OVER_CYCLING_ALARM1 = nullptr;
    LED_ptr SETPOINT_NOT_MET_ALARM1 = nullptr;
    LED_ptr HIGH_FEEDBACK_ALARM1 = nullptr;
    LED_ptr LOW_FEEDBACK_ALARM1 = nullptr;
    LED_ptr LOSS_OF_PRIME_ALARM1 = nullptr;
    LED_ptr SYSTEM_OK_LED1 = nullptr;
    LED_ptr DRIVE_RUN_LED1 = nullptr; // networked units
    LED_ptr DRIVE_FAULT_LED1 = nullptr;
    LED_ptr AUTO_RESTART_LED1 = nullptr;
    LED_ptr START_LED1 = nullptr;
    LED_ptr SLEEP_LED1 = nullptr;
    LED_ptr THRUST_LED1 = nullptr;
    LED_ptr PRECHARGE_LED1 = nullptr;
    LED_ptr SLEEP_BOOST_LED1 = nullptr;
    LED_ptr SETPOINT_BOOST_LED1 = nullptr; // lag-pump unit
    DSP_ptr dspLowFeedbackTimer = nullptr;
    DSP_ptr dspHighFeedbackTimer = nullptr;
    DSP_ptr dspSetpointNotMetTimer = nullptr;
    DSP_ptr dspPumpoverCyclingTimer = nullptr;
    DSP_ptr dspPumpoverCyclingCount = nullptr;
    DSP_ptr dspLossofPrimeTimer = nullptr;
    DSP_ptr dspStartTimer = nullptr;
    DSP_ptr dspSleepTimer = nullptr;
    DSP_ptr dspSleepBoost = nullptr;
    DSP_ptr dspPrecharge = nullptr;
    DSP_ptr dspAutoRestart = nullptr;
    DSP_ptr dspStagingTimer = nullptr;
    DSP_ptr dspDestagingTimer = nullptr;
    DSP_ptr dspLagFixedTimer = nullptr; // networked units
    DSP_ptr dspSetpointBoost = nullptr; // lag-pump unit
    // Names of the input functions (S1Function..S8Function).
    OneBased<QString, 8> SFunctions{};
    bool SYSTEM_OK_LEDStatus = false;
    bool DRIVE_FAULT_LEDStatus = false;
    bool AUTO_RESTART_LEDStatus = false;
    bool START_LEDStatus = false;
    bool SLEEP_LEDStatus = false;
    bool THRUST_LEDStatus = false;
    bool SLEEP_Boost_LEDStatus = false;
    bool SETPOINT_Boost_LEDStatus = false; // lag-pump unit
    bool PRECHARGE_LEDStatus = false;
    bool EXT_PUMP_FAULT_LEDStatus = false;
    bool THERMOSTAT_FAULT_LEDStatus = false;
    bool PUMP_OVER_CYCLING_FAULT_LEDStatus = false;
    bool HIGH_FEEDBACK_FAULT_LEDStatus = false;
    bool LOW_FEEDBACK_FAULT_LEDStatus = false;
    bool LOSS_OF_PRIME_FAULT_LEDStatus = false;
    bool OVER_CYCLING_FAULT_LEDStatus = false;
    bool OVER_CYCLING_ALARMStatus = false;
    bool HIGH_FEEDBACK_ALARMStatus = false;
    bool LOW_FEEDBACK_ALARMStatus = false;
    bool SETPOINT_NOT_MET_ALARMStatus = false;
    bool LOSS_OF_PRIME_ALARMStatus = false;
    QString PumpProtectionLabelStr;
    double SetPointInput = 0; // set-point slider, feedback units
    double SetpointGaugeValue = 0;
    double SetPointMaxValue = 0;
    double SetPointMinValue = 0;
    int32_t SetPointNumberDigitsValue = 0;
    double FeedbackInput = 0; // feedback slider, feedback units
    double FeedbackMaxValue = 0;
    double FeedbackMinValue = 0;
    int32_t FeedbackNumberDigitsValue = 0;
    double FeedbackGaugeValue = 0;
    double FeedbackGaugeMaxValue = 0;
    double FeedbackGaugeMinValue = 0;
    int32_t FeedbackGaugeNumberDigitsValue = 0;
    double FoutGaugeValue = 0;
    double FoutGaugeMaxValue = 0;
    double FoutGaugeMinValue = 0;
    int32_t FoutGaugeNumberDigitsValue = 0;
    double Fout1Value = 0;
    double Flow1Value = 0;
    double Fout1MaxValue = 0;
    double Fout1MinValue = 0;
    int32_t Fout1NumberDigitsValue = 0;
    double RPMGaugeValue = 0;
    double RPMGaugeMaxValue = 0;
    double RPMGaugeMinValue = 0;
    int32_t RPMGaugeNumberDigitsValue = 0;
    double OutputCurrentValue = 0; // current slider, A
    double OutputCurrentMaxValue = 0;
    double OutputCurrentMaxValue2 = 0;
    double OutputCurrentMinValue = 0;
    int32_t OutputCurrentNumberDigitsValue = 0;
    double MOTOR1_MODE1AValue = 0; // motor animation phases 0..99
    double MOTOR2_MODE1AValue = 0;
    double MOTOR3_MODE1AValue = 0;
    double MOTOR4_MODE1AValue = 0;
    double ValvePercentInput = 0;
    double Output_Current = 0;
    double SetPointDisplayValue = 0;
    double FeedbackDisplayValue = 0;
    QString SP_UNITstr;
    QString FB_UNITStr;
    QString FB_UNIT_AStr;
    QString FB_UNIT1Str;
    QString FB_UNIT2Str;
    QString FB_UNIT3Str;
    double FOutBarValue = 0;
    double FOutBarMaxValue = 0;
    double FOutBarMinValue = 0;
    double RPMBarValue = 0;
    double RPMBarMaxValue = 0;
    double RPMBarMinValue = 0;
    double MotorRpmOutputValue1 = 0;
    double FoutValue1 = 0;
    bool btnResetButtonEnabled = false;
    NetworkRecord NetworkTransferBlock;
    bool boolMasterDrive = false;
    // A fault took this drive's master role; it takes the role back once the
    // fault is cleared (networked units).
    bool boolMasterLostToFault = false;
    int32_t intNodeAddress = 0;
    bool boolPumpBypassStart = false;
    uint16_t M1M2F = 0; // function codes of the outputs (H2-01..03)
    uint16_t M3M4F = 0;
    uint16_t MDMEMFLEDF = 0;
    float SPD_AGREED_BW = 0;
    float MIN_FREQUENCY = 0;
    float MAIN_REFERENCE = 0;
    // The boosted set point is on the window's set-point slider (from the start
    // of a sleep boost until its set point is returned).
    bool SleepBoostSetPointShown = false;
    // The set point raised after a removal is on the window's set-point slider
    // (lag-pump unit; from the start of that boost until its set point is returned).
    bool DestageBoostSetPointShown = false;

    // ---- Lifecycle ----------------------------------------------------------------------------

    void Create(int32_t intActiveRecord);
    void Destroy();
    void PowerupDrive();
    void CloseDriveSimulator();
    void SetMaster() { boolMasterDrive = true; }
    void SetFollower() { boolMasterDrive = false; }
    void SetNodeAddress(int32_t intAddress) { intNodeAddress = intAddress; }
    void ClearNetworkRecord() { NetworkTransferBlock = NetworkRecord{}; }
    void init_vars();
    void case_ram_init();
    void clear_multiplex_variables();
    void AutoResetDrive();

    void ConnectDisplayTimers(DSP_ptr LF, DSP_ptr HF, DSP_ptr SPNMT, DSP_ptr POC, DSP_ptr POCC, DSP_ptr LOP, DSP_ptr ST,
                              DSP_ptr SL, DSP_ptr SLB, DSP_ptr PC, DSP_ptr AR, DSP_ptr STT = nullptr,
                              DSP_ptr DTT = nullptr, DSP_ptr LSPF_or_SPB = nullptr);
    // DRIVE_RUN_LED is bound only in the networked units, SETPOINT_BOOST_LED only in the lag-pump unit.
    void ConnectControlStatusLeds(LED_ptr SYSTEM_OK_LED, LED_ptr DRIVE_RUN_LED, LED_ptr DRIVE_FAULT_LED,
                                  LED_ptr START_LED, LED_ptr SLEEP_LED, LED_ptr THRUST_LED, LED_ptr PRECHARGE_LED,
                                  LED_ptr AUTO_RESTART_LED, LED_ptr SLEEP_BOOST_LED, LED_ptr SETPOINT_BOOST_LED);
    void ConnectDOStatusLeds(LED_ptr M1M2LED, LED_ptr M3M4LED, LED_ptr MDMEMFLED);
    void ConnectWarningStatusLeds(LED_ptr LOW_FEEDBACK_ALARM, LED_ptr HIGH_FEEDBACK_ALARM, LED_ptr OVER_CYCLING_ALARM,
                                  LED_ptr SETPOINT_NOT_MET_ALARM, LED_ptr LOSS_OF_PRIME_ALARM);
    void ConnectFaultStatusLeds(LED_ptr PUMP_PROTECTION_FAULT_LED, LED_ptr LOW_FEEDBACK_FAULT_LED,
                                LED_ptr HIGH_FEEDBACK_FAULT_LED, LED_ptr PUMP_OVER_CYCLING_FAULT_LED,
                                LED_ptr THERMOSTAT_FAULT_LED, LED_ptr EXT_PUMP_FAULT_LED,
                                LED_ptr LOSS_OF_PRIME_FAULT_LED);

    // ---- Timer handlers (called by a scheduler) -----------------------------------------------

    void DriveCaseTimerTimer();
    void DriveAccDecTimerTimer();
    void DriveInitializationTimerTimer();
    void DriveAutoRestartClearTimerTimer();

    // ---- Parameter mirror ---------------------------------------------------------------------

    // The value of parameter MENU1 MENU_SUB1-PRM1 of drive record DriveRecordIndex as the
    // user sees it (the raw value for a hexadecimal display); False and 0 when it is not
    // found, not visible or not a plain number. Sets strPrmSelection and the unit's SimPrmInfo.
    bool parameter_actual_value(QChar MENU1, QChar MENU_SUB1, int32_t PRM1, double& V);
    // Writes display value V into that parameter through the set-value path, without dialogs.
    void set_parameter_actual_value(QChar MENU1, QChar MENU_SUB1, int32_t PRM1, double V);
    void transfer_variables();

    // ---- Inputs and outputs -------------------------------------------------------------------

    void InitDigitalInputs();
    void process_digital_inputs();
    bool SInput(int32_t N) const;
    void SetSInput(int32_t N, bool On);

    // ---- PI controller ------------------------------------------------------------------------

    double PID(double SetPoint, double Feedback, double P, double I, bool RESET, bool OFF);

    // ---- Application scan ---------------------------------------------------------------------

    void case_apl();
    // The sleep boost is on and its hold time runs: the set point is the boosted one.
    bool SleepBoostHolding() const;

    // ---- Binding to the unit ------------------------------------------------------------------

    TSimulatorUnit* Unit = nullptr;
    const TSimulatorVariant& Variant() const;
    TSimulatorWindow* Window() const;
    int32_t ScanRate() const;

private:
    // Reads a parameter; 0 when it is not found.
    double prm(char16_t Letter, char16_t Group, int32_t Number);
    bool RunCommand() const { return is_bit_on(pump_control, pc::RunCommand); }
    bool InverseActing() const { return pid_outlvl_sel != 0; }
    // pump_control 0x1000 set and 0x2000 clear: the supervision skips its checks.
    bool PrechargeInProgress() const;
    // x (Hz) in % of fmax; 0 when fmax is 0.
    double AsSpeed(double Hz) const;

    // Remaining-time displays: (Limit - Counter) / Divisor on the idle or counting colour.
    static void ShowIdle(DSP_ptr Display, double Limit, double Divisor);
    static void ShowCounting(DSP_ptr Display, double Limit, double Counter, double Divisor);
    static void ShowCount(DSP_ptr Display, double Count);
    double MinutesDivisor() const;     // the pre-charge display
    double AutoRestartDivisor() const; // the restart interval display

    void evaluate_input_function(bool InputOn, QChar Letter, QChar Group, int32_t Number);
    void evaluate_output_function(uint16_t& Outputs, uint16_t Mask, uint16_t Code);
    void LightStatusLeds();
    void AnimateMotors();
    double LagSpeedOverride(double out);

    // Steps of the scan.
    void scan_run_indication();
    void scan_pump_system_model();
    void scan_feedback_gauge();
    void scan_parameter_reads();
    void scan_hand_mode_bookkeeping();
    void scan_arm_stopped();
    void scan_max_pumps();
    void scan_state_machine();
    void scan_thrust_bearing();
    void scan_speed_reference();
    void scan_feedback_unit_texts();
    void scan_output_frequency();
    void scan_running_bits();
    void scan_thrust_bearing_hold();

    void arm_thrust_bearing();
    void pi_reset_call();
    void show_idle_supervision_displays();
    void state_stopped();
    void state_running();
    void state_hand_mode();
    void precharge_step();
    void finish_precharge();
    bool IsMasterCounter() const;

    // Sleep, wake-up and boost.
    void scan_sleep_enable();
    void sleep_detection();
    void sleep_condition();
    void begin_sleep();
    void state_start_delay();
    void state_going_to_sleep();
    void end_sleep_transition();
    void state_sleep_boost();
    void end_sleep_boost();
    void restore_boosted_setpoint();
    void scan_boosted_setpoint_left();

    // Lag pumps on contactors: the set-point boost after a removal and the
    // lag pump that helps during the pre-charge.
    void start_destage_boost();
    void destage_boost_countdown();
    void end_destage_boost();
    void restore_destage_boost_setpoint();
    void precharge_lag_pump();
    void stop_precharge_lag_pump(uint16_t Contactor);

    // Supervision, faults and auto-restart.
    // One supervision with a detection flag, a delay counter, an alarm and a fault.
    struct TSupervisedCheck {
        uint16_t* Flags;
        uint16_t Flag;
        uint32_t* Timer;
        double Delay;     // scans
        double Selection; // 0 alarm and fault, 1 alarm only, 2 neither
        uint16_t Alarm;
        uint16_t Fault;
        DSP_ptr Display;
        bool IdleOnDetection = true;  // the display shows idle when the condition starts
        bool IdleOnClearing = true;   // and when it ends
        bool ClearWhenAbsent = false; // the display shows idle and the flag is cleared while nothing is detected
    };
    // Detected starts the check, Cleared ends it; the delay advances only with MayCount.
    void supervise(TSupervisedCheck& Check, bool Detected, bool Cleared, bool MayCount);
    void scan_over_cycling();
    void scan_thermostat_low_water();
    void scan_setpoint_not_met_loss_of_prime();
    void scan_low_high_feedback();
    void scan_drive_fault_auto_restart();

    // Staging of lag pumps and networked drives.
    void staging();
    // Adds and removes pumps by the rules of a branch (steps S1 to S4).
    void stage_pumps(const TStagingRules& Rules);
    // multiplex_control where no branch stages: cleared, but for the lag speed
    // of a drive in a chain of three.
    void clear_staging_word();
    // Deficit: how far the feedback falls short of the set point, by the PI's action.
    double StagingDeficit() const;
    // Frequency in Hz that add rule 0 compares.
    double AddRuleFrequency(const TStagingRules& Rules) const;
    // Frequency in Hz that remove rule 0 compares, and the off frequency, with Pumps running.
    double RemoveRuleFrequency(const TStagingRules& Rules, int32_t Pumps) const;
    double OffFrequency(int32_t Pumps) const;
    // The contactor that closes for the next pump, and the one that opens for the pump that goes.
    uint16_t JoiningPumpMask() const;
    uint16_t LeavingPumpMask() const;
    bool QuickRemovalHolds(const TStagingRules& Rules) const;
    // The fault's hold on the master role (networked units).
    void keep_role_over_fault(bool WasMaster);
    void regain_role_after_fault();
};
