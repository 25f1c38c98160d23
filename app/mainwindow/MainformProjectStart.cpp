// The main window's project starts: the new-project command and its
// automatic variants, the drive selection command, the application choice
// with its presets and simulator window, and the application's table list.

#include "Mainform1.h"
#include "SimulatorWindowCall.h"
#include "app/dialogs/Setup.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/project/ApplicationPickers.h"
#include "app/project/NewProjectSelect.h"
#include "app/project/Projectinfo.h"
#include "comm/CopyUnitProject.h"
#include "model/CommSetup.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/ModifiedParameters.h"
#include "model/ParameterLookup.h"
#include "model/SetValue.h"
#include "model/SharedHelpers.h"
#include "platform/Messages.h"
#include "pumpmodel/ApplicationCodes.h"
#include "pumpmodel/ParameterMirrorIndex.h"
#include "pumpmodel/TTvMaxDrive.h"

#include <QCheckBox>
#include <QToolButton>
#include <memory>

// Starts projects and applies the application a user picks. The usual path offers to save the old
// project, clears it with projectReset, gets a drive by dialog or scan, builds its tables with
// buildActiveDriveTables and then calls projectStart, which shows the drive and makes the project
// active; startup_window may follow with the application picker and its presets. These steps share
// the global Active_Drive_Record and must keep that order, since each relies on the record as the
// one before left it. Window operations are reached through the ProjectStart callbacks, which may
// be empty and are tested before use.
LPSCRIPTGETDBINFO Application_Parameter_List;
// How many entries of Application_Parameter_List are in force. It can be zero while the list still
// holds the entries of an earlier application.
int32_t Application_Parameter_Count = 0;
LPSCRIPTGETDBINFO QuickSetup_Parameter_List;
int32_t QuickSetup_Parameter_Count = 0;

namespace
{

bool activeDriveValid()
{
    return IsValidDriveNumber(Active_Drive_Record);
}

const QString kOverwriteModifiedQuestion =
    QStringLiteral("The active project holds modified parameters. Selecting an application sets every parameter to "
                   "its default first. Overwrite the modified parameters?");

// The values the drive's application choice gave it: the preset parameter,
// the parameters its start writes, and the preset values of its list (and
// the initialize parameter, which every load and preset writes).
bool IsApplicationValue(const Drive_Prm_Array& Drive, const QStringList& Written, int32_t Index)
{
    // The pointer is followed without a check, so Index must name an assigned parameter.
    const PRM_Rec& p = *Drive.Parameters[Index];
    // These parameters belong to the application whatever value they hold now, unlike the list
    // entries below.
    if (Index == Drive.init_address_app_index || Index == Drive.init_address_index ||
        Written.contains(p.Parameter_Number.toUpper()))
        return true;
    // A list entry excuses its parameter only while the preset value is still there: with lValue
    // 5, an actual value of 5 is the application's and 7 is the user's. The first entry with a
    // matching ID decides. The loop is bounded by count and size because the count can be reset on
    // its own.
    for (int32_t i = 0; i < Application_Parameter_Count && i < int32_t(Application_Parameter_List.size()); ++i)
        if (Application_Parameter_List[std::size_t(i)].lID == p.ID)
            return Application_Parameter_List[std::size_t(i)].lValue == p.Actual_Value.Value();
    return false;
}

// Some value the user set would go with the defaults an application choice restores.
bool HoldsUserValues(int32_t Drive_Record)
{
    QStringList written; // by any application's start
    // The writes of all applications are collected, not just those of the one being chosen,
    // because the present values may stem from an earlier choice. Only the names matter here, and
    // they must match the form of Parameter_Number: letter A, group 1 and number 3 give "A1-03".
    // IsApplicationValue compares in upper case.
    for (const TApplicationEntry& app : ApplicationEntries())
        for (const TPresetWrite& w : ApplicationParameterWrites(app.Code, 1))
            written << QStringLiteral("%1%2-%3").arg(w.Letter).arg(w.Group).arg(w.Number, 2, 10, QChar(u'0'));
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    return HoldsModifiedParameters(d, [&](int32_t i) { return IsApplicationValue(d, written, i); });
}

// A pump model instance that reads and writes the given drive record: the
// presets go to the record the project start restored, whichever it is.
std::unique_ptr<TTvMaxDrive> modelOfRecord(int32_t Drive_Record)
{
    auto model = std::make_unique<TTvMaxDrive>();
    model->DriveRecordIndex = Drive_Record;
    return model;
}

} // namespace

