// The logic of the simplex and submersible windows on the fixture drive, in
// simulated time: showing, the sliders and edit boxes, the valve and current,
// the bladder, the buttons, the parameter links and closing.

#include "SimulatorScenario.h"

#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "model/SharedHelpers.h"
#include "platform/Messages.h"
#include "pumpmodel/StatusBits.h"
#include "simulators/SimulatorWindowTraits.h"

#include <gtest/gtest.h>

namespace
{

// Runs a simulator window's controller against the fixture drive, with records standing where a
// window has widgets. A test sets parameters first, because showing the window reads them, then
// calls the handlers a user's clicks and slider moves would reach. RunSeconds lets simulated time
// pass, so timers, drive and readouts catch up before the checks read them. Tests that set drive
// bits by hand mostly call one handler directly and let no time pass, so that a scan cannot
// replace those bits.
struct Simplex : SimulatorScenario {
    Simplex() : SimulatorScenario(SimplexWindowTraits()) {}
};

} // namespace

TEST(SimulatorWindow, ShowingStartsFromTheProjectsParameters)
{
    Simplex s;
    // Set before FormShow because the slider, its edit box and the drive's set point take their
    // starting value from Q1-01 at showing.
    s.parameters.Set("Q1-01", 42);
    s.controller.FormShow();
    const TSimulatorControls& c = s.c();
    EXPECT_EQ(c.Caption, QStringLiteral("Simulator"));
    EXPECT_DOUBLE_EQ(c.SetPoint.Max, 100); // P1-03
    EXPECT_EQ(c.SetPoint.Precision, 1);    // b5-39
    EXPECT_DOUBLE_EQ(c.SetPoint.Position, 42);
    EXPECT_EQ(c.SETPOINT_EDITBOX.Text, QStringLiteral("42.0"));
    EXPECT_DOUBLE_EQ(c.Feedback.Position, 50);
    EXPECT_DOUBLE_EQ(c.Output_Current.Max, 10); // E2-01
    // The slider's position and the shown current are separate: the slider stands at 5 of its 10 A
    // while the edit box reads zero until the drive runs.
    EXPECT_DOUBLE_EQ(c.Output_Current.Position, 5);
    EXPECT_EQ(c.MOTORCURRENT_EDITBOX.Text, QStringLiteral("0.0")); // stopped: no current (n9-01 decimals)
    EXPECT_DOUBLE_EQ(s.drive().SetPointInput, 42);
    EXPECT_DOUBLE_EQ(s.drive().FeedbackInput, 50);
    // Visible while the drive is stopped; RunsTheDriveToItsSetPoint expects it hidden once the
    // motor turns.
    EXPECT_TRUE(c.Output_Current_ZeroDummy.Visible);
    EXPECT_TRUE(s.controller.MotorSimulatorTimer.Enabled());
    EXPECT_TRUE(s.controller.StatusUpdateTimer.Enabled());
    EXPECT_TRUE(s.controller.GUITimer.Enabled());
    EXPECT_TRUE(s.controller.OperatorLedTimer.Enabled());
    // This window leaves the chart timer off, unlike the duplex and triplex windows, whose test
    // expects it enabled after showing.
    EXPECT_FALSE(s.controller.CHARTTIMER.Enabled());
    EXPECT_TRUE(s.drive().CaseTimer.Enabled());
    // The bladder at its base box.
    EXPECT_EQ(c.advBladder.Left, 345);
    EXPECT_EQ(c.advBladder.Top, 546);
    // 58 is the width at bladder size 100; the growth tests below scale from this box.
    EXPECT_EQ(c.advBladder.Width, 58);
    EXPECT_EQ(c.advBladder.GradientStart, simcolours::kBladderBlue);
}

