// The digital inputs S1..S8 with their function codes (H1-01..H1-08), the
// three multi-function outputs (H2-01..H2-03), the status lamps and the fault
// reset through an input.

#include "ModelNumbers.h"
#include "SimulatorUnit.h"
#include "SimulatorView.h"
#include "TTvMaxDrive.h"
#include "platform/Messages.h"
#include "model/SharedHelpers.h"

#include <cmath>

namespace
{

// A null lamp is skipped, so callers can pass a lamp that is not there and still keep the status
// field beside it up to date.
void light(LED_ptr led, bool on)
{
    if (led)
        led->SetActive(on);
}

// Keeps the lower edge of a band from going below zero: a centre of 1 with a width of 2 gives a
// band from 0 to 3, not from -1.
double lo(double x)
{
    return x < 0 ? 0 : x;
}

// Both ends belong to the band.
bool within(double x, double a, double b)
{
    return x >= a && x <= b;
}

} // namespace

// An input's state lives in one of two places: the window's switch for a single-drive unit with a
// window, else SInputs. SetSInput chooses by the same test; change both together, or a written
// state is not the one read back. A number outside 1 to 8 reads as off.
bool TTvMaxDrive::SInput(int32_t N) const
{
    if (N < 1 || N > 8)
        return false;
    TSimulatorWindow* window = Window();
    if (window && !Variant().Networked)
        return window->InputSwitch(N);
    // Indexed by the input's own number, so element 0 is not used here.
    return SInputs[N];
}

void TTvMaxDrive::SetSInput(int32_t N, bool On)
{
    if (N < 1 || N > 8)
        return;
    TSimulatorWindow* window = Window();
    if (window && !Variant().Networked)
        window->SetInputSwitchSilently(N, On);
    else
        SInputs[N] = On;
}

void TTvMaxDrive::InitDigitalInputs()
{
    // S1 has a fixed text because it is the run command; the texts of S2 to S8 come from their
    // parameters.
    SFunctions[1] = QStringLiteral("AUTO RUN");
    double v = 0;
    for (int32_t n = 2; n <= 8; ++n) {
        // The lookup is made for its selection text, which is taken straight afterwards; v is not
        // used. Keep the two lines together.
        parameter_actual_value(u'H', u'1', n, v);
        SFunctions[n] = strPrmSelection;
    }
    // The single-drive units read the window's switches; the networked ones start off.
    if (Variant().Networked || !Window())
        for (int32_t n = 1; n <= 8; ++n)
            SInputs[n] = false;
    if (TSimulatorWindow* window = Window())
        for (int32_t n = 2; n <= 8; ++n)
            window->SetInputLabel(n, SFunctions[n]);
}

// Turns one input into bits for this scan. process_digital_inputs clears case_input_wk, case_flag1
// and the reset request before it calls this for S1 to S8, so bits are only ever added here and
// several inputs with the same function act as an OR.
void TTvMaxDrive::evaluate_input_function(bool InputOn, QChar Letter, QChar Group, int32_t Number)
{
    double v = 0;
    parameter_actual_value(Letter, Group, Number, v);
    const int32_t code = RoundHalfAway(v);
    if (code == 0x14) {
        if (InputOn) {
            // TOGGLE_RESET is set when a reset was refused because of a run command. While it is
            // set, an input held on raises no new request, so the warning does not come back at
            // every scan.
            if (!TOGGLE_RESET)
                set_bit(inv_sts_case, inv::ResetRequest);
        } else if (is_bit_off(pump_control, pc::RunCommand) && SInput(1)) {
            TOGGLE_RESET = false;
        }
    } else if (code >= 0x20 && code <= 0x2F) {
        // Nothing here clears the bit when the input goes off: the fault stays until errsts is
        // reset.
        if (InputOn)
            set_bit(errsts, err::ExternalFault);
    } else if (code >= 0x80 && code <= 0x87) {
        // The thermostat code 0x87 acts whether the input is on or off.
        if (InputOn || code == 0x87) {
            // The low digit of the code is the bit number: 0x83 gives 1 << 3, mask 0x0008.
            const uint16_t mask = static_cast<uint16_t>(1u << (code - 0x80));
            set_bit(case_input_wk, mask);
            set_bit(case_flag1, mask);
        }
    } else if (code == 0x8D) {
        // The preset selects go to case_input_wk alone, not to case_flag1 as the codes above do.
        if (InputOn)
            set_bit(case_input_wk, cin::PresetSelect1);
    } else if (code == 0x8E) {
        if (InputOn)
            set_bit(case_input_wk, cin::PresetSelect2);
    }
}

