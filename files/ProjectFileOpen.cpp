// Opening a project file as one step: the file is checked in full before the
// open project is touched, the drives are then built and filled while the
// open project's records are kept aside, and those records are given back
// when anything fails.

#include "FileProject.h"
#include "ProjectFileReader.h"
#include "ProjectFileReading.h"
#include "ProjectFileServices.h"
#include "drivedata/TaggedTextFile.h"
#include "model/CatalogueLookups.h"

#include "model/CommSetup.h"
#include "model/DriveRecordBackup.h"
#include "model/ProgramGlobals.h"
#include "platform/FileProblem.h"
#include "platform/Messages.h"

namespace {

void disposeRecords(Drive_Prm_Array& d)
{
    if (Project_File_Services.Dispose_active_record)
        Project_File_Services.Dispose_active_record(d);
    DetachDriveRecords(d);
}

// What the open project keeps while a file is read into its place: its
// header and the drives that the file's devices replace. The storage lives
// for the whole run, since drive records are large.
struct BackupStorage {
    OneBased<Drive_Prm_Array, 2> drives;
    OneBased<Parameter_Sort_Array, 2> sortTables;
};

BackupStorage& backupStorage()
{
    static auto* storage = new BackupStorage();
    return *storage;
}

class OpenProjectBackup {
public:
    explicit OpenProjectBackup(int32_t drives)
        : drives_(drives), storage_(backupStorage()), number_(Project_Network.Number_of_Drives_On_Network),
          name_(Project_Network.Project_Name), user_(Project_Network.User_Name), info_(Project_Network.Project_Info),
          savedName_(Project_Network.Saved_File_Name), modified_(Project_Network.Project_Modified),
          status_(Project_Status), activeDrive_(Active_Drive_Record)
    {
        for (int32_t d = 1; d <= kMaxDrives; ++d)
            driveModified_[d] = DriveRecord(d).Modified;
        // The drives to be built start empty, as for a closed project.
        for (int32_t d = 1; d <= drives_; ++d) {
            storage_.drives[d] = DriveRecord(d);
            storage_.sortTables[d] = Parameter_Sort_Table[d];
            DetachDriveRecords(DriveRecord(d));
            ResetDriveState(d);
            ResetDriveHeader(d);
            ResetCommSetup(d);
        }
        for (int32_t d = 1; d <= kMaxDrives; ++d)
            DriveRecord(d).Modified = false;
        Project_Network.Project_Modified = false;
        Project_Network.Saved_File_Name.clear();
    }

    // The file could not be read: its records go, the open project comes back.
    void restore()
    {
        for (int32_t d = 1; d <= drives_; ++d) {
            disposeRecords(DriveRecord(d));
            DriveRecord(d) = storage_.drives[d];
            Parameter_Sort_Table[d] = storage_.sortTables[d];
        }
        for (int32_t d = 1; d <= kMaxDrives; ++d)
            DriveRecord(d).Modified = driveModified_[d];
        Project_Network.Number_of_Drives_On_Network = number_;
        Project_Network.Project_Name = name_;
        Project_Network.User_Name = user_;
        Project_Network.Project_Info = info_;
        Project_Network.Saved_File_Name = savedName_;
        Project_Network.Project_Modified = modified_;
        Project_Status = status_;
        Active_Drive_Record = activeDrive_;
        clearStorage();
    }

    // The file's project stays: the replaced records go.
    void release()
    {
        QList<int32_t> kept;
        for (int32_t n = drives_ + 1; n <= kMaxDrives; ++n)
            kept << n;
        for (int32_t d = 1; d <= drives_; ++d) {
            ForgetRecordsUsedBy(storage_.drives[d], kept);
            disposeRecords(storage_.drives[d]);
        }
        clearStorage();
    }

private:
    void clearStorage()
    {
        for (int32_t d = 1; d <= drives_; ++d)
            DetachDriveRecords(storage_.drives[d]);
    }

    int32_t drives_;
    BackupStorage& storage_;
    int32_t number_;
    QString name_;
    QString user_;
    QString info_;
    QString savedName_;
    bool modified_;
    OneBased<bool, kMaxDrives> driveModified_;
    Project_Tabs_Type status_;
    int32_t activeDrive_;
};

} // namespace

bool Open_Project_File(const QString& FileName)
{
    TProjectFileText text;
    text.FileName = FileName;
    // Opened without blocking: a name swapped for a pipe since it was chosen is named as what it is.
    const TFileIOResult lines = Read_Ansi_Text_Views(FileName, text.Text, text.Lines);
    if (lines.NotRegular != 0) {
        ShowNotRegularProjectFile(FileName, lines.NotRegular);
        return false;
    }
    if (Check_File_IO_Error(lines))
        return false;

    // Every line that can be judged without the drive tables is judged here,
    // before anything of the open project changes.
    if (!Run_Project_File_Cycle(text, 0, nullptr) || !Check_Project_File_Devices(text))
        return false;

    OpenProjectBackup backup(Project_File_Records.Device_Count);
    const bool read = Build_Project_File_Drives(Project_Network) && Apply_Project_File_Values(text, Project_Network) &&
                      Write_Project_Info_File(Project_Network.Project_Info);
    if (!read) {
        backup.restore();
        return false;
    }
    backup.release();

    bool libraryServed = false;
    for (int32_t d = 1; d <= Project_Network.Number_of_Drives_On_Network && d <= kMaxDrives; ++d)
        libraryServed = libraryServed || IsLibraryServed(DriveRecord(d));
    if (!libraryServed && Project_File_Services.FreeDriveDll)
        Project_File_Services.FreeDriveDll();
    Project_Network.Saved_File_Name = FileName;
    return true;
}

void ShowNotRegularProjectFile(const QString& FileName, mode_t Type, QWidget* Parent)
{
    const QString what = Type != 0 ? NotRegularFileText(FileName, Type) : NotRegularFileText(FileName);
    MessageDlgDetailed(QStringLiteral("File is not a regular file!"),
                       what + QStringLiteral(" Only a regular file opens as a project."), TMsgDlgType::mtInformation,
                       mbOK, Parent);
}