// Covers a whole run: Auto sets S1, the drive regulates to 50 PSI, the valve opens the pipes, and
// Off lets the drive ramp down to exactly zero.
TEST(SimulatorWindow, RunsTheDriveToItsSetPoint)
{
    Simplex s;
    s.ShowRegulating();
    s.controller.btnAutoClick();
    EXPECT_TRUE(s.c().S[1]);
    // Sixty simulated seconds cover the ramp and the settling of the regulator, so the checks
    // below see a steady state and can use narrow tolerances.
    s.RunSeconds(60);
    const TSimulatorControls& c = s.c();
    EXPECT_NEAR(s.drive().pump_feedback, 50, 0.2);
    EXPECT_NEAR(c.FeedbackGauge, 50, 0.2);
    EXPECT_TRUE(s.controller.boolDriveRunning);
    EXPECT_TRUE(c.RUNLED);
    EXPECT_TRUE(c.Lamps.SYSTEM_OK_LED.lit);
    EXPECT_FALSE(c.Lamps.DRIVE_FAULT_LED.lit);
    EXPECT_NEAR(c.FOUT1.Value, 36, 0.5); // 60 % of 60 Hz
    // Synchronous speed is 120 times the frequency divided by the poles: 36 Hz with 4 poles gives
    // 1080 rpm. The 0.5 Hz allowed above is worth 15 rpm, so 20 covers it.
    EXPECT_NEAR(c.MOTORRPM_OUTPUT1.Value, 36 * 120 / 4, 20);
    EXPECT_TRUE(c.MotorTurning);
    EXPECT_FALSE(c.Output_Current_ZeroDummy.Visible);
    // The current readouts follow the valve-limited current slider (valve shut: it keeps its last position).
    EXPECT_DOUBLE_EQ(c.MotorCurrentDisplay1.Value, c.Output_CurrentValve.Position);
    EXPECT_EQ(c.MOTORCURRENT_EDITBOX.Text, FloatToFixedText(1, c.Output_CurrentValve.Position));
    // Shut valve: no flow in the main pipes although the motor turns.
    EXPECT_FALSE(c.PipesFlowing);
    s.controller.MoveValve(30);
    // The valve move needs a little simulated time before the timers carry it into the pipes.
    s.RunSeconds(0.2);
    EXPECT_TRUE(s.c().PipesFlowing);
    // More flow means a shorter interval. With the valve at 30 % and the drive at 60 %, 100 - 18 +
    // 1 gives 83. The drive's present percentage is read here because the regulator is still
    // running.
    EXPECT_EQ(s.c().PipeFlowInterval, RoundHalfAway(100 - 0.3 * s.drive().output_frequency_perc + 1));

    // Off stops the run command; the drive ramps down.
    s.controller.btnOffClick();
    EXPECT_FALSE(s.c().S[1]);
    // Off only removes the run command, so the output falls along the deceleration ramp; the wait
    // has to outlast it before the output can read exactly 0.
    s.RunSeconds(30);
    EXPECT_FALSE(s.controller.boolDriveRunning);
    EXPECT_FALSE(s.c().RUNLED);
    EXPECT_DOUBLE_EQ(s.c().FOUT1.Value, 0);
}

// Calls the lamp's timer handler directly, so one call is one blink step, and the states written
// by hand stay in place between calls.
TEST(SimulatorWindow, RunLedFlashesWhileARunCommandWaitsAtZeroSpeed)
{
    Simplex s;
    s.controller.FormShow();
    s.c().S[1] = true;
    s.drive().inv_sts_case = inv::ZeroSpeed;
    // A known dark start makes the two steps below unambiguous: lit after the first, dark after
    // the second.
    s.c().RUNLED = false;
    s.controller.OperatorLedTimerTimer();
    EXPECT_TRUE(s.c().RUNLED);
    s.controller.OperatorLedTimerTimer();
    EXPECT_FALSE(s.c().RUNLED);
    // A fault without a run command puts it out; with one it flashes.
    s.drive().inv_sts_case = inv::DriveFault;
    s.c().S[1] = false;
    // Lit beforehand, so the dark lamp checked below can only come from the handler.
    s.c().RUNLED = true;
    s.controller.OperatorLedTimerTimer();
    EXPECT_FALSE(s.c().RUNLED);
}

// Leaving an edit box parses its text, limits it to the slider's range, moves the slider and
// rewrites the text with the slider's decimals. The cases build on one another, so their order
// matters.
TEST(SimulatorWindow, EditBoxesAreClampedToTheirSliders)
{
    Simplex s;
    s.controller.FormShow();
    TSimulatorControls& c = s.c();
    // Above the maximum of 100: the text, the slider and the stored parameter all end at 100.
    c.SETPOINT_EDITBOX.Text = QStringLiteral("150");
    s.controller.SETPOINT_EDITBOXExit();
    EXPECT_EQ(c.SETPOINT_EDITBOX.Text, QStringLiteral("100.0"));
    EXPECT_DOUBLE_EQ(c.SetPoint.Position, 100);
    EXPECT_DOUBLE_EQ(s.parameters.Get("Q1-01"), 100); // every set-point move is stored

    c.SETPOINT_EDITBOX.Text = QStringLiteral("-5");
    s.controller.SETPOINT_EDITBOXExit();
    EXPECT_EQ(c.SETPOINT_EDITBOX.Text, QStringLiteral("0.0"));
    // The two ends behave differently: 150 moved the slider to its maximum, while -5 only rewrites
    // the text as 0.0 and the slider keeps the 100 from the step before.
    EXPECT_DOUBLE_EQ(c.SetPoint.Position, 100); // stays

    // A valid entry also gives the next case a position to fall back on: after "abc" the box shows
    // 12.5 again.
    c.FEEDBACK_EDITBOX.Text = QStringLiteral("12.5");
    s.controller.FEEDBACK_EDITBOXExit();
    EXPECT_DOUBLE_EQ(c.Feedback.Position, 12.5);
    EXPECT_DOUBLE_EQ(s.drive().FeedbackInput, 12.5);
    EXPECT_EQ(c.FEEDBACK_EDITBOX.Text, QStringLiteral("12.5"));

    c.FEEDBACK_EDITBOX.Text = QStringLiteral("abc");
    s.controller.FEEDBACK_EDITBOXExit();
    EXPECT_DOUBLE_EQ(c.Feedback.Position, 12.5); // no number: nothing moves
    EXPECT_EQ(c.FEEDBACK_EDITBOX.Text, QStringLiteral("12.5"));

    c.MOTORCURRENT_EDITBOX.Text = QStringLiteral("7.5");
    s.controller.MOTORCURRENT_EDITBOXExit();
    EXPECT_DOUBLE_EQ(c.Output_Current.Position, 7.5);

    // Character 8 is the backspace, which the filter must let through or typing could not be
    // corrected. The codes are printed as numbers because some of these characters are
    // unprintable.
    for (QChar ok : {QChar(u'5'), QChar(u'-'), Decimal_Separator, Thousand_Separator, QChar(8)})
        EXPECT_TRUE(TSimulatorController::EDITBOXKeyPress(ok)) << int(ok.unicode());
    for (QChar bad : {QChar(u'a'), QChar(u'+'), QChar(u' ')})
        EXPECT_FALSE(TSimulatorController::EDITBOXKeyPress(bad)) << int(bad.unicode());
}

