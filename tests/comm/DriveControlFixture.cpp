/*
 * Joins an emulated drive to project drive 1 and lets the drive control logic work on the pair.
 * SetUp scripts the answers to questions and sets the program's globals, connectDrive builds the
 * link, and open then shows the logic with services bound to the link form. What the logic writes
 * travels over that link to the emulated drive, where the motion object records it for the tests
 * to compare.
 */
#include "DriveControlFixture.h"

#include "comm/CommErrorQuestion.h"
#include "comm/DriveControlWarning.h"
#include "comm/DriveLink.h"
#include "comm/LinkWait.h"
#include "comm/PanelFlags.h"
#include "comm/SerialPortNames.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"

void DriveControlFixture::SetUp()
{
    CommFixture::SetUp();
    script.setDefaultAnswer(comm_error_answer::Abort);
    // The two flags are read when the warning is asked, so a test can change the answer between
    // openings.
    script.handle(kDriveControlWarningKind, [this](modal::Question& q) {
        q.details[kShowWarningDetail] = warningKeepsShowing;
        return warningAccepted ? kDriveControlWarningAccepted : 0;
    });
    RegisterSetupOptions(&options);
    savedProjectStatus_ = Project_Status;
    Project_Status = Project_Tabs_Type::Project_Active;
    DDB = ddb_.get();
    Operator_Panel_Active = Monitor_Panel_Active = Monitor_Running = false;
}

void DriveControlFixture::TearDown()
{
    // The saved values exist only after useAsProgramLink; without this check a null form and drive
    // 0 would be put into the globals.
    if (programLink_) {
        Drive_Select_Serial_Setup = savedLinkForm_;
        Active_Drive_Record = savedActiveDrive_;
    }
    motion.reset();
    CommFixture::TearDown();
    // The port is open on one end of the cable, so it goes first.
    port.reset();
    cable.reset();
    ClearSerialPortDevices();
    RegisterSetupOptions(nullptr);
    Project_Status = savedProjectStatus_;
    DDB = nullptr;
    Operator_Panel_Active = false;
}

bool DriveControlFixture::connectDrive(ControlMedium medium, const QString& extra)
{
    if (medium == ControlMedium::Rtu && !emu::SocatPair::available())
        return false;
    motion.reset(); // the motor of a drive started before lets go of it first
    startDrive(QStringLiteral("series = TVM\n") + extra);
    motion = std::make_unique<emu::DriveMotion>(drive, persona.motion);
    motion->rampPerSecond = 4000.0;
    motion->log = [this](const QString& line) { emulatorLog << line; };
    motion->start(10);

    // Each lookup builds on the one before: the version is sought within the series, the model
    // within both.
    const int32_t s = seriesIndex(QStringLiteral("TVM"));
    const int32_t v = versionIndex(s, persona.version);
    Drive_Prm_Array& d = DriveRecord(1);
    d.Active_Drive_Series_Index = s;
    d.Active_Flash_Series_Index = v;
    d.Active_Model_Series_Index = modelIndex(s, v, persona.model);
    d.Active_Control_Method_Index = 1;
    d.Active_Init_Mode_Index = 1;
    if (!ddb_->create_drive_table(1, false))
        return false;

    if (medium == ControlMedium::Tcp)
        return connectProjectDrive();
    cable = std::make_unique<emu::SocatPair>();
    port = std::make_unique<emu::RtuEmulatorPort>(drive);
    // The emulated drive takes end B; the link form gets end A below.
    if (!cable->start() || !port->open(cable->endB(), 115200))
        return false;
    TCommSetupDialog& setup = form->Setup;
    setup.SER1Click();
    setup.Fields.comportDevice = cable->endA();
    setup.Fields.baudrate = 6;
    setup.Fields.address = QStringLiteral("1F");
    setup.Fields.transmissionDelay = QStringLiteral("0");
    setup.Fields.responseDelay = QStringLiteral("50");
    form->showState();
    form->transfer_settings_to_comm_setup();
    form->close_communications();
    if (!form->open_communications())
        return false;
    // Set before the save, so that the record takes it over; the result is read back from the
    // record, not from the form.
    setup.Fields.online = true;
    form->save_settings_drive_record(1);
    return DriveRecord(1).Comm_setup.Online_Active;
}

