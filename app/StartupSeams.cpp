/*
 * Connects the start-up and the main window to the rest of the program through free functions.
 * They work on shared global objects (DDB, LOADING, PSetup, Mainform1) that come into being at
 * different times, so the functions check for null and then do nothing or return a fallback. The
 * database objects have to be created before the databases are opened. Several drive link and
 * update functions do no work and give a fixed answer.
 */
#include "StartupSeams.h"

#include "Setup.h"
#include "Loadscr.h"
#include "Mainform1.h"
#include "Projectinfo.h"
#include "model/Catalogue.h"
#include "model/DrvDatabase.h"
#include "model/ParameterVisibility.h"
#include "model/uReg.h"
#include "simulators/SimulatorWindows.h"

#include <QProgressBar>

namespace {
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

void CreateDriveDatabaseObjects()
{
    if (!DDB)
        DDB = new TDDB;
}

bool CheckOrRebuildDriveDataLibraryCache()
{
    // Without the library cache there are no library records.
    DLLFlash_Version_Count = 0;
    return false;
}

// Returns false when CreateDriveDatabaseObjects has not run yet.
bool OpenDriveDatabases()
{
    if (!DDB)
        return false;
    // The loading screen's bars follow the catalogue while it is built.
    DDB->LoadingBar.ResetBars = [](int32_t maximum) {
        // Looked up on each call rather than captured, because the loading screen can be gone by
        // the time the catalogue reports progress.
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
    // Drops both callbacks once the open has finished, whether it succeeded or not, so later
    // database work no longer moves the bars.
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
    if (DDB)
        DDB->CloseDataBases();
}

void HideDriveDatabaseStatusWindow()
{
    if (DDB)
        DDB->HideStatus();
}

QString ActiveDriveDatabaseName()
{
    return Active_Database_Name;
}

// The drive link is not part of this build yet: no drive is ever online.
bool CloseDriveCommunications()
{
    return true;
}
// UpdateMonitorPanel: MonitorPanelRefresh.cpp.
void SerialHeartBeat(int32_t, uint8_t) {}
bool SerialLockout()
{
    return false;
}
int32_t SerialStatusStrength(int32_t)
{
    return 0;
}
bool ZendraConnected()
{
    return false;
}
QString ActiveConnectionText()
{
    return {};
}
QString ActiveConnectionHint()
{
    return {};
}

QString ParameterDisplayLevel(int32_t Drive_Record)
{
    const QChar level = GetParameterDisplayLevel(Drive_Record);
    // A null character has to become an empty string; converting it directly would give a string
    // of length one holding a zero character.
    return level.isNull() ? QString() : QString(level);
}

void OpenProjectFileInMainWindow(const QString& FileName)
{
    if (Mainform1)
        Mainform1->OpenFile(FileName);
}

// Without a main window this reports false, the same as a save that did not succeed.
bool SaveActiveProject()
{
    return Mainform1 && Mainform1->SaveProject();
}

void RefreshRecentDocumentLinks() {}

UpdateServerSettings ReadUpdateServerSettings()
{
    // The reader carries only the path, so the section goes along with each read. A value that is
    // not stored comes back as an empty string.
    const TReg reg = setupRegistry();
    const QString section = QStringLiteral("AutomaticUpdate\\Server");
    UpdateServerSettings s;
    s.httpUserName = reg.ReadString(section, QStringLiteral("HttpUserName"), QString());
    s.httpPassword = reg.ReadString(section, QStringLiteral("HttpPassword"), QString());
    s.infoFileUrl = reg.ReadString(section, QStringLiteral("InfoFileUrl"), QString());
    s.updateFolderUrl = reg.ReadString(section, QStringLiteral("UpdateFolderUrl"), QString());
    return s;
}

void InitializeUpdateDialog(const QString&, const QString&, const QString&, const QString&, const QString&,
                            const QString&)
{
}

bool CheckForUpdateAuto(bool)
{
    return false;
}

bool AutoUpdateNotificationEnabled()
{
    return false;
}

void RunManualUpdateCheck() {}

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
    // Before the setup dialog exists the value is dropped, because the defaults that the readers
    // see then are constant.
    if (PSetup)
        PSetup->AUTO_UPDATE = value;
}

int32_t OptionUpdateReminderDays()
{
    return SetupOptions().AUTO_UPDATE_REMINDER;
}

void CreatePendingForm(const QString& formClass)
{
    // Created at most once, as a child of the main window, which then owns and deletes it.
    // Mainform1 therefore has to exist before this step. The simulator call below runs for every
    // class name, this one included.
    if (formClass == QStringLiteral("TProject_Information") && !Project_Information)
        Project_Information = new TProject_Information(Mainform1);
    CreateSimulatorStartupForm(formClass);
}