// A partly closed valve scales the motor current down and locks its entry; a fully open one hands
// the slider back to the user. The drive has to be running, since a stopped one shows no current.
TEST(SimulatorWindow, ValveLimitsTheCurrent)
{
    Simplex s;
    s.ShowRegulating();
    s.controller.MoveValve(100);
    s.controller.btnAutoClick();
    s.RunSeconds(20);
    TSimulatorControls& c = s.c();
    // Stops the test here if the drive is not running, because the current checks that follow
    // would then fail for an unrelated reason.
    ASSERT_TRUE(is_bit_on(s.drive().inv_sts_case, inv::Running));
    EXPECT_FALSE(c.MOTORCURRENT_EDITBOX.ReadOnly);
    EXPECT_FALSE(c.Output_CurrentValve.Visible);
    EXPECT_DOUBLE_EQ(c.MotorCurrentDisplay1.Value, 5);

    s.controller.MoveValve(50);
    s.RunSeconds(0.6); // the current readouts refresh every 500 ms
    EXPECT_TRUE(c.MOTORCURRENT_EDITBOX.ReadOnly);
    EXPECT_FALSE(c.Output_Current.Visible);
    EXPECT_TRUE(c.Output_CurrentValve.Visible);
    EXPECT_FALSE(c.VALVE1Open);
    EXPECT_EQ(c.ValvePercent.Background, simcolours::kValveYellow);
    // Half of the full-valve current: 5 A at 50 % gives 2.5 A, and the drive receives the same
    // value.
    EXPECT_DOUBLE_EQ(c.Output_CurrentValve.Position, 2.5);
    EXPECT_DOUBLE_EQ(s.drive().OutputCurrentValue, 2.5);
    EXPECT_EQ(c.AMP_VALUE, QStringLiteral("5.0 A")); // the full-valve current
    {
        // The inner block ends this keypad before the second one is created below. Its script
        // would enter 9 if the click opened it; while the valve limits the current, the click must
        // open nothing.
        ScriptedKeypad keypad(TypeAndEnter(QStringLiteral("9")));
        s.controller.MotorCurrentDisplayAClick();
        EXPECT_EQ(keypad.shown, 0);
    }
    // Below 10 % the valve-limited current keeps its position.
    s.controller.MoveValve(5);
    // Plain scaling would give 5 % of 5 A, or 0.25 A, but the last position of 2.5 A stays.
    EXPECT_DOUBLE_EQ(c.Output_CurrentValve.Position, 2.5);

    s.controller.MoveValve(100);
    EXPECT_FALSE(c.MOTORCURRENT_EDITBOX.ReadOnly);
    EXPECT_TRUE(c.Output_Current.Visible);
    EXPECT_FALSE(c.Output_CurrentValve.Visible);
    EXPECT_TRUE(c.VALVE1Open);
    // Fully open, the limited slider matches the full current again, so switching between the two
    // sliders causes no jump.
    EXPECT_DOUBLE_EQ(c.Output_CurrentValve.Position, 5);
    ScriptedKeypad keypad(TypeAndEnter(QStringLiteral("8")));
    s.controller.MotorCurrentDisplayAClick();
    EXPECT_EQ(keypad.shown, 1);
    EXPECT_EQ(keypad.title, QStringLiteral("Motor Current"));
    // 8 A lies within the slider's 10 A and the valve is fully open, so the entry reaches the
    // drive unscaled.
    EXPECT_DOUBLE_EQ(c.Output_Current.Position, 8);
    EXPECT_DOUBLE_EQ(s.drive().OutputCurrentValue, 8);
}

// One scripted keypad serves three clicks; replacing its act changes what the next opening does.
TEST(SimulatorWindow, KeypadOnTheSetPointAndFeedbackBoxes)
{
    Simplex s;
    s.controller.FormShow();
    s.RunSeconds(1);
    // 120 is above the range shown by the keypad, so the result of 100 proves the limit is applied
    // before the slider moves.
    ScriptedKeypad keypad(TypeAndEnter(QStringLiteral("120")));
    s.controller.SETPOINT_DISPLAYClick();
    EXPECT_EQ(keypad.title, QStringLiteral("System Setpoint"));
    EXPECT_EQ(keypad.range, QStringLiteral("0.0 - 100.0 PSI"));
    EXPECT_DOUBLE_EQ(s.c().SetPoint.Position, 100); // clamped by the keypad
    EXPECT_DOUBLE_EQ(s.drive().SetPointInput, 100);
    keypad.act = TypeAndEnter(QStringLiteral("33"));
    s.controller.FEEDBACK_DISPLAYClick();
    EXPECT_EQ(keypad.title, QStringLiteral("System Feedback"));
    EXPECT_DOUBLE_EQ(s.c().Feedback.Position, 33);
    // Cancelling must leave the 33 entered just before.
    keypad.act = [](TKeypadLogic& k) { k.cancel_buttonClick(); };
    s.controller.FEEDBACK_DISPLAYClick();
    EXPECT_DOUBLE_EQ(s.c().Feedback.Position, 33);
}

