/*
 * Forwards plain function calls from the start-up and the main window to global objects such as
 * the database object, the drive link form, the main form and the update dialog. Those globals are
 * pointers that can still be null, so the functions test them and fall back to a neutral result
 * such as false, 0 or an empty string. Lasting state stays in those objects or in the settings.
 * Order matters for the databases: CreateDriveDatabaseObjects has to run before
 * OpenDriveDatabases, which otherwise returns false without opening anything.
 */
#include "StartupSeams.h"

#include "Loadscr.h"
#include "app/dialogs/HvsAutoUpdate.h"
#include "app/dialogs/InformationWindows.h"
#include "app/dialogs/Setup.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/drivelink/ProgramDriveLink.h"
#include "app/mainwindow/Mainform1.h"
#include "app/project/Projectinfo.h"
#include "comm/forms/CommForms.h"
#include "drivedata/DriveDllCache.h"
#include "model/Catalogue.h"
#include "model/DatabasePassword.h"
#include "model/DrvDatabase.h"
#include "model/ParameterVisibility.h"
#include "model/PreparedConnections.h"
#include "model/forms/DDBStatusWindow.h"
#include "model/uReg.h"
#include "platform/Folders.h"
#include "platform/UserDataProtection.h"
#include "simulators/DrvAppDatabase.h"
#include "simulators/SimulatorWindows.h"

#include <QDir>
#include <QProgressBar>
#include <optional>

namespace
{
TReg setupRegistry()
{
    TReg reg;
    reg.setPath(kSetupKeyPath);
    return reg;
}
} // namespace

// The drive database unit: its start-up lists the database files and registers
// the definition files; the object lives until the program ends.
void RunDriveDatabaseUnitStartup()
{
    InitializeDrvDatabaseUnit();
}

void OpenDatabasesAhead()
{
    // Runs before the application object: the folder and the files are found as the start-up finds them later.
    const QDir folder(platform::programFolder());
    QStringList paths;
    for (const QString& name : ListedDatabaseFiles(folder.path()))
        paths << folder.filePath(name);
    // Appended outside the loop, so the application list is opened ahead even when the folder
    // lists no database file.
    paths << folder.filePath(kApplicationListFile);
    PreparedConnections::Start(paths, DatabasePassword());
}

void ForgetDatabasesOpenedAhead()
{
    PreparedConnections::Discard();
}

void CreateDriveDatabaseObjects()
{
    // A repeated call keeps the existing objects, and the status window is tied to the database
    // object only once, at its creation.
    if (!DDB) {
        DDB = new TDDB;
        ShowDatabaseStatusInWindow(*DDB);
    }
    if (!DLLXMLForm)
        DLLXMLForm = new TDLLXMLForm;
}

bool CheckOrRebuildDriveDataLibraryCache()
{
    // The callback carries no progress figures: it sends the loading screen the same empty text
    // and position 0 each time.
    return BuildDriveDllCache([] {
        if (LOADING)
            LOADING->UpdateBar(QString(), 0, false);
    });
}

bool OpenDriveDatabases()
{
    if (!DDB)
        return false;
    // The loading screen's bars follow the catalogue while it is built.
    DDB->LoadingBar.ResetBars = [](int32_t maximum) {
        // Tested at call time rather than when the callback is set, because the loading screen may
        // come or go in between.
        if (!LOADING)
            return;
        for (QProgressBar* bar : {LOADING->cxLoadBar, LOADING->cxLoadBar2}) {
            bar->setValue(0);
            bar->setMaximum(maximum);
        }
    };
    DDB->LoadingBar.UpdateBar = [](const QString& text, int32_t pos, bool finalizing) {
        if (LOADING)
            LOADING->UpdateBar(text, pos, finalizing);
    };
    const bool open = DDB->OpenDataBases();
    // Drops both callbacks once opening has ended, whether it succeeded or not, so that later work
    // on the database object cannot move the loading bars.
    DDB->LoadingBar = {};
    return open;
}

bool DriveDatabaseOpen()
{
    return boolDataBaseOpen;
}

int32_t DriveDataLibraryCount()
{
    return DLLFlash_Version_Count;
}