// Computes one output from its function code. The bit is cleared first and set again at the end if
// the condition holds, so an unknown code or a parameter that is not found leaves the output off.
void TTvMaxDrive::evaluate_output_function(uint16_t& Outputs, uint16_t Mask, uint16_t Code)
{
    clear_bit(Outputs, Mask);
    const double f = std::fabs(output_frequency_U2);
    const double r = std::fabs(static_cast<double>(MAIN_REFERENCE));
    const double W = SPD_AGREED_BW;
    const bool running = is_bit_on(inv_sts_case, inv::Running);
    double a = 0;
    double b = 0;
    bool on = false;
    switch (Code) {
    case 0x00:
        on = running;
        break;
    case 0x01:
        on = f <= MIN_FREQUENCY;
        break;
    case 0x02:
        on = running && within(r, lo(f - W), f + W);
        break;
    case 0x03:
        if (parameter_actual_value(u'L', u'4', 1, a))
            on = within(r, lo(a - W), a + W) && within(f, lo(a - W), a + W);
        break;
    case 0x04:
        // With L4-01 = 40 and a width of 2, code 0x04 is on up to 38 and code 0x05 from 42;
        // between the two both are off.
        if (parameter_actual_value(u'L', u'4', 1, a))
            on = f <= lo(a - W);
        break;
    case 0x05:
        if (parameter_actual_value(u'L', u'4', 1, a))
            on = f >= lo(a + W);
        break;
    case 0x06:
        // The system-OK lamp as the previous scan left it.
        on = SYSTEM_OK_LED1 ? SYSTEM_OK_LED1->Active() : SYSTEM_OK_LEDStatus;
        break;
    case 0x0E:
        on = is_bit_on(inv_sts_case, inv::DriveFault);
        break;
    case 0x10:
        // almsts still holds the alarms of the previous scan here, because process_digital_inputs
        // clears it after the outputs.
        on = almsts != 0;
        break;
    case 0x13:
        if (parameter_actual_value(u'L', u'4', 4, b))
            on = within(f, lo(r - b), r + b);
        break;
    case 0x14:
        if (parameter_actual_value(u'L', u'4', 3, a) && parameter_actual_value(u'L', u'4', 4, b))
            on = within(r, lo(a - b), a + b) && within(f, lo(a - b), a + b);
        break;
    case 0x15:
        // Half the width on either side: with L4-03 = 30 and L4-04 = 4, code 0x15 is on up to 32
        // and code 0x16 from 28, so both are on in between.
        if (parameter_actual_value(u'L', u'4', 3, a) && parameter_actual_value(u'L', u'4', 4, b))
            on = f <= a + b / 2;
        break;
    case 0x16:
        if (parameter_actual_value(u'L', u'4', 3, a) && parameter_actual_value(u'L', u'4', 4, b))
            on = f >= lo(a - b / 2);
        break;
    case 0x37:
        if (parameter_actual_value(u'E', u'1', 9, a))
            on = running && output_frequency_U2 >= a;
        break;
    case 0x80:
        on = is_bit_on(multiplex_control, mux::Pump2);
        break;
    case 0x81:
        on = is_bit_on(multiplex_control, mux::Pump3);
        break;
    case 0x93:
        on = is_bit_on(pump_control2, pc2::SetpointNotMet);
        break;
    case 0x94:
        on = is_bit_on(pump_control2, pc2::LossOfPrime);
        break;
    case 0x96:
        on = is_bit_on(pump_control, pc::HighFeedback);
        break;
    case 0x97:
        on = is_bit_on(pump_control, pc::LowFeedback);
        break;
    case 0xA4:
        on = is_bit_on(pump_control, pc::PrechargeArmed) && running;
        break;
    // The 0xFFFF that stands for a missing output parameter ends here too.
    default:
        break;
    }
    if (on)
        set_bit(Outputs, Mask);
}