// The size is a percentage of the base box. Growth is split between both sides, so the bladder
// stays centred, and sizes below 100 are drawn at the base size.
TEST(SimulatorWindow, BladderGrowsAroundItsBaseBox)
{
    Simplex s;
    s.controller.FormShow();
    TSimulatorControls& c = s.c();
    s.controller.SetBladderSize(150);
    // 150 % of the base width: 58 * 1.5 = 87, a growth of 29.
    EXPECT_EQ(c.advBladder.Width, 87);
    EXPECT_EQ(c.advBladder.Height, 125); // 124.5 rounds away
    // Half the growth moves the left edge, in whole-number division: 29 / 2 is 14, so the edge
    // lands at 331. The top follows the same way: 42 / 2 is 21, giving 525.
    EXPECT_EQ(c.advBladder.Left, 345 - 29 / 2);
    EXPECT_EQ(c.advBladder.Top, 546 - 42 / 2);
    EXPECT_EQ(c.advBladder.GradientStart, simcolours::kBladderOrange);
    EXPECT_EQ(c.advBladder.GradientEnd, simcolours::kBladderBlue);
    s.controller.SetBladderSize(40); // never below the base size
    EXPECT_EQ(c.advBladder.Width, 58);
    EXPECT_EQ(c.advBladder.Left, 345);
    EXPECT_EQ(c.advBladder.GradientStart, simcolours::kBladderBlue);

    // A resized window scales the drawing and the slider labels.
    s.controller.FormResize(1980, 1400);
    // A width of 1980 doubles the drawing, and the label font sizes checked next follow the same
    // ratio.
    EXPECT_DOUBLE_EQ(s.controller.WidthRatio, 2);
    EXPECT_EQ(c.SetPoint.TickFontSize, 20);
    EXPECT_EQ(c.ValvePercent.TickFontHeight, -26);
    s.controller.SetBladderSize(120);
    // 120 % of 58 is 69.6; doubled for the window and rounded, 139.
    EXPECT_EQ(c.advBladder.Width, RoundHalfAway(120 * 58 / 100.0 * 2));
    // The scaled base box starts at 2 * 345 = 690 and is 2 * 58 = 116 wide. The growth is 139 -
    // 116 = 23, half of it in whole numbers is 11, so the left edge is 679.
    EXPECT_EQ(c.advBladder.Left, 690 - RoundHalfAway(c.advBladder.Width - 116.0) / 2);
}

TEST(SimulatorWindow, SubmersibleBladderSitsAtItsOwnAnchor)
{
    SimulatorScenario s(SubmersibleWindowTraits());
    s.controller.FormShow();
    // Read straight after showing, before a running pump can change the bladder's size and with it
    // its position.
    EXPECT_EQ(s.c().advBladder.Left, 521);
    EXPECT_EQ(s.c().advBladder.Top, 212);
    s.ShowRegulating();
    s.controller.btnAutoClick();
    s.RunSeconds(60);
    EXPECT_NEAR(s.drive().pump_feedback, 50, 0.2);
    EXPECT_TRUE(s.c().Lamps.SYSTEM_OK_LED.lit);
}

// The two buttons exclude each other through the DriveFault bit. The fault number in errsts alone
// does not count as an active fault.
TEST(SimulatorWindow, ResetOnlyWithAFaultAndAutoOnlyWithout)
{
    Simplex s;
    s.controller.FormShow();
    TTvMaxDrive& d = s.drive();
    s.c().S[1] = true;
    d.errsts = err::LowFeedback;
    s.controller.btnResetButtonClick(); // no fault active: nothing
    EXPECT_TRUE(s.c().S[1]);
    EXPECT_EQ(d.errsts, err::LowFeedback);

    set_bit(d.inv_sts_case, inv::DriveFault);
    set_bit(d.inv_sts_case, inv::AutoRestartPending);
    // The reset has to clear flags in two status words, inv_sts_case and pump_control, besides the
    // fault number; one left set would still mark the drive as faulted.
    set_bit(d.pump_control, pc::Faulted);
    // Switched off first, so that an Auto wrongly accepted during the fault would show as S1 on.
    s.c().S[1] = false;
    s.controller.btnAutoClick(); // a fault is active: nothing
    EXPECT_FALSE(s.c().S[1]);
    s.controller.btnResetButtonClick();
    EXPECT_EQ(d.errsts, 0);
    EXPECT_FALSE(is_bit_on(d.inv_sts_case, inv::DriveFault));
    EXPECT_FALSE(is_bit_on(d.inv_sts_case, inv::AutoRestartPending));
    EXPECT_FALSE(is_bit_on(d.pump_control, pc::Faulted));
    // With the fault cleared, the Auto click refused above now works.
    s.controller.btnAutoClick();
    EXPECT_TRUE(s.c().S[1]);
}

