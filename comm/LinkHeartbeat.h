#pragma once
// While a project is online the main window's timers keep the drive link
// alive and the monitor overview current: one heartbeat exchange per tick,
// sent without waiting (its reply is taken when it comes; the main window's
// heartbeat timer rests until then),
// the link quality from the count of consecutive failed exchanges (at 0 the
// link closes and the drive goes offline), and one monitor of the overview
// refreshed per tick, round robin. Failures are never shown: they only lower
// the link quality; the link closing for want of answers is told once.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TDriveLink;
class TPendingRequest;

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

    // ADD is not used. Both return at once; their replies are taken when they come.
    void Serial_Heart_Beat(int32_t Drive_Record, uint8_t ADD);
    // The link quality in percent (0 to 100 in steps of 5).
    int32_t Serial_Status_Strength(int32_t Drive_Record);
    void Update_monitor_panel(int32_t Drive_Record, uint8_t ADD, const QString& SearchText, bool SearchActive);

    // Replies still to come.
    bool Waiting() const { return outstanding_ > 0; }

private:
    int32_t medium() const;
    void heartbeatTimer(bool enabled);
    void begin();
    void end();
    // Then runs with the reply; the heartbeat rests until every reply has come.
    void whenFinished(TPendingRequest* Pending, std::function<void(const TPendingRequest&)> Then);

    TDriveLink& link_;
    int outstanding_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
