// The main window's Convert Project command: the Drive Conversion window for
// the active drive and, when the user transfers the converted drive, that
// drive made the project's active drive. The converted project counts as
// modified and has no file of its own yet: saving it asks where, proposing a
// name after the target series.

#include "Mainform1.h"
#include "app/project/ProjectCommands.h"
#include "controls/Ribbon.h"
#include "model/CatalogueLookups.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/ProjectModified.h"
#include "platform/Messages.h"

#include <QTabWidget>

namespace
{
const QString kNoProjectQuestion =
    QStringLiteral("There is currently no project active, would you like to start a new project?");

// Every way out of the command switches the commands on again.
class CommandsOnAtExit
{
public:
    explicit CommandsOnAtExit(TMainform1& Window) : window_(Window) {}
    ~CommandsOnAtExit() { window_.enable_menu_functions(true); }
    CommandsOnAtExit(const CommandsOnAtExit&) = delete;
    CommandsOnAtExit& operator=(const CommandsOnAtExit&) = delete;

private:
    TMainform1& window_;
};
} // namespace

void TMainform1::btnConvertProjectClick()
{
    const LongCommandScope inactive(BoolMainFormActive);
    const CommandsOnAtExit commandsOn(*this);
    if (Project_Status != Project_Tabs_Type::Project_Active || !IsValidDriveNumber(Active_Drive_Record)) {
        ShowBackstage(false);
        if (MessageDlg(kNoProjectQuestion, TMsgDlgType::mtConfirmation, mbYes | mbCancel, this) == mrYes)
            NewProjectClick();
        return;
    }
    // A series without a conversion says so before the save question.
    if (Dialogs.driveConversionOffered && !Dialogs.driveConversionOffered(Active_Drive_Record))
        return;
    if (ProjectIsModified()) {
        const int32_t answer =
            MessageDlg(siLang1[QStringLiteral("IDS_181")], TMsgDlgType::mtConfirmation, mbYes | mbNo | mbAbort, this);
        if (answer != mrYes && answer != mrNo)
            return;
        if (answer == mrYes && !SaveProject())
            return;
    }
    ShowBackstage(false);
    if (!Dialogs.showDriveConversion)
        return;
    const DriveConversionResult converted = Dialogs.showDriveConversion(Active_Drive_Record, 0);
    if (converted.result != 1 || !IsValidDriveNumber(converted.TEMP_RECORD_ACTIVE))
        return;
    if (DriveRecord(Active_Drive_Record).Comm_setup.Online_Active && Services.closeCommunications)
        Services.closeCommunications();
    Active_Drive_Record = converted.TEMP_RECORD_ACTIVE;
    ClearDrivesModified();
    Clear_Parameter_Overview();
    Clear_Monitor_Overview();
    Initialize_parameter_tree(Active_Drive_Record);
    Set_Project_Status(Project_Tabs_Type::Project_Active);
    clear_and_enable_search();
    clear_email_form();
    clear_drive_setting_overview();
    enable_menu_functions(true);
    // The converted project exists only here: it counts as modified and has
    // no file yet, so that saving asks where, offering the proposed name.
    const Drive_Series_Rec* series = ActiveSeriesOf(DriveRecord(Active_Drive_Record));
    projectCommands_->ProposedFileName = ConvertedProjectFileName(
        Project_Network.Saved_File_Name, series ? series->display_name : QString(), siLang1[QStringLiteral("IDS_182")]);
    Project_Network.Saved_File_Name.clear();
    MarkProjectModified();
    ribbon_->setCurrentTab(QStringLiteral("TabFile"));
    ParameterTabs->setCurrentIndex(1);
    showFirstTreeNodeOverview(false);
}