// Copies alarm, fault and drive bits to status fields and their lamps. The fields are set whether
// or not a lamp exists. It must run before almsts is cleared, or the alarm lamps would stay dark;
// errsts outlasts the scan, so the fault lamps stay lit until a reset.
void TTvMaxDrive::LightStatusLeds()
{
    START_LEDStatus = is_bit_on(almsts, alm::StartTimer);
    light(START_LED1, START_LEDStatus);
    SLEEP_LEDStatus = is_bit_on(almsts, alm::Sleep);
    light(SLEEP_LED1, SLEEP_LEDStatus);
    SLEEP_Boost_LEDStatus = is_bit_on(pump_control2, pc2::SleepBoost);
    light(SLEEP_BOOST_LED1, SLEEP_Boost_LEDStatus);
    // In the other variants this field is left as it was.
    if (Variant().LagPumps) {
        SETPOINT_Boost_LEDStatus = is_bit_on(pump_control2, pc2::SetpointBoost);
        light(SETPOINT_BOOST_LED1, SETPOINT_Boost_LEDStatus);
    }
    PRECHARGE_LEDStatus = is_bit_on(almsts, alm::Precharge);
    light(PRECHARGE_LED1, PRECHARGE_LEDStatus);
    THRUST_LEDStatus = is_bit_on(almsts, alm::Thrust);
    light(THRUST_LED1, THRUST_LEDStatus);
    LOW_FEEDBACK_ALARMStatus = is_bit_on(almsts, alm::LowFeedback);
    light(LOW_FEEDBACK_ALARM1, LOW_FEEDBACK_ALARMStatus);
    HIGH_FEEDBACK_ALARMStatus = is_bit_on(almsts, alm::HighFeedback);
    light(HIGH_FEEDBACK_ALARM1, HIGH_FEEDBACK_ALARMStatus);
    OVER_CYCLING_ALARMStatus = is_bit_on(almsts, alm::OverCycling);
    light(OVER_CYCLING_ALARM1, OVER_CYCLING_ALARMStatus);
    SETPOINT_NOT_MET_ALARMStatus = is_bit_on(almsts, alm::SetpointNotMet);
    light(SETPOINT_NOT_MET_ALARM1, SETPOINT_NOT_MET_ALARMStatus);
    LOSS_OF_PRIME_ALARMStatus = is_bit_on(almsts, alm::LossOfPrime);
    light(LOSS_OF_PRIME_ALARM1, LOSS_OF_PRIME_ALARMStatus);
    LOW_FEEDBACK_FAULT_LEDStatus = is_bit_on(errsts, err::LowFeedback);
    light(LOW_FEEDBACK_FAULT_LED1, LOW_FEEDBACK_FAULT_LEDStatus);
    HIGH_FEEDBACK_FAULT_LEDStatus = is_bit_on(errsts, err::HighFeedback);
    light(HIGH_FEEDBACK_FAULT_LED1, HIGH_FEEDBACK_FAULT_LEDStatus);
    OVER_CYCLING_FAULT_LEDStatus = is_bit_on(errsts, err::OverCycling);
    light(PUMP_OVER_CYCLING_FAULT_LED1, OVER_CYCLING_FAULT_LEDStatus);
    THERMOSTAT_FAULT_LEDStatus = is_bit_on(errsts, err::Thermostat);
    light(THERMOSTAT_FAULT_LED1, THERMOSTAT_FAULT_LEDStatus);
    LOSS_OF_PRIME_FAULT_LEDStatus = is_bit_on(errsts, err::LossOfPrime);
    light(LOSS_OF_PRIME_FAULT_LED1, LOSS_OF_PRIME_FAULT_LEDStatus);
    EXT_PUMP_FAULT_LEDStatus = is_bit_on(errsts, err::ExternalFault);
    light(EXT_PUMP_FAULT_LED1, EXT_PUMP_FAULT_LEDStatus);
    DRIVE_FAULT_LEDStatus = is_bit_on(inv_sts_case, inv::DriveFault);
    light(DRIVE_FAULT_LED1, DRIVE_FAULT_LEDStatus);
    if (Variant().Networked)
        light(DRIVE_RUN_LED1, is_bit_on(inv_sts_case, inv::Running));
    AUTO_RESTART_LEDStatus = is_bit_on(inv_sts_case, inv::AutoRestartPending);
    light(AUTO_RESTART_LED1, AUTO_RESTART_LEDStatus);
}

