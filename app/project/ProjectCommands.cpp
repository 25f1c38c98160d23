/*
 * Carries out the project commands: open, import, save, close and the question about unsaved
 * changes. The code reaches the window, the file reader and writer and the restart through the
 * functions in calls_, while the project itself is shared global state (Project_Network,
 * Project_Status, Active_Drive_Record and the modified mark). Opening runs from a dialog to
 * OpenFile, which either imports a drive file or reads a project and hands over to
 * activateOpenedProject. Steps that replace or close the open project first go through
 * askToSaveChanges, and a false answer there must stop the caller.
 */
#include "ProjectCommands.h"

#include "app/startup/ProgramRestart.h"
#include "files/CmpFile.h"
#include "files/DriveConversion.h"
#include "files/FileProject.h"
#include "files/forms/DriveConvert.h"
#include "files/forms/DriveImport.h"
#include "model/DrvDatabase.h"
#include "model/MainWindowLogic.h"
#include "model/ParameterLookup.h"
#include "model/ProjectModified.h"
#include "model/SetupOptions.h"
#include "platform/FileProblem.h"
#include "platform/FileReplacement.h"
#include "platform/Messages.h"
#include "platform/UserFileAccess.h"

#include <QFile>
#include <QFileInfo>

namespace
{

const QString kProjectExtension = u'.' + kProjectFileExtension;
const QString kOpenFilter = QStringLiteral("Tivera Simulator Project|*.KTVSIMProj;*.KTVSIMSProj|"
                                           "Tivera Simulator Project|*.KTVSIMProj|"
                                           "Tivera Simulator Project Template|*.KTVSIMSProj|"
                                           "Ctrlmate Drive File|*.cmp;*.CMP");
const QString kOpenTitle = QStringLiteral("Open Project File");

// Skips a call that is not set, so the commands also run with only part of the window connected.
// Calls whose result decides something are tested where they are used instead.
template <typename F, typename... A> void callIfSet(const F& f, A&&... args)
{
    if (f)
        f(std::forward<A>(args)...);
}

// Position of the dot that starts the extension, or -1. A dot before the last slash belongs to a
// folder: in C:\a.b\file the dot is at 4 and the last slash at 6, so there is no extension. Both
// kinds of slash count on every platform.
qsizetype extensionStart(const QString& FileName)
{
    const qsizetype slash = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    const qsizetype dot = FileName.lastIndexOf(u'.');
    return dot > slash ? dot : -1;
}

} // namespace

QString FileNameExtension(const QString& FileName)
{
    const qsizetype dot = extensionStart(FileName);
    return dot < 0 ? QString() : FileName.mid(dot);
}

// The extension is passed with its dot. A name without one gets it appended, so both drive.cmp and
// drive become drive.x for ".x".
QString ChangeFileNameExtension(const QString& FileName, const QString& Extension)
{
    const qsizetype dot = extensionStart(FileName);
    return (dot < 0 ? FileName : FileName.left(dot)) + Extension;
}

// Reads the whole source into memory before the target is touched, so a source that cannot be read
// leaves the target as it was. Why may be null and is written only on failure, naming the file and
// whether reading or writing failed.
bool CopyFileReplacing(const QString& Source, const QString& Target, QString* Why)
{
    const auto fail = [Why](const QFileDevice& File, TFileAccess Access) {
        if (Why)
            *Why = FileProblemText(File.fileName(), Access, FileFailureReason(File));
        return false;
    };
    QFile in(Source);
    if (platform::UserFileRefusal refusal; !platform::OpenUserFile(in, refusal)) {
        if (Why)
            *Why = FileProblemText(Source, TFileAccess::Read, refusal.Reason);
        return false;
    }
    const QByteArray bytes = in.readAll();
    // readAll gives back what it got before a failure, so only the error state tells a short read
    // from a complete one; without this check a truncated copy could replace the target.
    if (in.error() != QFileDevice::NoError)
        return fail(in, TFileAccess::Read);
    in.close();
    QString why;
    if (platform::ReplaceFileContents(Target, bytes, &why))
        return true;
    if (Why)
        *Why = FileProblemText(Target, TFileAccess::Write, why);
    return false;
}

