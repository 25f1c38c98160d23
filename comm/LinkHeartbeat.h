#pragma once
// While a project is online the main window's timers keep the drive link
// alive and the monitor overview current: one heartbeat exchange per tick,
// the link quality from the count of consecutive failed exchanges (at 0 the
// link closes and the drive goes offline), and one monitor of the overview
// refreshed per tick, round robin. Failures are never shown: they only lower
// the link quality; the link closing for want of answers is told once.

#include <QString>
#include <cstdint>
#include <functional>

class TDriveLink;

class TLinkHeartbeat
{
public:
    explicit TLinkHeartbeat(TDriveLink& link);

    struct Hooks {
        std::function<void(bool enabled)> setHeartbeatTimerEnabled; // the main window's HeartbeatTimer
        std::function<void(int32_t Drive_Record, int32_t Monitor_Index)> Update_Monitor_Table_Entry;
        std::function<void(int32_t Drive_Record)> save_settings_drive_record;
        std::function<int32_t()> medium; // the setup's medium buttons: 0 serial, 1 Ethernet, 2 USB
    } Calls;

    // ADD is not used.
    void Serial_Heart_Beat(int32_t Drive_Record, uint8_t ADD);
    // The link quality in percent (0 to 100 in steps of 5).
    int32_t Serial_Status_Strength(int32_t Drive_Record);
    void Update_monitor_panel(int32_t Drive_Record, uint8_t ADD, const QString& SearchText, bool SearchActive);

private:
    int32_t medium() const;
    void heartbeatTimer(bool enabled);

    TDriveLink& link_;
};
