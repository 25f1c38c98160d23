// The commands of the ribbon, the start area's pages and the backstage view
// that are not opening, saving or closing: page navigation, reading the
// drive's parameters, initializing the drive, restoring defaults, project
// information, options, the network configurator, help,
// documentation, version and history, the update check and feedback.

#include "BackstageAboutPage.h"
#include "CommandPage.h"
#include "MainCommands.h"
#include "Mainform1.h"
#include "StartPage.h"
#include "app/dialogs/PRMADV.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/drivelink/NetworkConfiguratorCommand.h"
#include "app/parameters/PRMGRP2.h"
#include "app/parameters/ParameterDriveWrite.h"
#include "app/project/ProjectCommands.h"
#include "app/startup/StartupSeams.h"
#include "controls/Backstage.h"
#include "controls/Ribbon.h"
#include "model/Catalogue.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/QuickSetupList.h"
#include "model/SetupOptions.h"
#include "platform/Messages.h"
#include "platform/uHelp.h"

#include <QAction>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace
{

// Ties named ribbon, start page and backstage commands to methods of the main window and carries
// them out. bindMainCommands links the names to their handlers, and buildCommandPages looks
// commands up by name in commands_, so they have to be registered there before the pages are
// built. Reading, initializing and restoring work on Active_Drive_Record, check the project state
// first and refresh the tree or the overview afterwards. Many of the remaining commands pass
// through function hooks in Dialogs and Services and do nothing while the hook is unset.
const QString kNoProjectText = QStringLiteral("There is currently no project active!");
const QString kOfflineText =
    QStringLiteral("Communication has not been established with the drive, click on communication setup to go online.");
constexpr int32_t kInitializationWaitSteps = 3;
constexpr int kInitializationStepMs = 1000;

// Null means that no drive or no series is selected, and callers have to test for it.
const Drive_Series_Rec* activeSeries()
{
    if (!IsValidDriveNumber(Active_Drive_Record))
        return nullptr;
    const int32_t s = DriveRecord(Active_Drive_Record).Active_Drive_Series_Index;
    // Series count from 1, so index 0 gives null. Both the loaded count and the array limit are
    // tested before the read.
    return s >= 1 && s <= Product_Series_Count && s <= kMaxSeries ? Product_Series[s] : nullptr;
}

// Whether the active drive's software version is served by a drive data library.
bool activeVersionLibraryServed()
{
    const Drive_Series_Rec* series = activeSeries();
    if (!series)
        return false;
    const int32_t f = DriveRecord(Active_Drive_Record).Active_Flash_Series_Index;
    // Flash versions also count from 1. An index out of range or an empty entry answers false,
    // which sends runInitialize down the path that restores defaults.
    return f >= 1 && f <= series->Flash_Version_Total && series->Flash_Series[f] &&
           series->Flash_Series[f]->boolExternalDLLUsed;
}

} // namespace