// Fills in the calls that need no window: database state, file reading and writing, restart, and
// the two import dialogs. The remaining ones keep their defaults, and callIfSet passes over those
// that are unset.
ProjectCommandCalls ProjectCommandCalls::Program()
{
    ProjectCommandCalls c;
    c.dataBaseOpen = [] { return boolDataBaseOpen; };
    c.openProjectFile = Open_Project_File;
    c.writeProjectFile = Write_Project_File;
    c.restartProgram = [] { RestartProgramWhenItEnds(); };
    c.confirmDriveImport = [](const TCmpImportIdentity& Drive) {
        return ShowImportInformation(QStringLiteral("Import Ctrlmate drive file"),
                                     QStringLiteral("The file holds the drive below. Would you like to import it "
                                                    "into a new project?"),
                                     Drive.Series, Drive.SoftwareVersion, Drive.Model, Drive.ControlMethod,
                                     Drive.Information);
    };
    c.convertDriveFile = [](int32_t Drive_Record) { return ShowDriveFileConversion(Drive_Record); };
    return c;
}

TProjectCommands::TProjectCommands(ProjectCommandCalls calls, const TsiLang& texts)
    : calls_(std::move(calls)), texts_(texts)
{
}

// The default folder is lent to the dialog for one run and the previous value put back afterwards,
// even when that was empty. The setting is therefore read afresh each time, and a change to it
// takes effect at the next dialog.
bool TProjectCommands::runDialog(TFileDialog& dialog)
{
    // Until a folder is chosen the dialogs start in the default project folder.
    const QString folder = dialog.InitialDir;
    if (dialog.InitialDir.isEmpty())
        dialog.InitialDir = SetupOptions().ProjectFolderDefault;
    const bool confirmed = dialog.Execute(calls_.parent);
    dialog.InitialDir = folder;
    return confirmed;
}

// Both open commands share LoadDriveFile, so its filter and title are set again before each run.
void TProjectCommands::setOpenDialog()
{
    LoadDriveFile.Filter = kOpenFilter;
    LoadDriveFile.FilterIndex = 0;
    LoadDriveFile.Title = kOpenTitle;
}

void TProjectCommands::OpenFileClick()
{
    setOpenDialog();
    if (runDialog(LoadDriveFile))
        OpenFile(LoadDriveFile.FileName);
}

// Opens a file by name without a dialog. Nothing happens while the database is closed or when no
// dataBaseOpen call is set.
void TProjectCommands::OpenFile(const QString& FileName)
{
    if (!calls_.dataBaseOpen || !calls_.dataBaseOpen())
        return;
    // isFile is false for a missing file as well as for a folder or a pipe; exists tells the two
    // cases apart for the message.
    if (const QFileInfo file(FileName); !file.isFile()) {
        if (file.exists())
            ShowNotRegularProjectFile(FileName, 0, calls_.parent);
        else
            ShowInformationMessage(QStringLiteral("File does not exist!"), calls_.parent);
        callIfSet(calls_.enableMenuFunctions, true);
        return;
    }
    // Drive files branch off before the question about unsaved changes, because importDriveFile
    // asks it itself once the user has confirmed the drive.
    if (FileNameExtension(FileName).compare(u'.' + kDriveFileExtension, Qt::CaseInsensitive) == 0) {
        importDriveFile(FileName);
        return;
    }
    // The open project stays as it is until the file has been read: a file
    // that cannot be read leaves it open and unchanged.
    if (!askToSaveChanges())
        return;
    callIfSet(calls_.processMessages);
    // The menus stay disabled while the file is read. A failed read enables them again here; after
    // a good one activateOpenedProject does it.
    callIfSet(calls_.enableMenuFunctions, false);
    const bool read = calls_.openProjectFile && calls_.openProjectFile(FileName);
    if (!read) {
        callIfSet(calls_.enableMenuFunctions, true);
        return;
    }
    activateOpenedProject(FileName);
}