// Supplies the callbacks that need no window. Those that show something in the main window stay
// empty here and are filled by bindProjectStartCommands.
ProjectStartServices ProjectStartServices::Program()
{
    ProjectStartServices s;
    s.showProjectInfo = [] {
        return ProjectInformationDialog().Show_Project_Info(Project_Network.Project_Name, Project_Network.User_Name,
                                                            Project_Network.Project_Info, false);
    };
    // The dialog's fields as they were left: the names last entered or shown.
    s.saveDefaultProjectInfo = [] {
        ProjectInformationDialog().Save_Project_Info(Project_Network.Project_Name, Project_Network.User_Name,
                                                     Project_Network.Project_Info);
    };
    s.showSimulator = ShowApplicationSimulatorWindow;
    s.readAllParametersFromDrive = [](int32_t Drive_Record, int32_t) {
        // Without a drive link the read counts as failed.
        return Drive_Select_Serial_Setup && Drive_Select_Serial_Setup->Read_All_Parameters_From_Drive(Drive_Record);
    };
    s.readProjectFromZendra = Read_Project_From_Zendra;
    return s;
}

// Binds the controls first and then fills the ProjectStart callbacks that are still empty, so one
// that was set beforehand stays in force.
void TMainform1::bindProjectStartCommands()
{
    bindCommand(QStringLiteral("ButtonNewProject"), [this] { NewProjectClick(); });
    bindCommand(QStringLiteral("dxbtnNew"), [this] {
        ShowBackstage(false);
        NewProjectClick();
    });
    bindCommand(QStringLiteral("ButtonZendraNewProject"), [this] { ButtonZendraNewProjectClick(); });
    bindCommand(QStringLiteral("ButtonZendraWrite"), [this] { ButtonZendraWriteClick(); });
    bindCommand(QStringLiteral("WriteAllParametersButton"), [this] { WriteAllParametersClick(); });
    bindCommand(QStringLiteral("DriveSelectionButton"), [this] { DriveSelectionClick(); });
    bindCommand(QStringLiteral("ApplicationDemoButton"), [this] { ApplicationDemoClick(); });
    bindCommand(QStringLiteral("SimulatorButton"), [this] { SimulatorClick(); });
    // This button is connected directly and not through bindCommand, so its handler refreshes the
    // overview itself.
    if (auto* driveInfo = findChild<QToolButton*>(QStringLiteral("stDriveInfoLabel")))
        connect(driveInfo, &QToolButton::clicked, this, [this] {
            DriveSelectionClick();
            refreshOverviewForProject();
        });

    // The project starts show the drive in this window's overview.
    if (!ProjectStart.initializeParameterTree)
        ProjectStart.initializeParameterTree = [this](int32_t Drive_Record) {
            Initialize_parameter_tree(Drive_Record);
        };
    if (!ProjectStart.showParameterOverview)
        ProjectStart.showParameterOverview = [this] { ParameterOverviewClick(); };
    if (!ProjectStart.showFirstTreeNodeGroup)
        ProjectStart.showFirstTreeNodeGroup = [this] { showFirstTreeNodeOverview(false); };
    if (!ProjectStart.loadQuickSetupList)
        ProjectStart.loadQuickSetupList = [this] { GetQuickPrmClick(); };
    if (!ProjectStart.refreshOverviewTables)
        ProjectStart.refreshOverviewTables = [this] {
            Update_Parameter_Table(SelectedTreeStateIndex(), Active_Drive_Record, Last_Overview_Mode, false);
            Update_Monitor_Table(SelectedTreeStateIndex(), Active_Drive_Record, OVERVIEW_SELECTED, false, true);
        };
}

// Leaves the commands switched off. Whoever calls this must switch them on again on each way out,
// including the ways that give up halfway. The old project's state is gone afterwards, so
// Check_Project_Active_Save has to come first.
void TMainform1::projectReset()
{
    WelcomeWindowClick();
    ResetNetworkHeader();
    // Without a valid drive number there is no record to reset; the network header is cleared
    // either way.
    if (activeDriveValid()) {
        ResetDriveState(Active_Drive_Record);
        ResetDriveHeader(Active_Drive_Record);
        ResetCommSetup(Active_Drive_Record);
    }
    enable_menu_functions(false);
}