void TMainform1::bindMainCommands()
{
    // The inner lambda keeps its own copy of the handler pointer, because the command runs long
    // after this method has returned.
    auto bind = [this](const char* name, void (TMainform1::*handler)()) {
        bindCommand(QString::fromLatin1(name), [this, handler] { (this->*handler)(); });
    };
    bind("WelcomeMenuButton", &TMainform1::WelcomeWindowClick);
    bind("ParameterOperationsButton", &TMainform1::ParameterOperationsClick);
    bind("HelpDocsButton", &TMainform1::HelpDocsClick);
    bind("ParameterOverviewButton", &TMainform1::ParameterOverviewClick);
    bind("ButtonFindParameters", &TMainform1::FindParametersClick);
    bind("ModifiedParameterOverviewButton", &TMainform1::ModifiedParameterOverviewClick);
    bind("ModifiedParameterAppOverviewButton", &TMainform1::ModifiedParameterAppOverviewClick);
    bind("CompareParametersButton", &TMainform1::CompareParametersClick);
    bind("ReadAllParametersButton", &TMainform1::ReadAllParametersClick);
    bind("InitializeButton", &TMainform1::InitializeClick);
    bind("InitializeCustomButton", &TMainform1::InitializeCustomButtonClick);
    bind("RestoreParametersButton", &TMainform1::RestoreParametersClick);
    bind("projectInformationButton", &TMainform1::projectInformationButtonClick);
    bind("PreferencesButton", &TMainform1::PreferencesClick);
    // Shares its handler with PreferencesButton. The dxbtnOptions command below runs it too, but
    // closes the backstage view first.
    bind("OptionsButton", &TMainform1::PreferencesClick);
    bind("btnConvertProject", &TMainform1::btnConvertProjectClick);
    bind("dxBarButtonNetworkConfig", &TMainform1::dxBarButtonNetworkConfigClick);
    bind("HelpContentsButton", &TMainform1::HelpContentsClick);
    bind("RibbonMenuHelpButton", &TMainform1::HelpContentsClick);
    bind("DrivePDFButton", &TMainform1::DrivePDFClick);
    bind("ProgramVersionButton", &TMainform1::ProgramVersionClick);
    bind("btnProgramHistory", &TMainform1::btnProgramHistoryClick);
    bind("AutoUpdateButton", &TMainform1::AutoUpdate_Click);
    bind("FeedbackButton", &TMainform1::DummyLinkClick);
    bind("MonitorButton", &TMainform1::MonitorClick);
    bind("OperatorPanelButton", &TMainform1::OperatorPanelClick);
    bindCommand(QStringLiteral("dxbtnOptions"), [this] {
        ShowBackstage(false);
        PreferencesClick();
    });

    // The overview's own operations for the editors and the project starts.
    if (!Services.initializeClick)
        Services.initializeClick = [this] { InitializeClick(); };
    // Like the hook above, filled only while empty, so a function installed earlier stays in
    // force.
    if (!Services.quickSetupParameterList)
        Services.quickSetupParameterList = QuickSetupParameterRows;
}

void TMainform1::buildCommandPages()
{
    int tab = 2; // the pages after the welcome page and the parameter overview
    for (const CommandPageEntry& listed : MainCommandPages()) {
        // The help page lives in the backstage view and uses up no tab number, since tab++ runs
        // only for the other entries. With the list A, bvtsHelpPage, B, the pages A and B land on
        // tabs 2 and 3.
        QWidget* host = listed.name == QStringLiteral("bvtsHelpPage") ? backstage_->tabPage(QStringLiteral("bvtsHelp"))
                                                                    : ParameterTabs->widget(tab++);
        // An entry without a tab is left out, but its number is spent all the same.
        if (!host)
            continue;
        auto* page = new TCommandPage(listed.name, listed.caption, host);
        for (const QString& name : listed.commands)
            page->addCommand(commands_.value(name));
        // A widget can have just one layout, so an existing one is reused; a new QVBoxLayout
        // installs itself on the host.
        auto* layout = host->layout() ? host->layout() : new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
    }
    startPage_->addLink(commands_.value(QStringLiteral("RestoreParametersButton")),
                        QStringLiteral("Restore to Default"));
    startPage_->addLink(commands_.value(QStringLiteral("FeedbackButton")));

    QWidget* about = backstage_->tabPage(QStringLiteral("bvtsAbout"));
    aboutPage_ = new TBackstageAboutPage(commands_.value(QStringLiteral("btnProgramHistory")), about);
    (about->layout() ? about->layout() : new QVBoxLayout(about))->addWidget(aboutPage_);
    // The hook is tested when a link is clicked, not now, so it may be installed after the page is
    // built.
    aboutPage_->openLink = [this](const QString& Target) {
        if (Services.openLink)
            Services.openLink(Target);
    };
    aboutPage_->feedback = [this] { DummyLinkClick(); };
}

int TMainform1::CurrentPage() const
{
    return ParameterTabs->currentIndex();
}

// ---- Page navigation --------------------------------------------------------------------

