/*
 * Checks how a drive reads and writes the parameters of its record and how transfer_variables
 * turns them into the fields the model computes with. A read looks the number up, scales the raw
 * integer by its unit multiplier and rounds it for display, and it also leaves the option text on
 * the drive and the parameter's details on the unit. Tests change a record first and then read or
 * transfer, because the model fields follow a change only after a transfer. The last tests run
 * whole scans on an empty record and on extreme multipliers and look for values that are not
 * numbers.
 */
#include "PumpScenario.h"
#include "model/ParameterLookup.h"
#include "pumpmodel/ParameterMirrorIndex.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pump_fixture;

namespace
{

// Splits a number such as "P1-03" into 'P', '1' and 3; mid(3) skips the dash and toInt drops the
// leading zero. Reading also updates strPrmSelection and SimPrmInfo, so some tests call this and
// ignore the result.
double read(TTvMaxDrive& d, const char* number, bool* found = nullptr)
{
    const QString n = QString::fromLatin1(number);
    // Starts at a value no test expects, so a failed lookup passes a check for 0 only if the drive
    // itself wrote the 0.
    double v = -999;
    const bool ok = d.parameter_actual_value(n[0], n[1], n.mid(3).toInt(), v);
    if (found)
        *found = ok;
    return v;
}

TEST(ParameterMirror, ReadsValuesAsTheUserSeesThem)
{
    PumpScenario s;
    TTvMaxDrive& d = s.drive();
    struct Case {
        ParameterEntry entry;
        int32_t raw;
        bool found;
        double value;
    } cases[] = {
        // Signed display: "+5.0" is -5, "5.0" is 5.
        {{"X1-01", 0, -600, 600, 0.1, 1, kSignedPlus, "PSI"}, -50, true, -5.0},
        {{"X1-02", 0, -600, 600, 0.1, 1, kSignedPlus, "PSI"}, 50, true, 5.0},
        // Hexadecimal display: the raw code, not scaled.
        {{"X1-03", 0, 0, 255, 0.5, 0, kHex, ""}, 0x87, true, 0x87},
        // Rounded to the parameter's decimals.
        {{"X1-04", 0, 0, 100, 0.001, 2, kDecimal, ""}, 12345, true, 12.35},
        {{"X1-05", 0, 0, 100, 0.001, 2, 1000 + kDecimal, ""}, 12344, true, 12.34},
        {{"X1-06", 0, -100, 100, 0.1, 1, 4, ""}, -25, true, 2.5},
        {{"X1-07", 0, -100, 100, 0.1, 1, 2, ""}, -26, true, 3.0},
        // A time of day is not a plain number.
        {{"X1-08", 0, 0, 2359, 1, 0, kTimeOfDay, ""}, 1230, false, 0},
        // A negative number of decimals counts by its magnitude.
        {{"X1-09", 0, 0, 100, 0.01, -1, kDecimal, ""}, 1234, true, 12.3},
    };
    // The raw integer is stored unscaled: 12345 with multiplier 0.001 is 12.345 and reads as 12.35
    // at two decimals, while 12344 reads as 12.34.
    for (const Case& c : cases)
        s.parameters.Add(c.entry).Actual_Value.SetValue(c.raw);
    for (const Case& c : cases) {
        bool found = false;
        EXPECT_DOUBLE_EQ(read(d, c.entry.number, &found), c.value) << c.entry.number;
        EXPECT_EQ(found, c.found) << c.entry.number;
    }
}

TEST(ParameterMirror, FindsByNumberIgnoringCaseAndOnlyVisibleOnes)
{
    PumpScenario s;
    TTvMaxDrive& d = s.drive();
    EXPECT_DOUBLE_EQ(read(d, "b5-39"), 1);
    EXPECT_DOUBLE_EQ(read(d, "B5-39"), 1);
    // Starts as true so that the false expected below must come from the lookup.
    bool found = true;
    EXPECT_DOUBLE_EQ(read(d, "Z9-99", &found), 0);
    EXPECT_FALSE(found);

    s.parameters.Prm("P1-03").Visible_Prm = false;
    EXPECT_DOUBLE_EQ(read(d, "P1-03", &found), 0);
    EXPECT_FALSE(found);
    // A hidden parameter must refuse writes as well as reads. With the multiplier of 0.1, an
    // accepted 50 would have changed the raw value from 1000 to 500.
    const int32_t before = s.parameters.Prm("P1-03").Actual_Value.loiValue;
    d.set_parameter_actual_value(u'P', u'1', 3, 50);
    EXPECT_EQ(s.parameters.Prm("P1-03").Actual_Value.loiValue, before);
}

TEST(ParameterMirror, OptionTextOfTheValue)
{
    PumpScenario s;
    TTvMaxDrive& d = s.drive();
    s.parameters.SetRaw("H1-02", 0x80);
    read(d, "H1-02");
    EXPECT_EQ(d.strPrmSelection, QStringLiteral("Hand Mode"));
    EXPECT_EQ(s.unit.SimPrmInfo.Prm_Info, QStringLiteral("Hand Mode"));
    // A selection outside the limits is not the value's option.
    s.parameters.Prm("H1-02").Max.SetValue(0x7F);
    // 0x80 is one above the new maximum of 0x7F, so the same raw value that gave "Hand Mode" now
    // has no option text.
    read(d, "H1-02");
    EXPECT_TRUE(d.strPrmSelection.isEmpty());
    read(d, "P1-03");
    EXPECT_EQ(s.unit.SimPrmInfo.Prm_Unit, QStringLiteral("PSI"));
    EXPECT_EQ(s.unit.SimPrmInfo.Number_of_Digits, 1);
    // A failed read clears the drive's text but not the unit's record, so the two can describe
    // different parameters afterwards.
    read(d, "Z9-99");
    EXPECT_TRUE(d.strPrmSelection.isEmpty());
    // The unit's record keeps the last parameter found.
    EXPECT_EQ(s.unit.SimPrmInfo.Prm_Number, QStringLiteral("P1-03"));
}

TEST(ParameterMirror, DuplicateNumbers)
{
    PumpScenario s;
    TTvMaxDrive& d = s.drive();
    // A later hexadecimal duplicate wins; a decimal one stops at the first.
    s.parameters.Add({"H1-01", 0x14, 0, 0x9F, 1, 0, kHex, ""});
    EXPECT_DOUBLE_EQ(read(d, "H1-01"), 0x14);
    s.parameters.Add({"P1-03", 250, 0, 6000, 0.1, 1, kDecimal, ""});
    // The added record would read as 250 x 0.1 = 25.0; 100.0 shows that the first one was used.
    EXPECT_DOUBLE_EQ(read(d, "P1-03"), 100.0);
}

TEST(ParameterMirror, WritesDisplayValuesThroughTheSetValuePath)
{
    PumpScenario s;
    TTvMaxDrive& d = s.drive();
    // The display value is divided by the multiplier before it is stored: 62.5 / 0.1 = 625. A
    // value beyond the limits is rejected, not clamped, so 625 survives the write of 7000.
    d.set_parameter_actual_value(u'Q', u'1', 1, 62.5);
    EXPECT_EQ(s.parameters.Prm("Q1-01").Actual_Value.loiValue, 625);
    EXPECT_DOUBLE_EQ(read(d, "Q1-01"), 62.5);
    // Outside the limits the parameter keeps its value.
    d.set_parameter_actual_value(u'Q', u'1', 1, 7000);
    EXPECT_EQ(s.parameters.Prm("Q1-01").Actual_Value.loiValue, 625);
    d.set_parameter_actual_value(u'Z', u'9', 99, 1); // no such parameter: nothing happens
}

TEST(ParameterMirror, IndexIsBuiltOncePerLoadAndSeesChanges)
{
    PumpScenario s;
    TTvMaxDrive& d = s.drive();
    TParameterMirrorIndex& index = ParameterMirrorIndexOf(1);
    // The first read makes sure the index exists before its build count is taken.
    read(d, "P1-03");
    const int32_t builds = index.Builds();
    for (int k = 0; k < 1000; ++k)
        d.transfer_variables();
    EXPECT_EQ(index.Builds(), builds);

    // A value changed between two reads is seen by the next one.
    s.parameters.Set("P1-03", 150.0);
    // Changes made inside a record need no rebuild: the count checked at the end allows a single
    // one, for the replaced record.
    EXPECT_DOUBLE_EQ(read(d, "P1-03"), 150.0);
    s.parameters.Prm("P1-03").Unit_Multiplier.SetValue(0.01);
    EXPECT_DOUBLE_EQ(read(d, "P1-03"), 15.0);

    // A reloaded drive (records replaced) is noticed.
    Drive_Prm_Array& drive = DriveRecord(1);
    const int32_t i = FindParameterByNumber(1, QStringLiteral("P1-03"));
    // The copy is made while the old record still exists, so it has a different address as well as
    // a different value. It inherits the multiplier of 0.01, so 777 is 7.77 and reads as 7.8.
    auto* replacement = new PRM_Rec(*drive.Parameters[i]);
    replacement->LinkScriptableFields();
    replacement->Actual_Value.SetValue(777);
    delete drive.Parameters[i];
    drive.Parameters[i] = replacement;
    EXPECT_DOUBLE_EQ(read(d, "P1-03"), 7.8); // one decimal
    EXPECT_EQ(index.Builds(), builds + 1);
}

// The expected counts imply 45 scans a second on the TV1A kind and 32 on TV2 and TV3. P4-03 is in
// minutes: 1.0 gives 60 x 45 = 2700 or 60 x 32 = 1920. The table also holds limits and
// substitutes, such as a rated current of 0.40 that is replaced by 100 while 0.60 is kept.
TEST(ParameterMirror, TimesBecomeScanCounts)
{
    struct Case {
        TSimulatorKind kind;
        const char* number;
        double value;
        double TTvMaxDrive::*field;
        double expected;
    } cases[] = {
        {TSimulatorKind::SimulatorTV1A, "P1-05", 1.0, &TTvMaxDrive::sleep_wakeup_time, 45},
        {TSimulatorKind::SimulatorTV2, "P1-05", 1.0, &TTvMaxDrive::sleep_wakeup_time, 32},
        {TSimulatorKind::SimulatorTV1A, "P4-03", 1.0, &TTvMaxDrive::precharge_time, 2700},
        {TSimulatorKind::SimulatorTV3, "P4-03", 1.0, &TTvMaxDrive::precharge_time, 1920},
        {TSimulatorKind::SimulatorTV1A, "L5-04", 1.0, &TTvMaxDrive::Fault_Reset_Interval_Time, 450},
        {TSimulatorKind::SimulatorTV1A, "P1-23", 1.0, &TTvMaxDrive::loss_of_max_restart_time_after_fault, 2700},
        {TSimulatorKind::SimulatorTV1A, "P2-11", 2.0, &TTvMaxDrive::cycle_time_max, 90},
        {TSimulatorKind::SimulatorTV1A, "P4-11", 2.5, &TTvMaxDrive::thrust_bearing_time, 2.5}, // seconds
        {TSimulatorKind::SimulatorTV1A, "P2-05", 40.0, &TTvMaxDrive::sleep_boost_level, 25.0}, // a quarter of P1-03
        {TSimulatorKind::SimulatorTV1A, "P2-05", 20.0, &TTvMaxDrive::sleep_boost_level, 20.0},
        {TSimulatorKind::SimulatorTV1A, "E2-01", 0.40, &TTvMaxDrive::OutputCurrentMaxValue, 100},
        {TSimulatorKind::SimulatorTV1A, "E2-01", 0.60, &TTvMaxDrive::OutputCurrentMaxValue, 0.6},
        {TSimulatorKind::SimulatorTV1B, "P4-01", 30.0, &TTvMaxDrive::precharge_level, 0},
        {TSimulatorKind::SimulatorTV1A, "P4-01", 30.0, &TTvMaxDrive::precharge_level, 30},
    };
    for (const Case& c : cases) {
        // A new scenario for each case keeps one setting from affecting the next; the P2-05 cases
        // rely on P1-03 still being 100, a quarter of which caps 40 at 25.
        PumpScenario s(c.kind);
        s.parameters.Set(c.number, c.value);
        s.drive().transfer_variables();
        EXPECT_DOUBLE_EQ(s.drive().*c.field, c.expected) << c.number << " " << static_cast<int>(c.kind);
    }
}

TEST(ParameterMirror, MotorPolesPumpModeGroupAndSleepLevel)
{
    PumpScenario s;
    TTvMaxDrive& d = s.drive();
    s.parameters.Set("E2-04", 0);
    d.transfer_variables();
    EXPECT_EQ(d.intMotorPoles, 2);

    // P1-01 of 0 and 1 take the P3 group, others (negative too) the P9 group.
    s.parameters.Set("P3-03", 51.0);
    // The two groups get different levels, so the result tells which one was read.
    s.parameters.Set("P9-09", 52.0);
    const struct {
        int32_t mode;
        double level;
    } modes[] = {{0, 51.0}, {1, 51.0}, {2, 52.0}, {3, 52.0}, {-1, 52.0}};
    for (const auto& m : modes) {
        // Lowers the minimum so that -1 lies within the limits.
        s.parameters.Prm("P1-01").Min.SetValue(-1);
        s.parameters.SetRaw("P1-01", m.mode);
        d.transfer_variables();
        EXPECT_DOUBLE_EQ(d.max_multi_level, m.level) << m.mode;
    }

    // With P2-01 = P2-02 = 0 the sleep level is P1-06, or the thrust bearing frequency when larger.
    s.parameters.Set("P1-06", 30.0);
    s.parameters.Set("P4-12", 20.0);
    // The level is checked after two transfers; nothing here promises that it is settled after
    // one.
    d.transfer_variables();
    d.transfer_variables();
    EXPECT_DOUBLE_EQ(d.sleep_activation_level, 30.0);
    s.parameters.Set("P4-12", 35.0);
    d.transfer_variables();
    d.transfer_variables();
    EXPECT_DOUBLE_EQ(d.sleep_activation_level, 35.0);
}

TEST(ParameterMirror, SliderKeyStepsFollowTheFeedbackDecimals)
{
    const struct {
        int32_t decimals;
        double step;
    } cases[] = {{0, 1}, {1, 0.1}, {2, 0.01}, {3, 0.001}, {4, 0.1}};
    for (const auto& c : cases) {
        PumpScenario s;
        // Raises the maximum so that the limit does not stand in the way of 4 decimals. For 4 the
        // step falls back to 0.1, although the precision still follows the parameter.
        s.parameters.Prm("b5-39").Max.SetValue(9);
        s.parameters.Set("b5-39", c.decimals);
        s.Show();
        EXPECT_DOUBLE_EQ(s.window.Ranges.SetPointArrowStep, c.step) << c.decimals;
        EXPECT_DOUBLE_EQ(s.window.Ranges.SetPointPageStep, 10 * c.step);
        EXPECT_DOUBLE_EQ(s.window.Ranges.FeedbackArrowStep, c.step);
        EXPECT_EQ(s.window.Ranges.SetPointPrecision, c.decimals);
        EXPECT_DOUBLE_EQ(s.window.Ranges.SetPointMax, 100.0);
        EXPECT_FLOAT_EQ(s.window.Ranges.FeedbackGaugeMax, 100.0f);
        EXPECT_EQ(s.drive().SetPointNumberDigitsValue, c.decimals);
    }
}

TEST(ParameterMirror, MissingParametersReadAsZeroWithoutNaN)
{
    // An empty drive record: every read is 0, and scans leave only finite values.
    TSimulatorUnit unit(TSimulatorKind::SimulatorTV1A);
    THeadlessSimulatorWindow window(unit);
    window.Show();
    TTvMaxDrive& d = unit.SimDrive1();
    // Running with a set point of 10 and a feedback range of 0 drives the percentage calculations
    // into their zero divisor case.
    d.SetSInput(1, true);
    d.SetPointInput = 10;
    for (int k = 0; k < 100; ++k) {
        d.case_apl();
        d.DriveAccDecTimerTimer();
    }
    EXPECT_DOUBLE_EQ(d.feedback_range, 0);
    // Zero is replaced where the model needs a usable value: 100 for the current and 2 for the
    // motor poles.
    EXPECT_DOUBLE_EQ(d.OutputCurrentMaxValue, 100);
    EXPECT_EQ(d.intMotorPoles, 2);
    for (double v : {d.pump_setpoint_PCT, d.pump_feedback_PCT, d.Integral, d.PID_Output, d.Output,
                     d.output_frequency_perc, d.output_frequency_U2, d.motor_rpm, d.RPMGaugeMaxValue,
                     static_cast<double>(d.MAIN_REFERENCE), window.PIOutputValue})
        EXPECT_TRUE(std::isfinite(v));
}

TEST(ParameterMirror, AbsurdScalesStayFinite)
{
    // A drive database with wild multipliers must not make the model misbehave.
    PumpScenario s;
    for (const char* number : {"P1-03", "E1-04", "Q1-01", "E2-01", "L4-02", "b5-02"})
        s.parameters.Prm(number).Unit_Multiplier.SetValue(1e300);
    s.Show();
    TTvMaxDrive& d = s.drive();
    // P1-03 holds raw 1000, so its range is now 1000 x 1e300 = 1e303 and the slider is moved to
    // full range.
    s.window.MoveSetPoint(1e303);
    s.Run(true);
    s.RunSeconds(2);
    // Overflow to infinity can turn into NaN through inf - inf or inf / inf, and a NaN in the
    // integral would carry over into later scans.
    for (double v :
         {d.pump_setpoint_PCT, d.pump_feedback_PCT, d.Integral, d.PID_Output, d.Output, d.output_frequency_perc,
          static_cast<double>(d.MAIN_REFERENCE), static_cast<double>(s.window.FeedbackGauge)})
        EXPECT_FALSE(std::isnan(v));
}

} // namespace