// Follows a label or display to its parameter, which opens either in the keypad or in the
// parameter editor, and checks that only a confirmed entry is written.
TEST(SimulatorWindow, KeypadLinksChangeTheirParameter)
{
    Simplex s;
    s.controller.FormShow();
    ScriptedKeypad keypad(TypeAndEnter(QStringLiteral("4")));
    s.controller.ParameterLinkClick(QStringLiteral("dspPumpoverCyclingCount1"));
    EXPECT_EQ(keypad.shown, 1);
    EXPECT_EQ(keypad.title, QStringLiteral("P2-10 title"));
    EXPECT_EQ(keypad.range, QStringLiteral("0 - 10 "));
    // The keypad opens with the parameter's present value, and the scripted 4 replaces it.
    EXPECT_EQ(keypad.entry, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(s.parameters.Get("P2-10"), 4);

    // Alarm and fault labels of one condition open different parameters.
    EditorRecorder editor;
    keypad.act = TypeAndEnter(QStringLiteral("12"));
    s.controller.ParameterLinkClick(QStringLiteral("lblSNMSensed"));
    EXPECT_EQ(keypad.title, QStringLiteral("P1-15 title"));
    EXPECT_DOUBLE_EQ(s.parameters.Get("P1-15"), 12);
    s.controller.ParameterLinkClick(QStringLiteral("lblSNMFault"));
    ASSERT_EQ(editor.opened.size(), 1u);
    EXPECT_EQ(editor.opened[0], FindParameterByNumber(1, QStringLiteral("P1-17")));
    // Still two openings, from the count display and lblSNMSensed: P1-17 went to the editor
    // instead of the keypad.
    EXPECT_EQ(keypad.shown, 2);

    // The signed start level: "+" stands for a negative value.
    keypad.act = [](TKeypadLogic& k) {
        // Entering "+3" therefore stores -3, as the check below expects.
        k.SetEntry(QStringLiteral("+3"));
        k.EnterbuttonClick();
    };
    s.controller.ParameterLinkClick(QStringLiteral("lblStartTimer"));
    EXPECT_EQ(keypad.title, QStringLiteral("P1-04 title"));
    EXPECT_DOUBLE_EQ(s.parameters.Get("P1-04"), -3);

    // Close writes nothing; an unknown control and a missing parameter do nothing.
    keypad.act = [](TKeypadLogic& k) {
        // A digit is typed before cancelling, so the unchanged 4 shows that the typed 9 was
        // dropped, not merely that nothing was entered.
        k.KEYClick(QStringLiteral("9"));
        k.cancel_buttonClick();
    };
    s.controller.ParameterLinkClick(QStringLiteral("dspPumpoverCyclingCount1"));
    EXPECT_DOUBLE_EQ(s.parameters.Get("P2-10"), 4);
    s.parameters.Prm("P4-12").Visible_Prm = false;
    // The keypad has already opened several times, so the check compares with this count instead
    // of zero.
    const int before = keypad.shown;
    s.controller.ParameterLinkClick(QStringLiteral("lblThrustBearing"));
    s.controller.ParameterLinkClick(QStringLiteral("lblEFFault"));
    EXPECT_EQ(keypad.shown, before);
}

TEST(SimulatorWindow, KeypadLinkRefusesWhileTheDriveRuns)
{
    Simplex s;
    s.ShowRegulating();
    // A zero Change_Flag marks the parameter as one that may not change during run; without it the
    // running drive would not be the reason for a refusal.
    s.parameters.Prm("P2-10").Change_Flag = 0;
    s.controller.btnAutoClick();
    s.RunSeconds(5);
    ASSERT_TRUE(s.controller.boolDriveRunning);
    ScriptedKeypad keypad(TypeAndEnter(QStringLiteral("4")));
    // Answers the refusal's message box with OK, so that the test can go on without a user.
    keypad.answers.setDefaultAnswer(mrOk);
    s.controller.ParameterLinkClick(QStringLiteral("dspPumpoverCyclingCount1"));
    EXPECT_EQ(keypad.shown, 0);
    // One message and no keypad: the refusal comes before any entry is possible, and P2-10 keeps
    // its 0.
    EXPECT_EQ(keypad.answers.count(messages::kMessageDialogKind), 1);
    EXPECT_DOUBLE_EQ(s.parameters.Get("P2-10"), 0);
}

TEST(SimulatorWindow, ClosingWhileRunningStopsEverything)
{
    Simplex s;
    s.ShowRegulating();
    s.controller.btnAutoClick();
    // A second input besides the run switch, so the loop over S1 to S8 shows that closing clears
    // the inputs and not just the run command.
    s.c().S[4] = true;
    s.RunSeconds(20);
    ASSERT_TRUE(s.controller.boolDriveRunning);
    s.controller.SimulatorWindowProcClose();
    s.controller.FormClose();
    EXPECT_FALSE(s.controller.Showing());
    for (const TModelTimer* t :
         {&s.controller.MotorSimulatorTimer, &s.controller.StatusUpdateTimer, &s.controller.GUITimer,
          &s.controller.OperatorLedTimer, &s.drive().CaseTimer, &s.drive().AccDecTimer})
        EXPECT_FALSE(t->Enabled());
    for (int n = 1; n <= 8; ++n)
        EXPECT_FALSE(s.c().S[n]) << n;
    EXPECT_DOUBLE_EQ(s.drive().output_frequency_perc, 0);
    // The count of dispatched timer calls must stand still for five seconds, which also catches a
    // running timer that the list above does not name.
    const uint64_t calls = s.timers.Dispatched();
    s.RunSeconds(5);
    EXPECT_EQ(s.timers.Dispatched(), calls);

    // The next showing starts stopped, with the set point at Q1-01 and the valve where the user left it.
    s.parameters.Set("Q1-01", 30);
    s.controller.FormShow();
    s.RunSeconds(2);
    EXPECT_FALSE(s.controller.boolDriveRunning);
    EXPECT_DOUBLE_EQ(s.c().SetPoint.Position, 30);
    // Closing resets the drive and showing reads the set point again, but the valve position
    // carries over from the previous showing.
    EXPECT_DOUBLE_EQ(s.c().ValvePercent.Position, 0);
}

// Picture and terminal labels are chosen at showing from the drive record's series, so the window
// is closed and shown again after a change of series.
TEST(SimulatorWindow, DrivePictureAndOutputLabelsFollowTheSeries)
{
    Simplex s;
    DriveRecord(1).Inverter_Series_ID = 355;
    s.controller.FormShow();
    EXPECT_EQ(s.c().Picture, TDrivePicture::TvLite);
    EXPECT_EQ(s.c().lblM1M2, QStringLiteral("MA/MB-MC"));
    EXPECT_EQ(s.c().lblM3M4, QStringLiteral("P1"));
    EXPECT_EQ(s.c().lblMDMEMF, QStringLiteral("P2"));
    s.controller.FormClose();
    DriveRecord(1).Inverter_Series_ID = 352;
    s.controller.FormShow();
    EXPECT_EQ(s.c().Picture, TDrivePicture::TvMax);
    EXPECT_EQ(s.c().lblM1M2, QStringLiteral("M1-M2"));
    EXPECT_EQ(s.c().lblM3M4, QStringLiteral("M3-M4"));
    EXPECT_EQ(s.c().lblMDMEMF, QStringLiteral("MD-ME-MF"));
    s.controller.FormClose();
    DriveRecord(1).Inverter_Series_ID = 357;
    s.controller.FormShow();
    // The same series has no picture in the triplex window, so the choice depends on the window's
    // traits as well as on the series.
    EXPECT_EQ(s.c().Picture, TDrivePicture::TvOMNI);
    // The record is reached through a free function and not through the scenario, so it is put
    // back for the tests that follow.
    DriveRecord(1).Inverter_Series_ID = 0;
}

TEST(SimulatorWindow, InformationPageFirstWhenTheOptionIsSet)
{
    std::vector<int32_t> pages;
    // Starts true, so only the callback, finding the drive's timer still off, can make it false.
    bool drivesUpWhenShown = true;
    SimulatorScenario s(SubmersibleWindowTraits());
    SimulatorServices().showInformation = [&](int32_t page) {
        pages.push_back(page);
        // Sampled while the page is being opened, which proves the order: the information page
        // comes before the drive starts.
        drivesUpWhenShown = s.drive().CaseTimer.Enabled();
    };
    ASSERT_TRUE(SetupOptions().SHOWINFO_DIALOG); // the default
    EXPECT_TRUE(s.controller.SupportedFunctionsAvailable());
    s.controller.FormShow();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], 3);
    EXPECT_FALSE(drivesUpWhenShown);
    // The callback refers to local variables of this test and must not outlive them. Removing it
    // also shows that the functions are available only while the service is set.
    SimulatorServices().showInformation = nullptr;
    EXPECT_FALSE(s.controller.SupportedFunctionsAvailable());
}

