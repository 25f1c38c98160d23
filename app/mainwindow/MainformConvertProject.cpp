// The main window's Convert Project command: the Drive Conversion window for
// the active drive and, when the user transfers the converted drive, that
// drive made the project's active drive. The converted project counts as
// modified and has no file of its own yet: saving it asks where, proposing a
// name after the target series.

#include "Mainform1.h"
#include "app/project/ProjectCommands.h"
#include "controls/Ribbon.h"
#include "files/FileProject.h"
#include "files/forms/DriveConvert.h"
#include "model/CatalogueLookups.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"

namespace
{
const QString kNoProjectQuestion =
    QStringLiteral("There is currently no project active, would you like to start a new project?");
const QString kConversionTo = QStringLiteral(" Conversion to "); // "IDS_182"
} // namespace

void TMainform1::bindConvertProjectCommand()
{
    bindCommand(QStringLiteral("btnConvertProject"), [this] { btnConvertProjectClick(); });
}

QString ConvertedProjectFileName(const QString& SavedFileName, const QString& SeriesName)
{
    if (SavedFileName.isEmpty())
        return SeriesName + QStringLiteral(" Project");
    return ChangeFileNameExtension(SavedFileName, QString()) + kConversionTo + SeriesName + u'.' +
           kProjectFileExtension;
}

void TMainform1::btnConvertProjectClick()
{
    struct Done {
        TMainform1* w;
        ~Done()
        {
            w->enable_menu_functions(true);
            w->BoolMainFormActive = true;
        }
    } done{this};
    BoolMainFormActive = false;
    if (Project_Status != Project_Tabs_Type::Project_Active || !IsValidDriveNumber(Active_Drive_Record)) {
        ShowBackstage(false);
        if (MessageDlg(kNoProjectQuestion, TMsgDlgType::mtConfirmation, mbYes | mbCancel, this) == mrYes)
            NewProjectClick();
        return;
    }
    if (Project_Network.Project_Modified || AnyDriveModified()) {
        const int32_t answer =
            MessageDlg(siLang1[QStringLiteral("IDS_181")], TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, this);
        if (answer == mrCancel || (answer == mrYes && !SaveProject()))
            return;
    }
    ShowBackstage(false);
    const int32_t source = Active_Drive_Record;
    if (ShowDriveConversion(source, this) != 1)
        return;

    if (DriveRecord(source).Comm_setup.Online_Active && Services.closeCommunications)
        Services.closeCommunications();
    Active_Drive_Record = DriveConverterSelect->Conversion.TEMP_RECORD_ACTIVE;
    ClearDrivesModified();
    Clear_Parameter_Overview();
    Clear_Monitor_Overview();
    Initialize_parameter_tree(Active_Drive_Record);
    Set_Project_Status(Project_Tabs_Type::Project_Active);
    clear_and_enable_search();
    clear_email_form();
    clear_drive_setting_overview();

    const Drive_Series_Rec* series = ActiveSeriesOf(DriveRecord(Active_Drive_Record));
    ProjectCommands().ProposedFileName =
        ConvertedProjectFileName(Project_Network.Saved_File_Name, series ? series->display_name : QString());
    Project_Network.Saved_File_Name.clear();
    Project_Network.Project_Modified = true;
    ribbon_->setCurrentTab(QStringLiteral("TabFile"));
    ParameterOverviewClick();
}
