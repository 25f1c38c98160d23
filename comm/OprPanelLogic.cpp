/*
 * Runs one drive from the PC: a timed cycle reads its status and meters, keeps its command word
 * fed and writes what the user queued. ShowDigitalOperatorForm checks the drive and binds the
 * window to one link session, and the cycles start once FormShow has set Operator_Panel_Active.
 * Keys and knob only set flags; ControlTimer sends a cycle's reads without waiting, and
 * update_operator_status then works through the answers and does the writes. FormClose decides
 * what the drive is still owed and has it carried out when neither a cycle nor another request
 * occupies the link.
 */
#include "OprPanelLogic.h"

#include "DriveControlWarning.h"
#include "DriveLink.h"
#include "LinkWait.h"
#include "PanelFlags.h"
#include "PendingRequest.h"
#include "TransferRunner.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/CommSetup.h"
#include "model/DisplayFormatting.h"
#include "model/DriveRecords.h"
#include "model/EventLoopPause.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "model/SharedHelpers.h"
#include "model/ValueFitText.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/WaitMessage.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <algorithm>
#include <optional>

namespace
{

const QString kDigitalOperator = QStringLiteral("Digital Operator");
const QString kUnableToReadSetup =
    QStringLiteral("Unable to read drive setup, please check communication and try again.");

// The command word's bits.
constexpr uint16_t kRunForward = 0x0001;
constexpr uint16_t kRunReverse = 0x0002;
// Both run bits together. Clearing them stops the motor; setting them runs it in reverse on drives
// where the second bit gives the direction.
constexpr uint16_t kRunBits = 0x0003;
constexpr uint16_t kFaultReset = 0x0008;
constexpr uint16_t kControlFromPc = 0x0030;

// OperatorControlMode bits.
constexpr int32_t kSerialReference = 1, kSerialSequence = 2, kOptionReference = 4, kOptionSequence = 8;
// With the first bit the reference counts in steps of 0.01 up to the maximum-frequency parameter,
// and custom engineering units are refused at opening. With the second the output frequency keeps
// its Hz label when the reference takes over its parameter's unit.
constexpr int32_t kHundredthsOfMaximum = 0x4000, kKeepHertz = 0x8000;

void oprMessage(const QString& text)
{
    AskMessageHV(kDigitalOperator, text, 0);
}

// How long a stopped motor may take to come to a standstill before control is given back.
constexpr int kStandstillWaitMs = LinkWaiter::kMaxWaitMs;
constexpr int kStandstillPollMs = 100;

PRM_Rec* parameterAt(Drive_Prm_Array& d, int32_t index)
{
    return IsParameterAssigned(d.Parameters, index) ? d.Parameters[index] : nullptr;
}

// Index 0 or below means that the drive has no such monitor, and it gives null like an index past
// the end.
MON_Rec* monitorAt(Drive_Prm_Array& d, int32_t index)
{
    return index >= 1 && index <= std::min(d.Number_of_Monitors, kMaxMonitors) ? d.Monitors[index] : nullptr;
}

// Whether two setups reach the same drive: the medium, its port and the station.
bool sameDrive(const comm_setup_record& a, const comm_setup_record& b)
{
    // Only the address and port in the selected slot count, so editing slot 3 while slot 1 is
    // selected does not make it another drive. A selection outside 0 to 8 compares as empty text.
    const auto station = [](const comm_setup_record& s, const Bounded<QString, 0, 8>& list) {
        return s.IP_Selection >= 0 && s.IP_Selection <= 8 ? list[s.IP_Selection] : QString();
    };
    return a.protocol == b.protocol && a.Serial_Medium == b.Serial_Medium && a.Comport == b.Comport &&
           a.Comport_Device == b.Comport_Device && a.Serial_Address == b.Serial_Address &&
           a.Serial_Address2 == b.Serial_Address2 && a.Address_Offset == b.Address_Offset &&
           a.IP_Selection == b.IP_Selection && station(a, a.IP_Address) == station(b, b.IP_Address) &&
           station(a, a.IP_Port) == station(b, b.IP_Port);
}

} // namespace

TOprPanelLogic::TOprPanelLogic(QObject* parent) : QObject(parent)
{
    ControlTimer.setInterval(kControlIntervalMs);
    // One phase of the flashing status. MsgTimerTimer counts five of these ticks, so a status
    // number holds for about 2.5 seconds before the link's own state replaces it.
    MsgTimer.setInterval(500);
    connect(&ControlTimer, &QTimer::timeout, this, &TOprPanelLogic::ControlTimerTimer);
    connect(&MsgTimer, &QTimer::timeout, this, &TOprPanelLogic::MsgTimerTimer);
    // Polls for a quiet link while a closing still owes the drive something and another request
    // was in its way.
    closingWatch_.setInterval(50);
    connect(&closingWatch_, &QTimer::timeout, this, &TOprPanelLogic::closingWatchTimer);
}

TOprPanelLogic::~TOprPanelLogic()
{
    // A window destroyed while shown takes its cycle with it.
    if (shown_)
        Operator_Panel_Active = false;
}

// A lost link counts as online too, since only Offline is excluded. Code that must tell a silent
// drive apart asks LinkShown or the link's state.
bool TOprPanelLogic::online() const
{
    return Services.Link &&
           ProjectDriveLinkState(Private_Drive_Record, Services.Link->State()) != LinkState::Offline;
}

// True while a command would still reach the drive the window was opened for. A changed session
// number breaks the binding even when link object and setup are the same, and so does any edit of
// the setup that sameDrive looks at.
bool TOprPanelLogic::bindingHolds() const
{
    return boundLink_ && Services.Link == boundLink_ && boundLink_->Session() == boundSession_ &&
           boundLink_->COMM_OPEN() && IsValidDriveNumber(Private_Drive_Record) &&
           sameDrive(DriveRecord(Private_Drive_Record).Comm_setup, boundSetup_);
}

void TOprPanelLogic::bind()
{
    // What the last closing still owes goes to the drive it was for, before anything else.
    if (closingOwed() && Services.Link && !Services.Link->SerialLockout)
        stop_motor(false);
    boolClosingOperator = false;
    stopAfterCycle_ = false;
    closingAction_ = ClosingAction::None;
    closingWatch_.stop();
    // Connections from an earlier opening go first; otherwise each further opening would add
    // another handler to the same link's signals.
    disconnect(linkClosing_);
    disconnect(linkState_);
    boundLink_ = Services.Link;
    boundSession_ = boundLink_ ? boundLink_->Session() : 0;
    boundSetup_ = DriveRecord(Private_Drive_Record).Comm_setup;
    // Closing the link closes the window while the link still reaches the
    // drive: what closing owes it goes out first, unless the drive fell silent.
    if (boundLink_) {
        linkClosing_ = connect(boundLink_, &TDriveLink::closing, this,
                               [this] { requestClose(LinkShown() == LinkState::Lost); });
        linkState_ = connect(boundLink_, &TDriveLink::stateChanged, this, &TOprPanelLogic::showLinkState);
    }
}

// LinkLost is stored before the window closes because decideClosing reads it from inside
// FormClose. Several places may ask for the close one after another; once the window is no longer
// shown, the further requests do nothing.
void TOprPanelLogic::requestClose(bool LinkLost)
{
    if (!shown_)
        return;
    closingLost_ = LinkLost;
    if (CloseWindow)
        CloseWindow();
    else
        FormClose();
}

void TOprPanelLogic::changed()
{
    if (Changed)
        Changed();
}

// ---- opening

void TOprPanelLogic::setReferenceUnits()
{
    // The unit comes from the local reference parameter or, failing that and only in the
    // hundredths mode, from the maximum-frequency parameter. With neither, the Hz set by the
    // caller stays. RefTag remembers which parameter was used, because RefEditCheck later reads
    // typed text by that parameter's format.
    Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
    const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d);
    const int32_t mode = v ? v->OperatorControlMode : 0;
    parameter_info info;
    if (const PRM_Rec* ref = d.local_reference_address >= 1 ? parameterAt(d, d.local_reference_address) : nullptr) {
        FormatParameterInfo(Private_Drive_Record, *ref, Parameter_Value_Type::Other_Value, 0,
                            TScriptableValueMode::svmValue, info);
        Display.RefUnit = info.Prm_Unit;
        if (!(mode & kKeepHertz))
            Display.FoutUnit = info.Prm_Unit_wSp;
        Display.RefTag = d.local_reference_address;
    } else if (const PRM_Rec* max = d.max_freq_motor1_address > 0 && (mode & kHundredthsOfMaximum)
                                        ? parameterAt(d, d.max_freq_motor1_address)
                                        : nullptr) {
        FormatParameterInfo(Private_Drive_Record, *max, Parameter_Value_Type::Other_Value, 0,
                            TScriptableValueMode::svmValue, info);
        Display.RefUnit = info.Prm_Unit;
        Display.FoutUnit = info.Prm_Unit_wSp;
        Display.RefTag = d.max_freq_motor1_address;
    }
}