// Sets the boost state by hand to check the takeover alone; the tests after it reach the boost
// through a real run.
TEST(SimulatorWindow, SleepBoostTakesOverTheSetPointSlider)
{
    Simplex s;
    s.controller.FormShow();
    TTvMaxDrive& d = s.drive();
    TSimulatorControls& c = s.c();
    set_bit(d.pump_control2, pc2::SleepBoost);
    d.sleep_boost_level_setpoint_new = 55;
    d.sleep_boost_level = 5;
    s.controller.SetPointPositionChange(); // as the scan calls it
    EXPECT_EQ(c.SetPoint.Background, simcolours::kSliderYellow);
    EXPECT_EQ(c.Feedback.Background, simcolours::kSliderYellow);
    EXPECT_FALSE(c.SetPoint.Enabled);
    EXPECT_FALSE(c.Feedback.Enabled);
    EXPECT_DOUBLE_EQ(c.SetPoint.Position, 55);
    EXPECT_DOUBLE_EQ(c.Feedback.Position, 55);
    EXPECT_DOUBLE_EQ(d.SetPointInput, 55);
    EXPECT_DOUBLE_EQ(s.parameters.Get("Q1-01"), 50); // the boost is a passing set point, not the user's
    // 105 is above the base size of 100, hence the orange bladder checked next.
    EXPECT_DOUBLE_EQ(s.controller.realBladderSize, 105);
    EXPECT_EQ(c.advBladder.GradientStart, simcolours::kBladderOrange);

    clear_bit(d.pump_control2, pc2::SleepBoost);
    s.controller.SetPointPositionChange();
    // The slider handler frees the sliders; the bladder is brought back separately, by setting its
    // base size.
    s.controller.SetBladderSize(100);
    EXPECT_EQ(c.SetPoint.Background, simcolours::kSliderBlue);
    EXPECT_TRUE(c.SetPoint.Enabled);
    EXPECT_EQ(c.advBladder.GradientStart, simcolours::kBladderBlue);
    EXPECT_EQ(c.advBladder.Width, 58);
}