// Runs only after a successful read. The views of the old project are cleared before the tree is
// built for the new one, and Active_Drive_Record is set first because the tree is built for that
// record.
void TProjectCommands::activateOpenedProject(const QString& FileName)
{
    // The network holds the file's project now; the window lets go of the old one.
    callIfSet(calls_.clearProjectViews);
    callIfSet(calls_.showStartPage);
    callIfSet(calls_.hideBackstage);
    Project_Network.Saved_File_Name = FileName; // a template keeps its own name until it is saved
    // A name proposed by an earlier drive import must not be offered when this project is saved.
    ProposedFileName.clear();
    // The project is what its file holds, however its values were stored.
    ClearProjectModified();
    callIfSet(calls_.clearDriveSettingOverview);
    Active_Drive_Record = 1;
    callIfSet(calls_.initializeParameterTree, Active_Drive_Record);
    callIfSet(calls_.setProjectStatus, Project_Tabs_Type::Project_Active);
    callIfSet(calls_.clearAndEnableSearch);
    callIfSet(calls_.clearEmailForm);
    callIfSet(calls_.enableMenuFunctions, true);
    callIfSet(calls_.addRecentFile, FileName);

    const TPSetupOptions& options = SetupOptions();
    if (options.SHOW_PROJECT_INFO && calls_.showProjectInfo) {
        const int32_t result = calls_.showProjectInfo(Project_Network.Project_Name, Project_Network.User_Name,
                                                      Project_Network.Project_Info);
        // Only OK changes the page; any other answer leaves the start page shown above.
        if (result == mrOk) {
            if (options.AUTO_OVERVIEW2)
                callIfSet(calls_.showParameterOverview);
            else
                callIfSet(calls_.showStartPage);
        }
    }
    if (options.SHOWAPP_WINDOW)
        callIfSet(calls_.startApplicationDemo);
}

// True means that a file was chosen, not that it was opened: a failed read or a declined import
// still returns true.
bool TProjectCommands::OpenProject()
{
    setOpenDialog();
    if (!runDialog(LoadDriveFile))
        return false;
    const QString chosen = LoadDriveFile.FileName;
    if (FileNameExtension(chosen).compare(u'.' + kSupportFileExtension, Qt::CaseInsensitive) != 0)
        OpenFile(chosen);
    else
        importSupportFile(chosen);
    return true;
}

// Copies the file into the program folder under its own name. It is used only after a restart, so
// the last question offers one.
void TProjectCommands::importSupportFile(const QString& FileName)
{
    const QString heading = QStringLiteral("Import support file");
    if (AskMessageHV(heading, QStringLiteral("Would you like to import the selected file?"), 3, calls_.parent) != mrYes)
        return;
    const QString target = Program_Folder + u'/' + QFileInfo(FileName).fileName();
    // Cancel is the safe answer where Yes replaces a file.
    if (QFileInfo::exists(target) && AskMessageHV(heading, QStringLiteral("Support file already exists, overwrite?"), 3,
                                                  calls_.parent, true) != mrYes)
        return;
    if (QString why; !CopyFileReplacing(FileName, target, &why)) {
        MessageDlgDetailed(QStringLiteral("Error copying support file!"), why, TMsgDlgType::mtWarning, mbOK,
                           calls_.parent);
        return;
    }
    const QString comment = QStringLiteral("To use the support file the program needs to be restarted.\r\r"
                                           "Would you like to restart the program now?");
    // The project is saved and closed only after Yes to the restart; Cancel in the save question
    // drops the restart, but the copied file stays.
    if (AskMessageHV(QStringLiteral("Support file successfully imported!"), comment, 3, calls_.parent) == mrYes &&
        Check_Project_Active_Save())
        callIfSet(calls_.restartProgram);
}