void TMainform1::ParameterOperationsClick()
{
    ShowBackstage(false);
    // A fixed tab number. buildCommandPages fills the tabs from 2 upwards in the order of
    // MainCommandPages, so reordering that list changes what this command and HelpDocsClick open.
    ParameterTabs->setCurrentIndex(2);
}

void TMainform1::HelpDocsClick()
{
    ShowBackstage(false);
    ParameterTabs->setCurrentIndex(4);
}

// ---- Reading, initializing and restoring ------------------------------------------------

void TMainform1::showFirstTreeNodeOverview(bool ShowOverview)
{
    clear_drive_setting_overview();
    Services.processMessages();
    const QModelIndex first = treeModel_->index(0, 0);
    // With an empty tree no node is selected, but the overview can still be requested below.
    if (first.isValid()) {
        // Selecting the node that is already current emits no change signal, so the handler is
        // called directly; otherwise the cleared overview would not be refilled.
        if (ParameterGroupTree->currentIndex() == first) {
            ParameterGroupTreeChange();
        } else {
            ParameterGroupTree->setCurrentIndex(first); // runs the tree change
            // Reset after the selection, so that it overrides what the tree change may have left
            // in the flag.
            treeChangedSinceClick_ = false;
        }
    }
    if (ShowOverview)
        ParameterOverviewClick();
}

// Drops the result; callers that need to know whether the read succeeded use
// ReadAllParametersIntoProject.
void TMainform1::ReadAllParametersClick()
{
    ReadAllParametersIntoProject();
}

// True means that the transfer succeeded and the views were refreshed. Without an active project
// it starts the scan for a new one and returns false, so false does not have to mean a failed
// transfer.
bool TMainform1::ReadAllParametersIntoProject()
{
    // Lives until the method ends and so covers each of the returns below.
    const LongCommandScope inactive(BoolMainFormActive);
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        auto_scan_start_new_project();
        return false;
    }
    if (!ProjectStart.readAllParametersFromDrive || !ProjectStart.readAllParametersFromDrive(Active_Drive_Record, 0))
        return false; // the transfer has told the user why
    // Passes false because the overview is requested at the end, after the application and quick
    // parameters have been refreshed, and only if the option asks for it.
    showFirstTreeNodeOverview(false);
    GetApplicationClick();
    GetQuickPrmClick();
    if (SetupOptions().AUTO_OVERVIEW)
        ParameterOverviewClick();
    return true;
}

void TMainform1::InitializeClick()
{
    runInitialize(false);
}

void TMainform1::InitializeCustomButtonClick()
{
    runInitialize(true);
}

// Follows a successful initialization of the drive: waits, restores the defaults in the record and
// then reads the drive. Does nothing when the option is off or no database is open.
void TMainform1::restoreDefaultsAfterInitialization()
{
    if (!SetupOptions().READ_PRM_AFTER_INITIALIZATION || !DDB)
        return;
    // The drive needs a few seconds for its initialization.
    TDDBStatusView& status = DDB->Status();
    status.SetMaximum(kInitializationWaitSteps);
    status.SetPosition(0);
    status.SetText(siLang1[QStringLiteral("IDS_20")]);
    // The wait loop does not check for an abort, so none is offered.
    status.SetAbortVisible(false);
    DDB->ShowStatus();
    // The bound is included: steps 0, 1, 2 and 3 make four pauses of 1000 ms, about 4 seconds, and
    // the bar reaches its maximum of 3 after the last one.
    for (int32_t step = 0; step <= kInitializationWaitSteps; ++step) {
        Services.pause(kInitializationStepMs);
        // Lets the window handle pending events between the pauses, as the loop blocks this method
        // for seconds.
        Services.processMessages();
        status.SetPosition(step);
    }
    DDB->HideStatus();
    // The defaults go in first and the drive's values are read afterwards. If restoring fails, the
    // read is skipped.
    if (DDB->restore_default_prm_record(Active_Drive_Record))
        ReadAllParametersClick();
}