// Expects the record to be filled: callers run buildActiveDriveTables first and stop when it
// fails. The project's own modified mark is not touched here; callers that want it cleared do so
// themselves after this call.
void TMainform1::projectStart()
{
    ClearDrivesModified();
    Clear_Parameter_Overview();
    Clear_Monitor_Overview();
    // The drive was loaded anew: the pump model's lookup index of it is stale.
    InvalidateParameterMirrorIndex(Active_Drive_Record);
    if (ProjectStart.initializeParameterTree)
        ProjectStart.initializeParameterTree(Active_Drive_Record);
    Set_Project_Status(Project_Tabs_Type::Project_Active);
    clear_and_enable_search();
    clear_email_form();
    clear_drive_setting_overview();
    enable_menu_functions(true);
}

// Returns false without a database or a valid drive number, or when the tables cannot be created.
// Callers must then not go on to projectStart, which would show a record that was not loaded.
bool TMainform1::buildActiveDriveTables()
{
    Services.processMessages();
    if (!DDB || !activeDriveValid())
        return false;
    return DDB->create_drive_table(Active_Drive_Record, true);
}

bool TMainform1::askStartNewProject()
{
    return MessageDlg(siLang1[QStringLiteral("IDS_14")], TMsgDlgType::mtConfirmation, mbYes | mbCancel, this) == mrYes;
}

// Starts a project by dialogs: project information, then the source if a copy unit is connected,
// then the drive. A step that is cancelled ends the command, with the old project already reset.
void TMainform1::NewProjectClick()
{
    if (!Check_Project_Active_Save())
        return;
    projectReset();
    // An empty callback counts as confirmed, because 1 is the answer that lets the start go on.
    const int32_t info = ProjectStart.showProjectInfo ? ProjectStart.showProjectInfo() : 1;
    if (info != 1) {
        enable_menu_functions(true);
        return;
    }
    if (Services.zendraConnected()) {
        // Selection 2 takes the project from the copy unit and 1 goes on to the drive dialog.
        // Another value ends the command, and so does the -1 that remains when there is no
        // selection dialog.
        int32_t selection = -1;
        if (NewProjectSelect) {
            NewProjectSelect->exec();
            Services.processMessages();
            selection = NewProjectSelect->Selection;
        }
        if (selection == 2) {
            ButtonZendraNewProjectClick();
            StatusBarInfoUpdateTimer();
            enable_menu_functions(true);
            return;
        }
        if (selection != 1) {
            enable_menu_functions(true);
            return;
        }
    }
    // No drive link gives -1, the same as an answer that ends the command. Only 1 starts a
    // project; other answers just update the status bar.
    const int32_t r =
        Drive_Select_Serial_Setup ? Drive_Select_Serial_Setup->Change_drive_setup(Active_Drive_Record, false) : -1;
    if (r == -1) {
        enable_menu_functions(true);
        return;
    }
    if (r == 1) {
        WelcomeWindowClick();
        Services.processMessages();
        if (!buildActiveDriveTables()) {
            enable_menu_functions(true);
            return;
        }
        // The overview comes last because startup_window may read the drive or write presets, and
        // the overview should show the values that result.
        projectStart();
        startup_window();
        showNewProjectOverview();
    }
    StatusBarInfoUpdateTimer();
    enable_menu_functions(true);
}

