/*
 * Writes project parameter values to a drive over the link and keeps a report of what arrived. A
 * write first checks the network number, the online state, the identified series, version and
 * size, and whether the drive runs. It then sends the caller's list, or, when the control method
 * differs, changes that and sends the full set of writable parameters. Both ways hold the
 * automatic dependency setting with prepareAutoDependency, send their values through writeValue,
 * and end in finish, which sends refused values again, ends the hold and stores to non-volatile
 * memory. The steps share report_, Dependency_Retry_List and held_; the functions at the end build
 * write lists for callers and turn a report into text.
 */
#include "ParameterWrite.h"

#include "DatabaseStatusAccess.h"
#include "DriveInformationQuestion.h"
#include "DriveLink.h"
#include "ParameterTransfer.h"
#include "ReadWriteStatus.h"
#include "TransferCalls.h"
#include "TransferRunner.h"
#include "files/TransferProgress.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/EventLoopPause.h"
#include "model/ParameterLookup.h"
#include "model/ParameterVisibility.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

// The state of one list write, made by Write_Project_Parameters_To_Drive and passed by reference
// through its steps. It ends with the write, unlike held_, which stays in the object so that a
// later write can still find the drive's own setting.
struct TParameterWrite::Run {
    int32_t d = 0;
    DriveIdentity drive; // as identified on the link
    // Compared by KVA_Data, not by model index. When set, parameters refused by
    // Parameter_Transfer_Allowed are left out of the write.
    bool sizeDiffers = false;
    // Set when the drive runs and the write goes on regardless. Only parameters with Change_Flag 1
    // are then sent, and the automatic dependency setting is left alone.
    bool runOnlyChangeable = false;
    // Steps shown on the bar; it goes back to 0 whenever a phase opens the bar with a new total.
    int32_t progress = 0;
    // The drive's automatic dependency setting, held off while the values go in.
    bool autoHandled = false;
    // The value finish sends back to the register. It comes from the register itself or, after an
    // earlier write that left its own value there, from held_.
    uint16_t autoKept = 0;
    bool autoKeptRead = false; // the drive's own value of the setting is known
    bool autoHeld = false;     // the transfer's value may be in the register
    int32_t autoIndex = 0;     // the parameter that holds the same setting; 0 for none
    bool autoPending = false;  // that parameter is written at the end
};