// Goes from the project's data over the user's warning to the drive itself, and the first failure
// returns false. Private_Drive_Record is set early because binding, units and the first cycle all
// work on it.
bool TOprPanelLogic::ShowDigitalOperatorForm(int32_t Drive_Record, int32_t)
{
    if (Project_Status != Project_Tabs_Type::Project_Active || !IsValidDriveNumber(Drive_Record))
        return false;
    Private_Drive_Record = Drive_Record;
    clearQueuedCommands();
    // Marks the first cycle that InitializeOperator will run. That cycle notes in foundUnderPc_
    // whether the drive was already controlled from the PC, and for such a drive the command word
    // is not written back until the user gives a command here.
    openingCycle_ = true;
    foundUnderPc_ = false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    autotuning_cmd_mon = auto_tuning_command_array{};
    if (Services.Get_Motor_AutoTuning_Commands)
        Services.Get_Motor_AutoTuning_Commands(Drive_Record, autotuning_cmd_mon);
    const Drive_Series_Rec* series = ActiveSeriesOf(d);
    const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d);
    const int32_t refAddress = v ? v->ReferenceSourcePrmAddr : 0;
    const int32_t seqAddress = v ? v->SequenceSourcePrmAddr : 0;
    intReferenceIndex = FindParameterByAddressOrZero(Drive_Record, refAddress);
    intSequenceIndex = FindParameterByAddressOrZero(Drive_Record, seqAddress);
    if (!series || !v || series->display_name.contains(QLatin1String("BYPASS"), Qt::CaseInsensitive) ||
        refAddress < 1 || seqAddress < 1) {
        oprMessage(QStringLiteral("Operator control is unavailable for the selected drive."));
        return false;
    }
    if (!ShowWarningMessage())
        return false;

    Display.RefUnit = QStringLiteral("Hz");
    Display.FoutUnit = QStringLiteral(" Hz");
    WordReferenceSourceSettingOld = WordReferenceSourceSequenceOld = 0;
    if (intReferenceIndex <= 0 || intSequenceIndex <= 0) {
        // The project has no parameter at a source register: say so rather than close silently.
        oprMessage(QStringLiteral("Operator control is unavailable for the selected drive."));
        return false;
    }
    // The project's source settings at opening, cut to the 16 bits of a register. operator_control
    // falls back on them when it holds no setting read from the drive itself.
    WordReferenceSourceSettingOld = static_cast<uint16_t>(d.Parameters[intReferenceIndex]->Actual_Value.Value());
    WordReferenceSourceSequenceOld = static_cast<uint16_t>(d.Parameters[intSequenceIndex]->Actual_Value.Value());
    bind();
    setReferenceUnits();
    if (online())
        send_tuning_command(1003, 6, 1, false);
    bool_runfwd_runrev_control = false;
    // An offline drive is accepted, but nothing is read and the control timer is not started here.
    if (!online()) {
        changed();
        return true;
    }
    TDriveLink& link = *Services.Link;

    // Run logic: run forward / run reverse, or run / direction.
    if (series->operator_control_logic_address != 0 && !series->operator_control_logic_ID.isEmpty()) {
        // Decides what the reverse key writes. If the register equals operator_control_logic_data,
        // forward and reverse have a run bit each; otherwise the second bit is a direction.
        // Without a register to ask, any data other than 0 means separate bits.
        uint16_t logic = 0;
        if (series->operator_control_logic_address > 0xFFFF ||
            !link.Read_Raw_Data(Drive_Record, static_cast<uint16_t>(series->operator_control_logic_address), 0,
                                logic)) {
            oprMessage(kUnableToReadSetup);
            return false;
        }
        bool_runfwd_runrev_control = logic == series->operator_control_logic_data;
    } else {
        bool_runfwd_runrev_control = series->operator_control_logic_data != 0;
    }

    // Engineering units: the drive's must be those of the project.
    if (PRM_Rec* e =
            d.EngineeringSetup_address_index > 0 ? parameterAt(d, d.EngineeringSetup_address_index) : nullptr) {
        if (!link.Read_parameter(Drive_Record, d.EngineeringSetup_address_index, 0, true)) {
            oprMessage(kUnableToReadSetup);
            return false;
        }
        // Tested before the drive's value is compared, because the hundredths mode scales the
        // reference by a fixed 0.01 and cannot follow another unit, even one on which drive and
        // project agree.
        if (e->Actual_Value.Value() != 0 && (v->OperatorControlMode & kHundredthsOfMaximum)) {
            oprMessage(QStringLiteral(
                "The digital operator function can only be used without custom engineering unit scaling!"));
            return false;
        }
        if (e->Temp_Value != e->Actual_Value.Value()) {
            if (!projectTookDriveSetting(Drive_Record, *e)) {
                oprMessage(QStringLiteral("Parameters have to be read out in order to use the Digital Operator with "
                                          "the proper engineering units."));
                return false;
            }
            // The full read may have brought other units with it, so the labels and RefTag are
            // worked out again.
            setReferenceUnits();
        }
    }

    // Scaling: the drive's rated current must be the project's.
    if (PRM_Rec* c = d.inverter_rated_current_address_index > 0 ? parameterAt(d, d.inverter_rated_current_address_index)
                                                                : nullptr;
        c && c->ADDRESS > 0) {
        if (!link.Read_parameter(Drive_Record, d.inverter_rated_current_address_index, 0, true)) {
            oprMessage(kUnableToReadSetup);
            return false;
        }
        if (c->Temp_Value != c->Actual_Value.Value() && !projectTookDriveSetting(Drive_Record, *c)) {
            oprMessage(QStringLiteral("Parameters have to be read out in order to use the Digital Operator with the "
                                      "scaling."));
            return false;
        }
    }

    TDDB::update_monitor_signal(Drive_Record, d.inv_status_addr_monitor_FOUT_index);
    TDDB::update_monitor_signal(Drive_Record, d.inv_status_addr_monitor_IOUT_index);
    Set_Status_Number(0);
    // Returns the result of the first cycle. That cycle may have started the timer again in
    // finishCycle even though it failed, which is why the timer is stopped here explicitly.
    if (!InitializeOperator()) {
        ControlTimer.stop();
        changed();
        return false;
    }
    ControlTimer.start();
    changed();
    return true;
}

bool TOprPanelLogic::projectTookDriveSetting(int32_t Drive_Record, const PRM_Rec& Setting)
{
    // Setting refers to the parameter's record in the project, so after the full read its
    // Actual_Value already shows what the project has taken over.
    if (!Services.Read_All_Parameters_From_Drive || !Services.Read_All_Parameters_From_Drive(Drive_Record))
        return false;
    // A drive value outside the project's range or list was named by the read and not taken.
    return Setting.Temp_Value == Setting.Actual_Value.Value();
}

void TOprPanelLogic::clearQueuedCommands()
{
    boolSwitchControlOn = boolSwitchControlOff = false;
    boolSetFrequency = boolStopCommand = boolRunFwdCommand = boolRunRevCommand = boolResetCommand = false;
    LIRefFrequency = 0;
}

void TOprPanelLogic::FormShow()
{
    clearQueuedCommands();
    // Whatever an earlier showing left behind is dropped, including a closing that was waiting for
    // a cycle or for the link.
    boolLocalOperatorActive = boolClosingOperator = boolOperatorUpdating = boolOperatorRunning = false;
    stopAfterCycle_ = closingLost_ = false;
    closingAction_ = ClosingAction::None;
    closingWatch_.stop();
    shown_ = true;
    // The keys wait for a cycle to say again that control is from the PC.
    Display.OnEnabled = Display.OffEnabled = Display.ControlsEnabled = false;
    Display.KeyPressed.fill(false);
    Display.SyncVisible = false;
    Display.MetersRead = false;
    MsgTimer.start();
    // ControlTimerTimer begins cycles only while this is set, so a window shown for an offline
    // drive starts none.
    Operator_Panel_Active = online();
    changed();
}

// What the drive is owed is decided first, while the lamps still show the last cycle and the
// binding still stands. After that only the moment is chosen: once the running cycle has ended,
// once the link is free, or at once. A second call finds the window no longer shown and returns.
void TOprPanelLogic::FormClose()
{
    if (!shown_)
        return;
    shown_ = false;
    boolClosingOperator = true;
    Operator_Panel_Active = false;
    clearQueuedCommands();
    ControlTimer.stop();
    MsgTimer.stop();
    disconnect(linkClosing_);
    closingAction_ = decideClosing();
    if (!closingOwed())
        return;
    // In the phase of reading ahead the cycle has written nothing yet, so it can be dropped whole
    // instead of being waited for.
    if (boolOperatorUpdating && cyclePrefetching_)
        abandonCycleReads(); // its first request waits for the one reply out
    if (boolOperatorUpdating) {
        // A cycle waits for the drive: it ends at its next step and then makes
        // the stop, so that the two never send at once.
        stopAfterCycle_ = true;
        return;
    }
    if (Services.Link && Services.Link->SerialLockout) {
        closingWatch_.start(); // another request holds the link
        return;
    }
    stop_motor(false);
    passEvents();
}

QString TOprPanelLogic::sourceNames() const
{
    Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
    QStringList names;
    for (const int32_t index : {intReferenceIndex, intSequenceIndex})
        if (const PRM_Rec* p = index > 0 ? parameterAt(d, index) : nullptr)
            names << p->Parameter_Number;
    return names.join(QStringLiteral(" and "));
}

