/*
 * Reads a drive's parameters over the link into its drive record, or compares them with the
 * record's working values. Both ways first check that the drive is online and identify it, then
 * filter the parameter list, read it as one block under the progress dialog and take the drive's
 * values from Temp_Value. The link's list of parameters not read has to be consulted before those
 * values are used, because an unread one still holds the working value. Menu commands are off
 * while the record is being changed, and the finish lambda of each transfer turns them on again.
 */
#include "ParameterTransfer.h"
#include "model/CatalogueLookups.h"

#include "DriveInformationQuestion.h"
#include "DriveLink.h"
#include "DriveScan.h"
#include "ParameterWrite.h"
#include "ReadWriteStatus.h"
#include "TransferCalls.h"
#include "TransferRunner.h"
#include "files/TransferProgress.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "model/ParameterVisibility.h"
#include "model/ProgramGlobals.h"
#include "model/SetValue.h"
#include "model/UserConstantList.h"
#include "model/ValueFitText.h"
#include "platform/Messages.h"
#include "platform/WaitMessage.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <algorithm>

// What the setup scan found, as catalogue indexes. An initMode below 1 means the drive gave no
// initialization mode, so callers test for at least 1 before using it.
struct TParameterTransfer::Identified {
    int32_t series = 0, version = 0, model = 0, controlMethod = 0, initMode = -1;
};

namespace
{

QString text(int n)
{
    return ReadWriteStatusForm().text(n);
}

TTransferProgress& statusDialog()
{
    // The window is made at start-up; without one the progress is kept unseen.
    if (!StatusDlg)
        StatusDlg = new TTransferProgress;
    return *StatusDlg;
}

void commands(bool enable)
{
    // The hook is optional: without one the transfers run the same and no menu is touched.
    if (Transfer_Calls().enable_menu_functions)
        Transfer_Calls().enable_menu_functions(enable);
}

// What a block read did not read, for a message: how many of how many, and which.
QString notReadText(int32_t d, const std::vector<int32_t>& notRead, qsizetype total)
{
    return QStringLiteral("%1 of the %2 parameters (%3)")
        .arg(notRead.size())
        .arg(total)
        .arg(ParameterNumbersText(d, notRead));
}

// A block read that stopped: why, and what it did not read; Outcome says what became of the project.
void tellUnfinishedRead(const TDriveLink& link, const RequestOutcome& read, int32_t d, qsizetype total, bool aborted,
                        const QString& outcome)
{
    QString text = aborted ? TransferStoppedText(QStringLiteral("Reading from the drive")) + u'.'
                           : QStringLiteral("Reading from the drive stopped before every parameter was read.");
    // A reply the request refused without asking says here why the read stopped.
    if (!aborted && !read.untold.isEmpty())
        text += u' ' + read.untold;
    text += QStringLiteral(" Not read: ") + notReadText(d, link.NotReadParameters(), total) + u'.';
    MessageDlg(text + u' ' + outcome, TMsgDlgType::mtWarning, mbOK);
}

QVector<int32_t> transferableParameters(int32_t d)
{
    QVector<int32_t> list;
    // Parameter numbers start at 1, so the loop includes the total. The smaller of the record's
    // count and kMaxParameters bounds it.
    const int32_t total = std::min(DriveRecord(d).Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= total; ++i)
        if (TParameterTransfer::IsTransferable(d, i))
            list.append(i);
    return list;
}

} // namespace