// Runs two optional steps on a loaded drive: reading its parameters if it is online, then offering
// the application picker of its series and writing the chosen presets. A return in between leaves
// the project as it stands at that point.
void TMainform1::startup_window()
{
    StatusBarInfoUpdateTimer();
    Services.processMessages();
    if (!activeDriveValid())
        return;
    const TPSetupOptions& options = SetupOptions();
    if (options.READ_PRM_ON_STARTUP && DriveRecord(Active_Drive_Record).Comm_setup.Online_Active) {
        // Copied by value before the option is switched off for the read, so that it can be put
        // back afterwards. It is put back before the return for a closing program, too.
        const bool showScan = options.SHOWSCAN_DIALOG;
        if (PSetup)
            PSetup->SHOWSCAN_DIALOG = false;
        if (ProjectStart.readAllParametersFromDrive)
            ProjectStart.readAllParametersFromDrive(Active_Drive_Record, 0);
        // The user stopped the read to close the program: nothing more is asked.
        const bool closing = closeAfterCommand_;
        // The read may have brought another application value, so the list that belongs to it is
        // looked up again. The read's own result is not consulted: the picker is offered after an
        // unsuccessful read as well.
        if (!closing)
            GetApplicationClick();
        if (PSetup)
            PSetup->SHOWSCAN_DIALOG = showScan;
        if (closing)
            return;
    }
    if (!SetupOptions().SHOW_STARTUP_WINDOW)
        return;
    TApplicationPicker* picker = ApplicationPickerForSeries(DriveRecord(Active_Drive_Record).Inverter_Series_ID);
    if (!picker)
        return;
    refreshOverviewForProject(); // the project as it is, behind the picker
    picker->exec();
    picker->close();
    Services.processMessages();
    const int32_t code = picker->Selection;
    const TApplicationEntry* app = ApplicationEntryOf(code);
    // A code that the application table does not know, or that this picker does not offer, changes
    // nothing.
    if (!app || !picker->Offered().contains(code))
        return;
    // The record number is kept in a local so that the question, the defaults and the presets all
    // concern the same drive, even if the active number changes while a dialog is open.
    const int32_t drive = Active_Drive_Record;
    // The preset starts from the defaults: values the user changed go only when the user agrees.
    GetApplicationClick();
    // The application list loaded just before must match the drive's current application, because
    // HoldsUserValues excuses only values equal to that list. Cancel is the default button, and
    // declining leaves the record as it was.
    if (HoldsUserValues(drive) &&
        MessageDlg(kOverwriteModifiedQuestion, TMsgDlgType::mtConfirmation, mbYes | mbCancel, this, mbCancel) != mrYes)
        return;
    // This restores the defaults and so has to come before the model's writes, which it would
    // otherwise wipe out.
    InitializeAppData(drive, app->PresetValue);
    const std::unique_ptr<TTvMaxDrive> model = modelOfRecord(drive);
    // The writes depend on the number of lag pumps set in the picker, so the picker is still
    // needed after it has been closed.
    for (const TPresetWrite& w : ApplicationParameterWrites(code, picker->intNumberofLagPumps))
        model->set_parameter_actual_value(w.Letter, w.Group, w.Number, w.Value);
    showApplicationSimulator(code);
}

void TMainform1::showApplicationSimulator(int32_t Code)
{
    refreshOverviewForProject(); // the presets, behind the window
    if (ProjectStart.showSimulator)
        ProjectStart.showSimulator(Code);
}

// Follows the AUTO_OVERVIEW2 option; the scanned starts and the copy unit read go by AUTO_OVERVIEW
// instead.
void TMainform1::showNewProjectOverview()
{
    // As after opening a project: the start page holds nothing of it.
    if (Project_Status == Project_Tabs_Type::Project_Active && SetupOptions().AUTO_OVERVIEW2 &&
        ProjectStart.showParameterOverview)
        ProjectStart.showParameterOverview();
}

// Speaks up only if the drive's series has no picker and its parameter A1-99 exists and is
// visible; otherwise the user could not follow the advice, or would not need it.
void TMainform1::tellHowToChooseTheApplication()
{
    if (!activeDriveValid() || ApplicationPickerForSeries(DriveRecord(Active_Drive_Record).Inverter_Series_ID))
        return;
    const Drive_Prm_Array& d = DriveRecord(Active_Drive_Record);
    const int32_t a = FindParameterByNumber(Active_Drive_Record, QStringLiteral("A1-99"));
    if (!IsParameterAssigned(d.Parameters, a) || !d.Parameters[a]->Visible_Prm)
        return;
    ShowInformationMessage(QStringLiteral("This drive has no application picker: choose its simulator application in "
                                          "parameter %1 (%2), then click Active Application.")
                               .arg(d.Parameters[a]->Parameter_Number, d.Parameters[a]->NAME),
                           this);
}

// Restores the drive's defaults and then sets its preset parameter to loiValue. Returns 0 when a
// check or the restore fails, otherwise the result of SetParameterValue.
int32_t TMainform1::InitializeAppData(int32_t Drive_Record, int32_t loiValue)
{
    if (!IsValidDriveNumber(Drive_Record))
        return 0;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const int32_t index = d.init_address_app_index;
    // Checked before the defaults are restored, so that a drive without the expected preset
    // parameter keeps its values.
    if (index <= 0 || !IsParameterAssigned(d.Parameters, index) || d.Parameters[index]->FixedID != 20000)
        return 0;
    Services.processMessages();
    // The order matters: a value set before the restore would be replaced by its default. If the
    // restore fails, the preset value is not written.
    if (!DDB || !DDB->restore_default_prm_record(Drive_Record))
        return 0;
    return SetParameterValue(Drive_Record, d, index, loiValue, false, true, true, true);
}