void CloseDriveDatabases()
{
    // Closing does not delete the objects. A non-null DDB therefore does not mean that the
    // databases are open; DriveDatabaseOpen reads a separate flag for that.
    if (DDB)
        DDB->CloseDataBases();
    if (DDBApp)
        DDBApp->close_application_database();
}

void HideDriveDatabaseStatusWindow()
{
    if (DDB)
        DDB->HideStatus();
}

bool DriveDatabaseStatusWindowVisible()
{
    return DDB && DDB->StatusVisible();
}

QString ActiveDriveDatabaseName()
{
    return Active_Database_Name;
}

QString DriveDatabaseRefusal(const QString& Name)
{
    // The lookup uses the upper-case name: "Drive.db" is sought as "DRIVE.DB", so an entry is
    // found only if its key was stored in upper case.
    return DDB ? DDB->RefusedDatabaseFiles.value(Name.toUpper()) : QString();
}

// The drive link: the communication side of the drive link form.
bool CloseDriveCommunications()
{
    // Without the form there is nothing to close, which counts as success; false comes only from
    // the form itself.
    return !Drive_Select_Serial_Setup || Drive_Select_Serial_Setup->close_communications();
}
void UpdateMonitorPanel(int32_t Drive_Record, uint8_t ADD, const QString& SearchText, bool SearchActive)
{
    // The lambda captures the parameters by reference, so ProgramHeartbeat must run it before
    // returning and must not keep it for later.
    ProgramHeartbeat(
        [&](TLinkHeartbeat& beat) { beat.Update_monitor_panel(Drive_Record, ADD, SearchText, SearchActive); });
}
void SerialHeartBeat(int32_t Drive_Record, uint8_t ADD)
{
    ProgramHeartbeat([&](TLinkHeartbeat& beat) { beat.Serial_Heart_Beat(Drive_Record, ADD); });
}
bool SerialLockout()
{
    // A request of the program's own that is out or queued counts too: the next tick waits for its reply.
    const TDriveLink* link = ProgramDriveLink();
    // Two links are asked, the form's and the program's own; one busy link is enough to give true,
    // and a missing one counts as free.
    return (Drive_Select_Serial_Setup && Drive_Select_Serial_Setup->Link.SerialLockout) ||
           (link && (link->SerialLockout || link->BackgroundRequestsPending()));
}
int32_t SerialStatusStrength(int32_t Drive_Record)
{
    return Drive_Select_Serial_Setup ? Drive_Select_Serial_Setup->Serial_Status_Strength(Drive_Record) : 0;
}
bool ZendraConnected()
{
    return Drive_Select_Serial_Setup && Drive_Select_Serial_Setup->Link.ZENDRA_CONNECTED;
}
QString ActiveConnectionText()
{
    return Drive_Select_Serial_Setup ? Drive_Select_Serial_Setup->Link.Communication_Setup.Active_Connection_Str
                                     : QString();
}
QString ActiveConnectionHint()
{
    return Drive_Select_Serial_Setup ? Drive_Select_Serial_Setup->Link.Communication_Setup.Active_Connection_Str_Hint
                                     : QString();
}

QString ParameterDisplayLevel(int32_t Drive_Record)
{
    const QChar level = GetParameterDisplayLevel(Drive_Record);
    // A null character needs its own case: a QString built from it would have length 1 and not
    // test as empty.
    return level.isNull() ? QString() : QString(level);
}

void OpenProjectFileInMainWindow(const QString& FileName)
{
    if (Mainform1)
        Mainform1->OpenFile(FileName);
}

bool SaveActiveProject()
{
    return Mainform1 && Mainform1->SaveProject();
}