// Takes one of three ways: editing the application's own initialization parameter, writing the
// general one to an online drive, or telling the user why neither is possible. Custom selects the
// second application index, some of the message texts and the follow-up after a write.
void TMainform1::runInitialize(bool Custom)
{
    const LongCommandScope inactive(BoolMainFormActive);
    if (Project_Status != Project_Tabs_Type::Project_Active || !IsValidDriveNumber(Active_Drive_Record)) {
        ShowInformationMessage(Custom ? kNoProjectText : siLang1[QStringLiteral("IDS_3")], this);
        return;
    }
    // Keeps the dialog, the write and the table updates on the drive the command started with,
    // even if Active_Drive_Record changes while events are handled.
    const int32_t d = Active_Drive_Record;
    Drive_Prm_Array& drive = DriveRecord(d);
    // An index of 0 or less means that the application has no such parameter, and the online
    // branch is tried next.
    const int32_t offlineIndex = Custom ? drive.init_address_app_index2 : drive.init_address_app_index;
    // Tested before the online state, so an application parameter takes precedence even when the
    // drive is connected.
    if (offlineIndex > 0 && IsParameterAssigned(drive.Parameters, offlineIndex)) {
        // The application's initialization: edited in the project, never sent by itself.
        drive.Parameter_Index_Selected = offlineIndex;
        // Created on first use and kept for later calls, which is why the controls are filled
        // again before each run.
        if (!GroupPRM2)
            GroupPRM2 = new TGroupPRM2(this);
        GroupPRM2->FillControls(d, &drive, false, false);
        Creating_overview->hide();
        GroupPRM2->exec();
        // Closing the dialog without saving or sending leaves both tables untouched.
        if (GroupPRM2->Parameter_Saved || GroupPRM2->Parameter_Transmitted) {
            PRM_Rec& p = *drive.Parameters[offlineIndex];
            // After sending, the drive holds the edited value, so the project's copy of the drive
            // value is brought in line. After a mere save the two may differ.
            if (GroupPRM2->Parameter_Transmitted)
                p.Drive_Value = p.Actual_Value.Value();
            Update_Parameter_Table(SelectedTreeStateIndex(), d, Last_Overview_Mode, false);
            Update_Monitor_Table(SelectedTreeStateIndex(), d, OVERVIEW_SELECTED, false, true);
        }
    } else if (drive.Comm_setup.Online_Active) {
        // Both variants write the same parameter here; Custom matters only after the write.
        const int32_t index = drive.init_address_index;
        if (index > 0 && IsParameterAssigned(drive.Parameters, index)) {
            drive.Parameter_Index_Selected = index;
            Creating_overview->hide();
            int32_t value = 0;
            // The write is reached only once a value has been chosen. The cast keeps the low 16
            // bits: 65535 passes unchanged, while 65536 would go out as 0.
            if (ChooseAdvancedParameterValue(d, drive, value) &&
                Write_One_Parameter_To_Drive(d, index, 0, static_cast<uint16_t>(value), true, 2)) {
                // For a version served by a library, the standard command only rebuilds the
                // overview. The custom command takes the other branch whatever the version.
                if (!Custom && activeVersionLibraryServed()) {
                    Services.processMessages();
                    showFirstTreeNodeOverview(SetupOptions().AUTO_OVERVIEW);
                } else {
                    restoreDefaultsAfterInitialization();
                    // Looked up and checked again, because restoring and reading may have replaced
                    // the parameters since the first test. The project's value then goes back to
                    // 0, so the initialization value just sent does not stay in it.
                    if (!Custom && IsValidDriveNumber(d) && IsParameterAssigned(DriveRecord(d).Parameters, index))
                        DriveRecord(d).Parameters[index]->Actual_Value.SetValue(0);
                }
            }
        }
    } else {
        ShowInformationMessage(Custom ? kOfflineText : siLang1[QStringLiteral("IDS_21")], this);
    }
    // Reached from all three ways, also after a message, a cancelled dialog or a failed write;
    // only the check at the top returns before it.
    GetApplicationClick();
    GetQuickPrmClick();
    ParameterOverviewClick();
}

