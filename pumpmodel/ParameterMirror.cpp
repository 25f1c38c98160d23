// The model's view of the project's parameters: single reads by number as the
// user sees them, writes through the set-value path, and the reload of the
// whole application parameter mirror with times turned into scan counts.

#include "ModelNumbers.h"
#include "ParameterMirrorIndex.h"
#include "SimulatorUnit.h"
#include "TTvMaxDrive.h"
#include "model/ParameterLookup.h"
#include "model/SetValue.h"
#include "model/SharedHelpers.h"

#include <cmath>

namespace
{

// How a display type shows its value.
enum class ValueShape { Hexadecimal, Number, Magnitude, WholeMagnitude, SignedPlus, NotANumber };

// The thousands of the display type are dropped, so 5, 1005 and 2005 share code 5. That code is
// tested first and gives Hexadecimal even when Edit_Type is 3.
ValueShape ShapeOf(const PRM_Rec& p)
{
    const int32_t type = p.Display_Type.loiValue;
    const int32_t code = type % 1000;
    if (code == 5)
        return ValueShape::Hexadecimal;
    // A user-constant parameter shows the number of the parameter it names.
    if (type == 2005 || p.Edit_Type == 3)
        return ValueShape::NotANumber;
    switch (code) {
    case 2:
        return ValueShape::WholeMagnitude;
    case 4:
        return ValueShape::Magnitude;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        return ValueShape::NotANumber; // times of day
    case 212:
        return ValueShape::SignedPlus;
    default:
        return ValueShape::Number;
    }
}

// The option text of raw display value R among the selections within the limits.
QString SelectionTextOf(const PRM_Rec& p, int32_t r)
{
    // Limited to kMaxSelections, so a larger count in the project data does not run the loop past
    // it.
    const int32_t total = std::min(p.Selections.Total_Selections.loiValue, kMaxSelections);
    const int32_t lo = p.Min.loiValue;
    const int32_t hi = p.Max.loiValue;
    for (int32_t k = 1; k <= total; ++k) {
        const int32_t s = p.Selections.SelectionData[k].loiValue;
        // An option outside Min to Max is passed over even when its value matches. The first match
        // wins, and no match gives an empty text.
        if (s >= lo && s <= hi && s == r)
            return p.Selections.SelectionStrArray[k].strValue;
    }
    return {};
}

// The name behind a user-constant value: the parameter or monitor at that address.
QString UserConstantNameOf(int32_t Drive_Record, int32_t r)
{
    // Address 0 names nothing. Otherwise parameters are searched before monitors, so a parameter
    // wins if both have the address; an index below 1 means not found.
    if (r == 0)
        return {};
    const int32_t i = FindParameterByAddress(Drive_Record, r);
    if (i >= 1)
        return DriveRecord(Drive_Record).Parameters[i]->NAME;
    const int32_t m = FindMonitorByAddress(Drive_Record, r);
    if (m >= 1)
        return DriveRecord(Drive_Record).Monitors[m]->NAME_FULL;
    return {};
}

// Copies what a display needs to know about the parameter. The value v is stored before any
// rounding to its digits.
void FillInfo(parameter_info& info, const PRM_Rec& p, double v, int32_t digits, const QString& option)
{
    const int32_t code = p.Display_Type.loiValue % 1000;
    info.Prm_Number = p.Parameter_Number;
    info.Prm_Title = p.NAME;
    info.Prm_Display = p.Display_Flag.loiValue;
    info.Number_of_Digits = digits;
    info.Prm_Multiplier = p.Unit_Multiplier.relValue;
    info.PrmRealActualValue = v;
    info.Prm_Info = option;
    // Codes 12 to 14 show no unit; the other time codes, 10 and 11, keep theirs.
    if (code >= 12 && code <= 14)
        info.Prm_Unit.clear();
    else
        info.Prm_Unit = p.Unit_Name.strValue;
}

// The display value rounded to the parameter's decimals, as its text shows it.
double ShownValue(const TParameterMirrorIndex::Entry& e, double x, int32_t digits)
{
    // RoundToDecimals goes through text, so the entry keeps its last result and repeats it while
    // value and digits stay the same. The test is written as a negated equality so that a value
    // that is not a number, which equals nothing, is worked out again each time.
    if (!e.CacheValid || e.CacheDigits != digits || !(e.CacheInput == x)) {
        e.CacheInput = x;
        e.CacheDigits = digits;
        e.CacheValue = RoundToDecimals(x, digits);
        e.CacheValid = true;
    }
    return e.CacheValue;
}

} // namespace