// Chooses by the value of A1-99: zero goes to SimulatorClick and its picker, a code from the
// application table opens the simulator directly, and an unknown code does nothing. AskedByUser is
// handed on to decide whether a hint may appear.
void TMainform1::ApplicationDemoClick(bool AskedByUser)
{
    ShowBackstage(false);
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        if (askStartNewProject())
            NewProjectClick();
        return;
    }
    // The flag is set back on the last line only, so a return added in between would leave the
    // window marked inactive.
    BoolMainFormActive = false;
    const std::unique_ptr<TTvMaxDrive> model = modelOfRecord(Active_Drive_Record);
    // Starts at zero so that a read that leaves it untouched is treated as no application chosen.
    double value = 0;
    model->parameter_actual_value(u'A', u'1', 99, value);
    const int32_t code = RoundHalfAway(value);
    if (code == 0) {
        SimulatorClick(AskedByUser);
    } else if (ApplicationEntryOf(code)) {
        model->set_parameter_actual_value(u'A', u'1', 99, code);
        showApplicationSimulator(code);
    }
    BoolMainFormActive = true;
}

void TMainform1::SimulatorClick(bool AskedByUser)
{
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        if (askStartNewProject())
            NewProjectClick();
        return;
    }
    startup_window();
    clear_drive_setting_overview();
    Services.processMessages();
    // Shown after startup_window, which may have changed the values on display.
    if (ProjectStart.showParameterOverview)
        ProjectStart.showParameterOverview();
    if (ProjectStart.refreshOverviewTables)
        ProjectStart.refreshOverviewTables();
    // The project commands start the demo with false, and no hint then interrupts a start the user
    // did not click.
    if (AskedByUser)
        tellHowToChooseTheApplication();
}

void TMainform1::DriveSelectionClick()
{
    BoolMainFormActive = false;
    DriveSelection();
    BoolMainFormActive = true;
}

// Returns -1 when no project is active, having offered a new one instead; otherwise it returns the
// dialog's answer. Answer 1 rebuilds the tables and starts the drive afresh, 2 only refreshes the
// views, and others change nothing here.
int32_t TMainform1::DriveSelection()
{
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        start_new_project_no_startup();
        return -1;
    }
    enable_menu_functions(false);
    const int32_t r =
        Drive_Select_Serial_Setup ? Drive_Select_Serial_Setup->Change_drive_setup(Active_Drive_Record, false) : -1;
    if (r == 1) {
        Services.processMessages();
        WelcomeWindowClick();
        Services.processMessages();
        if (buildActiveDriveTables()) {
            // Close to projectStart, but the drives' modified marks and the email form are left
            // alone, because the project goes on with another drive setup.
            Clear_Parameter_Overview();
            Clear_Monitor_Overview();
            Services.processMessages();
            InvalidateParameterMirrorIndex(Active_Drive_Record);
            if (ProjectStart.initializeParameterTree)
                ProjectStart.initializeParameterTree(Active_Drive_Record);
            Set_Project_Status(Project_Tabs_Type::Project_Active);
            clear_and_enable_search();
            enable_menu_functions(true);
            startup_window();
            showNewProjectOverview();
        }
    } else if (r == 2) {
        clear_drive_setting_overview();
        Services.processMessages();
        if (ProjectStart.showParameterOverview)
            ProjectStart.showParameterOverview();
        if (ProjectStart.refreshOverviewTables)
            ProjectStart.refreshOverviewTables();
        enable_menu_functions(true);
    }
    enable_menu_functions(true);
    return r;
}

// Leaves out the project information and copy unit questions of NewProjectClick. In spite of the
// name, startup_window still runs if the user confirms a drive.
void TMainform1::start_new_project_no_startup()
{
    if (!Check_Project_Active_Save())
        return;
    projectReset();
    if (!Drive_Select_Serial_Setup) {
        enable_menu_functions(true);
        return;
    }
    // Has to follow projectReset, which resets the communication setup of the same record.
    Drive_Select_Serial_Setup->load_settings_drive_record(Active_Drive_Record);
    startWithSelectedDrive(false);
    enable_menu_functions(true);
}

