// The heartbeat's monitor refresh: one monitor of the active drive per tick,
// round robin, read from the drive while online, then redrawn in the main
// window's monitor overview. (The drive link's Update_monitor_panel, in its
// least form: the main window stops and restarts its heartbeat around it.)

#include "Mainform1.h"
#include "ProgramDriveLink.h"
#include "StartupSeams.h"
#include "comm/DriveLink.h"
#include "model/DisplayFormatting.h"
#include "model/ParameterLookup.h"

#include <QCoreApplication>
#include <QDateTime>

namespace
{

// Only the pointer is kept and nothing here deletes the link, so its owner has to set it back to
// null before destroying it.
TDriveLink* programLink = nullptr;

double nowAsDayCount()
{
    // Days since 1899-12-30, as the time stamps of the drive records count.
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return epoch.msecsTo(QDateTime::currentDateTime()) / 86400000.0;
}

// Compares in upper case on both sides, so case does not matter; an empty search text matches
// every monitor.
bool matchesSearch(int32_t d, MON_Rec& m, const QString& text)
{
    if (text.isEmpty())
        return true;
    monitor_info info;
    FormatMonitorInfo(d, m, false, info);
    return info.Mon_Search_Str.toUpper().contains(text.toUpper());
}

} // namespace

void SetProgramDriveLink(TDriveLink* Link)
{
    programLink = Link;
}

TDriveLink* ProgramDriveLink()
{
    return programLink;
}

void UpdateMonitorPanel(int32_t Drive_Record, uint8_t, const QString& SearchText, bool SearchActive)
{
    if (Drive_Record < 1 || !IsValidDriveNumber(Drive_Record))
        return;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const int32_t count = std::min(d.Number_of_Monitors, kMaxMonitors);
    if (count < 1)
        return;
    TDriveLink* link = programLink;
    // Holds the serial lockout for the whole refresh and releases it on every return path. The
    // link is copied first, so the release reaches the same object even if another link is
    // registered while events are processed.
    struct Lockout {
        TDriveLink* link;
        explicit Lockout(TDriveLink* l) : link(l)
        {
            if (link)
                link->SerialLockout = true;
        }
        ~Lockout()
        {
            if (link)
                link->SerialLockout = false;
        }
    } lockout(link);
    if (link)
        link->RETRY_TIMER = 0;

    // Monitors count from 1. With three monitors and a stored index of 3, the next value 4 wraps
    // to 1, and the time stamp marks the start of a new round.
    int32_t i = d.Active_Monitor_Update_Index + 1;
    if (i > count || i < 1) {
        i = 1;
        d.tmdtDataMonReadfromDrive = nowAsDayCount();
    }
    // Stored before events are processed, so code that runs during them already sees this tick's
    // monitor.
    d.Active_Monitor_Update_Index = i;
    QCoreApplication::processEvents();
    // Moves on to the next existing monitor that matches. With five monitors and a match only at
    // 3, the tick after reading 3 checks 4 and 5, finds nothing and ends without a read.
    if (SearchActive) {
        while (i <= count && !(d.Monitors[i] && matchesSearch(Drive_Record, *d.Monitors[i], SearchText)))
            ++i;
        if (i > count) {
            d.Active_Monitor_Update_Index = 1;
            d.tmdtDataMonReadfromDrive = nowAsDayCount();
            return;
        }
        d.Active_Monitor_Update_Index = i;
    }
    if (!d.Monitors[i])
        return;
    if (d.Comm_setup.Online_Active && link) {
        if (link->Read_Monitor(Drive_Record, i, 0, true)) {
            link->clear_comm_error();
            if (Mainform1)
                Mainform1->Update_Monitor_Table_Entry(Drive_Record, i);
        } else {
            // Medium 2 with no USB device sets the error value directly; other failed reads go
            // through increase_comm_error.
            const bool usbWithoutDrive = d.Comm_setup.Serial_Medium == 2 && !link->USB_DEVICE_CONNECTED;
            if (usbWithoutDrive)
                link->COMMUNICATION_ERROR = 20;
            else
                link->increase_comm_error();
        }
        link->Clear_Receive_Buffer();
        return;
    }
    if (link) {
        link->clear_comm_error();
        link->Clear_Receive_Buffer();
    }
    // Without an online drive or a link nothing is read; the entry is only flagged and redrawn
    // from the record.
    d.Monitors[i]->Refresh_Mon = true;
    if (Mainform1)
        Mainform1->Update_Monitor_Table_Entry(Drive_Record, i);
}