// Several records can share one number. Hidden ones are skipped, and the first visible one whose
// shape is not Hexadecimal decides the result. Besides V, the call leaves the option text in
// strPrmSelection and, with a Unit, the details in SimPrmInfo; the next call overwrites both, so a
// caller must take them at once.
bool TTvMaxDrive::parameter_actual_value(QChar MENU1, QChar MENU_SUB1, int32_t PRM1, double& V)
{
    V = 0;
    strPrmSelection.clear();
    bool result = false;
    try {
        const auto* entries = ParameterMirrorIndexOf(DriveRecordIndex).Find(DriveRecordIndex, MENU1, MENU_SUB1, PRM1);
        if (!entries)
            return false;
        for (const TParameterMirrorIndex::Entry& e : *entries) {
            const PRM_Rec& p = *e.Record;
            if (!p.Visible_Prm)
                continue;
            const int32_t raw = p.Actual_Value.loiValue;
            // A raw value of 6000 with a multiplier of 0.01 reads as 60.
            const double v = static_cast<double>(raw) * p.Unit_Multiplier.relValue;
            const int32_t digits = std::abs(p.Display_Digits.loiValue);
            const ValueShape shape = ShapeOf(p);
            const bool userConstant = p.Display_Type.loiValue == 2005 || p.Edit_Type == 3;
            QString option;
            if (userConstant)
                option = UserConstantNameOf(DriveRecordIndex, RoundHalfAway(v));
            else if (p.Selections.Total_Selections.loiValue > 0)
                option = SelectionTextOf(p, RoundHalfAway(v));
            // Filled before the shape is looked at, so the details are there even when the value
            // is then refused as not a number.
            if (Unit)
                FillInfo(Unit->SimPrmInfo, p, v, digits, option);
            switch (shape) {
            case ValueShape::Hexadecimal:
                // The raw code; the search goes on, so a later duplicate wins.
                V = raw;
                // Lets the raw code stand if no later record decides. A later visible NotANumber
                // record still sets V back to 0 and returns false.
                result = true;
                strPrmSelection = option;
                continue;
            case ValueShape::NotANumber:
                V = 0;
                // The option text is not copied to strPrmSelection here; the name behind a user
                // constant is then found in SimPrmInfo alone.
                return false;
            case ValueShape::Number:
                V = ShownValue(e, v, digits);
                break;
            case ValueShape::Magnitude:
                V = ShownValue(e, std::fabs(v), digits);
                break;
            case ValueShape::WholeMagnitude:
                // Digits are ignored here: -3.7 reads as 4.
                V = ShownValue(e, std::fabs(v), 0);
                break;
            case ValueShape::SignedPlus:
                // Shown as "+" and the magnitude for a negative value; read back as negative.
                V = ShownValue(e, std::fabs(v), digits);
                if (v < 0)
                    V = -V;
                break;
            }
            strPrmSelection = option;
            return true;
        }
    } catch (...) {
        // A failing look-up reads as what it reached.
    }
    return result;
}