namespace
{
// A motor phase advanced by a speed in %, modulo 100.
double advancePhase(double phase, double step)
{
    // The sum is rounded to a whole number before the modulo: phase 95 with step 12 gives 107,
    // then 7. A step below 0.5 is rounded away, so a motor under 2.5 % speed stands still.
    return RoundHalfAway(phase + step) % 100;
}
} // namespace

// Moves the pictures of the motors by one scan. Motor 1 turns with the drive's output; the others
// turn while their multiplex_control bit is set, at this drive's speed in a network and at a fixed
// step as lag pumps.
void TTvMaxDrive::AnimateMotors()
{
    MOTOR1_MODE1AValue = advancePhase(MOTOR1_MODE1AValue, output_frequency_perc / 5);
    const TSimulatorVariant& variant = Variant();
    if (variant.Networked) {
        if (is_bit_on(multiplex_control, mux::Pump2))
            MOTOR2_MODE1AValue = advancePhase(MOTOR2_MODE1AValue, output_frequency_perc / 5);
        // The third motor exists in the three-drive unit alone.
        if (variant.Kind == TSimulatorKind::SimulatorTV3 && is_bit_on(multiplex_control, mux::Pump3))
            MOTOR3_MODE1AValue = advancePhase(MOTOR3_MODE1AValue, output_frequency_perc / 5);
    } else if (variant.LagPumps) {
        // The lag pumps' contactors.
        static const struct {
            // Lag pump k is pump k + 1 of the system, so it takes part once max_pumps reaches 2, 3
            // or 4. With max_pumps = 3, pumps 2 and 3 show a contactor image, while pump 4 has
            // phase 0 and both images hidden.
            double threshold;
            uint16_t mask;
        } lagPumps[3] = {{2.0, mux::Pump2}, {3.0, mux::Pump3}, {4.0, mux::Pump4}};
        double* phases[3] = {&MOTOR2_MODE1AValue, &MOTOR3_MODE1AValue, &MOTOR4_MODE1AValue};
        TSimulatorWindow* window = Window();
        for (int32_t k = 1; k <= 3; ++k) {
            bool onVisible = false;
            bool offVisible = false;
            double& phase = *phases[k - 1];
            if (max_pumps < lagPumps[k - 1].threshold) {
                phase = 0;
            } else if (is_bit_on(multiplex_control, lagPumps[k - 1].mask)) {
                // A pump on a contactor runs at full speed: 100 % / 5 = 20, the same scale as
                // motor 1.
                phase = advancePhase(phase, 20);
                onVisible = true;
            } else {
                offVisible = true;
            }
            if (window) {
                // The window is asked first and set on a difference alone, which spares it a call
                // at every scan.
                if (window->ContactorImageVisible(k, true) != onVisible)
                    window->SetContactorImageVisible(k, true, onVisible);
                if (window->ContactorImageVisible(k, false) != offVisible)
                    window->SetContactorImageVisible(k, false, offVisible);
            }
        }
    }
}