void TProjectCommands::importDriveFile(const QString& FileName)
{
    // Clears ImportedCmpFile on every way out, whether the import succeeds, fails or is cancelled,
    // yet keeps it for the identity and conversion steps in between.
    struct Forget {
        ~Forget() { ImportedCmpFile.Clear(); }
    } forget;
    QString error;
    uint32_t notRegular = 0;
    if (!ReadImportedDriveFile(FileName, error, &notRegular)) {
        if (error.isEmpty()) // cancelled
            return;
        if (notRegular != 0) { // swapped for a pipe or a folder since it was chosen
            ShowNotRegularProjectFile(FileName, notRegular, calls_.parent);
            return;
        }
        ShowErrorMessage(
            QStringLiteral("The drive file %1 cannot be imported.\r\r%2").arg(QFileInfo(FileName).fileName(), error),
            calls_.parent);
        return;
    }
    // Without a call to confirm the drive or convert it the import stops; these two are not
    // optional.
    if (!calls_.confirmDriveImport || !calls_.confirmDriveImport(ImportedDriveIdentity()))
        return;
    // The open project stays until the converted drive is transferred; Cancel in the conversion keeps it as it was.
    if (!askToSaveChanges() || !calls_.convertDriveFile)
        return;
    // Remembered now because Active_Drive_Record is set to the import record further down.
    const int32_t was = Active_Drive_Record;
    constexpr int32_t kImportRecord = 1;
    callIfSet(calls_.enableMenuFunctions, false);
    if (calls_.convertDriveFile(kImportRecord) != 1) {
        callIfSet(calls_.enableMenuFunctions, true);
        return;
    }
    // The connection is closed only after the conversion returned 1, so cancelling keeps the drive
    // online. The number is checked first because no valid drive may have been active.
    if (IsValidDriveNumber(was) && DriveRecord(was).Comm_setup.Online_Active)
        callIfSet(calls_.closeCommunications);

    // A new project of the imported drive, not saved yet.
    Project_Network.Number_of_Drives_On_Network = 1;
    // completeBaseName drops only the last extension: pump.old.cmp gives the project name
    // pump.old.
    Project_Network.Project_Name = QFileInfo(FileName).completeBaseName();
    Project_Network.User_Name.clear();
    Project_Network.Project_Info.clear();
    // With no saved name, SaveProject goes on to SaveProjectAs, which then offers
    // ProposedFileName: the drive file's path with the project extension.
    Project_Network.Saved_File_Name.clear();
    ProposedFileName = ChangeFileNameExtension(FileName, kProjectExtension);
    callIfSet(calls_.clearProjectViews);
    callIfSet(calls_.hideBackstage);
    callIfSet(calls_.clearDriveSettingOverview);
    Active_Drive_Record = kImportRecord;
    callIfSet(calls_.initializeParameterTree, Active_Drive_Record);
    callIfSet(calls_.setProjectStatus, Project_Tabs_Type::Project_Active);
    callIfSet(calls_.clearAndEnableSearch);
    callIfSet(calls_.clearEmailForm);
    callIfSet(calls_.enableMenuFunctions, true);
    // No project file holds this project yet, so closing it must ask about saving.
    MarkProjectModified();
    callIfSet(calls_.showParameterOverview);
}

bool TProjectCommands::SaveProject()
{
    if (No_Project_Active_Message())
        return false;
    QString& name = Project_Network.Saved_File_Name;
    // A project that has never been saved has no file to write to, so the user chooses one.
    if (name.isEmpty())
        return SaveProjectAs();
    const QString extension = FileNameExtension(name);
    // Another extension, such as a template's, is changed only after the user agrees. Case is
    // ignored, so a name that differs only in capitals passes without a question.
    if (extension.compare(kProjectExtension, Qt::CaseInsensitive) != 0) {
        const QString question =
            text("IDS_176") + extension + text("IDS_177") + kProjectFileExtension + text("IDS_178");
        if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbOK | mbCancel, calls_.parent) != mrOk)
            return false;
        name = ChangeFileNameExtension(name, kProjectExtension);
    }
    // The project's own file is what the user asked to save: Enter answers Yes.
    if (QFileInfo::exists(name) &&
        MessageDlg(text("IDS_179"), TMsgDlgType::mtConfirmation, mbYes | mbCancel, calls_.parent) != mrYes)
        return false;
    // The writer replaces the file only once the new one is complete.
    if (!calls_.writeProjectFile || !calls_.writeProjectFile(Project_Network, name))
        return false;
    ClearProjectModified();
    return true;
}