// V is the value as the user sees it, not the raw one. Clears strPrmSelection even when nothing is
// written.
void TTvMaxDrive::set_parameter_actual_value(QChar MENU1, QChar MENU_SUB1, int32_t PRM1, double V)
{
    strPrmSelection.clear();
    try {
        const auto* entries = ParameterMirrorIndexOf(DriveRecordIndex).Find(DriveRecordIndex, MENU1, MENU_SUB1, PRM1);
        if (!entries)
            return;
        for (const TParameterMirrorIndex::Entry& e : *entries) {
            if (!e.Record->Visible_Prm)
                continue;
            SetParameterDisplayValue(DriveRecordIndex, DriveRecord(DriveRecordIndex), e.Index, V, false, false, true,
                                     true);
            // The first visible record alone is written, whether or not it takes the value. A read
            // can differ, since it goes on past a Hexadecimal record to later duplicates.
            return;
        }
    } catch (...) {
        // Refused or failed writes leave the parameter as it was.
    }
}

// Drops the found flag, so a parameter that is missing, hidden or not a number reads as 0. Like
// the full read it overwrites strPrmSelection and SimPrmInfo.
double TTvMaxDrive::prm(char16_t Letter, char16_t Group, int32_t Number)
{
    double v = 0;
    parameter_actual_value(QChar(Letter), QChar(Group), Number, v);
    return v;
}