double CurrentDateTimeValue()
{
    // Local wall-clock time: whole days since the epoch plus the fraction of today.
    static const QDate epoch(1899, 12, 30);
    // The clock is read once, so date and time belong to the same instant even around midnight. 2
    // January 1900 at 18:00 gives 3 whole days plus 64800000 / 86400000, which is 3.75.
    const QDateTime now = QDateTime::currentDateTime();
    return static_cast<double>(epoch.daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

TParameterTransfer::TParameterTransfer(TDriveLink& link, TDriveScan& scan) : link_(link), scan_(scan)
{
}

bool TParameterTransfer::IsTransferable(int32_t d, int32_t i)
{
    // These checks have to come first, since the lines below index the record and dereference the
    // parameter. Motor type 2 only replaces the control method condition: such a parameter must
    // still be visible and have an address above 0.
    if (!IsValidDriveNumber(d) || !IsParameterAssigned(DriveRecord(d).Parameters, i))
        return false;
    const Drive_Prm_Array& drive = DriveRecord(d);
    const PRM_Rec& p = *drive.Parameters[i];
    return p.Visible_Prm && p.ADDRESS > 0 &&
           (IsVisibleForControlMethod(d, drive.Active_Control_Method_Index, p.Control_Display) || p.MotorType == 2);
}

bool TParameterTransfer::identify(int32_t d, Identified& id)
{
    // The connected scan is tried first and the other setup scan runs only when it fails. When
    // both fail the contents of id must not be used, and no information window is shown.
    bool ok = scan_.Scan_Drive_Setup_Connected(d, id.series, id.version, id.model, id.controlMethod, id.initMode, true);
    if (!ok)
        ok = scan_.Scan_Drive_Setup(d, id.series, id.version, id.model, id.controlMethod, id.initMode, true);
    if (!ok)
        return false;
    show_drive_information_window(CatalogueSeriesName(id.series), CatalogueVersionName(id.series, id.version),
                                  CatalogueModelName(id.series, id.version, id.model),
                                  CatalogueControlMethodName(id.series, id.version, id.controlMethod), 0);
    return true;
}

bool TParameterTransfer::Read_All_Parameters_From_Drive(int32_t d)
{
    // Refused before the record is touched and before the run starts, so there is nothing for
    // finish to restore.
    if (d < 1 || d > kMaxDrives || d > Project_Network.Number_of_Drives_On_Network) {
        ShowErrorMessage(text(0));
        return false;
    }
    Drive_Prm_Array& drive = DriveRecord(d);
    // Lives until the function returns, and its Stopped() is asked once the block read is back.
    const TTransferRunner::Run run(TransferKind::DriveRead);
    QVector<int32_t> list;
    bool result = false;
    // Common way out once the run has started. It returns result, which stays false until the last
    // step, so every early finish() reports a failed read.
    const auto finish = [&] {
        for (int32_t i = 1; i <= std::min(drive.Number_of_Parameters, kMaxParameters); ++i)
            if (IsParameterAssigned(drive.Parameters, i))
                drive.Parameters[i]->Refresh_Prm2 = false;
        // An early return can come before the dialog was ever made, hence the test.
        if (StatusDlg)
            StatusDlg->HideBar();
        commands(true);
        return result;
    };
    if (!drive.Comm_setup.Online_Active) {
        ShowInformationMessage(text(6));
        return finish();
    }
    Identified id;
    if (!identify(d, id))
        return finish();

    TransferCalls& calls = Transfer_Calls();
    // With the same series and software version the project's parameter table still applies, so
    // only the modes and the model follow the drive. The chain stops at the first change that
    // returns false, and the parameters are then not read.
    if (id.series == drive.Active_Drive_Series_Index && id.version == drive.Active_Flash_Series_Index) {
        // A drive without an initialization-mode register keeps the project's mode.
        const bool changed = (id.initMode < 1 || calls.change_initialization_mode_active_drive(d, id.initMode)) &&
                             calls.change_control_mode_active_drive(d, id.controlMethod) &&
                             calls.change_drive_KVA_active_drive(d, id.model);
        if (!changed)
            return finish();
    } else {
        // OK replaces the project's drive and values by the drive's.
        if (AskMessageHV(text(1), text(2) + CatalogueSeriesName(id.series) + text(3), 1, nullptr, true) != mrOk)
            return false;
        drive.Active_Drive_Series_Index = id.series;
        drive.Active_Flash_Series_Index = id.version;
        drive.Active_Model_Series_Index = id.model;
        drive.Active_Control_Method_Index = id.controlMethod;
        // Without a mode from the drive, the record starts at mode 1 if the catalogue version has
        // initialization modes, else at 0.
        if (id.initMode >= 1) {
            drive.Active_Init_Mode_Index = id.initMode;
        } else {
            const Inverter_Flash_Version_Rec* v = CatalogueVersion(id.series, id.version);
            drive.Active_Init_Mode_Index = v && v->Initmode_Series_Total > 0 ? 1 : 0;
        }
        // The table is rebuilt from the four indexes set above, so they have to be in the record
        // before this call. Commands stay off meanwhile.
        commands(false);
        const bool built = BuildDriveTableAndViews(calls, d);
        commands(true);
        if (!built)
            return finish();
    }

    // Made only now, because the filter looks at the control method and the parameter table, which
    // the steps above may have changed.
    list = transferableParameters(d);
    // The time of the read goes to the record only once the drive has been read.
    const double readAt = CurrentDateTimeValue();
    if (list.isEmpty()) {
        ShowErrorMessage(text(5));
        return finish();
    }
    TTransferProgress& dialog = statusDialog();
    dialog.Init_Show_Status_Bar_Dialog(static_cast<int32_t>(list.size()), text(4) + DriveSeriesAndModelName(drive),
                                       false);
    dialog.SetBar(0);
    // A stop by the run or the dialog counts as unfinished even if the link reports success.
    // Leaving here comes before the first SetParameterValue and before the read time is stored,
    // which is what lets the message say that the project keeps its values.
    if (const RequestOutcome read = link_.readMultiParameter(d, list, 2);
        !read.Succeeded() || run.Stopped() || dialog.Stopped()) {
        const bool stopped = run.Stopped() || dialog.Stopped();
        dialog.HideBar();
        commands(true);
        tellUnfinishedRead(link_, read, d, list.size(), stopped, QStringLiteral("The project keeps its values."));
        return false;
    }
    dialog.HideBar();
    drive.tmdtDataPrmReadfromDrive = readAt;
    // A run the user went on without holds the working values: they are not set again.
    const std::vector<int32_t> notRead = link_.NotReadParameters();
    const auto wasRead = [&notRead](int32_t i) {
        return std::find(notRead.begin(), notRead.end(), i) == notRead.end();
    };
    // From here the list holds only parameters that were read, so the message below adds the
    // unread ones back for its total: of 200 asked with 3 unread, 197 remain and the text says 3
    // of the 200.
    list.removeIf([&](int32_t i) { return !wasRead(i); });
    commands(false);
    DisplayWaitMessage(text(120));
    // Only a value the project's range and list take becomes a working value;
    // the second pass checks again, as the first pass's dependencies left the limits.
    QHash<int32_t, int32_t> before; // the working values the first pass replaced
    for (const int32_t i : list) {
        PRM_Rec& p = *drive.Parameters[i];
        // Keeps the drive's own value, since Temp_Value is overwritten with the fitted one and the
        // second pass has to judge the original again.
        p.TempValue_Raw = p.Temp_Value;
        const TFittedValue fitted = FitParameterValue(p, p.TempValue_Raw);
        if (fitted.Fit == TValueFit::Fits) {
            p.Temp_Value = fitted.Value;
            if (p.Actual_Value.Value() != p.Temp_Value)
                p.Refresh_Prm = true;
            // Has to be noted before SetParameterValue replaces the working value, as the second
            // pass may need to put it back.
            before.insert(i, p.Actual_Value.Value());
            SetParameterValue(d, drive, i, p.TempValue_Raw, false, false, false, true);
        }
    }
    std::vector<TOutsideValue> outside;
    // Say the drive holds 80 for a parameter whose range ends at 60, and a later parameter widens
    // that range to 100. The first pass skips the 80, then sets the later one; this pass finds
    // that 80 fits and sets it.
    for (const int32_t i : list) {
        PRM_Rec& p = *drive.Parameters[i];
        const TFittedValue fitted = FitParameterValue(p, p.TempValue_Raw);
        if (fitted.Fit == TValueFit::Fits) {
            SetParameterValue(d, drive, i, p.TempValue_Raw, false, false, false, true);
            continue;
        }
        // Taken by the first pass, then moved outside its range by a later
        // dependency: the project's value from before comes back, and it is named.
        if (const auto was = before.constFind(i); was != before.constEnd() && p.Actual_Value.Value() != *was)
            SetParameterValue(d, drive, i, *was, false, false, false, true);
        // A value that does not fit is named only if the working value differs from it, so a
        // parameter that already agrees with the drive raises no warning.
        if (p.Actual_Value.Value() != fitted.Value)
            outside.push_back({i, fitted});
    }
    // Rebuilt after both passes, when the working values are final, and before the commands come
    // back.
    RebuildUserConstantList(drive);
    commands(true);
    HideWaitMessage();
    QStringList told;
    if (!notRead.empty())
        told << QStringLiteral("Not read from the drive: ") +
                    notReadText(d, notRead, list.size() + static_cast<qsizetype>(notRead.size())) +
                    QStringLiteral(". They keep their working values.");
    if (!outside.empty())
        told << OutsideValuesText(d, QStringLiteral("the drive"), outside);
    if (!told.isEmpty())
        MessageDlg(told.join(QStringLiteral("\n\n")), TMsgDlgType::mtWarning, mbOK);
    // Parameters left unread or outside their range have been told above and do not make the read
    // a failure.
    result = true;
    return finish();
}

bool TParameterTransfer::Compare_Parameters_With_Drive(int32_t d)
{
    if (d < 1 || d > kMaxDrives || d > Project_Network.Number_of_Drives_On_Network) {
        ShowErrorMessage(text(0));
        return false;
    }
    Drive_Prm_Array& drive = DriveRecord(d);
    const TTransferRunner::Run run(TransferKind::DriveCompare);
    const auto finish = [](bool result) {
        if (StatusDlg)
            StatusDlg->HideBar();
        commands(true);
        return result;
    };
    if (!drive.Comm_setup.Online_Active) {
        ShowInformationMessage(text(6));
        return finish(false);
    }
    Identified id;
    if (!identify(d, id))
        return finish(false);
    // Unlike the read, a comparison never adapts the project: any difference in these four indexes
    // ends it with a message and leaves the record as it is. The initialization mode is not part
    // of the test.
    if (id.series != drive.Active_Drive_Series_Index || id.model != drive.Active_Model_Series_Index ||
        id.controlMethod != drive.Active_Control_Method_Index || id.version != drive.Active_Flash_Series_Index) {
        ShowInformationMessage(text(11));
        return finish(false);
    }
    const QVector<int32_t> list = transferableParameters(d);
    if (list.isEmpty()) {
        ShowErrorMessage(text(10));
        return finish(false);
    }
    TTransferProgress& dialog = statusDialog();
    dialog.Init_Show_Status_Bar_Dialog(static_cast<int32_t>(list.size()), text(8) + DriveSeriesAndModelName(drive),
                                       false);
    dialog.SetBar(0);
    if (const RequestOutcome read = link_.readMultiParameter(d, list, 2);
        !read.Succeeded() || run.Stopped() || dialog.Stopped()) {
        const bool aborted = run.Stopped() || dialog.Stopped();
        // Hides the bar and enables the commands before the message box opens. The stop reason was
        // taken before that, for the text.
        finish(false);
        tellUnfinishedRead(link_, read, d, list.size(), aborted, QStringLiteral("Nothing was compared."));
        return false;
    }
    dialog.HideBar();
    commands(false);
    const std::vector<int32_t>& notRead = link_.NotReadParameters();
    int32_t differences = 0;
    // Stores what the drive holds beside the working values, which this loop leaves unchanged.
    for (const int32_t i : list) {
        PRM_Rec& p = *drive.Parameters[i];
        if (std::find(notRead.begin(), notRead.end(), i) != notRead.end()) {
            // Its Temp_Value is the working value: the drive's value is not known.
            if (!p.Drive_Value_Unread) {
                p.Drive_Value_Unread = true;
                p.Refresh_Prm = true;
            }
            continue;
        }
        // Every value the drive holds is its drive value, also one outside the
        // project's range or list (the overview says so): it is a difference too.
        const int32_t value = FitParameterValue(p, p.Temp_Value).Value;
        // The record is marked for refresh only when the stored drive value changes or its unread
        // mark is lifted.
        if (p.Drive_Value != value || p.Drive_Value_Unread) {
            p.Drive_Value = value;
            p.Drive_Value_Unread = false;
            p.Refresh_Prm = true;
        }
        // Counted apart from the storing above. With a working value of 50 and 60 in the drive,
        // the first comparison stores 60 and counts one difference; a second one stores nothing
        // new and still counts one.
        if (p.Actual_Value.Value() != value)
            ++differences;
    }
    commands(true);
    // The message that all agree needs both a complete read and no difference. Differences alone
    // bring no message here.
    if (!notRead.empty())
        MessageDlg(QStringLiteral("Not read from the drive: ") + notReadText(d, notRead, list.size()) +
                       QStringLiteral(". Their drive settings show as not read."),
                   TMsgDlgType::mtWarning, mbOK);
    else if (differences == 0)
        ShowInformationMessage(text(9));
    // True means the comparison was carried out, not that the values agree.
    return finish(true);
}

int32_t TParameterTransfer::Get_Drive_Run_Status(int32_t d)
{
    return link_.Get_Inverter_Status_Info(d, 3);
}