bool TProjectCommands::SaveProjectAs()
{
    if (No_Project_Active_Message())
        return false;
    SaveDriveFile.Filter = strFile_Name_Prg + QStringLiteral(" (*.") + kProjectFileExtension + QStringLiteral(")|*.") +
                           kProjectFileExtension + u'|';
    SaveDriveFile.FilterIndex = 0;
    SaveDriveFile.Title = text("IDS_172") + QStringLiteral("Tivera Simulator Project") + text("IDS_173");
    // The proposed name counts only while the project has no file of its own.
    SaveDriveFile.FileName =
        Project_Network.Saved_File_Name.isEmpty() && !ProposedFileName.isEmpty()
            ? ProposedFileName
            : ActiveProjectFileName(Project_Network.Saved_File_Name, Project_Network.Project_Name, strDefault_Filename);
    if (!runDialog(SaveDriveFile))
        return false;
    // The extension is fixed before the existence check, so the question names the file that will
    // be written.
    const QString name = ChangeFileNameExtension(SaveDriveFile.FileName, kProjectExtension);
    if (QFileInfo::exists(name) && MessageDlg(name + text("IDS_174") + u'\r' + text("IDS_175"), TMsgDlgType::mtWarning,
                                              mbYes | mbNo, calls_.parent, mbNo) != mrYes)
        return false;
    if (!calls_.writeProjectFile || !calls_.writeProjectFile(Project_Network, name))
        return false;
    ClearProjectModified();
    // Taken over only after the write succeeded; a failed or declined save leaves the project tied
    // to its earlier file.
    Project_Network.Saved_File_Name = name;
    ProposedFileName.clear();
    callIfSet(calls_.addRecentFile, name);
    return true;
}

void TProjectCommands::SaveClickProject()
{
    if (SaveProject())
        ClearProjectModified();
}

void TProjectCommands::SaveAsProjectClick()
{
    if (SaveProjectAs())
        ClearProjectModified();
}

// True means the caller may go on: no active project, nothing modified, a successful save, or No.
// Cancel gives false, and so does Yes when the save fails or its dialog is cancelled, so changes
// are not lost by a half-finished save. The project stays open either way.
bool TProjectCommands::askToSaveChanges()
{
    if (Project_Status != Project_Tabs_Type::Project_Active)
        return true;
    if (!ProjectIsModified())
        return true;
    const int32_t answer =
        MessageDlg(text("IDS_181"), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, calls_.parent);
    if (answer == mrYes)
        return calls_.saveProject ? calls_.saveProject() : SaveProject();
    return answer == mrNo;
}

// Unlike askToSaveChanges this also closes the project, so call it only when the project is really
// to go. With no active project it returns true at once.
bool TProjectCommands::Check_Project_Active_Save()
{
    if (Project_Status != Project_Tabs_Type::Project_Active)
        return true;
    if (!askToSaveChanges())
        return false;
    callIfSet(calls_.setProjectStatus, Project_Tabs_Type::Project_Closed);
    return true;
}

void TProjectCommands::CloseProjectClick()
{
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        ShowInformationMessage(text("IDS_3"), calls_.parent);
        return;
    }
    if (!Check_Project_Active_Save())
        return;
    callIfSet(calls_.setProjectStatus, Project_Tabs_Type::Project_Closed);
    callIfSet(calls_.showStartPage);
}

// One button for both directions: it closes an active project and otherwise starts a new one.
void TProjectCommands::stProjectActiveClick()
{
    if (Project_Status == Project_Tabs_Type::Project_Active)
        CloseProjectClick();
    else
        callIfSet(calls_.newProject);
}

// Returns true when there is no project, after telling the user; callers leave on true.
bool TProjectCommands::No_Project_Active_Message()
{
    if (Project_Status == Project_Tabs_Type::Project_Active)
        return false;
    ShowInformationMessage(text("IDS_3"), calls_.parent);
    return true;
}

void TProjectCommands::projectInformationButtonClick()
{
    if (Project_Status == Project_Tabs_Type::Project_Active) {
        if (calls_.showProjectInfo)
            calls_.showProjectInfo(Project_Network.Project_Name, Project_Network.User_Name,
                                   Project_Network.Project_Info);
        return;
    }
    // Without a project there is no information to show, so Yes starts a new project instead.
    if (MessageDlg(text("IDS_14"), TMsgDlgType::mtConfirmation, mbYes | mbCancel, calls_.parent) == mrYes)
        callIfSet(calls_.newProject);
}
