#include "StartupSeams.h"

#include "CrashReporter.h"
#include "model/Catalogue.h"
#include "model/uReg.h"

#include <algorithm>

namespace {
TReg setupRegistry()
{
    TReg reg;
    reg.setPath(kSetupKeyPath);
    return reg;
}
} // namespace

// The drive database object is not part of this build yet: no file is listed,
// nothing opens, and the program runs in its no-database state.
void RunDriveDatabaseUnitStartup() {}
void CreateDriveDatabaseObjects() {}

bool CheckOrRebuildDriveDataLibraryCache()
{
    // Without the library cache there are no library records.
    DLLFlash_Version_Count = 0;
    return false;
}

bool OpenDriveDatabases()
{
    return false;
}

bool DriveDatabaseOpen()
{
    return false;
}

int32_t DriveDataLibraryCount()
{
    return DLLFlash_Version_Count;
}

void CloseDriveDatabases() {}
void HideDriveDatabaseStatusWindow() {}

QString ActiveDriveDatabaseName()
{
    return {};
}

// The drive link is not part of this build yet: no drive is ever online.
bool CloseDriveCommunications()
{
    return true;
}
void UpdateMonitorPanel(int32_t, uint8_t, const QString&, bool) {}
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

QString ParameterDisplayLevel(int32_t)
{
    return {};
}

void OpenProjectFileInMainWindow(const QString&) {}
bool SaveActiveProject()
{
    return false;
}

void LoadRecentDocuments() {}
void SaveRecentDocuments() {}
void RefreshRecentDocumentLinks() {}

UpdateServerSettings ReadUpdateServerSettings()
{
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

// Until the options form has these fields they are read as it stores them.
bool OptionShowAddressInfo()
{
    return setupRegistry().ReadBoolean(QStringLiteral("PRG"), QStringLiteral("L37"), false);
}

namespace {
bool g_autoUpdate = false;
bool g_autoUpdateRead = false;
} // namespace

bool OptionAutoUpdate()
{
    if (!g_autoUpdateRead) {
        g_autoUpdate = setupRegistry().ReadBoolean(QStringLiteral("PRG"), QStringLiteral("L50"), false);
        g_autoUpdateRead = true;
    }
    return g_autoUpdate;
}

void SetOptionAutoUpdate(bool value)
{
    g_autoUpdate = value;
    g_autoUpdateRead = true;
}

int32_t OptionUpdateReminderDays()
{
    return std::clamp(setupRegistry().ReadInteger(QStringLiteral("PRG"), QStringLiteral("UpdateReminder"), 7), 0, 30);
}

void ApplyCrashReportingOption()
{
    const TReg reg = setupRegistry();
    SetCrashReportingEnabled(reg.ReadBoolean(QStringLiteral("PRG"), QStringLiteral("L11"), false));
}

void CreatePendingForm(const QString&) {}