// The source parameters that got a setting of their own back are listed apart from those whose
// setting did not fit and was replaced by the default. A parameter named in defaultsGiven_ is
// therefore left out of the first list.
QString TOprPanelLogic::givenBackText(drive_control_closing::Outcome What) const
{
    Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
    QStringList own;
    for (const int32_t index : {intReferenceIndex, intSequenceIndex})
        if (const PRM_Rec* p = index > 0 ? parameterAt(d, index) : nullptr)
            if (std::none_of(defaultsGiven_.begin(), defaultsGiven_.end(),
                             [p](const auto& given) { return given.Parameter == p->Parameter_Number; }))
                own << p->Parameter_Number;
    return drive_control_closing::ToldGivenBack(What, own, defaultsGiven_);
}

// Only the two outcomes in which control went back need the lists for each parameter; the others
// just name the sources. A lost link can be found inside another request, so that message waits,
// while the rest appear at once.
void TOprPanelLogic::tellClosing(drive_control_closing::Outcome What)
{
    using drive_control_closing::Outcome;
    const QString text = What == Outcome::Stopped || What == Outcome::GivenBack
                             ? givenBackText(What)
                             : drive_control_closing::Told(What, sourceNames());
    if (What != drive_control_closing::Outcome::LinkLost) {
        AskMessageHV(drive_control_closing::kTitle, text, 0);
        return;
    }
    // Found while something else ran (a request, the status bar, another box): told once the box is free.
    modal::tellWhenFree(this, [text] { AskMessageHV(drive_control_closing::kTitle, text, 0); });
}

void TOprPanelLogic::tellAfterCycle(const QString& Text)
{
    modal::tellWhenFree(this, [Text] { oprMessage(Text); });
}

// Decides without writing anything. A lost link is told to the user if the PC had control, and
// nothing is owed. With the motor standing, control goes back only if it was taken here. With the
// motor running, the option or the user's answer decides: on a refusal the motor keeps running and
// control stays where it is.
TOprPanelLogic::ClosingAction TOprPanelLogic::decideClosing()
{
    using drive_control_closing::Outcome;
    // One source is enough here, whereas the keys need both: a drive that takes only its reference
    // from the PC still has to be dealt with on closing.
    const bool fromPc = Display.LedComRef || Display.LedComSeq;
    if (closingLost_ || LinkShown() == LinkState::Lost) {
        // Nothing reaches the drive any more: what it still does is the user's to see to.
        if (fromPc)
            tellClosing(Outcome::LinkLost);
        return ClosingAction::None;
    }
    if (!online() || !bindingHolds() || !fromPc)
        return ClosingAction::None;
    // Control the PC had before the window took it stays; control it took goes back.
    if (!Display.Run)
        return tookControlHere() ? ClosingAction::GiveBack : ClosingAction::None;
    if (SetupOptions().OPR_STOP_ON_CLOSE || AskStopMotorOnClosing())
        return ClosingAction::StopAndGiveBack;
    tellClosing(Outcome::LeftRunning);
    return ClosingAction::None;
}

// Polls the run status and returns true only once it reads 0. It gives up when an unanswered read
// brings no status, when the binding breaks or when the time is over; a read that failed in
// another way is simply tried again.
bool TOprPanelLogic::waitForStandstill()
{
    DisplayWaitMessage(QStringLiteral("Stopping the motor before control is given back to the drive..."));
    LinkWaiter& waiter = Services.Link->waiter();
    QElapsedTimer waited;
    waited.start();
    bool standing = false;
    for (;;) {
        // Stays at -1 when a read brings no status, which keeps a silent drive from being taken
        // for one that stands still.
        int32_t run = -1;
        const RequestOutcome read = Services.Link->inverterStatus(Private_Drive_Record, 0, run);
        if (run == 0) {
            standing = true;
            break;
        }
        if ((run < 0 && read.result == RequestResult::Unanswered) || !bindingHolds() ||
            waited.elapsed() >= kStandstillWaitMs)
            break;
        showStopping(run);
        waiter.pause(kStandstillPollMs);
    }
    if (standing)
        showStopping(0);
    HideWaitMessage();
    return standing;
}

// Updates the output frequency while the motor runs down. Run is 1 for running and 0 for standing;
// a negative value is unknown and leaves the run lamps as they were.
void TOprPanelLogic::showStopping(int32_t Run)
{
    Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
    const int32_t index = d.inv_status_addr_monitor_FOUT_index;
    if (MON_Rec* m = monitorAt(d, index);
        m && bindingHolds() && Services.Link->Read_Monitor(Private_Drive_Record, index, 0, false)) {
        monitor_info info;
        FormatMonitorInfo(Private_Drive_Record, *m, false, info);
        Display.Fout = info.Mon_Actual_Value;
        Display.FoutDigits = info.Number_of_Digits;
    }
    if (Run >= 0) {
        Display.Run = Run == 1;
        Display.RUNFWD = Display.Run && !Display.Rev;
        Display.RUNREV = Display.Run && Display.Rev;
    }
    changed();
}

// Carries out what decideClosing settled: stop the motor if asked, wait for it to stand, give
// control back, then tell the user which of these worked.
void TOprPanelLogic::carryOutClosing()
{
    using drive_control_closing::Outcome;
    // Copied and reset before the waits below let events through, so a second call during them
    // would not find the same action again.
    const ClosingAction action = closingAction_;
    closingAction_ = ClosingAction::None;
    if (!online() || !bindingHolds()) {
        tellClosing(Outcome::LinkLost); // gone before it could be reached
        return;
    }
    // The closing runs of its own accord: no command starts inside its waits,
    // and the pointer says the program is busy until it has ended.
    const TDriveLink::BackgroundExchange closing(*Services.Link);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto pointerBack = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    Set_Status_Number(6);
    Update_Status_Label();
    changed();
    passEvents();
    stopping_ = true;
    bool standing = true;
    if (action == ClosingAction::StopAndGiveBack) {
        writeStop();
        standing = waitForStandstill();
    }
    const bool giveBack = tookControlHere();
    // The order of the conditions matters: unless the motor was seen standing, operator_control is
    // not called at all, and control stays with the PC rather than being handed over while the
    // motor may still turn.
    const bool givenBack = standing && giveBack && operator_control(Private_Drive_Record, false);
    stopping_ = false;
    if (givenBack) {
        boolLocalOperatorActive = Display.LedComRef = Display.LedComSeq = false;
        changed();
    }
    // The guard covers a way out before this point. Here the pointer is restored by hand, ahead of
    // the message box, and dismissing the guard keeps it from being restored twice.
    pointerBack.dismiss();
    QGuiApplication::restoreOverrideCursor(); // before the user is told
    // The first condition that holds names the outcome. If the motor stopped but the PC already
    // had control before this window, giveBack is false and the result is StoppedUnderPc; if it
    // stopped and the give-back failed, it is NotGivenBack.
    tellClosing(!standing                           ? Outcome::NotStopped
                : giveBack && !givenBack            ? Outcome::NotGivenBack
                : action == ClosingAction::GiveBack ? Outcome::GivenBack
                : giveBack                          ? Outcome::Stopped
                                                    : Outcome::StoppedUnderPc);
}

// Tries again at each tick until no scan, no cycle and no other request uses the link. stop_motor
// then ends the polling itself.
void TOprPanelLogic::closingWatchTimer()
{
    if (!closingOwed()) {
        closingWatch_.stop();
        return;
    }
    if (Monitor_Running || boolOperatorUpdating || (Services.Link && Services.Link->SerialLockout))
        return;
    stop_motor(false);
}

// ---- the control cycle

bool TOprPanelLogic::readStatusBit(int32_t MonitorIndex, bool& Bit)
{
    // Bit is written only after a successful read, so on failure the caller's value stays as it
    // was.
    Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
    MON_Rec* m = monitorAt(d, MonitorIndex);
    if (!m || !cycleReadMonitor(MonitorIndex).Succeeded())
        return false;
    monitor_info info;
    FormatMonitorInfo(Private_Drive_Record, *m, true, info);
    Bit = info.Mon_Bit;
    return true;
}

bool TOprPanelLogic::writeCommandBits(uint16_t Bits, bool Clear)
{
    // Touches only the given bits of the command word: they are set, or taken out when Clear is
    // true. writeWhole replaces the complete register instead.
    const int32_t word = DriveRecord(Private_Drive_Record).inv_status_addr_monitor_runstop_index;
    return mayWrite() && Services.Link->Write_Monitor(Private_Drive_Record, word, 0, Bits, false, Clear, false);
}

bool TOprPanelLogic::writeWhole(int32_t MonitorIndex, uint16_t Value)
{
    return mayWrite() && Services.Link->Write_Monitor(Private_Drive_Record, MonitorIndex, 0, Value, false, false, true);
}

