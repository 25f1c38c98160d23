#pragma once
// The calls that the start-up and the main window make into parts of the
// program that are built elsewhere (the drive database object, the drive data
// library cache, the drive link, the project files, the recent documents, the
// update dialog, the windows created at start-up). Each is one named function
// here, so that the callers do not change when those parts arrive.

#include <QString>
#include <cstdint>

class QWidget;

// Drive database unit start-up, before any form: lists the database files and
// registers the definition files beside the program.
void RunDriveDatabaseUnitStartup();
// Starts opening the drive databases and the application list beside the
// program on worker threads, before the application object exists;
// ForgetDatabasesOpenedAhead closes what the start-up did not take.
void OpenDatabasesAhead();
void ForgetDatabasesOpenedAhead();
// Creates the drive database object and the drive data library object.
void CreateDriveDatabaseObjects();
// Checks the drive data library cache or rebuilds it.
bool CheckOrRebuildDriveDataLibraryCache();
// Opens the drive databases and builds the catalogue.
bool OpenDriveDatabases();
bool DriveDatabaseOpen();
int32_t DriveDataLibraryCount();
// Closes the drive databases and the application list.
void CloseDriveDatabases();
void HideDriveDatabaseStatusWindow();
bool DriveDatabaseStatusWindowVisible();
// The name of the active drive database file.
QString ActiveDriveDatabaseName();
// Why the drive database file Name of the program folder was refused under
// the rule of the files the program trusts; empty when it was not.
QString DriveDatabaseRefusal(const QString& Name);

// Drive link.
bool CloseDriveCommunications();
void UpdateMonitorPanel(int32_t Drive_Record, uint8_t ADD, const QString& SearchText, bool SearchActive);
void SerialHeartBeat(int32_t Drive_Record, uint8_t ADD);
bool SerialLockout();
int32_t SerialStatusStrength(int32_t Drive_Record);
bool ZendraConnected();
QString ActiveConnectionText();
QString ActiveConnectionHint();

// Parameter model: the drive's parameter display level.
QString ParameterDisplayLevel(int32_t Drive_Record);

// Project files, for callers outside the main window: opens a project file
// in the main window; writes the active project (false when nothing was written).
void OpenProjectFileInMainWindow(const QString& FileName);
bool SaveActiveProject();

// Update dialog.
struct UpdateServerSettings {
    QString httpUserName;
    QString httpPassword;
    QString infoFileUrl;
    QString updateFolderUrl;
};
// The update server's address and credentials, from the settings (none are built in).
UpdateServerSettings ReadUpdateServerSettings();
void InitializeUpdateDialog(const QString& settingsKey, const QString& programName, const QString& userName,
                            const QString& password, const QString& infoFileUrl, const QString& startKey);
bool CheckForUpdateAuto(bool boolForce);
bool AutoUpdateNotificationEnabled();
// Sets and stores the update notification choice (the options dialog's "L50").
void SetUpdateNotificationFlag(bool Value);
// The update dialog's proxy settings, shown modally.
void ShowUpdateProxySettings();
void RunManualUpdateCheck();

// Option flags the main window reads (fields of the options form).
bool OptionShowAddressInfo();
bool OptionAutoUpdate();
void SetOptionAutoUpdate(bool value);
int32_t OptionUpdateReminderDays();

// Creates a form of the start-up sequence that the program does not have yet:
// nothing happens until that window exists.
void CreatePendingForm(const QString& formClass);