// The input and output part of a scan, called by case_apl before the state machine. The order
// matters: inputs give the function bits, outputs and lamps then show the alarms the previous scan
// left, and only after that are the alarms cleared and faults handled. errsts and TOGGLE_RESET
// carry over from scan to scan.
void TTvMaxDrive::process_digital_inputs()
{
    // 1.-3. Inputs to function bits; S1 is also the run command.
    case_input_wk = 0;
    case_flag1 = 0;
    // A request lasts for one scan; an input still on raises it again unless TOGGLE_RESET holds it
    // back.
    clear_bit(inv_sts_case, inv::ResetRequest);
    for (int32_t n = 1; n <= 8; ++n)
        evaluate_input_function(SInput(n), u'H', u'1', n);
    // Written after the loop, so evaluate_input_function sees the run command as it stood before
    // this scan.
    put_bit(pump_control, pc::RunCommand, SInput(1));

    // 4.-5. Output function codes and the speed agree width.
    double v = 0;
    // Both arrays follow the parameter numbers: entry k - 1 belongs to H2-0k.
    uint16_t* codes[3] = {&M1M2F, &M3M4F, &MDMEMFLEDF};
    LED_ptr leds[3] = {M1M2LED1, M3M4LED1, MDMEMFLED1};
    for (int32_t k = 1; k <= 3; ++k) {
        // 0xFFFF matches no function code, so an output without its parameter stays off instead of
        // taking code 0, which means running.
        const bool found = parameter_actual_value(u'H', u'2', k, v);
        *codes[k - 1] = found ? static_cast<uint16_t>(RoundHalfAway(v)) : uint16_t(0xFFFF);
        if (leds[k - 1])
            leds[k - 1]->SetHint(strPrmSelection);
    }
    // When the parameter is not found the former width stays in use.
    if (parameter_actual_value(u'L', u'4', 2, v))
        SPD_AGREED_BW = ToSingle(v);
    // The set point in % (0..100) of the feedback range times fmax.
    MAIN_REFERENCE = ToSingle(pump_setpoint_PCT * fmax);

    // 6.-8. Outputs and their lamps.
    evaluate_output_function(case_output_wk, outw::M1M2, M1M2F);
    evaluate_output_function(case_output_wk, outw::M3M4, M3M4F);
    evaluate_output_function(case_output_wk, outw::MDMEMF, MDMEMFLEDF);
    light(M1M2LED1, is_bit_on(case_output_wk, outw::M1M2));
    light(M3M4LED1, is_bit_on(case_output_wk, outw::M3M4));
    light(MDMEMFLED1, is_bit_on(case_output_wk, outw::MDMEMF));

    // 9.-10. Status lamps show the alarms of the previous scan.
    LightStatusLeds();
    // Moved further up, this would hide the alarms from output code 0x10 and from the lamps.
    almsts = 0;

    // 11. Fault and reset through an input.
    if (errsts != 0) {
        btnResetButtonEnabled = true;
        // Set again at each scan while a fault bit remains, so clearing DriveFault without errsts
        // has no lasting effect.
        set_bit(inv_sts_case, inv::DriveFault);
        if (is_bit_on(inv_sts_case, inv::ResetRequest)) {
            // A reset is refused while the drive has a run command, since it could start again as
            // soon as the fault is gone.
            if (RunCommand() || SInput(1)) {
                TOGGLE_RESET = true;
                MessageDlg(QStringLiteral("Remove run command first before resetting the Tivera Drive!"),
                           TMsgDlgType::mtWarning, mbOK);
            } else {
                // The three go together: the branch without faults does not clear DriveFault, so
                // one left set would keep the system-OK lamp dark. An external fault input that is
                // still on sets its bit again in the next scan.
                errsts = 0;
                clear_bit(pump_control, pc::Faulted);
                clear_bit(inv_sts_case, inv::DriveFault);
            }
        }
    } else {
        btnResetButtonEnabled = false;
    }

    // 12. System OK.
    SYSTEM_OK_LEDStatus = is_bit_off(inv_sts_case, inv::DriveFault);
    // Comes after the reset, so this lamp lights in the same scan; the drive fault lamp, set
    // earlier, goes out one scan later.
    light(SYSTEM_OK_LED1, SYSTEM_OK_LEDStatus);

    // 13. Motor animation.
    AnimateMotors();
}
