// The main window's command that writes the active project's parameters to
// the connected drive: every writable parameter of the drive record, with
// the drive's identity, size and run checks of the parameter write.

#include "Mainform1.h"
#include "app/parameters/ParameterDriveWrite.h"
#include "comm/ParameterTransferLog.h"
#include "comm/ReadWriteStatus.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"

namespace
{
const QString kWriteAllQuestion = QStringLiteral("Write the %1 parameters of the active project to the drive? The "
                                                 "drive's own values are replaced.");
} // namespace

void TMainform1::WriteAllParametersClick()
{
    if (No_Project_Active_Message() || !IsValidDriveNumber(Active_Drive_Record))
        return;
    const int32_t d = Active_Drive_Record;
    if (!DriveRecord(d).Comm_setup.Online_Active) {
        ShowInformationMessage(ReadWriteStatusForm().text(6), this);
        return;
    }
    const std::vector<write_prm_array> list = ProjectSettingsWriteList(d);
    if (list.empty()) {
        ShowInformationMessage(ReadWriteStatusForm().text(53), this);
        return;
    }
    // The question confirms the command: Enter answers Yes.
    if (MessageDlg(kWriteAllQuestion.arg(list.size()), TMsgDlgType::mtConfirmation, mbYes | mbNo, this) != mrYes)
        return;
    ParameterWriteReport report;
    bool written = false;
    {
        const LongCommandScope inactive(BoolMainFormActive);
        enable_menu_functions(false);
        written = Write_Project_Parameters_To_Drive(d, 0, list, &report);
        enable_menu_functions(true);
    }
    // The store's own failure has been told already; a write that got under way
    // and stopped before its end says what reached the drive and what did not.
    if (!written && report.Unfinished())
        MessageDlg(UnfinishedWriteText(d, report) + QStringLiteral(" The project is unchanged."),
                   TMsgDlgType::mtWarning, mbOK, this);
    // The parameters the drive does not have or refused as out of its range, for the user to check.
    if (report.drive.series > 0 && report.refused.intPrmCountError > 0)
        ShowParameterTransferLog(report.refused, d, report.drive.series, report.drive.version, report.drive.model,
                                 report.drive.controlMethod);
    Update_Parameter_Table(SelectedTreeStateIndex(), d, Last_Overview_Mode, false);
}