// One complete cycle in fixed order: status bits, source of control, command word, meters, queued
// commands. Its result is true only when it got to the end. Once boolOperatorUpdating is set, each
// way out has to go through finishCycle, which clears the flag and either restarts the timer or
// makes the stop a closing has left to it.
bool TOprPanelLogic::update_operator_status()
{
    // Stopped first, so that no tick begins another cycle while this one waits for the drive.
    // Where cycles are to go on, the timer is started again explicitly.
    ControlTimer.stop();
    if (!Services.Link || !IsValidDriveNumber(Private_Drive_Record))
        return false;
    if (!bindingHolds()) {
        requestClose(true); // the link closed or reaches another drive
        return false;
    }
    if (boolClosingOperator)
        return false;
    if (Monitor_Running) {
        // The monitor panel prepares its start: no cycle now, but the timer
        // keeps ticking so that the cycles go on when the start is refused.
        if (Operator_Panel_Active)
            ControlTimer.start();
        return false;
    }
    boolOperatorUpdating = true;
    TDriveLink& link = *Services.Link;
    const TDriveLink::BackgroundExchange cycle(link);
    Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);

    // Each step waits for the drive; a window closed meanwhile ends the cycle at
    // the next. The first request the drive leaves unanswered ends it too: the
    // loss shows at once instead of after every other request waited in turn.
    const auto silent = [&] {
        if (link.State() != LinkState::Lost)
            return false;
        tellSilence();
        return true;
    };
    // An index below 1 means the drive lacks this bit, and the lamp goes dark. After a failed read
    // the lamp keeps its last state, and the cycle goes on unless the link is now lost.
    const auto statusLed = [&](int32_t index, bool& led) {
        if (index < 1) {
            led = false;
            return cycleGoesOn();
        }
        bool bit = led;
        if (readStatusBit(index, bit)) {
            led = bit;
            link.clear_comm_error();
        } else {
            link.increase_comm_error();
            if (silent())
                return false;
        }
        return cycleGoesOn();
    };
    if (!statusLed(d.inv_status_addr_monitor_run_status_index, Display.Run) ||
        !statusLed(d.inv_status_addr_monitor_rev_status_index, Display.Rev) ||
        !statusLed(d.inv_status_addr_monitor_rdy_status_index, Display.Ready) ||
        !statusLed(d.inv_status_addr_monitor_fault_status_index, Display.Fault))
        return finishCycle(false);
    // Direction counts only while the motor runs: Run with Rev lights reverse, Run alone forward,
    // and a standing motor neither.
    Display.RUNFWD = Display.Run && !Display.Rev;
    Display.RUNREV = Display.Run && Display.Rev;

    // Read into copies, because the call may get the reference source and then fail on the
    // sequence source. The lamps change together or not at all.
    bool comRef = Display.LedComRef, comSeq = Display.LedComSeq;
    const bool status = get_operator_control_status(Private_Drive_Record, comRef, comSeq);
    if ((!status && silent()) || !cycleGoesOn())
        return finishCycle(false);
    if (status) {
        Display.LedComRef = comRef;
        Display.LedComSeq = comSeq;
        // The keys are released only when reference and sequence both come from the PC. With just
        // one of them the ON button stays available to take the other.
        boolLocalOperatorActive = comRef && comSeq;
        if (openingCycle_)
            foundUnderPc_ = comRef || comSeq;
    }
    openingCycle_ = false;
    Display.OnEnabled = !boolLocalOperatorActive;
    Display.OffEnabled = !Display.OnEnabled;

    // Keep-alive: the command word read and written back (a drive found under the PC's
    // control only once the user commands it from here).
    const int32_t word = d.inv_status_addr_monitor_runstop_index;
    if (MON_Rec* m = monitorAt(d, word)) {
        if (cycleReadMonitor(word).Succeeded()) {
            if (!foundUnderPc_) {
                const auto value = static_cast<uint16_t>(m->Actual_Value);
                // Sent without waiting, it would reach the drive after the commands
                // this cycle still writes: then those commands feed the watchdog.
                const bool commandsFollow = boolSwitchControlOff || boolSwitchControlOn || boolSetFrequency ||
                                            boolRunFwdCommand || boolRunRevCommand || boolStopCommand ||
                                            boolResetCommand;
                // Without reads made ahead, as in the first cycle, the write is waited for and
                // keeps its place before the commands. Otherwise it is sent without waiting, and
                // the callback compares the link's count of writes with the one noted here: if
                // something was written in between, the word read earlier is out of date and must
                // not replace it.
                if (!servingCycleReads_)
                    writeWhole(word, value);
                else if (!commandsFollow && mayWrite())
                    link.sendWriteMonitorWord(
                        Private_Drive_Record, word, value,
                        [self = QPointer<TOprPanelLogic>(this), l = &link, writes = link.WritesSent()] {
                            // Not once the window closed, nor after a write of its own.
                            return self && Operator_Panel_Active && !self->boolClosingOperator &&
                                   l->WritesSent() == writes;
                        }); // its reply is not waited for
            }
        } else if (silent())
            return finishCycle(false);
    }
    if (!cycleGoesOn())
        return finishCycle(false);

    refusedMeter_.clear();
    // One meter can end in three ways. A refusal names the meter in the status line and shows 0; a
    // successful read updates value and digits; anything else sets the communication status and
    // shows 0, except on a lost link, where the last value stays and the cycle ends.
    const auto analog = [&](int32_t index, double& value, int32_t& digits, bool showCommState) {
        MON_Rec* m = monitorAt(d, index);
        // A meter the drive does not have is treated as unanswered without sending anything. The
        // tests of m further down keep it from being taken for a silent drive.
        const RequestOutcome read = m ? cycleReadMonitor(index) : RequestOutcome::of(RequestResult::Unanswered);
        if (m && read.result == RequestResult::Refused) {
            // The drive answers, and refuses this meter: the link is not lost, the meter is named.
            refusedMeter_ = (m->Monitor_Number + u' ' + m->NAME).trimmed();
            refusedCode_ = read.exceptionCode;
            Set_Status_Number(kMeterRefusedStatus);
            value = 0.0;
            return cycleGoesOn();
        }
        if (m && read.Succeeded()) {
            if (showCommState)
                Display.MetersRead = true;
            monitor_info info;
            FormatMonitorInfo(Private_Drive_Record, *m, false, info);
            value = info.Mon_Actual_Value;
            digits = info.Number_of_Digits;
            link.clear_comm_error();
            return cycleGoesOn();
        }
        // A refusal noted for the first meter stays in the status line; a failure of the second
        // does not cover it with the communication message.
        if (index > 0 && refusedMeter_.isEmpty())
            Set_Status_Number(4);
        // A silent drive's motor may still turn: its last values stay, marked as such.
        if (m && silent())
            return false;
        value = 0.0;
        return cycleGoesOn();
    };
    if (!analog(d.inv_status_addr_monitor_FOUT_index, Display.Fout, Display.FoutDigits, true) ||
        !analog(d.inv_status_addr_monitor_IOUT_index, Display.Iout, Display.IoutDigits, false))
        return finishCycle(false);

    // Off is handled before on, so with both queued the drive ends under the PC's control if both
    // succeed.
    if (boolSwitchControlOff && operator_control(Private_Drive_Record, false)) {
        boolLocalOperatorActive = false;
        if (!defaultsGiven_.isEmpty())
            tellAfterCycle(givenBackText(drive_control_closing::Outcome::GivenBack));
    }
    if (boolSwitchControlOn && cycleGoesOn() && operator_control(Private_Drive_Record, true))
        boolLocalOperatorActive = true;
    // Cleared whether or not the switch worked. A request refused because the motor runs is not
    // repeated at each cycle; the user has to ask again.
    boolSwitchControlOff = boolSwitchControlOn = false;
    Display.ControlsEnabled = boolLocalOperatorActive;
    if (!cycleGoesOn())
        return finishCycle(false);

    // The reference goes out ahead of the run commands, so a motor started in this same cycle
    // already has the new one. Without control from the PC the request is dropped, not kept for
    // later.
    if (boolSetFrequency && boolLocalOperatorActive) {
        foundUnderPc_ = false;
        writeWhole(d.inv_status_addr_monitor_opr_reference_index, static_cast<uint16_t>(LIRefFrequency & 0xFFFF));
    }
    boolSetFrequency = false;
    executeQueuedKeys();
    return finishCycle(true);
}

// Begins a cycle without blocking: the reads go out first, and runCycleOnReads does the rest when
// their answers are in. True means the reads were begun, not that the cycle completed. With
// nothing to read, update_operator_status is called directly for its closing and waiting rules.
bool TOprPanelLogic::startOperatorCycle()
{
    if (boolOperatorUpdating)
        return false; // one is under way
    if (!Services.Link || !IsValidDriveNumber(Private_Drive_Record) || !bindingHolds() || boolClosingOperator ||
        Monitor_Running)
        return update_operator_status(); // it ends (or waits) without a read
    ControlTimer.stop();
    boolOperatorUpdating = true;
    cyclePrefetching_ = true;
    // Each cycle has its own number, and an answer that belongs to an earlier one is recognised by
    // it and ignored.
    ++cycleGeneration_;
    cycleReads_ = plannedCycleReads();
    cycleReadsSent_ = 0;
    cycleReadsStopped_ = false;
    sendNextCycleRead();
    return true;
}