// Follows the drive link without a check, so callers must make sure it exists. They also switch
// the commands on again, whichever way this returns.
void TMainform1::startWithSelectedDrive(bool ClearModified)
{
    if (Drive_Select_Serial_Setup->Change_drive_setup(Active_Drive_Record, false) != 1)
        return;
    WelcomeWindowClick();
    Services.processMessages();
    if (!buildActiveDriveTables())
        return;
    projectStart();
    // Cleared before startup_window, so that a mark set by an application choice made there
    // survives.
    if (ClearModified)
        ClearProjectModified();
    startup_window();
    showNewProjectOverview();
}

// The common course of both automatic starts. Scan finds the device, and Read fills the record
// once its tables exist; Read runs only after a successful Scan. If the scan fails, the user
// selects a drive by hand. Both callbacks finish before this returns, so they may refer to the
// caller's locals.
void TMainform1::startNewProjectFromScan(TScanProjectSource Source,
                                         const std::function<bool(TDrive_Select_Serial_Setup&)>& Scan,
                                         const std::function<bool()>& Read)
{
    if (!Check_Project_Active_Save())
        return;
    projectReset();
    if (ProjectStart.saveDefaultProjectInfo)
        ProjectStart.saveDefaultProjectInfo();
    TDrive_Select_Serial_Setup* link = Drive_Select_Serial_Setup;
    if (!link) {
        enable_menu_functions(true);
        return;
    }
    link->load_settings_drive_record(Active_Drive_Record);
    const bool fromDrive = Source == TScanProjectSource::DriveParameters;
    if (!Scan(*link)) {
        // The user stopped the scan's transfer to close the program: no drive selection opens.
        if (!closeAfterCommand_)
            startWithSelectedDrive(fromDrive);
        enable_menu_functions(true);
        return;
    }
    link->ChooseOnline();
    // The answer is not looked at, unlike in the calls that pass false: the scan has already
    // succeeded, and the tables are built next in either case.
    link->Change_drive_setup(Active_Drive_Record, true);
    Services.processMessages();
    if (!buildActiveDriveTables()) {
        enable_menu_functions(true);
        return;
    }
    projectStart();
    // If the read fails, the project stays active with the values its new tables gave it.
    if (Read()) {
        clear_drive_setting_overview();
        if (ProjectStart.showFirstTreeNodeGroup)
            ProjectStart.showFirstTreeNodeGroup();
        if (fromDrive) {
            // The application list depends on a parameter that the read has just filled, so it is
            // fetched only now.
            GetApplicationClick();
            if (ProjectStart.loadQuickSetupList)
                ProjectStart.loadQuickSetupList();
        }
        if (SetupOptions().AUTO_OVERVIEW && ProjectStart.showParameterOverview)
            ProjectStart.showParameterOverview();
    }
    // Done last, so that loading the drive's own values does not count as editing. A project from
    // the copy unit keeps whatever mark the read left.
    if (fromDrive)
        ClearProjectModified();
    enable_menu_functions(true);
}

void TMainform1::auto_scan_start_new_project()
{
    startNewProjectFromScan(
        TScanProjectSource::DriveParameters,
        [](TDrive_Select_Serial_Setup& link) {
            link.SetZendraComport(0);
            return link.ScanDriveSerialSetup(true);
        },
        [this] {
            return ProjectStart.readAllParametersFromDrive &&
                   ProjectStart.readAllParametersFromDrive(Active_Drive_Record, 0);
        });
}

void TMainform1::auto_scan_start_new_project_from_Zendra()
{
    // Scan fills this buffer and Read takes the project from it, so it has to live outside both
    // lambdas.
    QByteArray data;
    startNewProjectFromScan(
        TScanProjectSource::ZendraProject,
        [&data](TDrive_Select_Serial_Setup& link) { return link.ScanAndReadZendraSetup(data, true); },
        [this, &data] {
            return ProjectStart.readProjectFromZendra &&
                   ProjectStart.readProjectFromZendra(Active_Drive_Record, 0, data);
        });
}

