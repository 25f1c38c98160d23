#pragma once
// The monitor panel's logic, apart from its window: the signal lists of the
// active drive, the checks before the meters start, and the reading of one
// meter's monitor: from the connected drive, or generated in demo mode, with
// the meter's custom scale applied. The window shows what it gets and
// drives the readings from its timer, one meter per tick, round robin.

#include "MeterSettings.h"
#include "model/DisplayFormatting.h"
#include "model/LinkState.h"
#include "platform/OneBased.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <random>

class TDriveLink;
class TPendingRequest;
struct RequestOutcome;

// Per meter the signal list position (item index + 1); 1 means no signal.
extern OneBased<int32_t, kMeterCount> Meter_Signal_Position;
// Ends the live reading.
extern bool Monitor_Stop_Request;

inline const QString kNoProjectActiveSignal = QStringLiteral("No Project Active");

// What one reading of a meter gives.
struct TMeterReading {
    bool HasSignal = false;
    monitor_info Info; // Mon_Actual_Value is the value to show; the scale's bounds in Mon_Min_Value, Mon_Max_Value
    bool ReadFailed = false;
    bool Unanswered = false; // the drive left the read unanswered: it is silent or gone
    bool Offline = false;    // offline without demo mode: nothing to show, the live reading ends
    bool KeepLast =
        false; // the read failed while the link is lost, or the loss closed it: the meter keeps the last value seen
};

// What the logic needs of the drive control window; every member may be empty.
struct TMonitorPanelDriveControl {
    std::function<bool()> updating; // a control cycle runs (boolOperatorUpdating)
    std::function<void()> refreshStatus;
};

class TMonitorPanelLogic
{
public:
    // The drive link the readings go through; without one the drive counts as offline.
    explicit TMonitorPanelLogic(std::function<TDriveLink*()> Link);

    bool DEMO_ACTIVE = false;
    OneBased<int32_t, kMeterCount> Demo_Scan_Percentage{};
    bool boolPANELTRIGGER = false;
    TMonitorPanelDriveControl DriveControl;
    std::function<void()> Beep; // the short beep before a refusal
    // Reads every parameter of the connected drive into the project, with the
    // read's own questions; true when the project then holds the drive's values.
    // Set, a drive setup that differs from the project's offers it.
    std::function<bool()> ReadAllParameters;
    // The last start was refused after the read changed the drive the signal
    // lists were filled for (its model or control method): they must be filled again.
    bool ListsChangedByRead = false;

    // ---- the signal lists (the same items in all four)
    // The active drive's identity differs from the one the lists were filled for, or the lists must be refilled.
    bool SignalListsStale() const;
    // Fills the items from the active drive and remembers its identity.
    const QStringList& FillSignalLists();
    // The next showing fills the lists again.
    void ForgetSignalLists();
    const QStringList& SignalItems() const { return items_; }
    // The monitor index behind list item Item (from 0); 0 for none.
    static int32_t MonitorIndexOfItem(int32_t Item);
    // The monitor a meter shows; 0 for none.
    static int32_t MonitorOfMeter(int32_t Meter);

    // ---- starting: false after telling the user why the meters do not start
    // (Monitor_Panel_Active is then clear); ItemIndexes are the lists' item indexes.
    bool Initialize_Monitor(const std::array<int32_t, kMeterCount>& ItemIndexes);

    // ---- one reading of meter 1..4; InLoop: a reading of the live loop (an
    // offline drive without demo mode ends it).
    TMeterReading ReadMeter(int32_t Meter, bool InLoop);
    // The same read sent without waiting: null when nothing is to be read
    // (no signal, the drive offline); the reading then from MeterReading.
    TPendingRequest* SendMeterRead(int32_t Meter);
    // The reading of a meter after its read ended with Read (null: none was sent).
    TMeterReading MeterReading(int32_t Meter, bool InLoop, const RequestOutcome* Read);
    // The live reading ended because the loss closed the link: the meters hold the last values seen.
    bool HoldsLastValues = false;
    // The link is closed, and by a loss.
    bool ClosedByLoss() const;
    // The custom scale of a meter, when it is switched on, as the reading's bounds.
    static void ApplyCustomScale(int32_t Meter, monitor_info& Info);

    // The generated value of a meter in demo mode for a signal of that maximum.
    double DemoValue(int32_t Meter, double Maximum);
    void SeedDemo(uint32_t Seed) { random_.seed(Seed); }

    // ---- texts
    // The link's state for the open project's drive, as the status bar shows it.
    LinkState LinkShown() const;
    // The link the panel reads through (none without one).
    TDriveLink* link() const;
    // Whether the open project's drive is online (its link open, LOST too).
    bool ActiveDriveOnline() const { return LinkShown() != LinkState::Offline; }
    // StatusPanel2.
    QString StatusText() const;
    // The meters show the last values seen: the link is lost under the running meters, or the loss closed it.
    bool ShowsLastValues() const;
    // The caption: the link's state as the status bar says it.
    QString Caption() const;
    // The mail subject: "project: drive - Monitor Report" (the name only when it is set); empty without a project.
    static QString MailSubject(const QString& DriveText);

private:
    struct Identity {
        QString version, model, controlMethod;
        int32_t terminalBoard = -1;
        bool valid = false;
        bool operator==(const Identity&) const = default;
    };
    static Identity activeIdentity();
    bool checkDriveSetup(int32_t ParameterIndex, const QString& Title, const QString& Comment, bool OfferRead = true);
    int32_t random(int32_t Below);

    std::function<TDriveLink*()> link_;
    QStringList items_;
    Identity identity_;
    std::mt19937 random_{std::random_device{}()};
};