// Has to name the same reads that update_operator_status will ask for, under the same conditions.
// A read left out here would be made by a waiting request in the middle of the cycle, and a
// superfluous one costs an exchange whose answer nobody takes. The same monitor may appear twice,
// since each answer is handed out once.
std::vector<TOprPanelLogic::CycleRead> TOprPanelLogic::plannedCycleReads() const
{
    std::vector<CycleRead> reads;
    Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
    const auto monitor = [&](int32_t index) {
        if (index >= 1 && monitorAt(d, index)) {
            CycleRead read;
            read.key = index;
            reads.push_back(read);
        }
    };
    const auto address = [&](int32_t a) {
        if (a >= 0 && a <= 0xFFFF) {
            CycleRead read;
            read.monitor = false;
            read.key = a;
            reads.push_back(read);
        }
    };
    monitor(d.inv_status_addr_monitor_run_status_index);
    monitor(d.inv_status_addr_monitor_rev_status_index);
    monitor(d.inv_status_addr_monitor_rdy_status_index);
    monitor(d.inv_status_addr_monitor_fault_status_index);
    // Those of get_operator_control_status.
    if (const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d)) {
        const int32_t mode = v->OperatorControlMode;
        const int32_t protocol = d.Comm_setup.protocol;
        const bool serial = protocol == 0 || protocol == 2;
        if (serial || protocol == 1) {
            if ((mode & (serial ? kSerialReference : kOptionReference)) && intReferenceIndex >= 0)
                address(v->ReferenceSourcePrmAddr);
            if ((mode & (serial ? kSerialSequence : kOptionSequence)) && intSequenceIndex >= 0)
                address(v->SequenceSourcePrmAddr);
            // The same rule as in get_operator_control_status: the status bits are consulted only
            // when neither serial bit is set, whichever medium is in use, and only when the drive
            // has both of them.
            if (!(mode & (kSerialReference | kSerialSequence)) && d.inv_status_addr_monitor_comref_index >= 1 &&
                d.inv_status_addr_monitor_comctrl_index >= 1) {
                monitor(d.inv_status_addr_monitor_comref_index);
                monitor(d.inv_status_addr_monitor_comctrl_index);
            }
        }
    }
    monitor(d.inv_status_addr_monitor_runstop_index);
    monitor(d.inv_status_addr_monitor_FOUT_index);
    monitor(d.inv_status_addr_monitor_IOUT_index);
    return reads;
}

// Keeps one request out at a time: the handler of each answer sends the next. When the list is
// finished, or the binding or the window has gone, control passes to runCycleOnReads.
void TOprPanelLogic::sendNextCycleRead()
{
    // The window closing or the link changing ends the reads: the cycle sees why at its first step.
    if (cycleReadsSent_ >= cycleReads_.size() || !bindingHolds() || boolClosingOperator) {
        runCycleOnReads();
        return;
    }
    const CycleRead& next = cycleReads_[cycleReadsSent_];
    TDriveLink& link = *Services.Link;
    TPendingRequest* read = next.monitor ? link.sendReadMonitor(Private_Drive_Record, next.key, false)
                                         : link.sendReadRawData(Private_Drive_Record, static_cast<uint16_t>(next.key));
    const std::size_t at = cycleReadsSent_++;
    // Position and cycle number are captured at sending, because both members will have moved on
    // if the cycle is abandoned. A late answer then fails the first test and touches nothing.
    connect(read, &TPendingRequest::finished, this, [this, read, at, generation = cycleGeneration_] {
        if (generation != cycleGeneration_ || at >= cycleReads_.size())
            return;
        CycleRead& c = cycleReads_[at];
        c.done = true;
        c.outcome = read->outcome();
        c.word = read->words().value(0);
        // The first read the drive leaves unanswered ends them: the loss shows at once.
        if (c.outcome.result == RequestResult::Unanswered) {
            cycleReadsStopped_ = true;
            runCycleOnReads();
            return;
        }
        sendNextCycleRead();
    });
}

// The request already sent is not cancelled. Raising the number makes its handler return at once,
// so the answer cannot bring the dropped cycle back to life.
void TOprPanelLogic::abandonCycleReads()
{
    ++cycleGeneration_;
    cycleReads_.clear();
    cyclePrefetching_ = false;
    boolOperatorUpdating = false;
}

// Replays the cycle on the collected answers. While servingCycleReads_ is set, the read functions
// below hand these out instead of asking the drive, and the list is cleared afterwards so that no
// later cycle sees old values.
void TOprPanelLogic::runCycleOnReads()
{
    cyclePrefetching_ = false;
    if (boolClosingOperator || !bindingHolds()) {
        cycleReads_.clear();
        finishCycle(false); // the stop a closing owes comes from there
        return;
    }
    // update_operator_status sets this flag itself, but only after its early exits, which do not
    // clear it. Left set here, such an exit would make startOperatorCycle refuse each later cycle.
    boolOperatorUpdating = false;
    servingCycleReads_ = true;
    update_operator_status();
    servingCycleReads_ = false;
    cycleReads_.clear();
}

// An answer is handed out once. A second request for the same monitor takes the next planned entry
// or else goes to the drive. After an unanswered read the rest are reported as unanswered without
// sending, so the waits for a silent drive do not add up.
RequestOutcome TOprPanelLogic::cycleReadMonitor(int32_t MonitorIndex)
{
    if (servingCycleReads_) {
        for (CycleRead& c : cycleReads_)
            if (c.monitor && c.key == MonitorIndex && !c.taken) {
                c.taken = true;
                return c.done ? c.outcome : RequestOutcome::of(RequestResult::Unanswered);
            }
        if (cycleReadsStopped_)
            return RequestOutcome::of(RequestResult::Unanswered);
    }
    return Services.Link->readMonitor(Private_Drive_Record, MonitorIndex, 0, false);
}

RequestOutcome TOprPanelLogic::cycleReadRaw(uint16_t Address, uint16_t& Value)
{
    if (servingCycleReads_) {
        for (CycleRead& c : cycleReads_)
            if (!c.monitor && c.key == Address && !c.taken) {
                c.taken = true;
                // On a failed read made ahead, Value keeps what the caller put in.
                if (c.done && c.outcome.Succeeded())
                    Value = c.word;
                return c.done ? c.outcome : RequestOutcome::of(RequestResult::Unanswered);
            }
        if (cycleReadsStopped_)
            return RequestOutcome::of(RequestResult::Unanswered);
    }
    return Services.Link->readRawData(Private_Drive_Record, Address, 0, Value);
}

void TOprPanelLogic::tellSilence()
{
    // Setting the number also restarts the flash count, so it is set only when it changes;
    // repeated reports of the same silence do not begin the count anew.
    if (intStatusNumber != 4)
        Set_Status_Number(4);
    Update_Status_Label();
}

LinkState TOprPanelLogic::LinkShown() const
{
    if (!bindingHolds() || !online())
        return LinkState::Offline;
    return boundLink_->State();
}

// Translates the link's state into the numbers Update_Status_Label knows: 5 offline, 4 lost, 0 for
// anything else.
int32_t TOprPanelLogic::linkStatusNumber() const
{
    switch (LinkShown()) {
    case LinkState::Offline:
        return 5;
    case LinkState::Lost:
        return 4;
    default:
        return 0;
    }
}

// When the drive answers again, only the two link messages are replaced. Another number, such as
// the request to stop the motor first, stays until MsgTimerTimer has counted it out.
void TOprPanelLogic::showLinkState()
{
    if (!shown_)
        return;
    switch (linkStatusNumber()) {
    case 5:
        Set_Status_Number(5);
        Update_Status_Label();
        break;
    case 4:
        tellSilence();
        break;
    default:
        // The drive answers again: the next cycle reads the meters anew.
        if (intStatusNumber == 4 || intStatusNumber == 5)
            Set_Status_Number(0);
        Update_Status_Label();
        break;
    }
}

// The common end of a cycle; it hands Completed back so that callers can return it directly. The
// status text is refreshed only after a complete cycle, and the first of these also lets the
// status line begin to flash.
bool TOprPanelLogic::finishCycle(bool Completed)
{
    if (Completed) {
        Update_Status_Label();
        boolOperatorRunning = true;
    }
    // Cleared before a close is requested. FormClose would otherwise take this cycle for one still
    // running and leave the stop to a cycle that has already ended.
    boolOperatorUpdating = false;
    if (!bindingHolds())
        requestClose(true);
    // FormClose left the stop to this point because the cycle was in the middle of an exchange. In
    // that case the timer is not started again.
    if (stopAfterCycle_) {
        stopAfterCycle_ = false;
        stop_motor(false);
    } else if (!boolClosingOperator) {
        ControlTimer.start();
    }
    changed();
    return Completed;
}

