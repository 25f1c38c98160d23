// One application scan of the simulated drive and the small model of the
// pump system it regulates: feedback rises with speed and falls as the valve
// opens; the motor current falls as the valve closes.

#include "ModelNumbers.h"
#include "SimulatorUnit.h"
#include "SimulatorView.h"
#include "TTvMaxDrive.h"
#include "model/SharedHelpers.h"

#include <cmath>

void TTvMaxDrive::ShowIdle(DSP_ptr Display, double Limit, double Divisor)
{
    if (!Display)
        return;
    Display->SetValue(GuardedRatio(Limit, Divisor));
    Display->SetBackgroundColor(kIdleDisplayColour);
}

void TTvMaxDrive::ShowCounting(DSP_ptr Display, double Limit, double Counter, double Divisor)
{
    if (!Display)
        return;
    Display->SetValue(GuardedRatio(Limit - Counter, Divisor));
    Display->SetBackgroundColor(kCountingDisplayColour);
}

void TTvMaxDrive::ShowCount(DSP_ptr Display, double Count)
{
    if (Display)
        Display->SetValue(Count);
}

double TTvMaxDrive::MinutesDivisor() const
{
    // The networked windows show the pre-charge in seconds.
    return Variant().Networked ? ScanRate() : ScanRate() * 60.0;
}

double TTvMaxDrive::AutoRestartDivisor() const
{
    // The restart counter advances by 10 per scan.
    return ScanRate() * 10.0;
}

double TTvMaxDrive::AsSpeed(double Hz) const
{
    return GuardedRatio(Hz * 100, fmax);
}

bool TTvMaxDrive::IsMasterCounter() const
{
    // In the networked units only the master counts the pumps.
    return !Variant().Networked || boolMasterDrive;
}

void TTvMaxDrive::case_apl()
{
    try {
        scan_run_indication();
        if (TSimulatorWindow* window = Window()) {
            const double p = window->ValvePercent() / 100;
            Valve_feedback_increase = p * p;
        } else {
            Valve_feedback_increase = 0;
        }
        transfer_variables();
        process_digital_inputs();
        if (is_bit_off(inv_sts_case, inv::DriveFault))
            regain_role_after_fault();
        scan_pump_system_model();
        scan_feedback_gauge();
        scan_parameter_reads();
        scan_sleep_enable();
        scan_hand_mode_bookkeeping();
        scan_arm_stopped();
        scan_max_pumps();
        scan_state_machine();
        scan_thrust_bearing();
        scan_over_cycling();
        scan_thermostat_low_water();
        scan_setpoint_not_met_loss_of_prime();
        scan_low_high_feedback();
        scan_drive_fault_auto_restart();
        scan_boosted_setpoint_left();
        scan_speed_reference();
        scan_feedback_unit_texts();
        scan_output_frequency();
        scan_running_bits();
        scan_thrust_bearing_hold();
    } catch (...) {
        // A failing scan ends silently; the next tick runs a full scan again.
    }
}

void TTvMaxDrive::scan_run_indication()
{
    TSimulatorWindow* window = Window();
    if (!window)
        return;
    const TSimulatorVariant& variant = Variant();
    // The networked units set the window's run state from all drives.
    if (!variant.Networked)
        window->SetDriveRunning(is_bit_on(inv_sts_case, inv::Running));
    const bool running = window->DriveRunning();
    if (window->CurrentZeroDummyVisible() == running)
        window->SetCurrentZeroDummyVisible(!running);
    const TTvMaxDrive& first = Unit->SimDrive(1);
    if (is_bit_off(first.inv_sts_case, inv::DriveFault) && is_bit_off(inv_sts_case, inv::ZeroSpeed))
        window->SetRunLed(running);
    if (variant.LagPumps)
        window->SetLagPumpSelectorEnabled(is_bit_off(inv_sts_case, inv::Running));
}

void TTvMaxDrive::scan_pump_system_model()
{
    double f = output_frequency_perc;
    const double V = Valve_feedback_increase;
    double I = OutputCurrentValue;
    if (Variant().Networked && Unit) {
        // The drives of a network share one header: their speeds add up, and so do their currents.
        f = 0;
        I = 0;
        for (int32_t n = 1; n <= Unit->DriveCount(); ++n) {
            const TTvMaxDrive& d = Unit->SimDrive(n);
            f += d.output_frequency_perc;
            I += d.OutputCurrentValue;
        }
        scaled_output_current = I - (f / 100) * ((1 - V) * 0.8 * I);
    } else {
        scaled_output_current = I - I * (0.8 * (1 - V)) * (f / 100);
    }
    pump_setpoint = SetPointInput;
    pump_feedback = (f / 100) * (1 - V) * 0.5 * feedback_range + FeedbackInput;
    if (pump_feedback > feedback_range)
        pump_feedback = feedback_range;
}