TOprPanelServices DriveControlFixture::services()
{
    TOprPanelServices s;
    s.Link = &form->Link;
    // These calls go through the fixture's form, so a logic holding them must not be used after
    // the fixture is gone.
    s.Get_Drive_Run_Status = [this](int32_t d) { return form->Transfer.Get_Drive_Run_Status(d); };
    s.Read_All_Parameters_From_Drive = [this](int32_t d) { return form->Read_All_Parameters_From_Drive(d); };
    s.Get_Motor_AutoTuning_Commands = [](int32_t d, auto_tuning_command_array& c) {
        return DDB->Get_Motor_AutoTuning_Commands(d, c);
    };
    return s;
}

bool DriveControlFixture::open(TOprPanelLogic& logic)
{
    logic.Services = services();
    // Set before the form is shown, because showing it already starts the timer.
    logic.ControlTimer.setInterval(kTestControlIntervalMs);
    if (!logic.ShowDigitalOperatorForm(1, 1))
        return false;
    logic.FormShow();
    // Either button will do: OFF instead of ON is enabled when the drive is already under the PC's
    // control.
    return waitFor([&] { return logic.boolOperatorRunning && (logic.Display.OnEnabled || logic.Display.OffEnabled); });
}

bool DriveControlFixture::waitFor(const std::function<bool()>& condition, int ms)
{
    LinkWaiter waiter;
    // A condition that already holds returns at once, without waiting.
    return condition() || waiter.waitUntil(condition, ms);
}

void DriveControlFixture::letRun(int ms)
{
    LinkWaiter waiter;
    waiter.pause(ms);
}

bool DriveControlFixture::leaveRunningUnderPc(uint16_t PcSetting, uint16_t Reference)
{
    constexpr uint16_t kCommandWord = 0x0001, kReference = 0x0002, kReferenceSource = 0x0181, kRunSource = 0x0182;
    TDriveLink& link = form->Link;
    // The reference is written before the run command, so the motor starts towards a known value,
    // and the first failed write ends the chain. One unit short counts as arrived: for 2000, 1999
    // is enough.
    return link.Write_Raw_data(1, kReferenceSource, 0, PcSetting) && link.Write_Raw_data(1, kRunSource, 0, PcSetting) &&
           link.Write_Raw_data(1, kReference, 0, Reference) && link.Write_Raw_data(1, kCommandWord, 0, 0x0001) &&
           waitFor([&] { return motion->running() && motion->outputFrequency() >= Reference - 1; });
}

void DriveControlFixture::useAsProgramLink()
{
    // Only the first call saves; a second would otherwise save the fixture's own form as the one
    // to restore.
    if (!programLink_) {
        savedLinkForm_ = Drive_Select_Serial_Setup;
        savedActiveDrive_ = Active_Drive_Record;
        programLink_ = true;
    }
    Drive_Select_Serial_Setup = form.get();
    Active_Drive_Record = 1;
}

QVector<uint16_t> DriveControlFixture::writesTo(uint16_t address) const
{
    QVector<uint16_t> out;
    // Repeated values stay in, in the order written, so tests can count the writes as well as
    // compare them.
    for (const auto& [r, v] : motion->writes)
        if (r == address)
            out << v;
    return out;
}

QStringList DriveControlFixture::messages() const
{
    QStringList out;
    // Other kinds of question are skipped. The list grows over the whole test, so a test with
    // several cases compares from an earlier size.
    for (const modal::Question& q : script.asked())
        if (q.kind == messages::kMessageKind)
            out << q.comment;
    return out;
}