// Reads the copy unit into the active project's drive if there is one, and otherwise starts a new
// project by scanning. It refuses when no unit is connected or when the active drive is online.
void TMainform1::ButtonZendraNewProjectClick()
{
    if (!Services.zendraConnected()) {
        AskMessageHV(siLang1[QStringLiteral("IDS_117")], siLang1[QStringLiteral("IDS_118")], 0, this);
    } else if (Project_Status == Project_Tabs_Type::Project_Active && activeDriveValid()) {
        const comm_setup_record& setup = DriveRecord(Active_Drive_Record).Comm_setup;
        if (setup.Serial_Medium > 0 && setup.Online_Active) {
            AskMessageHV(siLang1[QStringLiteral("IDS_117")], siLang1[QStringLiteral("IDS_120")], 0, this);
            return;
        }
        QByteArray data;
        // The order of these conditions protects the project: the unit is read and the user
        // agrees, with No as the default, before the defaults replace the record. A failed read or
        // a No leaves the values alone.
        if (Drive_Select_Serial_Setup && Drive_Select_Serial_Setup->ScanAndReadZendraSetup(data, true) &&
            MessageDlg(siLang1[QStringLiteral("IDS_121")], TMsgDlgType::mtConfirmation, mbYes | mbNo, this, mbNo) ==
                mrYes &&
            DDB && DDB->restore_default_prm_record(Active_Drive_Record)) {
            clear_drive_setting_overview();
            if (ProjectStart.initializeParameterTree)
                ProjectStart.initializeParameterTree(Active_Drive_Record);
            if (ProjectStart.showParameterOverview)
                ProjectStart.showParameterOverview();
            // The data goes over the defaults restored above, so a parameter it does not set stays
            // at its default.
            if (ProjectStart.readProjectFromZendra &&
                ProjectStart.readProjectFromZendra(Active_Drive_Record, 0, data)) {
                clear_drive_setting_overview();
                Services.processMessages();
                if (ProjectStart.showFirstTreeNodeGroup)
                    ProjectStart.showFirstTreeNodeGroup();
                if (SetupOptions().AUTO_OVERVIEW && ProjectStart.showParameterOverview)
                    ProjectStart.showParameterOverview();
            }
        }
    } else {
        auto_scan_start_new_project_from_Zendra();
    }
    BoolMainFormActive = true;
}

// Looks up the table entries for the drive's current application value and joins groups 0 and 1
// into Application_Parameter_List, group 0 first.
void TMainform1::GetApplicationClick()
{
    // Cleared first, so that the early returns below leave an empty list in force.
    Application_Parameter_Count = 0;
    if (!activeDriveValid())
        return;
    const Drive_Prm_Array& d = DriveRecord(Active_Drive_Record);
    // A different index from the one InitializeAppData writes through: this one selects the list,
    // that one takes the preset value.
    const int32_t index = d.init_address_app_prm_index;
    if (index <= 0 || !IsParameterAssigned(d.Parameters, index))
        return;
    const int32_t value = d.Parameters[index]->Actual_Value.Value();
    TScriptTableSource* tables = ScriptTableSource();
    if (!tables)
        return;
    uint16_t count0 = 0;
    uint16_t count1 = 0;
    tables->Get_KZDRVDBAScriptGetTableDataNum_Base1(Active_Drive_Record, 13, value, 0, count0);
    tables->Get_KZDRVDBAScriptGetTableDataNum_Base1(Active_Drive_Record, 13, value, 1, count1);
    if (count0 == 0 && count1 == 0)
        return;
    LPSCRIPTGETDBINFO group0(count0), group1(count1);
    if (count0 > 0)
        tables->Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(Active_Drive_Record, 13, value, 0, count0, group0);
    if (count1 > 0)
        tables->Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(Active_Drive_Record, 13, value, 1, count1, group1);
    // With 3 entries in group 0 and 2 in group 1 the list gets 5 slots, and group 1 lands in slots
    // 3 and 4. The copies also stop at the groups' real sizes, in case a call returned fewer
    // entries; slots left over keep their empty initial value.
    Application_Parameter_List.assign(static_cast<std::size_t>(count0) + count1, SCRIPTGETDBINFO{});
    for (std::size_t i = 0; i < count0 && i < group0.size(); ++i)
        Application_Parameter_List[i] = group0[i];
    for (std::size_t i = 0; i < count1 && i < group1.size(); ++i)
        Application_Parameter_List[count0 + i] = group1[i];
    Application_Parameter_Count = count0 + count1;
}
