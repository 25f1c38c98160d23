#include "LinkHeartbeat.h"

#include "DriveLink.h"
#include "PanelFlags.h"
#include "ParameterTransfer.h"
#include "PendingRequest.h"
#include "model/DisplayFormatting.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"

#include <algorithm>

TLinkHeartbeat::TLinkHeartbeat(TDriveLink& link) : link_(link)
{
}

int32_t TLinkHeartbeat::medium() const
{
    return Calls.medium ? Calls.medium() : link_.Communication_Setup.Serial_Medium;
}

void TLinkHeartbeat::begin()
{
    if (outstanding_++ == 0) {
        link_.RETRY_TIMER = 0;
        heartbeatTimer(false);
    }
}

void TLinkHeartbeat::end()
{
    link_.Clear_Receive_Buffer();
    if (--outstanding_ == 0)
        heartbeatTimer(true);
}

void TLinkHeartbeat::heartbeatTimer(bool enabled)
{
    if (Calls.setHeartbeatTimerEnabled)
        Calls.setHeartbeatTimerEnabled(enabled);
}

void TLinkHeartbeat::whenFinished(TPendingRequest* Pending, std::function<void(const TPendingRequest&)> Then)
{
    begin();
    const std::weak_ptr<bool> alive = alive_;
    QObject::connect(Pending, &TPendingRequest::finished, Pending, [this, alive, Pending, Then = std::move(Then)] {
        if (alive.expired())
            return; // the heartbeat went with its window
        Then(*Pending);
        end();
    });
}

void TLinkHeartbeat::Serial_Heart_Beat(int32_t Drive_Record, uint8_t)
{
    if (!IsValidDriveNumber(Drive_Record))
        return;
    // The reply comes later: the window goes on answering meanwhile.
    const auto statusExchange = [this](const TPendingRequest& p) {
        if (p.value() < 0)
            link_.increase_comm_error();
        else
            link_.COMMUNICATION_ERROR = 0;
    };
    switch (medium()) {
    case 1: {
        const Drive_Prm_Array& d = DriveRecord(Drive_Record);
        const int32_t runStop = d.inv_status_addr_monitor_runstop_index;
        if (Operator_Panel_Active && runStop >= 1) {
            // Keeps the option card's communication watchdog fed while the drive is run from here.
            whenFinished(link_.sendReadMonitor(Drive_Record, runStop, false), [this, Drive_Record,
                                                                               runStop](const TPendingRequest& read) {
                if (!read.outcome().Succeeded()) {
                    link_.increase_comm_error();
                    return;
                }
                link_.COMMUNICATION_ERROR = 0;
                // The word goes back as read only if nothing else reached the drive
                // since (a command of Drive Control, its closing stop): never an old one.
                if (!Operator_Panel_Active || Modbus_Transaction_ID != read.endedAt())
                    return;
                TDriveLink* link = &link_;
                const uint32_t writes = link_.WritesSent();
                whenFinished(link_.sendWriteMonitorWord(
                                 Drive_Record, runStop, read.words().value(0),
                                 [link, writes] { return Operator_Panel_Active && link->WritesSent() == writes; }),
                             [this](const TPendingRequest& write) {
                                 if (!write.outcome().Succeeded())
                                     link_.increase_comm_error();
                             });
            });
        } else {
            whenFinished(link_.sendInverterStatus(Drive_Record), statusExchange);
        }
        break;
    }
    case 2:
        whenFinished(link_.sendInverterStatus(Drive_Record), [this](const TPendingRequest& p) {
            if (p.value() < 0) {
                if (link_.USB_DEVICE_CONNECTED)
                    link_.increase_comm_error();
                else
                    link_.COMMUNICATION_ERROR = 20;
            } else {
                link_.COMMUNICATION_ERROR = 0;
            }
        });
        break;
    default:
        whenFinished(link_.sendInverterStatus(Drive_Record), statusExchange);
        break;
    }
}

int32_t TLinkHeartbeat::Serial_Status_Strength(int32_t Drive_Record)
{
    int32_t s = link_.Communication_Strength_Index;
    const int32_t e = link_.COMMUNICATION_ERROR;
    if (e == 0)
        s = 20;
    if (s < 20 - e)
        s += 1;
    else if (s > 20 - e && s > 0)
        s = std::max(0, s - 2);
    else if (s < 2)
        s = 0;
    link_.Communication_Strength_Index = s;
    if (s == 0) {
        // The drive stopped answering: the user learns why the project went offline.
        link_.driveFellSilent(link_.driveNameOf(Drive_Record));
        if (Calls.save_settings_drive_record)
            Calls.save_settings_drive_record(Drive_Record);
    }
    return s * 5;
}

void TLinkHeartbeat::Update_monitor_panel(int32_t Drive_Record, uint8_t, const QString& SearchText, bool SearchActive)
{
    if (Drive_Record < 1 || !IsValidDriveNumber(Drive_Record))
        return;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const int32_t count = std::min(d.Number_of_Monitors, kMaxMonitors);
    if (count < 1)
        return;
    try {
        int32_t& index = d.Active_Monitor_Update_Index;
        if (++index > count || index < 1) {
            index = 1;
            d.tmdtDataMonReadfromDrive = CurrentDateTimeValue();
        }
        if (SearchActive) {
            const QString wanted = SearchText.toUpper();
            const auto matches = [&](int32_t i) {
                if (!d.Monitors[i])
                    return false;
                monitor_info info;
                FormatMonitorInfo(Drive_Record, *d.Monitors[i], false, info);
                return info.Mon_Search_Str.toUpper().contains(wanted);
            };
            while (index <= count && !matches(index))
                ++index;
            if (index > count) {
                index = 1;
                d.tmdtDataMonReadfromDrive = CurrentDateTimeValue();
                return;
            }
        }
        if (!d.Monitors[index])
            return;
        if (d.Comm_setup.Online_Active) {
            const int32_t monitor = index;
            whenFinished(link_.sendReadMonitor(Drive_Record, monitor, true),
                         [this, Drive_Record, monitor](const TPendingRequest& read) {
                             if (read.outcome().Succeeded()) {
                                 link_.COMMUNICATION_ERROR = 0;
                                 if (Calls.Update_Monitor_Table_Entry)
                                     Calls.Update_Monitor_Table_Entry(Drive_Record, monitor);
                             } else if (medium() == 2 && !link_.USB_DEVICE_CONNECTED) {
                                 link_.COMMUNICATION_ERROR = 20;
                             } else {
                                 link_.increase_comm_error();
                             }
                         });
        } else {
            link_.COMMUNICATION_ERROR = 0;
            link_.Clear_Receive_Buffer();
            d.Monitors[index]->Refresh_Mon = true;
            if (Calls.Update_Monitor_Table_Entry)
                Calls.Update_Monitor_Table_Entry(Drive_Record, index);
        }
    } catch (...) {
        // The next tick tries again.
    }
}