namespace
{

// Sleep on a feedback above 55 PSI after 2 s, with a boost of 10 PSI.
void SetSleepBoost(pump_fixture::FixtureDrive& parameters, double hold, double maximum)
{
    // The start level of 40 lies below the set point and the sleep level of 55 above it, so a
    // feedback of 60 leads to sleep. The hold has to be shorter than the maximum if a test wants
    // to see the set point returned while the boost goes on.
    for (const auto& [number, value] : {std::pair{"P1-04", 40.0},
                                        {"P2-01", 2.0},
                                        {"P2-02", 55.0},
                                        {"P2-03", 2.0},
                                        {"P2-05", 10.0},
                                        {"P2-06", hold},
                                        {"P2-07", maximum}})
        parameters.Set(number, value);
}

} // namespace

// Follows one boost through its stages. The 2 s sleep delay leaves it about 1 s old at the first
// check, about 6 s at the second, past the 5 s hold, and about 11 s at the third, past the 10 s
// maximum.
TEST(SimulatorWindow, SleepBoostGivesTheSetPointBackWhenItsHoldEnds)
{
    Simplex s;
    SetSleepBoost(s.parameters, 5, 10);
    s.ShowRegulating();
    s.controller.btnAutoClick();
    s.RunSeconds(30);
    s.controller.MoveFeedback(60); // no demand: the pressure stays above the sleep level
    s.RunSeconds(3);
    TTvMaxDrive& d = s.drive();
    TSimulatorControls& c = s.c();
    ASSERT_EQ(d.operation_status, 7);
    // The set point of 50 plus the boost of 10.
    EXPECT_DOUBLE_EQ(c.SetPoint.Position, 60);
    EXPECT_DOUBLE_EQ(d.SetPointInput, 60);
    EXPECT_EQ(c.SETPOINT_EDITBOX.Text, QStringLiteral("60.0"));
    EXPECT_FALSE(c.SetPoint.Enabled);
    EXPECT_DOUBLE_EQ(s.parameters.Get("Q1-01"), 50);

    // The hold is over: the old set point although the boost lasts on.
    s.RunSeconds(5);
    ASSERT_EQ(d.operation_status, 7);
    EXPECT_DOUBLE_EQ(c.SetPoint.Position, 50);
    EXPECT_DOUBLE_EQ(d.SetPointInput, 50);
    EXPECT_EQ(c.SETPOINT_EDITBOX.Text, QStringLiteral("50.0"));
    // Giving the set point back does not free the slider: it stays yellow and locked until the
    // boost itself ends.
    EXPECT_EQ(c.SetPoint.Background, simcolours::kSliderYellow);
    EXPECT_FALSE(c.SetPoint.Enabled);

    // The maximum time is over: the pump sleeps and the slider is the user's again.
    s.RunSeconds(5);
    EXPECT_NE(d.operation_status, 7);
    EXPECT_TRUE(c.SetPoint.Enabled);
    EXPECT_EQ(c.SetPoint.Background, simcolours::kSliderBlue);
    EXPECT_DOUBLE_EQ(c.SetPoint.Position, 50);
    EXPECT_DOUBLE_EQ(s.parameters.Get("Q1-01"), 50);
}