namespace write_detail
{

QString text(int n)
{
    return ReadWriteStatusForm().text(n);
}

// Our own texts, for what the drive was told and what it kept.
const QString kNotStored = QStringLiteral(
    "The %1 did not confirm storing the written values in its non-volatile memory (ENTER). The values may be "
    "lost when the drive is switched off: write them again.");
// The places take, in order, the series name, the value left in the register and the parameter
// number.
const QString kSettingNotRestored =
    QStringLiteral("The %1 did not report its automatic dependency setting before the transfer, so it was not set "
                   "back afterwards and stays at %2. Check parameter %3 on the drive.");

const Drive_Series_Rec* seriesOf(int32_t d)
{
    return ActiveSeriesOf(DriveRecord(d));
}

// Models are numbered from 1 up to and including Inverter_Model_Total. An unknown version or a
// number outside that range gives null.
const Inverter_Model_Rec* modelOf(int32_t s, int32_t v, int32_t m)
{
    const Inverter_Flash_Version_Rec* f = CatalogueVersion(s, v);
    return f && m >= 1 && m <= f->Inverter_Model_Total ? f->Model_Series[m] : nullptr;
}

// A status line: the text, then the drive record's series and model.
QString statusLine(const QString& text, int32_t d)
{
    return text + DriveSeriesAndModelName(DriveRecord(d));
}

// The drive size as a number that means the same in every software version; -1 for none.
int32_t kvaOf(int32_t s, int32_t v, int32_t m)
{
    const Inverter_Model_Rec* model = modelOf(s, v, m);
    return model ? model->KVA_Data : -1;
}

TTransferProgress& progress()
{
    // The window is made at start-up; without one the progress is kept unseen.
    if (!StatusDlg)
        StatusDlg = new TTransferProgress;
    return *StatusDlg;
}

// The write runs as a transfer of the runner; the progress hides on every way out.
class WriteScope
{
public:
    WriteScope() = default;
    // This body runs before run_ is destroyed, so the bar is hidden while the scope's transfer
    // still exists.
    ~WriteScope()
    {
        if (StatusDlg)
            StatusDlg->HideBar();
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

private:
    // The public write methods already hold a run of the same kind when this one starts, so runs
    // nest. A control method change nests once more, through writeOne.
    TTransferRunner::Run run_{TransferKind::DriveWrite};
};

// The user stopped the write (in the progress window, the close question or the Communication Error box).
bool stopped()
{
    return TransferRunner().Stopped() || (StatusDlg && StatusDlg->Stopped());
}

// A valid record number is not enough: a drive past the number configured on the network is turned
// away as well.
bool onNetwork(int32_t d)
{
    return IsValidDriveNumber(d) && d <= Project_Network.Number_of_Drives_On_Network;
}

// Role parameters that the drive takes into its working memory at once.
bool takesVolatileStore(const PRM_Rec& p)
{
    return p.FixedID == 1 || p.FixedID == 40 || p.FixedID == 50;
}

// The writable-parameter conditions. Size: the size filter applies; every:
// the access-level condition of the every-parameter write applies.
bool writableParameter(int32_t d, int32_t i, bool size, bool every, bool runOnly)
{
    const Drive_Prm_Array& drive = DriveRecord(d);
    if (!IsParameterAssigned(drive.Parameters, i))
        return false;
    const PRM_Rec& p = *drive.Parameters[i];
    // Flags 1 and 3 can be written; flag 2 can be written just for the three FixedIDs named below.
    // So flag 2 with FixedID 3 passes and flag 2 with FixedID 7 does not. Flag 3 also overrides
    // the access level and the control method conditions, but not the size, visibility, address or
    // running ones.
    const int32_t flag = p.Display_Flag.Value();
    if (size && !Parameter_Transfer_Allowed(d, i, 0))
        return false;
    if (!p.Visible_Prm || p.ADDRESS <= 0)
        return false;
    if (every && !IsParameterVisible(drive, i, false, false) && flag != 3)
        return false;
    if (!(flag == 1 || flag == 3 || (flag == 2 && (p.FixedID == 2 || p.FixedID == 3 || p.FixedID == 200))))
        return false;
    if (runOnly && p.Change_Flag != 1)
        return false;
    // This test comes last because it decides the result: a parameter that got this far is
    // writable if it belongs to the active control method, or has flag 3.
    return IsVisibleForControlMethod(d, drive.Active_Control_Method_Index, p.Control_Display) || flag == 3;
}

int32_t parameterByNumber(int32_t d, const QString& number)
{
    const Drive_Prm_Array& drive = DriveRecord(d);
    const int32_t n = std::min(drive.Number_of_Parameters, kMaxParameters);
    // Slots count from 1, which leaves 0 free to mean not found. The first slot with the number
    // wins, whatever its visibility.
    for (int32_t i = 1; i <= n; ++i)
        if (drive.Parameters[i] && drive.Parameters[i]->Parameter_Number.compare(number, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

} // namespace write_detail

TParameterWrite::TParameterWrite(TDriveLink& link, TDriveScan& scan)
    : Pause(PauseProcessingEvents), link_(link), scan_(scan)
{
}

bool TParameterWrite::SoftwareVersionsCompatible(int32_t a, int32_t b)
{
    // The versions must share their hundreds: 1015 and 1080 match, while 1099 and 1101 do not,
    // although they are only 2 apart. The exception pairs 10xx with 50xx, such as 1010 with 5020,
    // and is tried in both directions so that the order of the arguments does not matter.
    const auto oneWay = [](int32_t x, int32_t y) {
        return x / 1000 == 1 && x / 100 == 10 && y / 1000 == 5 && y / 100 == 50;
    };
    return (std::abs(a - b) <= 99 && a / 1000 == b / 1000 && a / 100 == b / 100) || oneWay(a, b) || oneWay(b, a);
}

bool TParameterWrite::identify(int32_t d, DriveIdentity& id)
{
    // Cleared first so that nothing from an earlier identification remains. The second scan runs
    // only if the first one fails, and fills the same fields.
    id = DriveIdentity{};
    return scan_.Scan_Drive_Setup_Connected(d, id.series, id.version, id.model, id.controlMethod, id.initMode, true) ||
           scan_.Scan_Drive_Setup(d, id.series, id.version, id.model, id.controlMethod, id.initMode, true);
}

// The callers take 1 as running and a negative result as no status. The list write goes on with
// other results, while writeOne needs exactly 0 for a parameter with Change_Flag 0.
int32_t TParameterWrite::runStatus(int32_t d)
{
    return link_.Get_Inverter_Status_Info(d, 3);
}

void TParameterWrite::noteWritten(int32_t d, int32_t i, bool workingValue)
{
    if (std::find(report_.written.begin(), report_.written.end(), i) == report_.written.end())
        report_.written.push_back(i);
    // A confirmed write settles an earlier doubtful one, so a parameter is not in both lists.
    std::erase(report_.uncertain, i);
    // A value other than the project's working value counts as written but leaves Drive_Value as
    // it is, because Actual_Value does not say what the drive holds then.
    if (!workingValue)
        return;
    // The project shows what the drive now holds beside its working value.
    PRM_Rec& p = *DriveRecord(d).Parameters[i];
    if (p.Drive_Value != p.Actual_Value.Value() || p.Drive_Value_Unread) {
        p.Drive_Value = p.Actual_Value.Value();
        p.Drive_Value_Unread = false;
        p.Refresh_Prm = true;
    }
}

void TParameterWrite::noteUncertain(int32_t i)
{
    // A parameter already confirmed stays confirmed even if a later attempt goes unanswered. This
    // and the erase in noteWritten keep the two lists apart.
    if (std::find(report_.written.begin(), report_.written.end(), i) == report_.written.end() &&
        std::find(report_.uncertain.begin(), report_.uncertain.end(), i) == report_.uncertain.end())
        report_.uncertain.push_back(i);
}

RequestOutcome TParameterWrite::writeValue(int32_t d, int32_t i, uint16_t value, int32_t retries,
                                           bool tolerateExceptions)
{
    CommFaultResponse codes;
    // The main passes over the values ask for this, so that a refusal need not end the write while
    // other values are still to come. The retry pass in finish does not ask for it, so a refusal
    // there is not let through in this way.
    if (tolerateExceptions)
        codes.include(3);
    const RequestOutcome o = link_.writeParameterData(d, i, retries, value, codes);
    const bool refusedAtFirst = o.result == RequestResult::Refused && o.refusalTaken;
    if (o.Answered()) {
        const PRM_Rec& p = *DriveRecord(d).Parameters[i];
        // The register value has 16 bits, so the working value is cut to the same width before
        // comparing: an Actual_Value of -1 matches a sent value of 65535.
        noteWritten(d, i, value == static_cast<uint16_t>(p.Actual_Value.Value() & 0xFFFF));
    } else if (o.MayHaveBeenTaken()) {
        noteUncertain(i); // the drive may have taken it: nobody can say
    }
    // The parameter may depend on one that has not been sent yet. It is remembered once, however
    // often it is refused, and finish sends it again after the others.
    if (refusedAtFirst &&
        std::find(Dependency_Retry_List.begin(), Dependency_Retry_List.end(), i) == Dependency_Retry_List.end())
        Dependency_Retry_List.push_back(i);
    return o;
}

RequestOutcome TParameterWrite::writeWorkingValue(int32_t d, int32_t i, int32_t retries, bool tolerateExceptions)
{
    const PRM_Rec* p = IsParameterAssigned(DriveRecord(d).Parameters, i) ? DriveRecord(d).Parameters[i] : nullptr;
    // Nothing is sent for an unassigned slot. The outcome is the same as for a request without an
    // answer, so callers need no separate test.
    if (!p)
        return RequestOutcome::of(RequestResult::Unanswered);
    return writeValue(d, i, static_cast<uint16_t>(p->Actual_Value.Value() & 0xFFFF), retries, tolerateExceptions);
}

bool TParameterWrite::store(int32_t d, bool nonVolatile, int32_t retries)
{
    const Drive_Series_Rec* s = write_detail::seriesOf(d);
    if (!s)
        return false;
    // Each series has its own command registers: one makes the drive keep the values in
    // non-volatile memory, the other puts them in its working memory.
    const uint32_t reg = nonVolatile ? s->Inv_Adr_Non_Volatile : s->Inv_Adr_Volatile;
    // Reported as success, since otherwise a write to such a series could not finish.
    if (reg == 0)
        return true; // the series has no such command
    if (reg > 0xFFFF)
        return false;
    // The retries argument counts for the volatile command alone; the non-volatile one goes with 0
    // retries whatever the caller passes.
    return link_.Write_Data(DriveRecord(d).Comm_setup, static_cast<uint16_t>(reg), 0, s->SeriesName,
                            nonVolatile ? 0 : retries, s->InverterType, CommFaultResponse{}, nonVolatile ? 1 : 0);
}

bool TParameterWrite::advance(Run& run)
{
    TTransferProgress& dialog = write_detail::progress();
    // The bar moves before the stop is looked at, because the step just done has been sent. Called
    // between values, this lets a stop take effect there and not in the middle of a request.
    dialog.SetBar(++run.progress);
    if (!write_detail::stopped())
        return true;
    report_.aborted = true;
    return false;
}

// ---- one parameter

bool TParameterWrite::Write_One_Parameter_To_Drive(int32_t Drive_Record, int32_t Parameter_Index, uint16_t Value,
                                                   bool SkipModelCheck, int32_t Number_of_retries)
{
    // Cleared here and not in writeOne, because changeControlMethod calls writeOne in the middle
    // of a list write whose report must survive.
    report_ = ParameterWriteReport{};
    const TTransferRunner::Run run(TransferKind::DriveWrite);
    const bool written = writeOne(Drive_Record, Parameter_Index, Value, SkipModelCheck, Number_of_retries);
    // The stop can come while a request is failing, and writeOne then returns before it reaches
    // its own test for a stop. Asking the run here catches that case.
    report_.aborted = report_.aborted || run.Stopped();
    return written;
}

// Serves the single write and the initialization step of a control method change. It identifies
// the drive again on each call, and sends nothing to be written until series, version, size and
// running state have passed.
bool TParameterWrite::writeOne(int32_t d, int32_t i, uint16_t value, bool skipModelCheck, int32_t retries)
{
    if (!write_detail::onNetwork(d)) {
        ShowErrorMessage(write_detail::text(0));
        return false;
    }
    Drive_Prm_Array& drive = DriveRecord(d);
    if (!drive.Comm_setup.Online_Active) {
        ShowInformationMessage(write_detail::text(6));
        return false;
    }
    if (!IsParameterAssigned(drive.Parameters, i))
        return false;
    const write_detail::WriteScope scope;
    DriveIdentity id;
    if (!identify(d, id))
        return false;
    const int32_t s = drive.Active_Drive_Series_Index, v = drive.Active_Flash_Series_Index;
    const QString name = CatalogueSeriesName(s);
    // Versions are compared only within one series. A drive of another series is shown in the
    // information window first and then turned away with its own message.
    if (id.series == s && id.version != v) {
        const Inverter_Flash_Version_Rec *a = CatalogueVersion(id.series, id.version), *b = CatalogueVersion(s, v);
        if (!a || !b || !SoftwareVersionsCompatible(a->flash_version, b->flash_version)) {
            AskMessageHV(write_detail::text(27), write_detail::text(13) + name + write_detail::text(29), 0);
            return false;
        }
    }
    const Inverter_Flash_Version_Rec* found = CatalogueVersion(id.series, id.version);
    show_drive_information_window(CatalogueSeriesName(id.series), found ? found->display_name : QString(),
                                  CatalogueModelName(id.series, id.version, id.model),
                                  CatalogueControlMethodName(id.series, id.version, id.controlMethod), 0);
    if (id.series != s) {
        AskMessageHV(write_detail::text(24),
                     write_detail::text(13) + CatalogueSeriesName(id.series) + write_detail::text(26), 0);
        return false;
    }
    if (!skipModelCheck && write_detail::kvaOf(id.series, id.version, id.model) !=
                               write_detail::kvaOf(s, v, drive.Active_Model_Series_Index)) {
        AskMessageHV(write_detail::text(27), write_detail::text(13) + name + write_detail::text(29), 0);
        return false;
    }
    // Change_Flag 0 marks a parameter that cannot be changed while the drive runs. Any status but
    // 0 ends the write here, including a failed status request; the message appears only for a
    // running drive.
    if (drive.Parameters[i]->Change_Flag == 0) {
        const int32_t status = runStatus(d);
        if (status == 1)
            MessageDlg(write_detail::text(65), TMsgDlgType::mtWarning, mbOK);
        if (status != 0)
            return false;
    }
    TTransferProgress& dialog = write_detail::progress();
    dialog.Init_Show_Status_Bar_Dialog(1, write_detail::text(66) + write_detail::seriesOf(d)->SeriesName, false);
    // In a control method change toWrite normally holds the whole set already, and that must stay
    // for the report. A single write starts from an empty report and lists just its own parameter.
    if (report_.toWrite.empty())
        report_.toWrite = {i};
    if (!writeValue(d, i, value, retries, false).Succeeded())
        return false;
    // At this point the drive has the value but has not been told to store it. A stop here leaves
    // the parameter in written, with stored still false.
    if (write_detail::stopped()) {
        report_.aborted = true;
        return false;
    }
    dialog.SetBar(1);
    report_.sentAll = true;
    report_.stored = store(d, true, 0);
    if (!report_.stored)
        ShowErrorMessage(write_detail::kNotStored.arg(name));
    return report_.stored;
}

// ---- a list

void TParameterWrite::keepRefused()
{
    // The link's log still holds refusals that a later attempt overcame. Taking out what is in
    // written leaves those that lasted, with one entry per parameter.
    report_.refused = link_.Without(report_.written).OnePerParameter();
    // These were not sent at all, so the link logged nothing for them and they are added from the
    // report.
    report_.refused.AppendEntries(report_.skippedWhileRunning, CommErrorLog::kNotWrittenWhileRunning);
}

// Sends the listed parameters if the drive already has the project's control method. If it has
// another, the list gives way to all writable parameters, after the control method has been
// changed. False means that the write was turned down, stopped or failed; report_ tells how far it
// came.
bool TParameterWrite::Write_Project_Parameters_To_Drive(int32_t Drive_Record, std::span<const write_prm_array> List)
{
    report_ = ParameterWriteReport{};
    Dependency_Retry_List.clear();
    const int32_t d = Drive_Record;
    if (!write_detail::onNetwork(d)) {
        ShowErrorMessage(write_detail::text(0));
        return false;
    }
    // The refusals of an earlier write must go before this one starts, since keepRefused builds
    // the report from this log.
    link_.ClearErrorLogPrm();
    const TTransferRunner::Run transfer(TransferKind::DriveWrite);
    // However the write ends, the report keeps what the drive refused, and whether the user stopped it.
    struct KeepRefused {
        TParameterWrite& write;
        ~KeepRefused()
        {
            // The guard is declared after transfer and so is destroyed before it. The stop asked
            // for below is therefore still that of this transfer.
            write.keepRefused();
            write.report_.aborted = write.report_.aborted || TransferRunner().Stopped();
        }
    } const keepRefused{*this};
    Drive_Prm_Array& drive = DriveRecord(d);
    if (!drive.Comm_setup.Online_Active) {
        ShowInformationMessage(write_detail::text(6));
        return false;
    }
    // Each parameter goes once, committed the strongest way any of its entries asks.
    std::vector<write_prm_array> list;
    for (const write_prm_array& entry : List) {
        if (!IsParameterAssigned(drive.Parameters, entry.index))
            continue;
        // A repeated parameter keeps the place of its first entry. The order matters to the drive,
        // and to the test of the first entry further down.
        const auto same = std::find_if(list.begin(), list.end(),
                                       [&entry](const write_prm_array& e) { return e.index == entry.index; });
        // The larger write_in wins, which relies on the enumerators standing in order of strength.
        if (same == list.end())
            list.push_back(entry);
        else
            same->write_in = std::max(same->write_in, entry.write_in);
    }
    const write_detail::WriteScope scope;

    // Only a drive of the project's series and software version takes its
    // parameters, so the drive is always identified.
    Run run;
    run.d = d;
    if (!identify(d, run.drive))
        return false;
    // Recorded before the checks, so that the report names the drive found even when the write is
    // turned down.
    report_.drive = run.drive;
    const int32_t s = drive.Active_Drive_Series_Index, v = drive.Active_Flash_Series_Index;
    const DriveIdentity& id = run.drive;
    const QString name = CatalogueSeriesName(s);
    if (id.series != s) {
        AskMessageHV(write_detail::text(24),
                     write_detail::text(13) + CatalogueSeriesName(id.series) + write_detail::text(26), 0);
        return false;
    }
    const Inverter_Flash_Version_Rec* driveVersion = CatalogueVersion(id.series, id.version);
    const Inverter_Flash_Version_Rec* projectVersion = CatalogueVersion(s, v);
    if (!driveVersion || !projectVersion ||
        (id.version != v && !SoftwareVersionsCompatible(driveVersion->flash_version, projectVersion->flash_version))) {
        AskMessageHV(write_detail::text(27), write_detail::text(13) + name + write_detail::text(29), 0);
        return false;
    }
    const TPSetupOptions& options = SetupOptions();
    if (options.CHECK_DRIVE_SETUP)
        show_drive_information_window(name, driveVersion->display_name,
                                      CatalogueModelName(id.series, id.version, id.model),
                                      CatalogueControlMethodName(id.series, id.version, id.controlMethod), 0);
    const int32_t driveKva = write_detail::kvaOf(id.series, id.version, id.model);
    run.sizeDiffers = driveKva != write_detail::kvaOf(s, v, drive.Active_Model_Series_Index);
    // An empty list gives false here. The use of list.front() further down depends on that.
    const bool hasRunLocked = std::any_of(list.begin(), list.end(), [&drive](const write_prm_array& e) {
        return drive.Parameters[e.index]->Change_Flag == 0;
    });
    // The questions before the write have Cancel first: Yes sends values to the drive.
    if (run.sizeDiffers && options.WARNING_KVA_DOES_NOT_MATCH &&
        AskMessageHV(name + write_detail::text(33),
                     write_detail::text(34) + QStringLiteral("\r\r") + write_detail::text(35), 3, nullptr,
                     true) != mrYes)
        return false;
    // The last argument is true only when the sizes differ and the warning is switched on, which
    // means that the user has just answered Yes. This runs before the lists of values to send are
    // made.
    TDDB::Update_KVA_Dependent_Parameters(d, driveKva, run.sizeDiffers && options.WARNING_KVA_DOES_NOT_MATCH);

    const bool controlChanged = id.controlMethod != drive.Active_Control_Method_Index;
    // A running drive never takes a control method: say so before asking about anything else.
    const auto refuseControlChange = [&] {
        AskMessageHV(name + write_detail::text(36),
                     options.CTRLMETHOD_INITIALIZE ? write_detail::text(37) : write_detail::text(65), 0);
        return false;
    };
    const int32_t status = runStatus(d);
    // Without a status nobody knows which parameters the drive would take, so nothing is sent.
    if (status < 0)
        return false;
    if (status == 1) {
        if (controlChanged)
            return refuseControlChange();
        if (hasRunLocked) {
            // Only the first entry decides between refusal and question. If it is locked while
            // running, the write ends. If a later one is, the user may go on, and the locked
            // entries end up in skippedWhileRunning.
            if (drive.Parameters[list.front().index]->Change_Flag == 0) {
                AskMessageHV(name + write_detail::text(36), write_detail::text(87) + name + write_detail::text(44), 0);
                return false;
            }
            if (AskMessageHV(name + write_detail::text(36),
                             write_detail::text(43) + name + write_detail::text(44) + QStringLiteral("\r\r") +
                                 write_detail::text(45),
                             3, nullptr, true) != mrYes)
                return false;
        }
        // Also reached without a question when no entry is locked while running. The automatic
        // dependency setting then stays untouched.
        run.runOnlyChangeable = true;
    }
    // A write that stops part way gives the drive its automatic dependency setting back.
    const auto ended = [this, &run](bool written) {
        if (!written)
            giveBackHeldSetting(run);
        return written;
    };
    // From here on values go to the drive, so the result passes through ended, which gives the
    // setting back if the write fails.
    if (!controlChanged)
        return ended(writeList(run, list));
    run.runOnlyChangeable = false;
    // Asked again because the drive may have been started since the first status, for example
    // while a question was open.
    const int32_t again = runStatus(d);
    if (again < 0)
        return false;
    if (again == 1)
        return refuseControlChange();
    // The full set goes out only after the control method change has succeeded, because the drive
    // would otherwise take it under the old method.
    return ended(changeControlMethod(run) && writeEveryParameter(run));
}

bool TParameterWrite::writeControlMethod(Run& run)
{
    // An index of 0 or less means that no such parameter is known. Nothing is sent then, but the
    // pause still runs and the step counts as done.
    const int32_t c = DriveRecord(run.d).control_method_motor1_address;
    if (c > 0 && (!writeWorkingValue(run.d, c, 2, false).Succeeded() || !store(run.d, false, 2)))
        return false;
    Pause(500);
    return true;
}

void TParameterWrite::initializationWait()
{
    ShowDatabaseStatus(3, write_detail::text(38));
    // The wait cannot be broken off, so the button is disabled.
    SetDatabaseAbortButton(false, false);
    // Four pauses of 1000, with positions 0 to 3 shown after them. Events are processed in between
    // so that the window is redrawn.
    for (int32_t pass = 0; pass <= 3; ++pass) {
        Pause(1000);
        SetDatabaseStatusPosition(pass);
        QCoreApplication::processEvents();
    }
    HideDatabaseStatus();
}

bool TParameterWrite::changeControlMethod(Run& run)
{
    Drive_Prm_Array& drive = DriveRecord(run.d);
    const Inverter_Flash_Version_Rec* version = CatalogueVersion(run.drive.series, run.drive.version);
    // The numbers come from the version found in the drive, not from the project's, since the two
    // may differ within the compatible range.
    const QString numbers = version ? version->CTRLMethodOPEPrm : QString();
    const bool skipSizeFilter = !run.sizeDiffers;
    if (!SetupOptions().CTRLMETHOD_INITIALIZE) {
        // Set before the first request, so that a write stopped during the change can still name
        // what is missing.
        report_.toWrite = everyWritable(run);
        return Write_Parameter_List(run, numbers, skipSizeFilter) && writeControlMethod(run);
    }

    const int32_t init = drive.init_address_index;
    // The initialization cannot go ahead without its parameter, and nothing has been sent yet.
    if (init <= 0 || !IsParameterAssigned(drive.Parameters, init))
        return false;
    // The selection is made before the call, which is given the drive number but no parameter
    // index.
    drive.Parameter_Index_Selected = init;
    int32_t value = 0;
    const TransferCalls& calls = Transfer_Calls();
    // No chooser, or no choice made in it, ends the change before the first value goes out.
    if (!calls.choose_advanced_parameter_value || !calls.choose_advanced_parameter_value(run.d, value))
        return false;
    report_.toWrite = everyWritable(run);
    if (!Write_Parameter_List(run, numbers, skipSizeFilter) || !writeControlMethod(run))
        return false;
    // The model check is skipped because the size was compared, and asked about where the options
    // say so, before this change began. No retries are made for this request.
    const bool initialized = writeOne(run.d, init, static_cast<uint16_t>(value & 0xFFFF), true, 0);
    // The list's own store is still to come.
    report_.sentAll = report_.stored = false;
    // The wait follows a confirmed initialization only. Without one the method still goes on to
    // the second pass, unless the write was stopped.
    if (initialized)
        initializationWait();
    // The same numbers are sent a second time, now that the initialization parameter has been
    // written.
    return !report_.aborted && Write_Parameter_List(run, numbers, skipSizeFilter);
}

bool TParameterWrite::Write_Parameter_List(Run& run, const QString& ParameterNumbers, bool SkipSizeFilter)
{
    run.progress = 0;
    const int32_t d = run.d;
    const Drive_Prm_Array& drive = DriveRecord(d);
    const bool ethernet = link_.Communication_Setup.Serial_Medium == 1;
    const Drive_Series_Rec* series = write_detail::seriesOf(d);
    std::vector<int32_t> matches;
    // Numbers are separated by commas and may have spaces around them; empty items are dropped.
    for (const QString& item : ParameterNumbers.split(u',', Qt::SkipEmptyParts)) {
        const QString number = item.trimmed();
        const int32_t n = std::min(drive.Number_of_Parameters, kMaxParameters);
        // Several slots can carry the same number. One that is not writable is passed over, and
        // the first writable one is taken.
        for (int32_t i = 1; i <= n; ++i) {
            const PRM_Rec* p = drive.Parameters[i];
            if (!p || p->Parameter_Number.compare(number, Qt::CaseInsensitive) != 0 ||
                !write_detail::writableParameter(d, i, !SkipSizeFilter, false, run.runOnlyChangeable))
                continue;
            if (ethernet && series && series->SeriesName == QLatin1String("Orbis") &&
                p->Parameter_Number == QLatin1String("C5-50") && p->Actual_Value.Value() == 0)
                continue;
            matches.push_back(i);
            break;
        }
    }
    // Nothing to send counts as done: no bar, no store and no pause.
    if (matches.empty())
        return true;
    TTransferProgress& dialog = write_detail::progress();
    // One step for each value and one for the store: three matches make a bar of 4.
    dialog.Init_Show_Status_Bar_Dialog(static_cast<int32_t>(matches.size()) + 1,
                                       write_detail::statusLine(write_detail::text(22), d), false);
    for (const int32_t i : matches) {
        writeWorkingValue(d, i, 0, false); // what the drive refuses here, the full write sends again
        if (!advance(run))
            return false;
    }
    // The values go into working memory only. The non-volatile store is left to finish, at the end
    // of the whole write.
    store(d, false, 0);
    dialog.SetBar(++run.progress);
    Pause(500);
    dialog.HideBar();
    QCoreApplication::processEvents();
    return true;
}

bool TParameterWrite::prepareAutoDependency(Run& run, int32_t count, const QString& statusText)
{
    const int32_t d = run.d;
    const Drive_Series_Rec& series = *write_detail::seriesOf(d);
    // The setting is handled only if the series has a register that fits in 16 bits and a
    // parameter number for it, and the drive is not limited to changes while running. Otherwise
    // the register is neither read nor written.
    run.autoHandled = series.autodependency_address > 0 && series.autodependency_address <= 0xFFFF &&
                      !series.autodependency_ID.isEmpty() && !run.runOnlyChangeable;
    run.autoIndex = run.autoHandled ? write_detail::parameterByNumber(d, series.autodependency_ID.trimmed()) : 0;
    const QString line = write_detail::statusLine(statusText, d);
    TTransferProgress& dialog = write_detail::progress();
    run.progress = 0;
    if (!run.autoHandled) {
        dialog.Init_Show_Status_Bar_Dialog(count, line, false);
        return true;
    }
    // Two more steps than there are parameters, for reading the register and for writing it: 10
    // parameters make a bar of 12.
    dialog.Init_Show_Status_Bar_Dialog(count + 2, line, false);
    const auto reg = static_cast<uint16_t>(series.autodependency_address);
    const auto transferValue = static_cast<uint16_t>(series.autodependency_data & 0xFFFF);
    uint16_t now = 0;
    const RequestOutcome read = link_.readRawData(d, reg, 2, now);
    // Without a usable read the write ends before the setting is touched, so there is nothing to
    // give back.
    if (!read.Succeeded())
        return false;
    // A read the user chose to ignore brought no value: nothing is set back from it.
    const bool nowRead = read.Answered();
    // held_ outlives a write. It says nothing about another drive, series or register, so it is
    // dropped when one of these has changed.
    if (held_ && (held_->d != d || held_->series != run.drive.series || held_->reg != reg))
        held_.reset();
    // A value other than the one this program left there was set since: it is the drive's own.
    if (held_ && nowRead && now != transferValue)
        held_.reset();
    // Suppose the drive's own value is 1 and the transfer's is 0. A write that broke off left 0 in
    // the register with own at 1. The next write reads 0, but takes 1 from held_, so that finish
    // sets back 1. Trusting the read alone would lose the drive's value for good.
    const bool heldBefore = held_.has_value();
    run.autoKept = heldBefore ? held_->own : now;
    run.autoKeptRead = heldBefore ? held_->ownKnown : nowRead;
    dialog.SetBar(++run.progress);
    // Held from the moment the request goes: a reply that never comes may follow a write the drive took.
    held_ = HeldSetting{d, run.drive.series, reg, run.autoKept, run.autoKeptRead};
    run.autoHeld = true;
    if (const RequestOutcome held = link_.writeRawData(d, reg, 2, transferValue); !held.Succeeded()) {
        // If an earlier write had already left the transfer's value there, a refusal now changes
        // nothing about that and the hold must stay. It stays as well when the drive may have
        // taken the request.
        if (!heldBefore && !held.MayHaveBeenTaken()) {
            held_.reset(); // the drive refused it: the setting is as it was
            run.autoHeld = false;
        }
        return false;
    }
    dialog.SetBar(++run.progress);
    // Makes the held value take effect in working memory before the first parameter follows.
    store(d, false, 2);
    return true;
}

void TParameterWrite::releaseHeldSetting(Run& run)
{
    // Both marks go together. With either of them gone, giveBackHeldSetting has nothing to do.
    held_.reset();
    run.autoHeld = false;
}

void TParameterWrite::giveBackHeldSetting(Run& run)
{
    // Covers a write that failed before the hold began, and one that failed in finish after the
    // setting had gone back.
    if (!run.autoHeld || !held_)
        return;
    const int32_t d = run.d;
    const Drive_Series_Rec& series = *write_detail::seriesOf(d);
    // The drive's own value was the transfer's: the setting is as it was, nothing is to go back.
    if (held_->ownKnown && held_->own == static_cast<uint16_t>(series.autodependency_data & 0xFFFF)) {
        releaseHeldSetting(run);
        return;
    }
    // One attempt without the dialog: the user has been told why the write stopped. It goes
    // out after a stop as well, as the wrap-up of the write.
    const TTransferRunner::Wrapup wrapup;
    // The tests run from left to right, so nothing is sent if the own value is unknown or the port
    // is closed. Answered is asked for, not Succeeded: a request whose error the user chose to
    // ignore does not prove that the setting is back.
    if (held_->ownKnown && link_.COMM_OPEN() && link_.writeRawData(d, held_->reg, 0, held_->own).Answered()) {
        store(d, false, 0);
        releaseHeldSetting(run);
        return;
    }
    // An own value of -1 stands for unknown, and UnfinishedWriteText chooses its sentence by it.
    // held_ is kept here, so the next write to this drive can still set the value back.
    report_.settingLeft = ParameterWriteReport::SettingLeft{
        series.autodependency_ID.trimmed(), series.autodependency_data & 0xFFFF, held_->ownKnown ? held_->own : -1};
}

bool TParameterWrite::writeList(Run& run, std::span<const write_prm_array> list)
{
    const int32_t d = run.d;
    const Drive_Prm_Array& drive = DriveRecord(d);
    // Left out by the rules: a parameter that depends on the drive's size when the sizes differ, or one
    // the drive does not take while it runs.
    const auto leftOutBySize = [&](int32_t i) { return run.sizeDiffers && !Parameter_Transfer_Allowed(d, i, 0); };
    const auto leftOutWhileRunning = [&](int32_t i) {
        return run.runOnlyChangeable && drive.Parameters[i]->Change_Flag != 1;
    };
    // Filled before the first request, so that the report can name what is missing however early
    // the write ends. Parameters left out by the rules are not counted as missing.
    std::vector<int32_t>& toWrite = report_.toWrite;
    toWrite.clear();
    for (const write_prm_array& entry : list)
        if (!leftOutBySize(entry.index) && !leftOutWhileRunning(entry.index) &&
            std::find(toWrite.begin(), toWrite.end(), entry.index) == toWrite.end())
            toWrite.push_back(entry.index);
    if (!prepareAutoDependency(run, static_cast<int32_t>(list.size()), write_detail::text(49)))
        return false;
    for (const write_prm_array& entry : list) {
        // Sent in its place, this parameter would end the hold while other values are still to go.
        // finish writes it after them.
        if (run.autoHandled && entry.index == run.autoIndex) {
            run.autoPending = true;
            continue;
        }
        // Tested before the running state, so a parameter left out by size is not also listed as
        // skipped while running.
        if (leftOutBySize(entry.index))
            continue;
        if (leftOutWhileRunning(entry.index)) {
            report_.skippedWhileRunning.push_back(entry.index);
            continue;
        }
        // A refusal tolerated here puts the parameter on the retry list. An outcome that is not a
        // success ends the write.
        if (!writeWorkingValue(d, entry.index, 2, true).Succeeded())
            return false;
        // The entry says how it is committed at once. One that asks for neither waits for the
        // final store in finish.
        if (entry.write_in == PrmWriteInCommand::ERAM && !store(d, false, 2))
            return false;
        if (entry.write_in == PrmWriteInCommand::EEPROM && !store(d, true, 0))
            return false;
        if (!advance(run))
            return false;
    }
    return finish(run);
}

std::vector<int32_t> TParameterWrite::everyWritable(const Run& run) const
{
    const Drive_Prm_Array& drive = DriveRecord(run.d);
    const int32_t n = std::min(drive.Number_of_Parameters, kMaxParameters);
    std::vector<int32_t> every;
    // The size filter applies only when the sizes differ, and the access level condition applies
    // throughout. Nothing is sent, so this can be called just to fill the report.
    for (int32_t i = 1; i <= n; ++i)
        if (write_detail::writableParameter(run.d, i, run.sizeDiffers, true, run.runOnlyChangeable))
            every.push_back(i);
    return every;
}

bool TParameterWrite::writeEveryParameter(Run& run)
{
    const int32_t d = run.d;
    const Drive_Prm_Array& drive = DriveRecord(d);
    const std::vector<int32_t> every = everyWritable(run);
    // Made anew, because the parameters that count as writable are judged by the state after the
    // control method change.
    report_.toWrite = every;
    const auto count = static_cast<int32_t>(every.size());
    const QChar level = GetParameterDisplayLevel(d);
    const int32_t access = drive.access_level_address, password = drive.passWord_level_address;
    // At level F the password goes first, then the access level, and both are put into working
    // memory before the other values. The short-circuit keeps that order and ends the write at the
    // first failure.
    if (!run.runOnlyChangeable && (level == u'F' || level == u'f') && access > 0 && password > 0 &&
        (!writeWorkingValue(d, password, 2, false).Succeeded() || !writeWorkingValue(d, access, 2, false).Succeeded() || !store(d, false, 2)))
        return false;
    // Nothing to write counts as a failure here, unlike in Write_Parameter_List, and the user is
    // told.
    if (count == 0) {
        ShowInformationMessage(write_detail::text(53));
        return false;
    }
    if (!prepareAutoDependency(run, count, write_detail::text(49)))
        return false;
    for (const int32_t i : every) {
        if (run.autoHandled && i == run.autoIndex) {
            run.autoPending = true;
            continue;
        }
        if (!writeWorkingValue(d, i, 2, true).Succeeded())
            return false;
        // These few must be in working memory before the values that follow; the others wait for
        // the final store.
        if (write_detail::takesVolatileStore(*drive.Parameters[i]) && !store(d, false, 2))
            return false;
        if (!advance(run))
            return false;
    }
    return finish(run);
}

bool TParameterWrite::finish(Run& run)
{
    const int32_t d = run.d;
    const Drive_Prm_Array& drive = DriveRecord(d);
    TTransferProgress& dialog = write_detail::progress();
    if (!Dependency_Retry_List.empty()) {
        // What the drive refused at first may be taken now that its dependencies are in.
        run.progress = 0;
        dialog.Init_Show_Status_Bar_Dialog(static_cast<int32_t>(Dependency_Retry_List.size()) + 2,
                                           write_detail::text(52), false);
        // writeValue can add to this list, but not a parameter that is already in it. The ones
        // sent here all are, so the list does not grow during the loop and its iterators stay
        // valid.
        for (const int32_t i : Dependency_Retry_List) {
            if (!writeWorkingValue(d, i, 2, false).Succeeded())
                return false;
            // A failed store is not an error at this point: the loop waits a little and goes on,
            // and the store at the end covers these values too.
            if (write_detail::takesVolatileStore(*drive.Parameters[i]) && !store(d, false, 0))
                Pause(250);
            if (!advance(run))
                return false;
        }
    }
    bool settingLeft = false;
    if (run.autoPending) {
        // The project's own setting ends the hold.
        const RequestOutcome own = writeWorkingValue(d, run.autoIndex, 2, false);
        if (!own.Succeeded())
            return false;
        // A success without an answer lets the write go on but keeps the hold, since the
        // transfer's value may still be in the register.
        if (own.Answered())
            releaseHeldSetting(run);
        if (!advance(run))
            return false;
    } else if (run.autoHandled) {
        const Drive_Series_Rec& series = *write_detail::seriesOf(d);
        // There is no known value to send back. The user is warned further down, after the store,
        // and the write itself still counts as done.
        if (!run.autoKeptRead)
            settingLeft = true;
        else if (const RequestOutcome own =
                     link_.writeRawData(d, static_cast<uint16_t>(series.autodependency_address), 2, run.autoKept);
                 !own.Succeeded())
            return false;
        else if (own.Answered())
            releaseHeldSetting(run);
    }
    const QString name = CatalogueSeriesName(drive.Active_Drive_Series_Index);
    // Set before the store, so that a failed store reads as values sent but not stored and not as
    // a write that stopped part way.
    report_.sentAll = true;
    report_.stored = store(d, true, 0);
    dialog.HideBar();
    if (!report_.stored) {
        ShowErrorMessage(write_detail::kNotStored.arg(name));
        return false;
    }
    if (settingLeft) {
        const Drive_Series_Rec& series = *write_detail::seriesOf(d);
        MessageDlg(
            write_detail::kSettingNotRestored.arg(name).arg(series.autodependency_data).arg(series.autodependency_ID),
            TMsgDlgType::mtWarning, mbOK);
    }
    return true;
}

// ---- lists for the callers

std::vector<write_prm_array> ProjectSettingsWriteList(int32_t Drive_Record)
{
    std::vector<write_prm_array> list;
    if (!IsValidDriveNumber(Drive_Record))
        return list;
    const Drive_Prm_Array& drive = DriveRecord(Drive_Record);
    const int32_t n = std::min(drive.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= n; ++i) {
        // The initialization parameters stay out of an ordinary list of settings. The size and
        // running limits are not applied here, because the write applies them once it knows the
        // drive.
        if (i == drive.init_address_index || i == drive.init_address_app_index || i == drive.init_address_app_index2 ||
            !write_detail::writableParameter(Drive_Record, i, false, true, false))
            continue;
        const PRM_Rec& p = *drive.Parameters[i];
        // ENone leaves the commit to the store at the end of the write.
        list.push_back({i, write_detail::takesVolatileStore(p) ? PrmWriteInCommand::ERAM : PrmWriteInCommand::ENone});
    }
    return list;
}

QString ParameterNumbersText(int32_t Drive_Record, const std::vector<int32_t>& Indexes, int32_t Shown)
{
    if (!IsValidDriveNumber(Drive_Record))
        return {};
    const Drive_Prm_Array& drive = DriveRecord(Drive_Record);
    QStringList numbers;
    int32_t more = 0;
    // With Shown at 2 and five assigned indexes the text has two numbers and then "and 3 more".
    // Unassigned indexes are neither shown nor counted.
    for (const int32_t i : Indexes) {
        if (!IsParameterAssigned(drive.Parameters, i))
            continue;
        if (numbers.size() < Shown)
            numbers << drive.Parameters[i]->Parameter_Number;
        else
            ++more;
    }
    QString text = numbers.join(QStringLiteral(", "));
    if (more > 0)
        text += QStringLiteral(" and %1 more").arg(more);
    return text;
}

std::vector<int32_t> ParameterWriteReport::NotWritten() const
{
    // With toWrite 3, 5, 8, written 3 and uncertain 5, the result is 8: a parameter that may have
    // arrived is not called missing.
    std::vector<int32_t> missing;
    for (const int32_t i : toWrite)
        if (std::find(written.begin(), written.end(), i) == written.end() &&
            std::find(uncertain.begin(), uncertain.end(), i) == uncertain.end())
            missing.push_back(i);
    return missing;
}

QString UnfinishedWriteText(int32_t Drive_Record, const ParameterWriteReport& Report)
{
    // A stop by the user comes first, even if everything had been sent. After that sentAll tells a
    // failed store from a write that ended early.
    QString text = Report.aborted ? TransferStoppedText(QStringLiteral("Writing to the drive")) + u'.'
                   : Report.sentAll
                       ? QStringLiteral("The drive did not store the written parameters.")
                       : QStringLiteral("Writing to the drive stopped before every parameter was written.");
    if (Report.written.empty()) {
        // Uncertain parameters may have arrived, so the text then avoids saying that none did.
        text += Report.uncertain.empty() ? QStringLiteral(" No parameter reached the drive.")
                                         : QStringLiteral(" No parameter is known to have reached the drive.");
    } else {
        text += QStringLiteral(" Written to the drive: %1.").arg(ParameterNumbersText(Drive_Record, Report.written));
        if (!Report.stored)
            text += QStringLiteral(" The drive has not stored them in its non-volatile memory: they may be lost when "
                                   "it is switched off.");
    }
    if (!Report.uncertain.empty())
        text += QStringLiteral(" %1: %2 (sent, but no valid reply said whether the drive took them).")
                    .arg(RequestOutcomeName(RequestOutcome::of(RequestResult::Unknown)),
                         ParameterNumbersText(Drive_Record, Report.uncertain));
    const std::vector<int32_t> missing = Report.NotWritten();
    // Left out once everything has been sent, because then it is the store that failed and not a
    // parameter.
    if (!Report.sentAll && !missing.empty())
        text += QStringLiteral(" Not written: %1 of the %2 parameters (%3).")
                    .arg(missing.size())
                    .arg(Report.toWrite.size())
                    .arg(ParameterNumbersText(Drive_Record, missing));
    // An own value of 0 or more is known and can be named for setting it by hand. A negative one
    // means that the drive did not report it before the write.
    if (const auto& left = Report.settingLeft)
        text += left->own >= 0 ? QStringLiteral(" The drive's automatic dependency setting (%1) could not be set back "
                                                "to %2: it may still be %3.")
                                     .arg(left->number)
                                     .arg(left->own)
                                     .arg(left->held)
                               : QStringLiteral(" The drive's automatic dependency setting (%1) may still be %2: its "
                                                "value before the write is not known, so it was not set back.")
                                     .arg(left->number)
                                     .arg(left->held);
    return text;
}
