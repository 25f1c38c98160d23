// Running the test drive from the drive control logic over Modbus TCP and
// Modbus RTU: control from the PC switched on and off (the source parameters
// by medium), a typed reference, run forward and reverse, stop, a fault and
// its reset, the motor stopped when the window closes, and the openings that
// are refused. The test drive's motor follows its command word, so what the
// logic commands shows in the drive's monitors.

#include "DriveControlFixture.h"
#include "DriveEmulator.h"

#include "comm/DriveControlClosing.h"
#include "comm/DriveControlWarning.h"
#include "comm/PanelFlags.h"
#include "comm/TransferRunner.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"
#include "model/uReg.h"

#include <gtest/gtest.h>

namespace
{

// The Tivera Max's registers: command word, reference, reference and run command sources.
constexpr uint16_t kCommandWord = 0x0001;
constexpr uint16_t kReference = 0x0002;
constexpr uint16_t kReferenceSource = 0x0181;
constexpr uint16_t kRunSource = 0x0182;
constexpr uint16_t kVolatileStore = 0x0910;

class DriveControl : public DriveControlFixture, public ::testing::WithParamInterface<ControlMedium>
{
protected:
    bool tcp() const { return GetParam() == ControlMedium::Tcp; }
    // The command words written since the given count (keep-alive rewrites of one value folded).
    QVector<uint16_t> commandsSince(qsizetype from) const
    {
        QVector<uint16_t> out;
        for (qsizetype i = from; i < motion->commandWords.size(); ++i)
            if (out.isEmpty() || out.last() != motion->commandWords[i])
                out << motion->commandWords[i];
        return out;
    }
};

TEST_P(DriveControl, TheDriveRunsStopsAndTakesAReferenceFromThePc)
{
    // The drive's own sources differ from the project's and from their default, so that OFF shows which it restores.
    ASSERT_TRUE(connectDrive(GetParam()));
    Drive_Prm_Array& d = DriveRecord(1);
    d.Parameters[index("b1-01")]->Actual_Value.SetValue(1);
    d.Parameters[index("b1-02")]->Actual_Value.SetValue(1);
    ClearProjectModified();
    const uint16_t own = 0; // the default is 1
    drive.registers.set(kReferenceSource, own);
    drive.registers.set(kRunSource, own);
    TOprPanelLogic logic;
    ASSERT_TRUE(open(logic));
    EXPECT_EQ(script.count(kDriveControlWarningKind), 1);
    EXPECT_TRUE(logic.Display.OnEnabled);
    EXPECT_FALSE(logic.Display.ControlsEnabled);
    EXPECT_TRUE(logic.Display.Ready);
    EXPECT_EQ(logic.Display.StatusText, QStringLiteral("Ok"));
    EXPECT_EQ(logic.Display.RefUnit, QStringLiteral("Hz"));

    // ON: the drive's sources become the medium's communication settings; the project keeps its own.
    const uint16_t setting = tcp() ? 3 : 2;
    logic.btnOnClick();
    ASSERT_TRUE(waitFor([&] { return logic.boolLocalOperatorActive; }));
    EXPECT_EQ(reg(kReferenceSource), setting);
    EXPECT_EQ(reg(kRunSource), setting);
    EXPECT_EQ(d.Parameters[index("b1-01")]->Actual_Value.Value(), 1);
    EXPECT_EQ(d.Parameters[index("b1-02")]->Actual_Value.Value(), 1);
    EXPECT_FALSE(AnyDriveModified());
    EXPECT_EQ(writesTo(kVolatileStore), QVector<uint16_t>{0});
    EXPECT_TRUE(motion->referenceFromPc() && motion->runFromPc());
    ASSERT_TRUE(waitFor([&] { return logic.Display.LedComRef && logic.Display.LedComSeq; }));
    EXPECT_TRUE(logic.Display.OffEnabled && logic.Display.ControlsEnabled);

    // A typed reference in the unit of d1-01 (0.01 Hz): 12.3 Hz is 1230.
    logic.RefEditCheck(QStringLiteral("12.3"));
    EXPECT_EQ(logic.LIRefFrequency, 1230);
    ASSERT_TRUE(waitFor([&] { return reg(kReference) == 1230; }));

    // Run forward: the motor ramps to the reference and the monitors show it.
    qsizetype mark = motion->commandWords.size();
    logic.RunFwdKeyClick();
    ASSERT_TRUE(waitFor([&] { return logic.Display.Fout > 12.29; }));
    EXPECT_TRUE(commandsSince(mark).contains(0x0001));
    EXPECT_TRUE(logic.Display.Run && logic.Display.RUNFWD && !logic.Display.Rev);
    EXPECT_GT(logic.Display.Iout, 0.0);
    EXPECT_EQ(logic.Display.FoutDigits, 2);

    // A running drive keeps its control: OFF is refused. The refusal shows for
    // a few flashes of the status line only, so it is caught as it shows.
    bool refusalShown = false;
    logic.Changed = [&] {
        refusalShown = refusalShown || (logic.intStatusNumber == 1 &&
                                        logic.Display.StatusText == QStringLiteral("Stop drive to change control!"));
    };
    logic.btnOffClick();
    ASSERT_TRUE(waitFor([&] { return !logic.boolSwitchControlOff && !logic.boolOperatorUpdating; }));
    EXPECT_TRUE(logic.boolLocalOperatorActive);
    EXPECT_TRUE(waitFor([&] { return refusalShown; }));
    logic.Changed = nullptr;
    EXPECT_EQ(reg(kRunSource), setting);

    // Run reverse (run and direction bits): it comes to a stop and runs the other way.
    mark = motion->commandWords.size();
    logic.RunRevKeyClick();
    ASSERT_TRUE(waitFor([&] { return logic.Display.RUNREV && logic.Display.Fout > 12.29; }));
    EXPECT_TRUE(commandsSince(mark).contains(0x0003));

    // Stop clears both run bits; the motor ramps down.
    mark = motion->commandWords.size();
    logic.StopKeyClick();
    ASSERT_TRUE(waitFor([&] { return !logic.Display.Run && logic.Display.Fout == 0.0; }));
    EXPECT_TRUE(commandsSince(mark).contains(0x0000));
    EXPECT_EQ(motion->commandWords.last(), 0x0000);

    // OFF: the drive's own sources come back, on every medium; the project's stay as they are.
    logic.btnOffClick();
    ASSERT_TRUE(waitFor([&] { return !logic.boolLocalOperatorActive && logic.Display.OnEnabled; }));
    EXPECT_EQ(reg(kReferenceSource), own);
    EXPECT_EQ(reg(kRunSource), own);
    EXPECT_EQ(d.Parameters[index("b1-01")]->Actual_Value.Value(), 1);
    EXPECT_FALSE(AnyDriveModified());
    EXPECT_EQ(writesTo(kVolatileStore).size(), 2);
    EXPECT_FALSE(motion->referenceFromPc() || motion->runFromPc());
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);
    // The drive's log names the bits of each command word it took.
    for (const char* line : {"command word 0001h: run", "command word 0003h: run, reverse", "command word 0000h: stop"})
        EXPECT_TRUE(emulatorLog.contains(QString::fromLatin1(line))) << line;
    logic.FormClose();
}

