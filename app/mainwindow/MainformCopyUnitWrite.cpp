// The main window's command that writes the active project's drive into the
// copy unit: the drive's identity and its modified parameters replace what
// the copy unit holds, starting from the template of its software version.

#include "app/drivelink/DriveSelectSerialSetup.h"
#include "Mainform1.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "platform/Messages.h"

namespace
{
const QString kWriteQuestion = QStringLiteral("Write the drive of the active project and its modified parameters to "
                                              "the Zendra? What the Zendra holds now is replaced.");
const QString kWritten = QStringLiteral("The project was written to the Zendra.");
} // namespace

void TMainform1::ButtonZendraWriteClick()
{
    if (!Services.zendraConnected()) {
        AskMessageHV(siLang1[QStringLiteral("IDS_117")], siLang1[QStringLiteral("IDS_118")], 0, this);
        return;
    }
    if (Project_Status != Project_Tabs_Type::Project_Active || !IsValidDriveNumber(Active_Drive_Record)) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_3")], this);
        return;
    }
    const comm_setup_record& setup = DriveRecord(Active_Drive_Record).Comm_setup;
    if (setup.Serial_Medium > 0 && setup.Online_Active) {
        AskMessageHV(siLang1[QStringLiteral("IDS_117")], siLang1[QStringLiteral("IDS_120")], 0, this);
        return;
    }
    TDrive_Select_Serial_Setup* link = Drive_Select_Serial_Setup;
    // The question confirms the command: Enter answers Yes.
    if (!link || MessageDlg(kWriteQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo, this) != mrYes)
        return;
    BoolMainFormActive = false;
    enable_menu_functions(false);
    QByteArray unused;
    const bool written = link->CopyUnit.OpenZendraSetup(Active_Drive_Record, unused, true) &&
                         link->CopyUnit.WriteZendraSetup(Active_Drive_Record, unused, true);
    enable_menu_functions(true);
    BoolMainFormActive = true;
    if (written)
        ShowInformationMessage(kWritten, this);
}
