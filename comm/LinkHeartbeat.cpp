#include "LinkHeartbeat.h"

#include "DriveLink.h"
#include "PanelFlags.h"
#include "ParameterTransfer.h"
#include "model/DisplayFormatting.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"

#include <algorithm>

namespace
{

// Holds the link and the user's input during a heartbeat call; releases them and
// restarts the main window's heartbeat however the call ends.
class HeartbeatScope
{
public:
    HeartbeatScope(TDriveLink& link, std::function<void(bool)> timer)
        : link_(link), timer_(std::move(timer)), background_(link)
    {
        if (timer_)
            timer_(false);
        link_.SerialLockout = true;
        link_.RETRY_TIMER = 0;
    }
    ~HeartbeatScope()
    {
        link_.SerialLockout = false;
        if (timer_)
            timer_(true);
    }

private:
    TDriveLink& link_;
    std::function<void(bool)> timer_;
    TDriveLink::BackgroundExchange background_;
};

} // namespace

TLinkHeartbeat::TLinkHeartbeat(TDriveLink& link) : link_(link)
{
}

int32_t TLinkHeartbeat::medium() const
{
    return Calls.medium ? Calls.medium() : link_.Communication_Setup.Serial_Medium;
}

void TLinkHeartbeat::Serial_Heart_Beat(int32_t Drive_Record, uint8_t)
{
    HeartbeatScope scope(link_, Calls.setHeartbeatTimerEnabled);
    if (!IsValidDriveNumber(Drive_Record))
        return;
    const auto statusExchange = [&] {
        if (link_.Get_Inverter_Status_Info(Drive_Record, 0) < 0)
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
            if (!link_.Read_Monitor(Drive_Record, runStop, 0, false)) {
                link_.increase_comm_error();
            } else {
                link_.COMMUNICATION_ERROR = 0;
                const auto value = static_cast<uint16_t>(d.Monitors[runStop]->Actual_Value);
                if (!link_.Write_Monitor(Drive_Record, runStop, 0, value, false, false, true))
                    link_.increase_comm_error();
            }
        } else {
            statusExchange();
        }
        break;
    }
    case 2:
        if (link_.Get_Inverter_Status_Info(Drive_Record, 0) < 0) {
            if (link_.USB_DEVICE_CONNECTED)
                link_.increase_comm_error();
            else
                link_.COMMUNICATION_ERROR = 20;
        } else {
            link_.COMMUNICATION_ERROR = 0;
        }
        break;
    default:
        statusExchange();
        break;
    }
    link_.Clear_Receive_Buffer();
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
    HeartbeatScope scope(link_, Calls.setHeartbeatTimerEnabled);
    try {
        int32_t& index = d.Active_Monitor_Update_Index;
        if (++index > count || index < 1) {
            index = 1;
            d.tmdtDataMonReadfromDrive = CurrentDateTimeValue();
        }
        link_.waiter().passEvents();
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
            if (link_.Read_Monitor(Drive_Record, index, 0, true)) {
                link_.COMMUNICATION_ERROR = 0;
                if (Calls.Update_Monitor_Table_Entry)
                    Calls.Update_Monitor_Table_Entry(Drive_Record, index);
            } else if (medium() == 2 && !link_.USB_DEVICE_CONNECTED) {
                link_.COMMUNICATION_ERROR = 20;
            } else {
                link_.increase_comm_error();
            }
            link_.Clear_Receive_Buffer();
        } else {
            link_.COMMUNICATION_ERROR = 0;
            link_.Clear_Receive_Buffer();
            d.Monitors[index]->Refresh_Mon = true;
            if (Calls.Update_Monitor_Table_Entry)
                Calls.Update_Monitor_Table_Entry(Drive_Record, index);
        }
    } catch (...) {
        // The scope restarts the heartbeat; the next tick tries again.
    }
}