void TOprPanelLogic::executeQueuedKeys()
{
    // A command from the user makes the drive this window's affair, so from the next cycle on its
    // command word is kept fed.
    if (boolRunFwdCommand || boolRunRevCommand || boolStopCommand || boolResetCommand)
        foundUnderPc_ = false;
    // The commands run in the order forward, reverse, stop, reset, so a stop queued together with
    // a run is handled after it. Each flag is cleared even if its write fails: a command is tried
    // once and does not come back later as a surprise.
    if (boolRunFwdCommand) {
        // The reverse bit has to go first, and forward is set only if that worked, so the two are
        // not set together from here. A word of 0002h goes to 0000h and then to 0001h.
        if (writeCommandBits(kRunReverse, true))
            writeCommandBits(kRunForward, false);
        boolRunFwdCommand = false;
        Display.KeyPressed[TOprPanelDisplay::RunFwdKey] = false;
    }
    if (boolRunRevCommand) {
        // With separate bits this mirrors the forward key: 0001h goes to 0000h and then to 0002h.
        // With run and direction, both bits are set in one write, giving 0003h.
        if (bool_runfwd_runrev_control) {
            if (writeCommandBits(kRunForward, true))
                writeCommandBits(kRunReverse, false);
        } else {
            writeCommandBits(kRunBits, false);
        }
        boolRunRevCommand = false;
        Display.KeyPressed[TOprPanelDisplay::RunRevKey] = false;
    }
    if (boolStopCommand) {
        // With a fault showing, the run bits are left alone here; a queued reset clears them
        // itself below.
        if (!Display.Fault)
            writeCommandBits(kRunBits, true);
        boolStopCommand = false;
        Display.KeyPressed[TOprPanelDisplay::StopKey] = false;
    }
    if (boolResetCommand) {
        // The run bits go first, so that a run command still standing does not start the motor
        // once the fault is gone. The reset bit is then set and cleared again as a pulse, and a
        // failed write ends the chain.
        if (writeCommandBits(kRunBits, true) && writeCommandBits(kFaultReset, false))
            writeCommandBits(kFaultReset, true);
        if (online())
            send_tuning_command(1003, 6, 1, false);
        boolResetCommand = false;
        Display.KeyPressed[TOprPanelDisplay::ResetKey] = false;
    }
}

// ---- control from the PC

bool TOprPanelLogic::readOwnSetting(int32_t Drive_Record, int32_t Index, int32_t Address, int32_t IndexError,
                                    uint16_t& Own)
{
    // Fetches the setting the drive has now, so that it can be put back later. An unassigned
    // parameter or an address outside 16 bits is reported through IndexError, the status number of
    // the source concerned.
    PRM_Rec* p = Index > 0 ? parameterAt(DriveRecord(Drive_Record), Index) : nullptr;
    if (!p || Address < 0 || Address > 0xFFFF) {
        Set_Status_Number(IndexError);
        return false;
    }
    const RequestOutcome read = Services.Link->readRawData(Drive_Record, static_cast<uint16_t>(Address), 2, Own);
    if (!read.Succeeded())
        return false;
    if (read.Answered())
        return true;
    // An ignored read brought no value of the drive's: what would be given back later is unknown.
    tellAfterCycle(QStringLiteral("Control from the PC stays off: %1 could not be read from the drive, and only the "
                                  "drive's own setting may be given back to it later.")
                       .arg(p->Parameter_Number));
    return false;
}

bool TOprPanelLogic::switchSource(int32_t Drive_Record, bool ControlOn, int32_t Index, int32_t Address, int32_t Setting,
                                  uint16_t Own, uint16_t Remembered, bool KeepRemembered, int32_t IndexError,
                                  TakenSource& Taken)
{
    // Only a status of exactly 0, standing, lets the switch go on. A running motor is explained to
    // the user; an unknown status just fails.
    const int32_t run = Services.Get_Drive_Run_Status ? Services.Get_Drive_Run_Status(Drive_Record)
                                                      : Services.Link->Get_Inverter_Status_Info(Drive_Record, 3);
    if (run == 1) {
        Set_Status_Number(1);
        tellAfterCycle(ControlOn ? QStringLiteral("Stop the motor first: control cannot be switched to the PC while "
                                                  "the motor runs.")
                                 : QStringLiteral("Stop the motor first: control from the PC cannot be switched off "
                                                  "while the motor runs."));
        return false;
    }
    if (run != 0)
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    PRM_Rec* p = Index > 0 ? parameterAt(d, Index) : nullptr;
    if (!p || Address < 0 || Address > 0xFFFF) {
        Set_Status_Number(IndexError);
        return false;
    }
    const auto reg = static_cast<uint16_t>(Address);
    // Without a setting of the drive's own to put back: the project's, else the parameter's default.
    const int32_t fallback = KeepRemembered && Remembered != Setting ? Remembered : p->default_value.Value();
    // A setting taken from one drive must not be written to another, so what is held counts only
    // if the setup it was read under still matches.
    const bool takenHere = Taken.held && sameDrive(takenFrom_, d.Comm_setup);
    int32_t value = Setting;
    if (ControlOn) {
        // The drive's own setting (read before anything was written), to be put back when control is given back.
        if (Own != Setting || !takenHere) {
            // With a PC setting of 2 and a drive at 1, the 1 is kept for later. A drive already at
            // 2 with nothing held gets the fallback instead, since putting back 2 would leave
            // control with the PC. If a value from this drive is already held, a second switching
            // on does not replace it.
            Taken.value = Own != Setting ? Own : static_cast<uint16_t>(fallback & 0xFFFF);
            Taken.held = true;
            takenFrom_ = d.Comm_setup;
        }
    } else {
        value = takenHere ? Taken.value : fallback;
        // A setting the drive refuses (outside the project's range or list) would leave
        // control with the PC for good: the parameter's default goes back instead.
        if (const TFittedValue before = FitParameterValue(*p, value); before.Fit != TValueFit::Fits) {
            const int32_t byDefault = p->default_value.Value();
            // Kept for the message to the user: the parameter, the default it gets, and the
            // setting that did not fit.
            defaultsGiven_.append({p->Parameter_Number,
                                   FittedValueText(Drive_Record, *p, FitParameterValue(*p, byDefault)),
                                   FittedValueText(Drive_Record, *p, before)});
            value = byDefault;
        }
    }
    // The project keeps its own value: what is written here only lends the drive to the PC.
    if (!mayWrite() || !Services.Link->Write_Raw_data(Drive_Record, reg, 2, static_cast<uint16_t>(value & 0xFFFF)))
        return false;
    // Released only after the write succeeded, so a failed attempt to give control back can be
    // repeated with the same setting.
    if (!ControlOn)
        Taken.held = false;
    return true;
}

// Moves both sources and the command word to the PC or back again. The order is fixed: read the
// drive's own settings, write the reference source, then the sequence source, then the command
// word. The first failure returns false, and the record of who has control keeps its former state.
bool TOprPanelLogic::operator_control(int32_t Drive_Record, bool ControlOn)
{
    if (!Services.Link || !IsValidDriveNumber(Drive_Record))
        return false;
    TDriveLink& link = *Services.Link;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d);
    const Drive_Series_Rec* series = ActiveSeriesOf(d);
    if (!v || !series)
        return false;
    // Giving control back is a transfer of the runner: a close meanwhile asks first.
    std::optional<TTransferRunner::Run> giveBack;
    if (!ControlOn)
        giveBack.emplace(TransferKind::DriveControlGiveBack);
    const int32_t mode = v->OperatorControlMode;
    const int32_t protocol = d.Comm_setup.protocol;
    const bool serial = protocol == 0 || protocol == 2;
    if (!serial && protocol != 1)
        return true; // nothing is written on another medium

    // The protocol picks which pair of mode bits counts: serial and USB the values 1 and 2,
    // Ethernet 4 and 8. A mode of 5, which is 1 + 4, thus switches only the reference on either of
    // them.
    const int32_t refBit = serial ? kSerialReference : kOptionReference;
    const int32_t seqBit = serial ? kSerialSequence : kOptionSequence;
    defaultsGiven_.clear();
    // Giving control back puts back the drive's own settings taken when control
    // was switched on; without them, serial and USB the settings the project
    // had when the window opened, Ethernet the defaults.
    // Switching on, both of the drive's own settings are read first: an unread one writes nothing at all.
    uint16_t ownReference = 0, ownSequence = 0;
    if (ControlOn && (((mode & refBit) &&
                       !readOwnSetting(Drive_Record, intReferenceIndex, v->ReferenceSourcePrmAddr, 2, ownReference)) ||
                      ((mode & seqBit) &&
                       !readOwnSetting(Drive_Record, intSequenceIndex, v->SequenceSourcePrmAddr, 3, ownSequence))))
        return false;
    if ((mode & refBit) && !switchSource(Drive_Record, ControlOn, intReferenceIndex, v->ReferenceSourcePrmAddr,
                                         serial ? v->SerialRefSetting : v->OptionRefSetting, ownReference,
                                         WordReferenceSourceSettingOld, serial, 2, takenReference_))
        return false;
    if ((mode & seqBit) && !switchSource(Drive_Record, ControlOn, intSequenceIndex, v->SequenceSourcePrmAddr,
                                         serial ? v->SerialSeqSetting : v->OptionSeqSetting, ownSequence,
                                         WordReferenceSourceSequenceOld, serial, 3, takenSequence_))
        return false;

    const int32_t word = d.inv_status_addr_monitor_runstop_index;
    // Modes with an option bit need this extra write, whichever medium is in use. Switching on
    // does not touch the command word here, and switching off clears it.
    if (mode & (kOptionReference | kOptionSequence)) {
        if (series->Inv_Adr_Volatile > 0xFFFF || !mayWrite() ||
            !link.Write_Data(d.Comm_setup, static_cast<uint16_t>(series->Inv_Adr_Volatile), 0, QStringLiteral("Drive"),
                             2, series->InverterType, CommFaultResponse{}, 0))
            return false;
        if (!ControlOn)
            writeWhole(word, 0);
    } else if (!writeWhole(word, ControlOn ? kControlFromPc : 0)) {
        // Without source parameters the command word itself switches control
        // from the PC: on with 0030h, off with 0 (on every medium).
        return false;
    }
    TDDB::update_monitor_signal(Drive_Record, d.inv_status_addr_monitor_FOUT_index);
    TDDB::update_monitor_signal(Drive_Record, d.inv_status_addr_monitor_IOUT_index);
    // Recorded only now that the required writes have gone through. tookControlHere relies on it
    // when a closing decides whether control has to go back.
    tookControl_ = ControlOn;
    foundUnderPc_ = false; // the user switched control here
    if (ControlOn)
        takenFrom_ = d.Comm_setup;
    return true;
}