TEST_P(DriveControl, ClosingGivesControlBackAndStopsARunningMotorUnlessLeftRunning)
{
    // What the drive does as the window closes.
    enum class Drive { Follows, RefusesItsSourceBack, FallsSilentAfterTheStop };
    struct Case {
        const char* name;
        bool running;
        bool underPcBefore; // the motor ran under the PC's control before the window opened
        bool stopOnClose;   // the option: stopped without a question
        int answer;         // to the question what becomes of the running motor
        Drive drive;
        bool asked, stopped, givenBack;
        const char* told; // the text shown afterwards
    };
    const Case cases[] = {
        {"running, stopped", true, false, false, kDriveControlStopMotor, Drive::Follows, true, true, true,
         "The motor was stopped and control was given back to the drive: b1-01 and b1-02 hold the drive's own "
         "settings again."},
        {"running, left running", true, false, false, kDriveControlLeaveRunning, Drive::Follows, true, false, false,
         "The motor keeps running under the PC's control: its reference and run command still come from this "
         "computer (b1-01 and b1-02 hold the PC's settings). To stop it, open Drive Control again and press Stop, or "
         "stop it at the drive."},
        {"running, stop on close", true, false, true, kDriveControlLeaveRunning, Drive::Follows, false, true, true,
         "The motor was stopped and control was given back to the drive: b1-01 and b1-02 hold the drive's own "
         "settings again."},
        {"standing", false, false, false, kDriveControlLeaveRunning, Drive::Follows, false, true, true,
         "Control was given back to the drive: b1-01 and b1-02 hold the drive's own settings again."},
        {"running under the PC before opening, stopped", true, true, false, kDriveControlStopMotor, Drive::Follows,
         true, true, false,
         "The motor was stopped. Its reference and run command still come from this computer, as they did before "
         "Drive Control was opened (b1-01 and b1-02 hold the PC's settings)."},
        {"running, stopped, b1-01 refused", true, false, false, kDriveControlStopMotor, Drive::RefusesItsSourceBack,
         true, true, false,
         "Control could not be given back to the drive: b1-01 and b1-02 still hold the PC's settings. Open Drive "
         "Control again and press OFF, or set them at the drive."},
        {"running, stopped, then silent", true, false, false, kDriveControlStopMotor, Drive::FallsSilentAfterTheStop,
         true, true, false,
         "The motor did not come to a stop. The drive may still be running under the PC's control (b1-01 and b1-02 "
         "hold the PC's settings): stop it at the drive."},
    };
    const uint16_t pc = tcp() ? 3 : 2; // the sources' setting for the PC on this medium
    const Case* current = nullptr;
    script.handle(kDriveControlClosingKind, [&](modal::Question&) {
        if (current->drive == Drive::FallsSilentAfterTheStop) {
            // The stop and the reference 0 still answered, then nothing.
            drive.onWrite = [this, follow = drive.onWrite](uint16_t r, uint16_t value) {
                follow(r, value);
                if (r == kReference && value == 0)
                    drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
            };
        }
        return current->answer;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        ASSERT_TRUE(connectDrive(GetParam()));
        const uint16_t own = 0; // neither the default nor a communication setting
        drive.registers.set(kReferenceSource, own);
        drive.registers.set(kRunSource, own);
        options.OPR_STOP_ON_CLOSE = c.stopOnClose;
        const int askedBefore = script.count(kDriveControlClosingKind);
        const qsizetype messagesBefore = messages().size();
        const int32_t projectReference = DriveRecord(1).Parameters[index("b1-01")]->Actual_Value.Value();
        ClearProjectModified();

        if (c.underPcBefore) {
            ASSERT_TRUE(leaveRunningUnderPc(pc, 2000));
        }
        TOprPanelLogic logic;
        ASSERT_TRUE(open(logic));
        if (!c.underPcBefore) {
            logic.btnOnClick();
            ASSERT_TRUE(waitFor([&] { return logic.Display.LedComRef && logic.Display.LedComSeq; }));
            if (c.running) {
                logic.RefEditCheck(QStringLiteral("20"));
                logic.RunFwdKeyClick();
            }
        }
        if (c.running) {
            ASSERT_TRUE(waitFor([&] { return motion->outputFrequency() > 1999 && logic.Display.Run; }));
        }
        if (c.drive == Drive::RefusesItsSourceBack)
            drive.registers.refuse(kReferenceSource);

        const qsizetype mark = motion->commandWords.size();
        logic.FormClose();
        EXPECT_FALSE(Operator_Panel_Active);
        EXPECT_FALSE(logic.ControlTimer.isActive());
        EXPECT_EQ(script.count(kDriveControlClosingKind) - askedBefore, c.asked ? 1 : 0);
        if (c.stopped) {
            EXPECT_TRUE(waitFor([&] { return !motion->running(); }));
            if (c.running) {
                EXPECT_EQ(reg(kReference), 0);
            }
        } else {
            EXPECT_TRUE(motion->running());
            EXPECT_EQ(motion->commandWords.size(), mark);
        }
        EXPECT_EQ(reg(kReferenceSource), c.givenBack ? own : pc);
        EXPECT_EQ(reg(kRunSource), c.givenBack ? own : pc);
        EXPECT_EQ(motion->referenceFromPc() || motion->runFromPc(), !c.givenBack);
        // The project never takes the values that lent the drive to the PC.
        EXPECT_EQ(DriveRecord(1).Parameters[index("b1-01")]->Actual_Value.Value(), projectReference);
        EXPECT_FALSE(AnyDriveModified());
        // Whatever became of it, the user is told.
        EXPECT_EQ(messages().mid(messagesBefore), QStringList{QString::fromUtf8(c.told)});
        drive.clearFaults();
    }
}

// OFF gives the drive its own sources back as a transfer of the program's
// runner, so that a close meanwhile asks first; switching control on is none.
TEST_P(DriveControl, GivingControlBackRunsAsATransferThatTheClosingKnows)
{
    ASSERT_TRUE(connectDrive(GetParam()));
    drive.registers.set(kReferenceSource, 0);
    drive.registers.set(kRunSource, 0);
    TOprPanelLogic logic;
    ASSERT_TRUE(open(logic));
    QList<TransferKind> runningAtSourceWrite;
    drive.onWrite = [&, follow = drive.onWrite](uint16_t r, uint16_t value) {
        if (follow)
            follow(r, value);
        if (r == kReferenceSource || r == kRunSource)
            runningAtSourceWrite << TransferRunner().Kind();
    };
    logic.btnOnClick();
    ASSERT_TRUE(waitFor([&] { return logic.boolLocalOperatorActive; }));
    EXPECT_EQ(runningAtSourceWrite, (QList<TransferKind>{TransferKind::None, TransferKind::None}));
    runningAtSourceWrite.clear();
    logic.btnOffClick();
    ASSERT_TRUE(waitFor([&] { return !logic.boolLocalOperatorActive; }));
    EXPECT_EQ(runningAtSourceWrite,
              (QList<TransferKind>{TransferKind::DriveControlGiveBack, TransferKind::DriveControlGiveBack}));
    EXPECT_FALSE(TransferRunner().Running());
    EXPECT_FALSE(Parameter_Transfer_Busy);
    EXPECT_EQ(reg(kReferenceSource), 0);
    logic.FormClose();
}

INSTANTIATE_TEST_SUITE_P(Media, DriveControl, ::testing::Values(ControlMedium::Tcp, ControlMedium::Rtu),
                         [](const auto& info) {
                             return std::string(info.param == ControlMedium::Tcp ? "ModbusTcp" : "ModbusRtu");
                         });

class DriveControlCases : public DriveControlFixture
{
};

TEST_F(DriveControlCases, AFaultBlocksStopAndIsClearedByReset)
{
    ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
    TOprPanelLogic logic;
    ASSERT_TRUE(open(logic));
    logic.btnOnClick();
    ASSERT_TRUE(waitFor([&] { return logic.boolLocalOperatorActive && logic.Display.ControlsEnabled; }));

    // Ready and without fault, Reset does nothing.
    logic.ResetKeyClick();
    EXPECT_FALSE(logic.boolResetCommand || logic.boolStopCommand);

    logic.RunFwdKeyClick();
    ASSERT_TRUE(waitFor([&] { return reg(kCommandWord) & 0x0001; }));
    motion->setFault(true);
    ASSERT_TRUE(waitFor([&] { return logic.Display.Fault && !logic.Display.Ready; }));
    EXPECT_EQ(logic.Display.StatusText, QStringLiteral("Drive not ready to run!"));

    // Stop with the fault LED on writes nothing: the run bit stays.
    logic.StopKeyClick();
    ASSERT_TRUE(waitFor([&] { return !logic.boolStopCommand && !logic.boolOperatorUpdating; }));
    EXPECT_EQ(reg(kCommandWord) & 0x0003, 0x0001);

    // Reset: run bits cleared, then the reset bit set and cleared, each after the last.
    const qsizetype mark = motion->commandWords.size();
    logic.ResetKeyClick();
    ASSERT_TRUE(waitFor([&] { return !motion->faulted() && logic.Display.Ready && !logic.Display.Fault; }));
    const QVector<uint16_t> written = motion->commandWords.mid(mark);
    const QVector<uint16_t> reset{0x0000, 0x0008, 0x0000};
    EXPECT_TRUE(std::search(written.begin(), written.end(), reset.begin(), reset.end()) != written.end())
        << "command words after Reset: " << written.size();
    EXPECT_TRUE(emulatorLog.contains(QStringLiteral("command word 0008h: fault reset")));
    logic.FormClose();
}

TEST_F(DriveControlCases, WithoutSourceParametersTheCommandWordSwitchesControlOnAndOff)
{
    if (!emu::SocatPair::available())
        GTEST_SKIP() << "socat is not installed";
    ASSERT_TRUE(connectDrive(ControlMedium::Rtu));
    Inverter_Flash_Version_Rec& v = *ActiveVersionOf(DriveRecord(1));
    const int32_t savedMode = v.OperatorControlMode;
    v.OperatorControlMode = 0;
    TOprPanelLogic logic;
    ASSERT_TRUE(open(logic));
    logic.btnOnClick();
    ASSERT_TRUE(waitFor([&] { return logic.Display.LedComRef && logic.Display.LedComSeq; }));
    EXPECT_TRUE(motion->commandWords.contains(0x0030));
    EXPECT_TRUE(writesTo(kReferenceSource).isEmpty());
    EXPECT_TRUE(writesTo(kVolatileStore).isEmpty());

    // OFF turns control from the PC off on the serial link too.
    const qsizetype mark = motion->commandWords.size();
    logic.btnOffClick();
    ASSERT_TRUE(waitFor([&] { return !logic.Display.LedComRef && !logic.Display.LedComSeq; }));
    EXPECT_TRUE(motion->commandWords.mid(mark).contains(0x0000));
    EXPECT_EQ(reg(kCommandWord) & 0x0030, 0);
    EXPECT_TRUE(logic.Display.OnEnabled);
    logic.FormClose();
    v.OperatorControlMode = savedMode;
}

TEST_F(DriveControlCases, OpeningIsRefusedForABypassDriveAndACancelledWarning)
{
    ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
    Drive_Series_Rec& series = *ActiveSeriesOf(DriveRecord(1));
    const QString name = series.display_name;
    const auto requests = [&] { return drive.requestsSeen(); };

    // A bypass drive: the message, no warning, nothing sent.
    series.display_name = QStringLiteral("Tivera Max Bypass");
    TOprPanelLogic logic;
    logic.Services = services();
    int before = requests();
    EXPECT_FALSE(logic.ShowDigitalOperatorForm(1, 1));
    series.display_name = name;
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Operator control is unavailable for the selected drive.")});
    EXPECT_EQ(script.count(kDriveControlWarningKind), 0);
    EXPECT_EQ(requests(), before);

    // The warning cancelled with its box unticked: not opened, nothing sent, the option off and stored.
    warningAccepted = false;
    warningKeepsShowing = false;
    before = requests();
    EXPECT_FALSE(logic.ShowDigitalOperatorForm(1, 1));
    EXPECT_EQ(requests(), before);
    EXPECT_FALSE(options.SHOW_WARNING);
    TReg reg;
    reg.setPath(kSetupKeyPath);
    EXPECT_FALSE(reg.ReadBoolean(kSetupSection, QStringLiteral("L28"), true));

    // With the warning off the window opens at once.
    EXPECT_TRUE(logic.ShowDigitalOperatorForm(1, 1));
    EXPECT_EQ(script.count(kDriveControlWarningKind), 1);
    EXPECT_TRUE(logic.ControlTimer.isActive());
    logic.FormClose();
}

} // namespace