UpdateServerSettings ReadUpdateServerSettings()
{
    TReg reg = setupRegistry();
    const QString section = QStringLiteral("AutomaticUpdate\\Server");
    UpdateServerSettings s;
    s.httpUserName = reg.ReadString(section, QStringLiteral("HttpUserName"), QString());
    // Stored sealed, as the proxy password; an old plain one is sealed in its place once read.
    const QString password = reg.ReadString(section, QStringLiteral("HttpPassword"), QString());
    s.httpPassword = platform::UnprotectForUser(password);
    // The stored text is replaced only when sealing gave a result that differs from it; if sealing
    // fails, the entry stays as it was and the password read above is still returned.
    if (!platform::IsProtectedText(password))
        if (const std::optional<QString> sealed = platform::ProtectForUser(password); sealed && *sealed != password)
            reg.WriteString(section, QStringLiteral("HttpPassword"), *sealed);
    s.infoFileUrl = reg.ReadString(section, QStringLiteral("InfoFileUrl"), QString());
    s.updateFolderUrl = reg.ReadString(section, QStringLiteral("UpdateFolderUrl"), QString());
    return s;
}

void InitializeUpdateDialog(const QString& settingsKey, const QString& programName, const QString& userName,
                            const QString& password, const QString& infoFileUrl, const QString& startKey)
{
    // The argument order changes here: initializeAU takes the start key third and the user name
    // last, the reverse of this function. All six are QStrings, so the compiler would not notice a
    // swap.
    if (UpdateAvailableDialog)
        UpdateAvailableDialog->initializeAU(settingsKey, programName, startKey, infoFileUrl, password, userName);
}

bool CheckForUpdateAuto(bool boolForce)
{
    // False also covers a missing dialog, so callers cannot tell that from the dialog's own false.
    return UpdateAvailableDialog && UpdateAvailableDialog->CheckForUpdateAuto(boolForce);
}

// The update dialog holds the one notification flag (also before it has its server
// settings); without the dialog the flag is its settings value.
bool AutoUpdateNotificationEnabled()
{
    if (UpdateAvailableDialog)
        return UpdateAvailableDialog->boolAutoUpdateNotificationEnabled;
    // With no stored value, notification counts as enabled.
    return setupRegistry().ReadBoolean(kUpdateNotificationSection, kUpdateNotificationValue, true);
}

void SetUpdateNotificationFlag(bool Value)
{
    if (UpdateAvailableDialog) {
        UpdateAvailableDialog->SetAUU_CheckForUpdateFlag(Value);
        return;
    }
    TReg reg = setupRegistry();
    // Must use the same section and value name as AutoUpdateNotificationEnabled, or a choice made
    // before the dialog exists would not be read back.
    reg.WriteBoolean(kUpdateNotificationSection, kUpdateNotificationValue, Value);
}

void ShowUpdateProxySettings()
{
    if (UpdateAvailableDialog)
        UpdateAvailableDialog->ShowProxySettingDialog();
}

void RunManualUpdateCheck()
{
    if (!UpdateAvailableDialog)
        return;
    UpdateAvailableDialog->ShowUpdateDialog(QString());
    // Read after the call, since the dialog may have changed the flag; the copy keeps the options
    // form in step with it.
    SetOptionAutoUpdate(UpdateAvailableDialog->boolAutoUpdateNotificationEnabled);
}

bool OptionShowAddressInfo()
{
    return SetupOptions().SHOW_ADDR_INFO;
}

bool OptionAutoUpdate()
{
    return SetupOptions().AUTO_UPDATE;
}

void SetOptionAutoUpdate(bool value)
{
    // Sets the form's field only and stores nothing; without the options form the value is
    // dropped.
    if (PSetup)
        PSetup->AUTO_UPDATE = value;
}

int32_t OptionUpdateReminderDays()
{
    return SetupOptions().AUTO_UPDATE_REMINDER;
}

void CreatePendingForm(const QString& formClass)
{
    // The null test makes a second request for the same class keep the window that exists.
    if (formClass == QStringLiteral("TProject_Information") && !Project_Information)
        Project_Information = new TProject_Information(Mainform1);
    if (formClass == QStringLiteral("TUpdateAvailableDialog") && !UpdateAvailableDialog)
        UpdateAvailableDialog = new TUpdateAvailableDialog(Mainform1);
    // Nothing above returns early, so the three creators receive all class names, including those
    // handled here, and have to ignore the ones that are not theirs.
    CreateInformationForm(formClass);
    CreateSimulatorStartupForm(formClass);
    CreateCommunicationForm(formClass);
}
