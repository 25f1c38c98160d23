// Opening a project file as one step: the file is checked in full before the
// open project is touched, the drives are then built and filled while the
// open project's records are kept aside, and those records are given back
// when anything fails.

#include "FileProject.h"
#include "ProjectFileReader.h"
#include "ProjectFileReading.h"
#include "ProjectFileServices.h"
#include "TaggedTextFile.h"

#include "model/CommSetup.h"
#include "model/ProgramGlobals.h"

#include <QSet>
#include <memory>

namespace {

// The records a drive owns; the loader frees and replaces them.
void detachRecords(Drive_Prm_Array& d)
{
    d.Parameters.fill(nullptr);
    d.Number_of_Parameters = 0;
    d.Monitors.fill(nullptr);
    d.Number_of_Monitors = 0;
    d.Alarms.fill(nullptr);
    d.Number_of_Alarms = 0;
    d.Parameter_Group_Tree.GroupItems.fill(nullptr);
    d.Parameter_Group_Tree.Number_Of_Groups = 0;
}

void disposeRecords(Drive_Prm_Array& d)
{
    if (Project_File_Services.Dispose_active_record)
        Project_File_Services.Dispose_active_record(d);
    detachRecords(d);
}

// Drops from a drive the records that a drive of the network still uses.
void forgetRecordsInUse(Drive_Prm_Array& old, const Drive_network& network)
{
    QSet<const void*> inUse;
    for (int32_t n = 1; n <= kMaxDrives; ++n) {
        const Drive_Prm_Array& d = network.Drive_network_Data[n];
        for (const PRM_Rec* p : d.Parameters)
            if (p)
                inUse.insert(p);
        for (const MON_Rec* m : d.Monitors)
            if (m)
                inUse.insert(m);
        for (const ALARM_Rec* a : d.Alarms)
            if (a)
                inUse.insert(a);
        for (const Parameter_Group_Item* g : d.Parameter_Group_Tree.GroupItems)
            if (g)
                inUse.insert(g);
    }
    if (inUse.isEmpty())
        return;
    for (auto& p : old.Parameters)
        if (inUse.contains(p))
            p = nullptr;
    for (auto& m : old.Monitors)
        if (inUse.contains(m))
            m = nullptr;
    for (auto& a : old.Alarms)
        if (inUse.contains(a))
            a = nullptr;
    for (auto& g : old.Parameter_Group_Tree.GroupItems)
        if (inUse.contains(g))
            g = nullptr;
}

// The open project while a file is read into its place.
class OpenProjectBackup {
public:
    explicit OpenProjectBackup(int32_t drives)
        : drives_(drives), network_(std::make_unique<Drive_network>(Project_Network)),
          sortTable_(std::make_unique<OneBased<Parameter_Sort_Array, kMaxDrives>>(Parameter_Sort_Table)),
          status_(Project_Status), activeDrive_(Active_Drive_Record)
    {
        // The drives to be built start empty, as for a closed project.
        for (int32_t d = 1; d <= drives_; ++d) {
            detachRecords(DriveRecord(d));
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
        for (int32_t d = 1; d <= drives_; ++d)
            disposeRecords(DriveRecord(d));
        Project_Network = *network_;
        Parameter_Sort_Table = *sortTable_;
        Project_Status = status_;
        Active_Drive_Record = activeDrive_;
    }

    // The file's project stays: the replaced records go.
    void release()
    {
        for (int32_t d = 1; d <= drives_; ++d) {
            Drive_Prm_Array& old = network_->Drive_network_Data[d];
            forgetRecordsInUse(old, Project_Network);
            disposeRecords(old);
        }
    }

private:
    int32_t drives_;
    std::unique_ptr<Drive_network> network_;
    std::unique_ptr<OneBased<Parameter_Sort_Array, kMaxDrives>> sortTable_;
    Project_Tabs_Type status_;
    int32_t activeDrive_;
};

} // namespace

bool Open_Project_File(const QString& FileName)
{
    QStringList lines;
    if (Check_File_IO_Error(Read_Ansi_Text_Lines(FileName, lines)))
        return false;

    // Every line that can be judged without the drive tables is judged here,
    // before anything of the open project changes.
    {
        auto scratch = std::make_unique<Drive_network>();
        if (!Run_Project_File_Cycle(lines, 0, *scratch) || !Check_Project_File_Devices())
            return false;
    }

    OpenProjectBackup backup(Project_File_Records.Device_Count);
    const bool read = Build_Project_File_Drives(Project_Network) &&
                      Apply_Project_File_Values(lines, Project_Network) &&
                      Write_Project_Info_File(Project_Network.Project_Info);
    if (!read) {
        backup.restore();
        return false;
    }
    backup.release();

    bool libraryServed = false;
    for (int32_t d = 1; d <= Project_Network.Number_of_Drives_On_Network && d <= kMaxDrives; ++d)
        libraryServed = libraryServed || Is_Library_Served_Drive(DriveRecord(d));
    if (!libraryServed && Project_File_Services.FreeDriveDll)
        Project_File_Services.FreeDriveDll();
    Project_Network.Saved_File_Name = FileName;
    return true;
}