void TTvMaxDrive::scan_feedback_gauge()
{
    TSimulatorWindow* window = Window();
    if (!window)
        return;
    const float value = ToSingle(pump_feedback);
    if (window->FeedbackGaugeValue() != value)
        window->SetFeedbackGaugeValue(value);
    if (Variant().PumpDownLevel) {
        // The level window shows the feedback on its tank readout and has no gauge caption.
        window->SetTankLevel(pump_feedback);
        return;
    }
    if (!Variant().FeedbackGaugeCaption)
        return;
    if (window->FeedbackInPercent()) {
        if (window->FeedbackGaugeCaption() != QStringLiteral("%"))
            window->SetFeedbackGaugeCaption(QStringLiteral("%"));
    } else {
        const QString unit = window->FeedbackUnitCaption();
        if (window->FeedbackGaugeCaption() != unit)
            window->SetFeedbackGaugeCaption(unit);
    }
}

void TTvMaxDrive::scan_parameter_reads()
{
    tacc = prm(u'C', u'1', 1);
    tdec = prm(u'C', u'1', 2);
    PID_min_speed = prm(u'P', u'1', 6);
    if (fmin > PID_min_speed)
        PID_min_speed = fmin;
    feedback_range = prm(u'P', u'1', 3);
    pump_setpoint_PCT = GuardedRatio(pump_setpoint * 100, feedback_range);
    pump_feedback_PCT = GuardedRatio(pump_feedback * 100, feedback_range);
}

void TTvMaxDrive::scan_max_pumps()
{
    const TSimulatorVariant& variant = Variant();
    if (variant.LagPumps) {
        // The lag pumps (P3-00) and, on contactors, the drive's own pump.
        double lagPumps = 0;
        parameter_actual_value(u'P', u'3', 0, lagPumps);
        max_pumps = RoundHalfAway(lagPumps) + pump_mode;
        if (max_pumps > 4)
            max_pumps = 4;
        return;
    }
    if (!variant.Networked) {
        max_pumps = 1.0;
        return;
    }
    // P9-25, at most one pump per drive of the window. A drive without P9-25
    // takes its number of network pumps (P9-23) and else the window's drives,
    // rather than never adding a pump.
    double v = 0;
    if (!parameter_actual_value(u'P', u'9', 25, v) && !parameter_actual_value(u'P', u'9', 23, v))
        v = variant.DriveCount;
    max_pumps = RoundHalfAway(v);
    if (max_pumps > variant.DriveCount)
        max_pumps = variant.DriveCount;
}

void TTvMaxDrive::scan_feedback_unit_texts()
{
    QString unit;
    if (RoundHalfAway(prm(u'P', u'1', 2)) == 26) {
        // A custom unit of three characters.
        for (int32_t n = 32; n <= 34; ++n)
            unit += QChar(static_cast<char16_t>(RoundHalfAway(prm(u'P', u'1', n)) & 0xFFFF));
    } else {
        prm(u'P', u'1', 3);
        if (Unit)
            unit = Unit->SimPrmInfo.Prm_Unit;
    }
    SP_UNITstr = unit;
    FB_UNITStr = unit;
    FB_UNIT_AStr = unit;
    if (TSimulatorWindow* window = Window())
        window->SetFeedbackUnitCaptions(unit);
    FB_UNIT1Str = unit;
    FB_UNIT2Str = unit;
    FB_UNIT3Str = unit;
}

void TTvMaxDrive::scan_output_frequency()
{
    // Hundredths of a hertz, as the frequency's text shows it.
    output_frequency_U2 = RoundToDecimals(output_frequency_perc * fmax / 100, 2);
    if (Variant().SpeedFlow || Variant().LagPumps) {
        const double fullSpeedFlow = prm(u'P', u'6', 1); // P6-01
        Flow1Value = output_frequency_perc * fullSpeedFlow / 100;
        // Each running lag pump runs at full speed.
        if (Variant().LagPumps && pumps_running > 1)
            Flow1Value += (pumps_running - 1) * fullSpeedFlow;
    }
    if (intMotorPoles >= 1) {
        motor_rpm = output_frequency_U2 * 120 / intMotorPoles;
        RPMGaugeMaxValue = fmax * 120 / intMotorPoles;
        RPMBarMaxValue = RPMGaugeMaxValue;
    } else {
        RPMGaugeMaxValue = 1800;
        RPMBarMaxValue = 1800;
        motor_rpm = 0;
    }
    RPMGaugeValue = motor_rpm;
    MotorRpmOutputValue1 = motor_rpm;
    RPMBarValue = motor_rpm;
    Fout1Value = output_frequency_U2;
    FOutBarValue = output_frequency_U2;
}

void TTvMaxDrive::scan_running_bits()
{
    const bool zero = RoundHalfEven(output_frequency_U2) == 0;
    put_bit(inv_sts_case, inv::ZeroSpeed, zero);
    put_bit(inv_sts_case, inv::Running, !zero);
}