bool TOprPanelLogic::tookControlHere() const
{
    // The setup is compared as well, so control taken from one drive does not make a closing give
    // back that of another.
    return tookControl_ && IsValidDriveNumber(Private_Drive_Record) &&
           sameDrive(takenFrom_, DriveRecord(Private_Drive_Record).Comm_setup);
}

// ComRef and ComSeq change only for the sources actually read. On a medium without source control
// the call succeeds and leaves both as the caller set them, so callers have to pass in the state
// they want kept.
bool TOprPanelLogic::get_operator_control_status(int32_t Drive_Record, bool& ComRef, bool& ComSeq)
{
    if (!Services.Link || !IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d);
    if (!v)
        return false;
    const int32_t mode = v->OperatorControlMode;
    const int32_t protocol = d.Comm_setup.protocol;
    const bool serial = protocol == 0 || protocol == 2;
    if (!serial && protocol != 1)
        return true;
    const int32_t refBit = serial ? kSerialReference : kOptionReference;
    const int32_t seqBit = serial ? kSerialSequence : kOptionSequence;

    const auto source = [&](int32_t index, int32_t address, int32_t setting, int32_t error, bool& out) {
        if (index < 0) {
            Set_Status_Number(error);
            return false;
        }
        uint16_t value = 0;
        // The window's own drive goes through the cycle's read, which may already hold the answer;
        // any other drive is asked directly.
        if (address < 0 || address > 0xFFFF ||
            !(Drive_Record == Private_Drive_Record
                  ? cycleReadRaw(static_cast<uint16_t>(address), value).Succeeded()
                  : Services.Link->Read_Raw_Data(Drive_Record, static_cast<uint16_t>(address), 0, value)))
            return false;
        out = value == setting;
        return true;
    };
    if ((mode & refBit) && !source(intReferenceIndex, v->ReferenceSourcePrmAddr,
                                   serial ? v->SerialRefSetting : v->OptionRefSetting, 2, ComRef))
        return false;
    if ((mode & seqBit) && !source(intSequenceIndex, v->SequenceSourcePrmAddr,
                                   serial ? v->SerialSeqSetting : v->OptionSeqSetting, 3, ComSeq))
        return false;
    // On both media the serial link's bits decide whether the status bits are read.
    if (mode & (kSerialReference | kSerialSequence))
        return true;
    const int32_t refMonitor = d.inv_status_addr_monitor_comref_index;
    const int32_t seqMonitor = d.inv_status_addr_monitor_comctrl_index;
    if (refMonitor < 1 || seqMonitor < 1)
        return false;
    return readStatusBit(refMonitor, ComRef) && readStatusBit(seqMonitor, ComSeq);
}

bool TOprPanelLogic::InitializeOperator()
{
    // Starting values for the case that the reference cannot be read from the drive.
    // RealMaxRefUnitCoef is the size of one knob step in displayed units, and RealMaximumReference
    // counts in such steps.
    RealMaximumReference = 60.0;
    RealOprReference = 0.0;
    RealMaxRefUnitCoef = 0.1;
    intNumberofDigits = 1;
    RealMinimumReference = 0.0;
    Display.ControlsEnabled = false;

    Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
    const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d);
    const int32_t mode = v ? v->OperatorControlMode : 0;
    const int32_t refMonitor = d.inv_status_addr_monitor_opr_reference_index;
    const PRM_Rec* ref = d.local_reference_address > 0 ? parameterAt(d, d.local_reference_address) : nullptr;
    if (refMonitor > 0 && ref && monitorAt(d, refMonitor) &&
        Services.Link->Read_Monitor(Private_Drive_Record, refMonitor, 0, false)) {
        const PRM_Rec* max = d.max_freq_motor1_address > 0 ? parameterAt(d, d.max_freq_motor1_address) : nullptr;
        if (max && (mode & kHundredthsOfMaximum)) {
            // The reference the drive holds, as it will run at it.
            RealOprReference = static_cast<uint16_t>(d.Monitors[refMonitor]->Actual_Value) * 0.01;
            RealMaxRefUnitCoef = 0.01;
            intNumberofDigits = 2;
            // Converts the maximum to steps of 0.01: a value of 600 with a multiplier of 0.1 is
            // 60, which gives 6000 steps. A reference register of 4500 then reads as 45.00 and
            // puts the knob at 4500 of 6000.
            RealMaximumReference = (max->Actual_Value.Value() * max->Unit_Multiplier.Value()) / 0.01;
        } else {
            parameter_info info;
            FormatParameterInfo(Private_Drive_Record, *ref, Parameter_Value_Type::Other_Value,
                                d.Monitors[refMonitor]->Actual_Value, TScriptableValueMode::svmValue, info);
            RealOprReference = info.PrmRealActualValue;
            RealMaxRefUnitCoef = info.Prm_Multiplier;
            intNumberofDigits = info.Number_of_Digits;
            RealMaximumReference = ref->Max.Value();
        }
    }
    // Runs before the display is filled in, because this first cycle finds out whether the PC has
    // control and so whether the controls may be used.
    const bool c = update_operator_status();
    Display.KnobMaximum = RealMaximumReference;
    Display.KnobPosition = RealMaxRefUnitCoef > 0 ? RealOprReference / RealMaxRefUnitCoef : 0.0;
    Display.RefText = FloatToFixedText(intNumberofDigits, RealOprReference);
    Display.RefError = false;
    Display.MaxLabel = FloatToFixedText(intNumberofDigits, RealMaximumReference * RealMaxRefUnitCoef);
    Display.MinLabel = FloatToFixedText(intNumberofDigits, RealMinimumReference);
    Display.ControlsEnabled = boolLocalOperatorActive;
    changed();
    return c;
}