// Whatever ends the boost early, the slider, the drive and Q1-01 must be back at 50 and the slider
// usable again.
TEST(SimulatorWindow, ABoostEndedByAFaultOrAStopLeavesNoBoostedSetPoint)
{
    enum class End { Fault, OffButton, Closing };
    for (const End end : {End::Fault, End::OffButton, End::Closing}) {
        Simplex s;
        // A hold of 20 s and a maximum of 30 s lie well beyond this test's times, so the boost
        // cannot end by itself and hide a missing clean-up.
        SetSleepBoost(s.parameters, 20, 30);
        s.parameters.SetRaw("H1-02", 0x20); // an external fault on S2
        s.ShowRegulating();
        s.controller.btnAutoClick();
        s.RunSeconds(30);
        s.controller.MoveFeedback(60);
        s.RunSeconds(3);
        TTvMaxDrive& d = s.drive();
        TSimulatorControls& c = s.c();
        ASSERT_EQ(d.operation_status, 7);
        // Confirms the boosted 60 is in place first; otherwise the 50 expected at the end would
        // prove nothing.
        ASSERT_DOUBLE_EQ(c.SetPoint.Position, 60);
        const int k = static_cast<int>(end);
        switch (end) {
        case End::Fault:
            c.S[2] = true;
            break;
        case End::OffButton:
            s.controller.btnOffClick();
            break;
        case End::Closing:
            // Shown again without a pause, so a boosted set point surviving the close would appear
            // in the new showing.
            s.controller.FormClose();
            s.controller.FormShow();
            break;
        }
        s.RunSeconds(0.2);
        EXPECT_NE(d.operation_status, 7) << k;
        // Lit only in the fault case, so the other two endings are known not to have tripped the
        // external fault.
        EXPECT_EQ(c.Lamps.EXT_PUMP_FAULT_LED.lit, end == End::Fault);
        EXPECT_DOUBLE_EQ(c.SetPoint.Position, 50) << k;
        EXPECT_DOUBLE_EQ(d.SetPointInput, 50) << k;
        EXPECT_TRUE(c.SetPoint.Enabled) << k;
        EXPECT_DOUBLE_EQ(s.parameters.Get("Q1-01"), 50) << k;
    }
}

namespace
{
// This window adds a tank level readout and a level sensor selector, which the tests below need.
struct PumpDown : SimulatorScenario {
    PumpDown() : SimulatorScenario(PumpDownLevelWindowTraits()) {}
};
} // namespace

TEST(SimulatorWindow, PumpDownLevelReadoutFollowsTheScan)
{
    PumpDown s;
    // Has to precede FormShow, since the readout takes its decimals when the window is shown.
    s.parameters.Set("b5-39", 2);
    s.controller.FormShow();
    TSimulatorControls& c = s.c();
    EXPECT_EQ(c.TANKLEVEL_DISPLAY.Precision, 2); // the feedback's decimals from the first showing
    s.RunSeconds(0.1);
    EXPECT_DOUBLE_EQ(c.TANKLEVEL_DISPLAY.Value, 50); // stopped: the feedback slider's level
    s.controller.MoveValve(0);
    // Starting below the set point gives the pump something to regulate, so the level near 50
    // comes from the run and not from the slider, which now stands at 20.
    s.controller.MoveFeedback(20);
    s.controller.btnAutoClick();
    s.RunSeconds(60);
    EXPECT_DOUBLE_EQ(c.TANKLEVEL_DISPLAY.Value, s.drive().pump_feedback);
    EXPECT_NEAR(c.TANKLEVEL_DISPLAY.Value, 50, 0.2);
    EXPECT_EQ(c.FeedbackGaugeCaption, QStringLiteral("PSI")); // no caption is written in this window

    // The decimals follow the feedback slider's.
    c.Feedback.Precision = 0;
    // Writing the record's Precision notifies nobody, so the handler is called to carry the
    // decimals over to the readout.
    s.controller.FeedbackPositionChange();
    EXPECT_EQ(c.TANKLEVEL_DISPLAY.Precision, 0);
}

// Moving the selector swaps the two sensor pictures and must leave the drive's feedback and
// control word untouched.
TEST(SimulatorWindow, PumpDownLevelSensorSelector)
{
    PumpDown s;
    s.controller.FormShow();
    TSimulatorControls& c = s.c();
    EXPECT_EQ(c.fdbSelection, 0);
    EXPECT_TRUE(c.imgSubTransducerVisible);
    EXPECT_FALSE(c.imgUltraSoundVisible);
    // Lets the stopped drive settle, so that the exact comparison after the move can differ only
    // because of the selector.
    s.RunSeconds(1);
    const double feedback = s.drive().pump_feedback;
    const uint16_t control = s.drive().pump_control;
    s.controller.MoveLevelSensorSelector(1);
    EXPECT_FALSE(c.imgSubTransducerVisible);
    EXPECT_TRUE(c.imgUltraSoundVisible);
    s.RunSeconds(1);
    EXPECT_DOUBLE_EQ(s.drive().pump_feedback, feedback); // graphic only
    EXPECT_EQ(s.drive().pump_control, control);
    s.controller.MoveLevelSensorSelector(0);
    EXPECT_TRUE(c.imgSubTransducerVisible);
    EXPECT_FALSE(c.imgUltraSoundVisible);

    // The choice stays from one showing to the next.
    s.controller.MoveLevelSensorSelector(1);
    s.controller.FormClose();
    s.controller.FormShow();
    EXPECT_EQ(c.fdbSelection, 1);
    EXPECT_TRUE(c.imgUltraSoundVisible);
    EXPECT_FALSE(c.imgSubTransducerVisible);

    // Its labels and indicators scale with the width, rounded half away from zero.
    for (const auto& [width, font, indicator] : {std::tuple{2000, 20, 10}, {1250, 13, 6}, {1000, 10, 5}}) {
        s.controller.FormResize(width, 700);
        EXPECT_EQ(c.SelectorLabelFontSize, font) << width;
        EXPECT_EQ(c.SelectorActiveLabelFontSize, font) << width;
        EXPECT_EQ(c.SelectorIndicatorSize, indicator) << width;
    }
}