// Reloads the mirror from top to bottom, and the order counts: some steps use fields that later
// steps set, so they work with the values of the previous pass and a change there needs a second
// pass to settle. Times are multiplied by the scan rate R because the counters step once per scan:
// 5 s at 20 scans per second becomes 100. Settings given in minutes take a further factor of 60.
void TTvMaxDrive::transfer_variables()
{
    const TSimulatorVariant& variant = Variant();
    const double R = variant.ScanRate;
    TSimulatorWindow* window = Window();
    double v = 0;

    // 1. Names of the input functions.
    for (int32_t k = 2; k <= 8; ++k) {
        // Only the option text is wanted. It has to be handed to the window before the next read
        // clears it.
        parameter_actual_value(u'H', u'1', k, v);
        if (window)
            window->SetInputLabel(k, strPrmSelection);
    }

    // 2.-5. Frequency and current scales.
    fmax = prm(u'E', u'1', 4);
    fmin = prm(u'E', u'1', 9);
    FeedbackResolution = prm(u'b', u'5', 39);
    FoutGaugeNumberDigitsValue = 1;
    FoutGaugeMinValue = 0;
    FoutGaugeMaxValue = fmax;
    FOutBarMaxValue = fmax;
    FOutBarMinValue = 0;
    // The current scale is the drive's own motor current in every window: the
    // lag pumps run on their contactors, not on the drive.
    OutputCurrentMaxValue = prm(u'E', u'2', 1);
    // With a parameter value of 2 and a pump_mode of 1 this gives 3. Because pump_mode is read
    // further down, a change of it reaches max_pumps one reload later.
    if (variant.LagPumps) {
        // pump_mode as the previous pass left it.
        max_pumps = RoundHalfAway(prm(u'P', u'3', 0)) + pump_mode;
    }
    // Halves go to even, so a current of 0.5 or less rounds to 0 and the gauge gets a scale of 100
    // in place of one with almost no width.
    if (RoundHalfEven(OutputCurrentMaxValue) == 0)
        OutputCurrentMaxValue = 100;
    // Read for its number of decimals, not its value. SimPrmInfo holds the details of the latest
    // record read, so no other read may come between this call and the next line.
    parameter_actual_value(u'n', u'9', 1, v);
    const int32_t currentDigits = Unit ? Unit->SimPrmInfo.Number_of_Digits : 1;
    // A count outside 0 to 2 falls back to one decimal, as does a drive without a Unit.
    OutputCurrentNumberDigitsValue = (currentDigits >= 0 && currentDigits <= 2) ? currentDigits : 1;

    // 6. Feedback range and pump mode.
    feedback_range = prm(u'P', u'1', 3);
    pump_mode = prm(u'P', u'1', 1);

    // 7. Fault restart.
    number_of_restart_attempts = prm(u'L', u'5', 1);
    Auto_Restart_Fault_Output_Operation_Selection = prm(u'L', u'5', 2);
    // Carries a factor of 10 on top of the scan rate: a setting of 3 at 20 scans per second gives
    // 600 scans.
    Fault_Reset_Interval_Time = prm(u'L', u'5', 4) * R * 10;
    Low_Feedback_Fault_Retry_Selection = prm(u'L', u'5', 40);
    High_Feedback_Fault_Retry_Selection = prm(u'L', u'5', 41);
    Feedback_Loss_Fault_Retry_Selection = prm(u'L', u'5', 42);
    Setpoint_Not_Met_Fault_Retry_Selection = prm(u'L', u'5', 50);
    Loss_Of_Prime_Fault_Retry_Selection = prm(u'L', u'5', 51);
    Pump_Over_Cycle_Fault_Retry_Selection = prm(u'L', u'5', 52);
    Volute_Thermostat_Retry_Selection = prm(u'L', u'5', 53);

    // 8.-9. Motor poles, the pump mode that picks the staging group, units.
    intMotorPoles = RoundHalfAway(prm(u'E', u'2', 4));
    // A missing parameter also reads as 0, so this keeps the pole count from being zero.
    if (intMotorPoles == 0)
        intMotorPoles = 2;
    // A fresh local copy of the pump mode, rounded to a whole number, which picks the parameter
    // group in step 12.
    const int32_t p = RoundHalfAway(prm(u'P', u'1', 1));
    system_units = prm(u'P', u'1', 2);
    feedback_range = prm(u'P', u'1', 3);

    // 10. Sleep type and level; thrust_bearing_freq as the previous pass left it.
    intSleepType = RoundHalfAway(prm(u'P', u'2', 1));
    // Rounded to a whole number, so a setting of 0.4 counts as 0 in the test below.
    sleep_activation_level = RoundHalfAway(prm(u'P', u'2', 2));
    // With type and level both 0, the level becomes the larger of the minimum speed and
    // thrust_bearing_freq: 30 and 35 give 35.
    if (intSleepType == 0 && sleep_activation_level == 0) {
        sleep_activation_level = prm(u'P', u'1', 6);
        if (thrust_bearing_freq > sleep_activation_level)
            sleep_activation_level = thrust_bearing_freq;
    }

    // 11. Feedback supervision, sleep, cycling.
    sleep_wakeup_level = prm(u'P', u'1', 4);
    sleep_wakeup_time = prm(u'P', u'1', 5) * R;
    drive_min_speed = prm(u'P', u'1', 6);
    pid_feedback_low_level = prm(u'P', u'1', 8);
    feedback_det_low_delay_time = prm(u'P', u'1', 9) * R;
    feedback_det_selection_low_level = prm(u'P', u'1', 10);
    pid_feedback_high_level = prm(u'P', u'1', 11);
    feedback_det_high_delay_time = prm(u'P', u'1', 12) * R;
    feedback_det_selection_high_level = prm(u'P', u'1', 13);
    pid_feedback_hysteresis = prm(u'P', u'1', 14);
    pump_prot_level = prm(u'P', u'1', 15);
    pump_prot_time = prm(u'P', u'1', 16) * R;
    pump_prot_selection = prm(u'P', u'1', 17);
    loss_of_prime_level = prm(u'P', u'1', 19);
    Loss_of_Prime_Time = prm(u'P', u'1', 20) * R;
    loss_of_manual_frequency = prm(u'P', u'1', 21);
    loss_of_prime_selection = prm(u'P', u'1', 22);
    // Set in minutes: 2 at 20 scans per second gives 2400 scans.
    loss_of_max_restart_time_after_fault = prm(u'P', u'1', 23) * 60 * R;
    low_water_logic = prm(u'P', u'1', 30);
    sleep_activation_delay_time = prm(u'P', u'2', 3) * R;
    sleep_boost_level = prm(u'P', u'2', 5);
    // The boost is limited to a quarter of the feedback range, so 60 on a range of 200 becomes 50.
    // It needs feedback_range, which is why that is read in an earlier step.
    if (sleep_boost_level > feedback_range * 0.25)
        sleep_boost_level = feedback_range * 0.25;
    sleep_boost_hold_time = prm(u'P', u'2', 6) * R;
    sleep_boost_maximum_time = prm(u'P', u'2', 7) * R;
    sleep_drop_level = prm(u'P', u'2', 8);
    // Has no parameter of its own here; each reload sets it to 0.
    sleep_drop_time = 0;
    cycle_protection = prm(u'P', u'2', 10);
    cycle_time_max = prm(u'P', u'2', 11) * R;
    overcycle_mode = prm(u'P', u'2', 12);
    setpoint_compensation = prm(u'P', u'2', 13);
    max_compensation = prm(u'P', u'2', 14);

    // 12. Staging settings: group P3 for pump modes 0 and 1, group P9 otherwise.
    if (p == 0 || p == 1) {
        // The same parameter fills a different field depending on the variant. The field not
        // chosen keeps its old value.
        if (variant.LeadLagMode) {
            lead_lag_mode = prm(u'P', u'3', 1);
        } else {
            lag_add_mode = prm(u'P', u'3', 1);
            lag_shutdown_mode = prm(u'P', u'3', 2);
        }
        max_multi_level = prm(u'P', u'3', 3);
        pump_on_level = prm(u'P', u'3', 4);
        pump_on_time = prm(u'P', u'3', 5) * R;
        pump_off_level = prm(u'P', u'3', 8);
        pump_off_time = prm(u'P', u'3', 9) * R;
        // These two feed start_destage_boost, which does nothing unless both are above 0. The time
        // is in scans, as destage_boost_countdown steps once per call.
        if (variant.LagPumps) {
            Setpoint_Boost_Maximum_at_DeStage = prm(u'P', u'3', 10);
            Setpoint_Boost_after_DeStage_Time = prm(u'P', u'3', 11) * R;
        }
        setpoint_increase = prm(u'P', u'3', 12);
        setpoint_decrease = prm(u'P', u'3', 13);
        if (variant.LagPumps) {
            pump_high_quick_destage = prm(u'P', u'3', 15);
            pump_low_quick_destage = prm(u'P', u'3', 16);
        }
        pump_2_off_freq = prm(u'P', u'3', 50);
        // The number of this parameter depends on the variant: 60 with lag pumps, 51 without.
        pump_3_off_freq = variant.LagPumps ? prm(u'P', u'3', 60) : prm(u'P', u'3', 51);
        if (variant.LagPumps) {
            pump_4_off_freq = prm(u'P', u'3', 70);
            pump_5_off_freq = prm(u'P', u'3', 80);
            pump_6_off_freq = prm(u'P', u'3', 90);
        }
        stabilize_time = prm(u'P', u'3', 14) * R;
    } else {
        // The lag speed settings are read in this branch alone, so in pump modes 0 and 1 they keep
        // what an earlier reload left.
        Lag_Speed_Mode = prm(u'P', u'9', 5);
        lag_speed = prm(u'P', u'9', 6);
        // With lag pumps the factor is a fixed 30 whatever the scan rate is, so a delay of 2 gives
        // 60 counts. LagSpeedOverride adds one count per call.
        Lag_Speed_Delay_Time = prm(u'P', u'9', 7) * (variant.LagPumps ? 30.0 : R);
        Lag_Speed_Follower_Gain = prm(u'P', u'9', 30);
        Lag_Speed_Follower_Bias = prm(u'P', u'9', 31);
        if (variant.LeadLagMode)
            lead_lag_mode = prm(u'P', u'9', 8);
        else
            lag_add_mode = prm(u'P', u'9', 8);
        max_multi_level = prm(u'P', u'9', 9);
        pump_on_level = prm(u'P', u'9', 10);
        pump_on_time = prm(u'P', u'9', 11) * R;
        if (!variant.LeadLagMode)
            lag_shutdown_mode = prm(u'P', u'9', 12);
        pump_off_level = prm(u'P', u'9', 14);
        pump_off_time = prm(u'P', u'9', 15) * R;
        if (variant.Networked) {
            pump_high_quick_destage = prm(u'P', u'9', 18);
            pump_low_quick_destage = prm(u'P', u'9', 34);
        }
        setpoint_increase = prm(u'P', u'9', 17);
        // Group P9 has one step for both directions, and likewise one off frequency for pumps 2
        // and 3 below.
        setpoint_decrease = setpoint_increase;
        pump_2_off_freq = prm(u'P', u'9', 13);
        pump_3_off_freq = pump_2_off_freq;
        stabilize_time = prm(u'P', u'9', 16) * R;
    }
    // These three are not read from parameters; each reload clears them.
    delta_feedback_accdec_switch = 0;
    friction_compensation_freq = 0;
    friction_increase_at_maxf = 0;

    // 13. Pre-charge, thrust bearing, hand mode, stop mode, presets.
    precharge_level = prm(u'P', u'4', 1);
    // Such a variant ignores the level parameter whatever it holds.
    if (variant.PrechargeByTimeOnly)
        precharge_level = 0;
    precharge_freq = prm(u'P', u'4', 2);
    precharge_time = prm(u'P', u'4', 3) * 60 * R;
    thrust_bearing_time = prm(u'P', u'4', 11);
    // Set after step 10 has used it, so a new value reaches the sleep level with the next reload.
    thrust_bearing_freq = prm(u'P', u'4', 12);
    thrust_bearing_dec_time = prm(u'P', u'4', 13);
    if (variant.LagPumps) {
        PreCharge_Lag_Pump_Select = prm(u'P', u'3', 40);
        PreCharge_Lag_Pump_RunTime = prm(u'P', u'3', 41) * 60 * R;
        // Taken without a time factor, because precharge_lag_pump looks only at whether it rounds
        // to 0.
        PostPreCharge_Lag_Pump_Operation_Time = prm(u'P', u'3', 42);
        PreCharge_Lag_Pump_Delay_Time = prm(u'P', u'3', 43) * 60 * R;
    }
    hand_mode_ref = prm(u'P', u'5', 1);
    hand_frequency = prm(u'P', u'5', 2);
    intStopMode = RoundHalfAway(prm(u'b', u'1', 3));
    // A value other than 0 keeps start_destage_boost from raising the set point.
    pid_outlvl_sel = static_cast<uint16_t>(RoundHalfAway(prm(u'b', u'5', 9)));
    PRESET1S = prm(u'Q', u'1', 1);
    PRESET2S = prm(u'Q', u'1', 2);
    PRESET3S = prm(u'Q', u'1', 3);
    PRESET4S = prm(u'Q', u'1', 4);
    feedback_range = prm(u'P', u'1', 3);

    // 14. Set point preset by the preset select inputs.
    const int32_t s =
        (is_bit_on(case_input_wk, cin::PresetSelect1) ? 1 : 0) + (is_bit_on(case_input_wk, cin::PresetSelect2) ? 2 : 0);
    // The two inputs form a binary number: none on picks PRESET1S, the first alone PRESET2S, the
    // second alone PRESET3S and both PRESET4S. The index stays within 0 to 3.
    const double presets[4] = {PRESET1S, PRESET2S, PRESET3S, PRESET4S};
    pump_setpoint = presets[s];

    // 15. Set-point and feedback ranges; both show the feedback's decimals.
    SetPointMaxValue = feedback_range;
    SetPointMinValue = 0;
    FeedbackMinValue = 0;
    FeedbackMaxValue = feedback_range;
    // FeedbackResolution is used as a count of decimals, so 1 shows tenths on both scales.
    SetPointNumberDigitsValue = RoundHalfAway(FeedbackResolution);
    FeedbackNumberDigitsValue = SetPointNumberDigitsValue;
}