// Looks for the rows of the drive's tuning commands that match all three numbers and changes their
// bit in the command word by reading the word, altering it and writing it back. With no matching
// row nothing is sent, and the result is false.
bool TOprPanelLogic::send_tuning_command(int32_t FixedId, int32_t Command, int32_t Value, bool InverseOperation)
{
    if (!Services.Link || !IsValidDriveNumber(Private_Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
    const int32_t index = d.inv_status_addr_monitor_tune_command_index;
    bool written = false;
    for (int32_t r = 1; r <= autotuning_cmd_mon.Count; ++r) {
        const auto_tuning_command_row& row = autotuning_cmd_mon.Rows[r];
        if (row.FixedID != FixedId || row.Command != Command || row.Value != Value)
            continue;
        MON_Rec* m = monitorAt(d, index);
        if (!m || !Services.Link->Read_Monitor(Private_Drive_Record, index, 0, false))
            return false;
        // A position outside 0 to 15 gives an empty mask, and the word goes back unchanged. For
        // position 3, a word of 0001h becomes 0009h when set; Value 0 or InverseOperation takes
        // the bit out instead.
        const uint16_t bit =
            row.Bit_Position >= 0 && row.Bit_Position < 16 ? static_cast<uint16_t>(1u << row.Bit_Position) : 0;
        const auto current = static_cast<uint16_t>(m->Actual_Value);
        const uint16_t value = InverseOperation || Value == 0 ? static_cast<uint16_t>(current & ~bit)
                                                              : static_cast<uint16_t>(current | bit);
        if (!writeWhole(index, value))
            return false;
        written = true;
    }
    return written;
}

// With Overide false it carries out a closing that is still owed, including the standstill wait
// and giving control back. With true it only writes the stop at once and changes nothing about who
// has control. The result is false on each path and says nothing about success.
bool TOprPanelLogic::stop_motor(bool Overide)
{
    if (!Overide) {
        if (!closingOwed())
            return false;
        stopAfterCycle_ = false;
        closingWatch_.stop();
        carryOutClosing();
        return false;
    }
    if (!online() || !bindingHolds() || (!Display.LedComRef && !Display.LedComSeq))
        return false;
    Set_Status_Number(6);
    Update_Status_Label();
    changed();
    passEvents();
    // The former state is restored rather than cleared, since this call may come while a closing
    // already has the flag set.
    const bool during = stopping_;
    stopping_ = true;
    writeStop();
    stopping_ = during;
    return false;
}

// The run command is cleared before the reference goes to 0. Each register is written only if the
// PC has that source, so a drive with just its reference from the PC gets a reference of 0 and no
// change to its command word.
void TOprPanelLogic::writeStop()
{
    const Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
    if (Display.LedComSeq) {
        writeWhole(d.inv_status_addr_monitor_runstop_index, 0);
        passEvents();
    }
    if (Display.LedComRef) {
        writeWhole(d.inv_status_addr_monitor_opr_reference_index, 0);
        passEvents();
    }
}

void TOprPanelLogic::passEvents()
{
    if (Services.Link)
        Services.Link->waiter().passEvents();
    else
        ProcessPendingEvents();
}

// ---- status line

void TOprPanelLogic::Set_Status_Number(int32_t n)
{
    intStatusNumber = n;
    // Starts the count anew, so that each newly set status gets its full time on the display.
    intFlashStatusIndex = 0;
}

// A running scan hides the current message without changing intStatusNumber, so the earlier status
// appears again with the next update after the scan.
void TOprPanelLogic::Update_Status_Label()
{
    if (Monitor_Running) {
        Display.StatusText = QStringLiteral("Please wait scanning drive...");
        Display.StatusRed = true;
        changed();
        return;
    }
    switch (intStatusNumber) {
    case 0:
        Display.StatusText = Display.Ready ? QStringLiteral("Ok") : QStringLiteral("Drive not ready to run!");
        break;
    case 1:
        Display.StatusText = QStringLiteral("Stop drive to change control!");
        break;
    case 2:
        Display.StatusText = QStringLiteral("Parameter ref. index error!");
        break;
    case 3:
        Display.StatusText = QStringLiteral("Parameter seq. index error!");
        break;
    case 4:
        Display.StatusText = QStringLiteral("Communication Lost!");
        break;
    case 5:
        Display.StatusText = QStringLiteral("COMMUNICATION OFFLINE!");
        break;
    case 6:
        Display.StatusText = QStringLiteral("Closing Drive Control...");
        break;
    case kMeterRefusedStatus:
        Display.StatusText =
            QStringLiteral("The drive refused the read of %1 (%2)!").arg(refusedMeter_, RefusalName(refusedCode_));
        break;
    default:
        Display.StatusText = QStringLiteral("-");
        break;
    }
    // Status 0 is shown in red as well while the drive is not ready, matching the text chosen for
    // it above.
    Display.StatusRed = intStatusNumber > 0 || (intStatusNumber == 0 && !Display.Ready);
    changed();
}

// ---- the user's input

void TOprPanelLogic::RunFwdKeyClick()
{
    // The key is only noted here; executeQueuedKeys writes it at the end of a cycle and then
    // releases the pressed look. It is ignored unless both sources are known to be with the PC.
    if (Monitor_Running || !boolLocalOperatorActive)
        return;
    Display.KeyPressed[TOprPanelDisplay::RunFwdKey] = true;
    boolRunFwdCommand = true;
    changed();
}

void TOprPanelLogic::RunRevKeyClick()
{
    if (Monitor_Running || !boolLocalOperatorActive)
        return;
    Display.KeyPressed[TOprPanelDisplay::RunRevKey] = true;
    boolRunRevCommand = true;
    changed();
}

void TOprPanelLogic::StopKeyClick()
{
    if (Monitor_Running || !boolLocalOperatorActive)
        return;
    Display.KeyPressed[TOprPanelDisplay::StopKey] = true;
    boolStopCommand = true;
    changed();
}

void TOprPanelLogic::ResetKeyClick()
{
    // With neither a fault nor a drive that is not ready there is nothing to reset, and the key
    // does nothing.
    if (Monitor_Running || !boolLocalOperatorActive || (!Display.Fault && Display.Ready))
        return;
    Display.KeyPressed[TOprPanelDisplay::ResetKey] = true;
    // A drive that is not ready but shows no fault gets its stop through this flag. With a fault
    // showing, the stop writes nothing, and the reset clears the run bits on its own.
    boolStopCommand = true;
    boolResetCommand = true;
    changed();
}

void TOprPanelLogic::btnOnClick()
{
    // Does not ask for control from the PC, unlike the other keys, because this is how it is
    // obtained. The switch itself is made within a cycle.
    if (!Monitor_Running)
        boolSwitchControlOn = true;
}

void TOprPanelLogic::btnOffClick()
{
    if (!Monitor_Running)
        boolSwitchControlOff = true;
}

// Only prepares the value and its text while the knob turns; sending waits for FRefKNOBReleased,
// so one movement does not flood the link. Without control from the PC the prepared reference goes
// back to 0.
void TOprPanelLogic::FRefKNOBChange(double Position)
{
    if (Monitor_Running)
        return;
    Display.KnobPosition = Position;
    if (!boolLocalOperatorActive) {
        LIRefFrequency = 0;
        return;
    }
    // The knob's position is already in reference steps, so it is rounded and not scaled; the
    // scale serves the text alone. Position 4500 with a step of 0.01 shows as 45.00.
    LIRefFrequency = RealMaxRefUnitCoef > 0 ? RoundHalfAway(Position) : 0;
    Display.RefText = FloatToFixedText(intNumberofDigits, Position * RealMaxRefUnitCoef);
    Display.RefError = false;
    changed();
}

void TOprPanelLogic::FRefKNOBReleased()
{
    // Only a reference the user set while control is from the PC is sent.
    if (shown_ && !Monitor_Running && boolLocalOperatorActive && Display.ControlsEnabled)
        boolSetFrequency = true;
}

bool TOprPanelLogic::RefEditKeyAccepted(QChar Key)
{
    return Key == u'\b' || Key.isDigit() || Key == Program_Format_Settings.DecimalSeparator ||
           Key == Program_Format_Settings.ThousandSeparator;
}

void TOprPanelLogic::RefEditCheck(const QString& Text)
{
    // The entry takes a reference only while control is from the PC (it is disabled otherwise).
    if (!shown_ || Monitor_Running || !IsValidDriveNumber(Private_Drive_Record) || !boolLocalOperatorActive ||
        !Display.ControlsEnabled)
        return;
    Drive_Prm_Array& d = DriveRecord(Private_Drive_Record);
    const int32_t tag = Display.RefTag;
    // RefTag is the parameter whose format the text follows. If the units came from no parameter,
    // there is no way to read the entry, so ERROR is shown and nothing is queued.
    if (tag < 1 || tag > d.Number_of_Parameters || !parameterAt(d, tag)) {
        Display.RefText = QStringLiteral("ERROR");
        Display.RefError = true;
        changed();
        return;
    }
    PRM_Rec& p = *d.Parameters[tag];
    QString text = Text;
    // The text is normalised first and the number then taken from that result, so what is sent
    // agrees with what the field shows afterwards.
    ParseParameterText(Private_Drive_Record, p, text, p.Previous_Value, false);
    // The value the normalised text shows, read by the parameter's display type.
    double value = 0.0;
    ReadParameterValueText(p.Display_Type.Value(), text, value);
    Display.RefText = text;
    Display.RefError = false;
    if (RealMaxRefUnitCoef > 0) {
        // Converts displayed units to steps: 45.00 with a step of 0.01 gives 4500. Rounding
        // matters because the division may fall just short of a whole number.
        LIRefFrequency = RoundHalfAway(value / RealMaxRefUnitCoef);
        Display.KnobPosition = LIRefFrequency;
        boolSetFrequency = true;
    } else {
        LIRefFrequency = 0;
    }
    changed();
}

// ---- timers

void TOprPanelLogic::ControlTimerTimer()
{
    if (!bindingHolds()) {
        ControlTimer.stop();
        requestClose(true); // the link closed or reaches another drive
        return;
    }
    // The timer is left running here, so the offline status is renewed at each tick while the
    // binding still holds.
    if (!online()) {
        Set_Status_Number(5);
        Update_Status_Label();
        return;
    }
    // Stopped for the length of a cycle; finishCycle starts it again, so cycles follow each other
    // at the interval and do not pile up behind a slow drive.
    ControlTimer.stop();
    if (Monitor_Running || Monitor_Panel_Active) {
        // The monitor panel's loop runs the cycles. The timer keeps ticking, so
        // that the cycles go on here when the panel's start is refused or it stops.
        Display.SyncVisible = !Display.SyncVisible;
        ControlTimer.start();
        changed();
        return;
    }
    Display.SyncVisible = false;
    if (!boolClosingOperator && Operator_Panel_Active)
        startOperatorCycle();
}

void TOprPanelLogic::MsgTimerTimer()
{
    // The status line stays as it is until the first complete cycle, since finishCycle sets this
    // flag only then.
    if (!boolOperatorRunning)
        return;
    ++intFlashStatusIndex;
    // After five ticks a passing message gives way to what the link says now: 0 while the drive
    // answers, but 4 again on a lost link, so a loss keeps being shown.
    if (intFlashStatusIndex >= 5) {
        Set_Status_Number(linkStatusNumber());
        Display.StatusVisible = true;
        Update_Status_Label();
        return;
    }
    // The same condition that colours the text red makes it flash; in the normal state it is
    // forced visible in case the last flash left it hidden.
    if (intStatusNumber > 0 || (intStatusNumber == 0 && !Display.Ready))
        Display.StatusVisible = !Display.StatusVisible;
    else
        Display.StatusVisible = true;
    changed();
}
