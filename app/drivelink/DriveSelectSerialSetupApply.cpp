// Applying the drive selection to a drive record of the network.

#include "DriveSelectSerialSetup.h"
#include "drivedata/DriveRoleChanges.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetValue.h"
#include "platform/Messages.h"

#include <QCheckBox>

// Turns the choice in the selection lists into a change of one drive record, after showing the
// dialog unless the caller passes through. A new series or software version overwrites the
// record's five selection indexes and returns 1, while an unchanged pair goes to
// changeSetupInPlace, which switches the roles through DDB. The lists count from 0 and the record
// from 1, so each position is raised by one before it is compared or stored. Up to the point where
// the indexes are written, a refusal returns -1 without storing the choice.
int32_t TDrive_Select_Serial_Setup::Change_drive_setup(int32_t Drive_Record, bool PassThrough)
{
    Private_Drive_Record = Drive_Record;
    if (Drive_Record < 1 || Drive_Record > kMaxDrives) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_364")], this);
        return -1;
    }
    // Closing the link in the dialog takes the drive offline: the question below asks as it was.
    const bool wasOnline = DriveRecord(Drive_Record).Comm_setup.Online_Active;
    if (!PassThrough) {
        exec();
        if (Communication_Window_Result != 1)
            return -1;
    }

    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    // The first entry, position 0, becomes 1; a list with no selection, position -1, becomes 0 and
    // is refused below.
    const int32_t series = Lists.DriveSeries_Combo.ItemIndex + 1;
    const int32_t flash = Lists.SoftwareVersion_Combo.ItemIndex + 1;
    if (series < 1 || flash < 1)
        return -1; // nothing usable chosen (a series without versions)
    if (series == d.Active_Drive_Series_Index && flash == d.Active_Flash_Series_Index)
        return changeSetupInPlace(Drive_Record, wasOnline);

    if (Project_Status == Project_Tabs_Type::Project_Active && !PassThrough &&
        MessageDlg(QStringLiteral("Project setup has changed. The current project will be closed and a new project "
                                  "will be created, proceed?"),
                   TMsgDlgType::mtConfirmation, mbYes | mbCancel, this, mbCancel) != mrYes)
        return -1;
    // An unset hook counts as consent. With PassThrough neither question is asked.
    if (!PassThrough && CheckProjectActiveSave && !CheckProjectActiveSave())
        return -1;
    d.Active_Drive_Series_Index = series;
    d.Active_Flash_Series_Index = flash;
    d.Active_Control_Method_Index = Lists.ControlMethod_Combo.ItemIndex + 1;
    d.Active_Init_Mode_Index = Lists.Initialization_Combo.ItemIndex + 1;
    d.Active_Model_Series_Index = Lists.ModelRating_Combo.ItemIndex + 1;
    Project_Network.Saved_File_Name.clear();
    save_settings_drive_record(Drive_Record);
    return 1;
}

// Compares model, control method and initialization with the record and asks the user only if one
// differs, even when the dialog was passed through. Each way out saves the communication settings,
// so a result of -1 can still leave the record's connection data changed.
int32_t TDrive_Select_Serial_Setup::changeSetupInPlace(int32_t Drive_Record, bool online)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const int32_t model = Lists.ModelRating_Combo.ItemIndex + 1;
    const int32_t control = Lists.ControlMethod_Combo.ItemIndex + 1;
    const int32_t init = Lists.Initialization_Combo.ItemIndex + 1;
    if (model == d.Active_Model_Series_Index && init == d.Active_Init_Mode_Index &&
        control == d.Active_Control_Method_Index) {
        // The roles stayed, but the connection settings may have been edited in the dialog.
        save_settings_drive_record(Drive_Record);
        return 2;
    }

    const QString question =
        online ? siLang1[QStringLiteral("IDS_365")] + QStringLiteral("\r\r") + siLang1[QStringLiteral("IDS_366")]
               : siLang1[QStringLiteral("IDS_370")] + QStringLiteral("\r\r") + siLang1[QStringLiteral("IDS_371")];
    int32_t result = -1;
    if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbCancel, this, mbCancel) == mrYes) {
        // Kept before the DDB calls below, because the undo needs the roles the record had until
        // now.
        const int32_t oldModel = d.Active_Model_Series_Index;
        const int32_t oldControl = d.Active_Control_Method_Index;
        const int32_t oldInit = d.Active_Init_Mode_Index;
        const Inverter_Flash_Version_Rec* v = Lists.Version();
        const bool library = v && v->boolExternalDLLUsed;
        TDriveLibraryState libraryState;
        if (library)
            libraryState.Save();
        // The steps run in this order, and a failing one keeps the later ones from running.
        if (DDB && DDB->change_initialization_mode_active_drive(Drive_Record, init) &&
            DDB->change_control_mode_active_drive(Drive_Record, control) &&
            DDB->change_drive_KVA_active_drive(Drive_Record, model)) {
            result = 2;
            const int32_t cm = d.control_method_motor1_address;
            // Testing library first also guards v, which may be null. The control method is looked
            // up by its one-based index, so list position 2 reads ControlMethod_Series[3].
            if (library && cm > 0 && IsParameterAssigned(d.Parameters, cm) && v->ControlMethod_Series[control] &&
                !DriveLibraryOffersSelection(d.Parameters[cm]->ID,
                                             v->ControlMethod_Series[control]->control_method_data)) {
                AskMessageHV(siLang1[QStringLiteral("IDS_41")],
                             siLang1[QStringLiteral("IDS_42")] + QStringLiteral("\r\r") +
                                 siLang1[QStringLiteral("IDS_44")],
                             0, this);
                // The three roles go back first, then the saved library state, and only then are
                // the library's parameters refreshed, so the refresh works on the old selection.
                DDB->change_initialization_mode_active_drive(Drive_Record, oldInit);
                DDB->change_drive_KVA_active_drive(Drive_Record, oldModel);
                DDB->change_control_mode_active_drive(Drive_Record, oldControl);
                libraryState.Restore();
                DDB->refresh_DLL_Parameters(Drive_Record, true);
                result = -1;
            }
        }
        libraryState.Release();
    } else {
        // Declining takes the drive offline in the dialog's fields, the record and the active
        // settings alike, ahead of the save below.
        Setup.Fields.online = false;
        d.Comm_setup.Online_Active = false;
        Communication_Setup.Online_Active = false;
    }
    save_settings_drive_record(Drive_Record);
    return result;
}
