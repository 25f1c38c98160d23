// The main window's side of opening, saving and closing projects: it gives
// its project commands the window operations they use and binds the commands
// to the ribbon, backstage and status-bar controls.

#include "BackstageAboutPage.h"
#include "Mainform1.h"
#include "RecentDocumentsPane.h"
#include "app/project/BackupExportCommand.h"
#include "app/project/ProjectCommands.h"
#include "app/project/Projectinfo.h"
#include "controls/Backstage.h"
#include "files/RecentDocuments.h"

#include "files/ProjectFileServices.h"
#include "files/forms/DriveConvert.h"

#include <QAction>
#include <QPointer>
#include <QToolButton>
#include <QTreeView>

// Builds the project commands out of window operations and ties them to the controls.
// attachProjectCommands fills a callback table, moves it into the command object, supplies default
// services where none are set, and hands the recent documents pane its own callbacks. The short
// methods after it only forward to projectCommands_, so attachProjectCommands has to run before
// them. A click therefore goes from control to window method to command object, and comes back to
// the window through the callbacks.
void TMainform1::attachProjectCommands()
{
    // Program() supplies the starting set; the assignments below replace just the callbacks that
    // need this window, and the others keep what Program() gave them.
    ProjectCommandCalls c = ProjectCommandCalls::Program();
    c.setProjectStatus = [this](Project_Tabs_Type Mode) { Set_Project_Status(Mode); };
    c.enableMenuFunctions = [this](bool boolENA) { enable_menu_functions(boolENA); };
    c.processMessages = [this] { Services.processMessages(); };
    c.showStartPage = [this] { WelcomeWindowClick(); };
    c.hideBackstage = [this] { ShowBackstage(false); };
    c.clearProjectViews = [this] {
        Clear_Parameter_Overview();
        Clear_Monitor_Overview();
        clear_email_form();
        clearTree();
        // The list keeps its old entries: IsApplicationValue reads no further than this count, so
        // zero is enough to retire them.
        Application_Parameter_Count = 0;
    };
    c.clearDriveSettingOverview = [this] { clear_drive_setting_overview(); };
    c.clearAndEnableSearch = [this] { clear_and_enable_search(); };
    c.clearEmailForm = [this] { clear_email_form(); };
    c.initializeParameterTree = [this](int32_t Drive_Record) { Initialize_parameter_tree(Drive_Record); };
    c.showParameterOverview = [this] { ParameterOverviewClick(); };
    c.startApplicationDemo = [this] { ApplicationDemoClick(false); };
    c.newProject = [this] {
        // Going through the action instead of NewProjectClick makes the request respect the
        // command's enabled state: while the action is absent or disabled, nothing happens.
        if (QAction* a = command(QStringLiteral("ButtonNewProject")); a && a->isEnabled())
            a->trigger();
    };
    // The service is looked up at the moment of the call, so the default assigned further down is
    // found, and so is a replacement.
    c.saveProject = [this] { return Services.saveProject(); };
    c.dataBaseOpen = [this] { return Services.dataBaseOpen && Services.dataBaseOpen(); };
    c.showProjectInfo = [](QString& Name, QString& User, QString& Info) {
        return ProjectInformationDialog().Show_Project_Info(Name, User, Info, false);
    };
    c.closeCommunications = [this] {
        if (Services.closeCommunications)
            Services.closeCommunications();
    };
    c.convertDriveFile = [this](int32_t Drive_Record) { return ShowDriveFileConversion(Drive_Record, this); };
    c.parent = this;
    FRecentDocumentsController = std::make_unique<TRecentDocumentsController>();
    c.addRecentFile = [this](const QString& FileName) {
        FRecentDocumentsController->Add_Recent_File_to_History(FileName);
    };
    // The table is moved away here, so a callback assigned to c after this line would not reach
    // the commands.
    projectCommands_ = std::make_unique<TProjectCommands>(std::move(c), siLang1);
    // Saved projects carry the lines of the monitor overview's memo.
    Project_File_Monitor_Lines = [window = QPointer<TMainform1>(this)] {
        // This callback is global and can outlive the window; the QPointer turns null once the
        // window is destroyed, and the result is then an empty list.
        return window ? window->MonitorMemo() : QStringList();
    };
    // Services a test has not replaced are the window's own.
    if (!Services.openFile)
        Services.openFile = [this](const QString& FileName) { projectCommands_->OpenFile(FileName); };
    if (!Services.saveProject)
        Services.saveProject = [this] { return projectCommands_->SaveProject(); };

    if (!Services.loadRecentDocuments)
        Services.loadRecentDocuments = [this] { LoadRecentDocuments(*FRecentDocumentsController); };
    if (!Services.saveRecentDocuments)
        Services.saveRecentDocuments = [this] { FRecentDocumentsController->SaveChangesToIniFile(RecentDocumentsFileName()); };
    // The lists are kept as soon as they change, not only when the program ends.
    FRecentDocumentsController->ListsChanged = [this] {
        if (Services.saveRecentDocuments)
            Services.saveRecentDocuments();
    };
    if (!Services.refreshRecentLinks)
        Services.refreshRecentLinks = [this] {
            if (aboutPage_)
                aboutPage_->SetLinks();
        };

    // The location area of the backstage view's Open and Save As pages.
    RecentDocumentsPaneCalls p;
    p.activeTab = [this] { return backstage_->activeTab(); };
    p.setActiveTab = [this](const QString& Tab) { backstage_->setActiveTab(Tab); };
    p.tabPage = [this](const QString& Tab) { return backstage_->tabPage(Tab); };
    p.hideBackstage = [this] { ShowBackstage(false); };
    p.openFile = [this](const QString& FileName) { OpenFile(FileName); };
    // Like the commands, the pane's open and save leave the overview showing the project.
    const auto thenRefresh = [this](bool (TMainform1::*call)()) {
        // The member pointer is captured by value because thenRefresh's parameter is gone when the
        // returned lambda runs. The refresh follows an unsuccessful call too, and the call's own
        // result is passed on.
        return [this, call] {
            const bool done = (this->*call)();
            refreshOverviewForProject();
            return done;
        };
    };
    p.openProject = thenRefresh(&TMainform1::OpenProject);
    p.saveProject = thenRefresh(&TMainform1::SaveProject);
    p.saveProjectAs = thenRefresh(&TMainform1::SaveProjectAs);
    // The pane receives addresses of members of the command object, so projectCommands_ must exist
    // by now and must not be replaced while the pane is in use.
    p.loadDialog = &projectCommands_->LoadDriveFile;
    p.saveDialog = &projectCommands_->SaveDriveFile;
    p.recentFileIndexSelected = &RecentFileIndexSelected;
    auto* pane = new TRecentDocumentsPane(*FRecentDocumentsController, std::move(p), this);
    recentPane_ = pane;
    // The signal connected below reports later changes only, so the pane is put into the Open
    // page's state by hand once.
    pane->BackstageViewTabChanged(kBackstageOpenTab);
    pane->WatchBackstage(backstage_);
    connect(backstage_, &controls::Backstage::activeTabChanged, pane, &TRecentDocumentsPane::BackstageViewTabChanged);

    bindCommand(QStringLiteral("dxBarButtonOpen"), [this] { OpenFileClick(); });
    for (const char* name : {"SaveButton", "SaveButtonSmall"})
        bindCommand(QString::fromLatin1(name), [this] { SaveClickProject(); });
    for (const char* name : {"SaveAsButtonProject", "SaveAsButtonSmall", "SaveAsButton"})
        bindCommand(QString::fromLatin1(name), [this] { SaveAsProjectClick(); });
    bindCommand(QStringLiteral("MobileBackupButton"), [this] {
        const LongCommandScope inactive(BoolMainFormActive);
        TBackupExportCommand(siLang1, this).Run();
    });
    for (const char* name : {"CloseProjectButton", "dxbtnCloseProject"})
        bindCommand(QString::fromLatin1(name), [this] { CloseProjectClick(); });
    // Status-bar buttons are connected directly and not through bindCommand, so their handlers
    // refresh the overview themselves; a button the form does not have is skipped.
    if (auto* b = findChild<QToolButton*>(QStringLiteral("stModified")))
        connect(b, &QToolButton::clicked, this, [this] {
            SaveClickProject();
            refreshOverviewForProject();
        });
    for (const char* name : {"stProjectActive", "stProjectClosed"})
        if (auto* b = findChild<QToolButton*>(QString::fromLatin1(name)))
            connect(b, &QToolButton::clicked, this, [this] {
                stProjectActiveClick();
                refreshOverviewForProject();
            });
}

void TMainform1::OpenFileClick()
{
    projectCommands_->OpenFileClick();
}

bool TMainform1::OpenProject()
{
    return projectCommands_->OpenProject();
}

// False stops a caller that is about to give up the project: btnConvertProjectClick abandons the
// conversion on it, so unsaved changes are not lost. The call goes straight to the command object
// and does not pass through Services.saveProject.
bool TMainform1::SaveProject()
{
    return projectCommands_->SaveProject();
}

bool TMainform1::SaveProjectAs()
{
    return projectCommands_->SaveProjectAs();
}

void TMainform1::SaveClickProject()
{
    projectCommands_->SaveClickProject();
}

void TMainform1::SaveAsProjectClick()
{
    projectCommands_->SaveAsProjectClick();
}

void TMainform1::CloseProjectClick()
{
    projectCommands_->CloseProjectClick();
}

void TMainform1::stProjectActiveClick()
{
    projectCommands_->stProjectActiveClick();
}

// True tells the caller to stop: WriteAllParametersClick returns on it before it touches the
// drive.
bool TMainform1::No_Project_Active_Message()
{
    return projectCommands_->No_Project_Active_Message();
}
