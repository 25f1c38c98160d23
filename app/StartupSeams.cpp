#include "StartupSeams.h"

#include "Setup.h"
#include "comm/CommForms.h"
#include "comm/DriveSelectSerialSetup.h"
#include "model/Catalogue.h"
#include "model/uReg.h"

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

// The drive link: the communication side of the drive link form.
bool CloseDriveCommunications()
{
    return !Drive_Select_Serial_Setup || Drive_Select_Serial_Setup->close_communications();
}
void UpdateMonitorPanel(int32_t Drive_Record, uint8_t ADD, const QString& SearchText, bool SearchActive)
{
    if (Drive_Select_Serial_Setup)
        Drive_Select_Serial_Setup->Update_monitor_panel(Drive_Record, ADD, SearchText, SearchActive);
}
void SerialHeartBeat(int32_t Drive_Record, uint8_t ADD)
{
    if (Drive_Select_Serial_Setup)
        Drive_Select_Serial_Setup->Serial_Heart_Beat(Drive_Record, ADD);
}
bool SerialLockout()
{
    return Drive_Select_Serial_Setup && Drive_Select_Serial_Setup->Link.SerialLockout;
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
    if (PSetup)
        PSetup->AUTO_UPDATE = value;
}

int32_t OptionUpdateReminderDays()
{
    return SetupOptions().AUTO_UPDATE_REMINDER;
}

void CreatePendingForm(const QString& formClass)
{
    CreateCommunicationForm(formClass);
}