void TMainform1::RestoreParametersClick()
{
    const LongCommandScope inactive(BoolMainFormActive);
    if (Project_Status != Project_Tabs_Type::Project_Active || !IsValidDriveNumber(Active_Drive_Record)) {
        ShowInformationMessage(siLang1[QStringLiteral("IDS_3")], this);
        return;
    }
    const Drive_Series_Rec* series = activeSeries();
    // The series name stands between two text parts; without a series the middle stays empty and
    // the question is still asked.
    const QString main = siLang1[QStringLiteral("IDS_23")] + (series ? series->SeriesName : QString()) +
                         siLang1[QStringLiteral("IDS_24")];
    // The question confirms the command: Enter answers OK.
    if (AskMessageHV(main, siLang1[QStringLiteral("IDS_25")], 1, this) != mrOk)
        return;
    if (!DDB || !DDB->restore_default_prm_record(Active_Drive_Record))
        return; // the overview stays as it was
    // Runs only after a successful restore: the old overview is cleared, the tree is rebuilt for
    // the drive, and the overview is then requested from the new tree.
    clear_drive_setting_overview();
    Initialize_parameter_tree(Active_Drive_Record);
    ParameterOverviewClick();
}

// ---- Project information, options, conversion, network configurator --------------------

void TMainform1::projectInformationButtonClick()
{
    const LongCommandScope inactive(BoolMainFormActive);
    projectCommands_->projectInformationButtonClick();
}

void TMainform1::PreferencesClick()
{
    // The options command runs the dialog, the database restart question and the overview's rebuild.
    const LongCommandScope inactive(BoolMainFormActive);
    if (Dialogs.showOptions)
        Dialogs.showOptions();
}

void TMainform1::dxBarButtonNetworkConfigClick()
{
    const LongCommandScope inactive(BoolMainFormActive);
    ShowNetworkConfigurator();
}

// ---- Help, documentation, version, update, feedback -------------------------------------

void TMainform1::HelpContentsClick()
{
    GetHelp(help_topic::Welcome);
}

// Shows the given topic through the dialog hook; without the hook the request is dropped silently.
void TMainform1::GetHelp(const QString& HelpStr)
{
    if (Dialogs.showHelpTopic)
        Dialogs.showHelpTopic(HelpStr);
}

void TMainform1::DrivePDFClick()
{
    if (Dialogs.showDriveDocumentation)
        Dialogs.showDriveDocumentation();
}

void TMainform1::ProgramVersionClick()
{
    if (Dialogs.showAboutBox)
        Dialogs.showAboutBox();
}

void TMainform1::btnProgramHistoryClick()
{
    if (Dialogs.showRevisionHistory)
        Dialogs.showRevisionHistory();
}

void TMainform1::AutoUpdate_Click()
{
    // Returning here keeps the stored update option as it is when there is no dialog to ask.
    if (!Dialogs.showUpdateDialog)
        return;
    // The dialog's result becomes the new automatic update setting, so closing the dialog also
    // writes the option.
    SetOptionAutoUpdate(Dialogs.showUpdateDialog());
}

// Asks for confirmation before leaving the program for the feedback page. Anything but OK ends the
// command.
void TMainform1::DummyLinkClick()
{
    const QString text =
        siLang1[QStringLiteral("IDS_189")] + QStringLiteral("\r\r") + siLang1[QStringLiteral("IDS_190")];
    if (MessageDlg(text, TMsgDlgType::mtConfirmation, mbOK | mbCancel, this) != mrOk)
        return;
    // With no hook or an empty link, the command ends after the question without opening anything.
    if (Services.openLink && !feedbackLink_.isEmpty())
        Services.openLink(feedbackLink_);
}

void TMainform1::MonitorClick()
{
    if (Dialogs.showMonitorPanel)
        Dialogs.showMonitorPanel();
}

void TMainform1::OperatorPanelClick()
{
    if (Dialogs.showDriveControl)
        Dialogs.showDriveControl();
}
