/*
 * Sets parameters, inputs and status words by hand, calls process_digital_inputs directly and
 * checks what it leaves behind. Input codes end up in case_input_wk, case_flag1 and the fault and
 * status words, output codes in case_output_wk, and the lamps show the state. Some results carry
 * over from one call to the next, so several tests call it twice or set the words again before
 * each call.
 */
#include "PumpScenario.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <gtest/gtest.h>

using namespace pump_fixture;

namespace
{

// Each code is put on S2 and judged after a single call. The rows sit at the ends of the bands and
// just outside them: 0x1F and 0x30 do nothing, while 0x20 and 0x2F raise the external fault.
TEST(DigitalInputs, FunctionCodesAtTheEdgesOfTheirBands)
{
    // Codes 0x80 to 0x87 set the bit numbered by their distance from 0x80, in both words: 0x83
    // gives 1 << 3 = 0x08. Codes 0x8D and 0x8E set 0x100 and 0x200 in the input word only.
    struct Case {
        int32_t code;
        bool on;
        uint16_t inputBits;
        uint16_t flagBits;
        bool externalFault;
        bool resetRequest;
    } cases[] = {
        {0x13, true, 0, 0, false, false},        {0x14, true, 0, 0, false, true},
        {0x15, true, 0, 0, false, false},        {0x1F, true, 0, 0, false, false},
        {0x20, true, 0, 0, true, false},         {0x2F, true, 0, 0, true, false},
        {0x20, false, 0, 0, false, false},       {0x30, true, 0, 0, false, false},
        {0x7F, true, 0, 0, false, false},        {0x80, true, 0x01, 0x01, false, false},
        {0x80, false, 0, 0, false, false},       {0x81, true, 0x02, 0x02, false, false},
        {0x82, true, 0x04, 0x04, false, false},  {0x83, true, 0x08, 0x08, false, false},
        {0x84, true, 0x10, 0x10, false, false},  {0x85, true, 0x20, 0x20, false, false},
        {0x86, true, 0x40, 0x40, false, false},  {0x87, true, 0x80, 0x80, false, false},
        {0x87, false, 0x80, 0x80, false, false}, // the thermostat acts with the input off too
        {0x88, true, 0, 0, false, false},        {0x8C, true, 0, 0, false, false},
        {0x8D, true, 0x100, 0, false, false},    {0x8D, false, 0, 0, false, false},
        {0x8E, true, 0x200, 0, false, false},    {0x8F, true, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        // A fault stays latched after its input goes off, so every code needs a new drive.
        PumpScenario s;
        s.Show();
        TTvMaxDrive& d = s.drive();
        // The code changes after Show, and the next call already acts on it.
        s.parameters.SetRaw("H1-02", c.code);
        d.SetSInput(2, c.on);
        d.process_digital_inputs();
        const QString tag = QStringLiteral("code %1 %2").arg(c.code, 0, 16).arg(c.on ? "on" : "off");
        EXPECT_EQ(d.case_input_wk, c.inputBits) << tag.toStdString();
        EXPECT_EQ(d.case_flag1, c.flagBits) << tag.toStdString();
        EXPECT_EQ(is_bit_on(d.errsts, err::ExternalFault), c.externalFault) << tag.toStdString();
        EXPECT_EQ(is_bit_on(d.inv_sts_case, inv::ResetRequest), c.resetRequest) << tag.toStdString();
        // An external fault is a drive fault in the same scan.
        EXPECT_EQ(is_bit_on(d.inv_sts_case, inv::DriveFault), c.externalFault) << tag.toStdString();
    }
}

TEST(DigitalInputs, RunCommandNamesAndCombinedBits)
{
    PumpScenario s;
    s.parameters.SetRaw("H1-03", 0x81);
    s.parameters.SetRaw("H1-04", 0x82);
    s.parameters.SetRaw("H1-01", 0x80); // S1 is evaluated like the others
    s.Show();
    TTvMaxDrive& d = s.drive();
    // The labels follow H1 on every reload of the mirror; the input names are
    // taken when the drive is created or closed.
    EXPECT_EQ(s.window.InputLabels[3], QStringLiteral("Sleep Disable"));
    // S2 was given no code here, which is why its label reads "Not Used".
    EXPECT_EQ(s.window.InputLabels[4], QStringLiteral("Start Inhibit"));
    EXPECT_EQ(s.window.InputLabels[2], QStringLiteral("Not Used"));
    EXPECT_EQ(d.SFunctions[3], QStringLiteral("Not Used"));
    // Until this call SFunctions still holds the names taken when the drive was created, before
    // the codes were set.
    d.CloseDriveSimulator();
    // S1 keeps the name "AUTO RUN" although H1-01 carries a code.
    EXPECT_EQ(d.SFunctions[1], QStringLiteral("AUTO RUN"));
    EXPECT_EQ(d.SFunctions[3], QStringLiteral("Sleep Disable"));
    s.Show();
    d.SetSInput(1, true);
    d.SetSInput(3, true);
    d.SetSInput(4, true);
    d.process_digital_inputs();
    // S1 with 0x80 gives 0x01, S3 with 0x81 gives 0x02 and S4 with 0x82 gives 0x04, together 0x07.
    // S1 is the run command as well.
    EXPECT_EQ(d.case_input_wk, 0x07);
    EXPECT_TRUE(is_bit_on(d.pump_control, pc::RunCommand));
    d.SetSInput(1, false);
    d.process_digital_inputs();
    EXPECT_FALSE(is_bit_on(d.pump_control, pc::RunCommand));
    // The word is built anew on each call, so the bit of S1 is gone while the other two stay.
    EXPECT_EQ(d.case_input_wk, 0x06);
}

TEST(DigitalInputs, ResetThroughAnInput)
{
    // This keeps the questions asked, so the warning can be counted and its text read.
    modal::ScriptedAnswers answers;
    PumpScenario s;
    // S2 asks for the reset and S3 raises the fault; S1 is the run command.
    s.parameters.SetRaw("H1-02", 0x14);
    s.parameters.SetRaw("H1-03", 0x20);
    s.Show();
    TTvMaxDrive& d = s.drive();

    // An external fault input latches its fault.
    d.SetSInput(3, true);
    d.process_digital_inputs();
    d.SetSInput(3, false);
    // The second call runs with the input off: the fault has to survive it, and the lamps have to
    // show it.
    d.process_digital_inputs();
    EXPECT_TRUE(is_bit_on(d.errsts, err::ExternalFault));
    EXPECT_TRUE(s.lamps().EXT_PUMP_FAULT_LED.lit);
    EXPECT_TRUE(s.lamps().DRIVE_FAULT_LED.lit);
    EXPECT_FALSE(s.lamps().SYSTEM_OK_LED.lit);
    EXPECT_TRUE(d.btnResetButtonEnabled);

    // With the run command present the reset is refused, once.
    d.SetSInput(1, true);
    d.SetSInput(2, true);
    d.process_digital_inputs();
    // The reset request is still there in this second call, yet the warning may appear only once.
    d.process_digital_inputs();
    EXPECT_EQ(answers.count(messages::kMessageDialogKind), 1);
    // This has to be fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(answers.asked().empty());
    EXPECT_EQ(answers.asked().front().text,
              QStringLiteral("Remove run command first before resetting the Tivera Drive!"));
    EXPECT_EQ(answers.asked().front().details.value(QStringLiteral("type")).toInt(),
              static_cast<int>(TMsgDlgType::mtWarning));
    EXPECT_TRUE(d.TOGGLE_RESET);
    EXPECT_NE(d.errsts, 0);

    // Without it the reset clears the fault, and the system is OK in the same scan.
    d.TOGGLE_RESET = false;
    // Only the run command goes away. S2 is still on, so the next call meets the same request
    // without the obstacle.
    d.SetSInput(1, false);
    // The bit is set by hand to show that the reset clears it along with errsts.
    set_bit(d.pump_control, pc::Faulted);
    d.process_digital_inputs();
    EXPECT_EQ(d.errsts, 0);
    EXPECT_FALSE(is_bit_on(d.pump_control, pc::Faulted));
    EXPECT_FALSE(is_bit_on(d.inv_sts_case, inv::DriveFault));
    EXPECT_TRUE(s.lamps().SYSTEM_OK_LED.lit);
    // The count is still that of the refusal: a reset that succeeds asks nothing.
    EXPECT_EQ(answers.count(messages::kMessageDialogKind), 1);
}

// One row of the output table. The defaults let a row name only what its code depends on; the
// words at the end are zero unless the row sets a bit.
struct OutputCase {
    int32_t code;
    double f;         // output frequency, Hz
    double reference; // |MAIN_REFERENCE|
    bool running;
    bool expected;
    // These go to L4-01, L4-03 and L4-04 before the row is run.
    double l401 = 30, l403 = 30, l404 = 2;
    // The fault bits join the running or zero speed bit in inv_sts_case. The others fill almsts,
    // multiplex_control, pump_control2 and pump_control.
    uint16_t fault = 0, alarms = 0, mux = 0, pc2 = 0, pc = 0;
};

// The speed codes are tested at the edge and just past it. Code 0x02 with f = 28 accepts a
// reference of 30, 2 Hz away, but 27.9 with the same reference is off. Code 0x03 wants both f and
// the reference within 2 Hz of l401 = 30. Code 0x04 turns on at 30 - 2 = 28 and below, 0x05 at 32
// and above; 0x15 and 0x16 switch 1 Hz from 30, at 31 and 29.
TEST(MultiFunctionOutputs, CodesAtTheEdgesOfTheirBands)
{
    const OutputCase cases[] = {
        {0x00, 10, 0, true, true},
        {0x00, 10, 0, false, false},
        {0x01, 0, 0, false, true},
        {0x01, 0.01, 0, false, false},
        {0x02, 28, 30, true, true}, // r at f + W
        {0x02, 32, 30, true, true}, // r at f - W
        {0x02, 27.9, 30, true, false},
        {0x02, 28, 30, false, false},
        {0x02, 1, 0, true, true}, // the band does not go below 0
        {0x03, 32, 28, false, true},
        {0x03, 32, 27.9, false, false},
        {0x03, 32.1, 30, false, false},
        {0x04, 28, 0, false, true},
        {0x04, 28.01, 0, false, false},
        {0x04, 0, 0, false, true, 1},
        {0x05, 32, 0, false, true},
        {0x05, 31.99, 0, false, false},
        {0x0E, 0, 0, false, true, 30, 30, 2, inv::DriveFault},
        {0x0E, 0, 0, false, false},
        {0x10, 0, 0, false, true, 30, 30, 2, 0, alm::Sleep},
        {0x10, 0, 0, false, false},
        {0x13, 28, 30, false, true},
        {0x13, 32, 30, false, true},
        {0x13, 32.01, 30, false, false},
        {0x14, 32, 28, false, true},
        {0x14, 32, 27.9, false, false},
        {0x15, 31, 0, false, true},
        {0x15, 31.01, 0, false, false},
        {0x16, 29, 0, false, true},
        {0x16, 28.99, 0, false, false},
        {0x37, 10, 0, true, true},
        {0x37, 9.99, 0, true, false},
        {0x37, 30, 0, false, false},
        {0x80, 0, 0, false, false},
        {0x80, 0, 0, false, true, 30, 30, 2, 0, 0, mux::Pump2},
        {0x81, 0, 0, false, true, 30, 30, 2, 0, 0, mux::Pump3},
        {0x93, 0, 0, false, true, 30, 30, 2, 0, 0, 0, pc2::SetpointNotMet},
        {0x94, 0, 0, false, true, 30, 30, 2, 0, 0, 0, pc2::LossOfPrime},
        {0x96, 0, 0, false, true, 30, 30, 2, 0, 0, 0, 0, pc::HighFeedback},
        {0x97, 0, 0, false, true, 30, 30, 2, 0, 0, 0, 0, pc::LowFeedback},
        {0xA4, 0, 0, true, true, 30, 30, 2, 0, 0, 0, 0, pc::PrechargeArmed},
        {0xA4, 0, 0, false, false, 30, 30, 2, 0, 0, 0, 0, pc::PrechargeArmed},
        {0x50, 0, 0, true, false},
        {0xFF, 0, 0, true, false},
    };
    PumpScenario s;
    // Code 0x37 takes its threshold from here: on at 10 Hz, off at 9.99, and off at 30 Hz when the
    // drive is not running.
    s.parameters.Set("E1-09", 10.0);
    s.Show();
    TTvMaxDrive& d = s.drive();
    // All rows share one drive, so each has to set every parameter and status word that its code
    // may read.
    for (const OutputCase& c : cases) {
        s.parameters.SetRaw("H2-01", c.code);
        s.parameters.Set("L4-01", c.l401);
        s.parameters.Set("L4-03", c.l403);
        s.parameters.Set("L4-04", c.l404);
        // After the first pass, whatever the call carries over comes from this row and not from
        // the one before. The words are set again for the second pass because the call changes
        // them; it clears almsts, for one.
        for (int pass = 0; pass < 2; ++pass) {
            d.output_frequency_U2 = c.f;
            d.fmax = 60;
            // The reference goes in as a fraction of fmax: 30 Hz of 60 is 0.5.
            d.pump_setpoint_PCT = c.reference / 60;
            // Exactly one of Running and ZeroSpeed is set, so the two never contradict each other.
            d.inv_sts_case = static_cast<uint16_t>((c.running ? inv::Running : inv::ZeroSpeed) | c.fault);
            d.almsts = c.alarms;
            d.multiplex_control = c.mux;
            d.pump_control2 = c.pc2;
            d.pump_control = c.pc;
            d.process_digital_inputs();
        }
        const QString tag = QStringLiteral("code %1 f %2 r %3").arg(c.code, 0, 16).arg(c.f).arg(c.reference);
        EXPECT_EQ(is_bit_on(d.case_output_wk, outw::M1M2), c.expected) << tag.toStdString();
        EXPECT_EQ(s.lamps().M1M2LED.lit, c.expected) << tag.toStdString();
    }
}

TEST(MultiFunctionOutputs, SystemOkCodeHintsAndMissingParameters)
{
    PumpScenario s;
    // Only H2-02 is changed; H2-01 keeps code 0x00, and its hint is checked below as well.
    s.parameters.SetRaw("H2-02", 0x06);
    s.Show();
    TTvMaxDrive& d = s.drive();
    d.process_digital_inputs();
    // The second call lets the output see a status that is settled only at the end of the first.
    d.process_digital_inputs();
    EXPECT_TRUE(is_bit_on(d.case_output_wk, outw::M3M4));
    EXPECT_EQ(d.M1M2F, 0x00);
    EXPECT_EQ(s.lamps().M1M2LED.hint, QStringLiteral("During Run"));
    EXPECT_EQ(s.lamps().M3M4LED.hint, QStringLiteral("Drive Ready"));

    // Without H2-03 the output's code is 0xFFFF: never on, no hint.
    s.parameters.Prm("H2-03").Visible_Prm = false;
    // A hint is planted first, so an empty one afterwards proves that the call cleared it.
    s.lamps().MDMEMFLED.hint = QStringLiteral("old");
    d.process_digital_inputs();
    EXPECT_EQ(d.MDMEMFLEDF, 0xFFFF);
    EXPECT_FALSE(is_bit_on(d.case_output_wk, outw::MDMEMF));
    EXPECT_TRUE(s.lamps().MDMEMFLED.hint.isEmpty());
    // The speed agree width keeps its last value without L4-02.
    s.parameters.Set("L4-02", 3.0);
    // This call takes over the 3.0 while L4-02 can still be read; the next one runs with the
    // parameter hidden and must not fall back to another width.
    d.process_digital_inputs();
    s.parameters.Prm("L4-02").Visible_Prm = false;
    d.process_digital_inputs();
    EXPECT_FLOAT_EQ(d.SPD_AGREED_BW, 3.0f);
}

// Each row names a status word, one bit in it and the lamp that bit lights. The pointers to
// members let one loop set any word and check any lamp.
TEST(StatusLamps, ShowThePreviousScansAlarmsAndFaults)
{
    PumpScenario s;
    s.Show();
    TTvMaxDrive& d = s.drive();
    struct Lamp {
        uint16_t TTvMaxDrive::*word;
        uint16_t mask;
        TIndicatorLamp TDriveIndicators::*lamp;
    } lamps[] = {
        {&TTvMaxDrive::almsts, alm::StartTimer, &TDriveIndicators::START_LED},
        {&TTvMaxDrive::almsts, alm::Sleep, &TDriveIndicators::SLEEP_LED},
        {&TTvMaxDrive::pump_control2, pc2::SleepBoost, &TDriveIndicators::SLEEP_BOOST_LED},
        {&TTvMaxDrive::almsts, alm::Precharge, &TDriveIndicators::PRECHARGE_LED},
        {&TTvMaxDrive::almsts, alm::Thrust, &TDriveIndicators::THRUST_LED},
        {&TTvMaxDrive::almsts, alm::LowFeedback, &TDriveIndicators::LOW_FEEDBACK_ALARM_LED},
        {&TTvMaxDrive::almsts, alm::HighFeedback, &TDriveIndicators::HIGH_FEEDBACK_ALARM_LED},
        {&TTvMaxDrive::almsts, alm::OverCycling, &TDriveIndicators::OVER_CYCLING_ALARM_LED},
        {&TTvMaxDrive::almsts, alm::SetpointNotMet, &TDriveIndicators::SETPOINT_NOT_MET_ALARM_LED},
        {&TTvMaxDrive::almsts, alm::LossOfPrime, &TDriveIndicators::LOSS_OF_PRIME_ALARM_LED},
        {&TTvMaxDrive::errsts, err::LowFeedback, &TDriveIndicators::LOW_FEEDBACK_FAULT_LED},
        {&TTvMaxDrive::errsts, err::HighFeedback, &TDriveIndicators::HIGH_FEEDBACK_FAULT_LED},
        {&TTvMaxDrive::errsts, err::OverCycling, &TDriveIndicators::PUMP_OVER_CYCLING_FAULT_LED},
        {&TTvMaxDrive::errsts, err::Thermostat, &TDriveIndicators::THERMOSTAT_FAULT_LED},
        {&TTvMaxDrive::errsts, err::LossOfPrime, &TDriveIndicators::LOSS_OF_PRIME_FAULT_LED},
        {&TTvMaxDrive::errsts, err::ExternalFault, &TDriveIndicators::EXT_PUMP_FAULT_LED},
        {&TTvMaxDrive::inv_sts_case, inv::AutoRestartPending, &TDriveIndicators::AUTO_RESTART_LED},
    };
    for (const Lamp& l : lamps) {
        // All the words are cleared first, so the bit of the row before cannot light a second
        // lamp.
        d.almsts = 0;
        d.errsts = 0;
        d.pump_control2 = 0;
        d.inv_sts_case = 0;
        // The member access binds first: this writes the word of d that l.word points to.
        d.*l.word = l.mask;
        d.process_digital_inputs();
        // The rows are compared by address, so exactly the lamp of this row must be lit and all
        // the others dark.
        for (const Lamp& other : lamps)
            EXPECT_EQ((s.lamps().*other.lamp).lit, &other == &l) << l.mask;
        // The call clears the alarm word although the lamp is lit, so an alarm has to be raised
        // again to stay on in the next scan.
        EXPECT_EQ(d.almsts, 0);
    }
    // A set-point-not-met fault is a drive fault without a fault lamp of its own.
    d.inv_sts_case = 0;
    d.errsts = err::SetpointNotMet;
    d.process_digital_inputs();
    // The first call can turn the fault into the drive fault status, and the second shows it on
    // the lamp.
    d.process_digital_inputs();
    EXPECT_TRUE(s.lamps().DRIVE_FAULT_LED.lit);
    EXPECT_TRUE(d.btnResetButtonEnabled);
    for (const Lamp& l : lamps)
        EXPECT_FALSE((s.lamps().*l.lamp).lit) << l.mask;
    // This lamp has no row in the table, so the loop above does not cover it.
    EXPECT_FALSE(s.lamps().PUMP_PROTECTION_FAULT_LED.lit);
}

// At 50 % the first call moves the phase to 10. After ten calls, 10 x 10 = 100, it is back at 0,
// so the value wraps instead of reaching 100.
TEST(StatusLamps, MotorPhaseAdvancesWithSpeed)
{
    PumpScenario s;
    s.Show();
    TTvMaxDrive& d = s.drive();
    // The frequency is set by hand and no scan runs, so it stays at 50 % for all the calls.
    d.output_frequency_perc = 50;
    d.process_digital_inputs();
    EXPECT_DOUBLE_EQ(d.MOTOR1_MODE1AValue, 10);
    for (int k = 0; k < 9; ++k)
        d.process_digital_inputs();
    EXPECT_DOUBLE_EQ(d.MOTOR1_MODE1AValue, 0);
}

} // namespace
