/*
 * Turns each meter's chosen list entry into a monitor of the active drive and produces its
 * reading, from the link or from generated demo numbers. Initialize_Monitor stores the choices in
 * the global Meter_Signal_Position, and MonitorOfMeter resolves them through
 * Monitor_Signal_Indexes at each reading, so the signal lists have to be filled before a start.
 * ReadMeter waits for the drive and SendMeterRead does not, but the outcome of either is meant for
 * MeterReading, which settles value, failure flags and scale. Monitor_Panel_Active is shared with
 * the operator panel, whose timer starts no cycles of its own while it is set.
 */
#include "MonitorPanelLogic.h"

#include "DriveLink.h"
#include "LinkWait.h"
#include "PanelFlags.h"
#include "SignalScaling.h"
#include "model/CatalogueLookups.h"
#include "model/CommSetup.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/EventLoopPause.h"
#include "model/LinkState.h"
#include "model/MainWindowLogic.h"
#include "model/MonitorSignalList.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetValue.h"
#include "model/SharedHelpers.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cmath>

// Filled with 1 instead of being left at zero, because 1 is the position Initialize_Monitor
// compares against to find that nothing was chosen. MonitorOfMeter subtracts 1 to get the list
// item, so the first entry of the lists has to stay the empty one.
OneBased<int32_t, kMeterCount> Meter_Signal_Position = [] {
    OneBased<int32_t, kMeterCount> p;
    p.fill(1);
    return p;
}();
bool Monitor_Stop_Request = false;

namespace
{

// Upper bound on the wait for a running operator cycle when the meters start. The result of the
// wait is not looked at, so the start goes on once the time is over.
constexpr int kOperatorWaitMs = 5000;

const QString kGoOnline =
    QStringLiteral("In order to use the monitor panel go Online or select Demo Mode.\r\r"
                   "To \"Go Online\" select \"Drive Selection\" on the main window's ribbon to establish "
                   "communication.");

const QString kReadNowOffer =
    QStringLiteral("\r\rClick OK to read all parameters from the drive into the project now: the project's parameter "
                   "values are replaced by the drive's.");

// Null when the active record number is out of range, which lets the functions below treat having
// no drive as an empty result instead of indexing the records.
Drive_Prm_Array* activeDrive()
{
    return IsValidDriveNumber(Active_Drive_Record) ? &DriveRecord(Active_Drive_Record) : nullptr;
}

// Monitors count from 1, and the bound is the smaller of the drive's own count and the array's
// size. With 3 monitors, index 4 gives null, and so does 0, the index that stands for no signal.
MON_Rec* activeMonitor(int32_t index)
{
    Drive_Prm_Array* d = activeDrive();
    if (!d || index < 1 || index > std::min(d->Number_of_Monitors, kMaxMonitors))
        return nullptr;
    return d->Monitors[index];
}

} // namespace

TMonitorPanelLogic::TMonitorPanelLogic(std::function<TDriveLink*()> Link) : link_(std::move(Link))
{
}

TDriveLink* TMonitorPanelLogic::link() const
{
    return link_ ? link_() : nullptr;
}

// Invalid without a drive or its version. A model index out of range or an unknown control method
// leaves just that text empty, and the identity can still be compared.
TMonitorPanelLogic::Identity TMonitorPanelLogic::activeIdentity()
{
    Identity id;
    const Drive_Prm_Array* d = activeDrive();
    const Inverter_Flash_Version_Rec* v = d ? ActiveVersionOf(*d) : nullptr;
    if (!v)
        return id;
    id.valid = true;
    id.version = v->display_name;
    const int32_t m = d->Active_Model_Series_Index;
    if (m >= 1 && m <= std::min(v->Inverter_Model_Total, kMaxModels) && v->Model_Series[m])
        id.model = v->Model_Series[m]->display_name;
    if (const Inverter_Control_Method_Rec* c = ControlMethodOfVersion(*d, d->Active_Control_Method_Index))
        id.controlMethod = c->display_name;
    id.terminalBoard = d->intTerminalBoardID;
    return id;
}

// The stored identity's validity is tested apart from the comparison because two invalid
// identities are equal: after ForgetSignalLists with no drive active, the comparison alone would
// take the placeholder list for a current one.
bool TMonitorPanelLogic::SignalListsStale() const
{
    return Monitor_Lists_Changed || !identity_.valid || !(activeIdentity() == identity_);
}

// The identity is recorded together with the items, and the change flag is cleared with them, so
// SignalListsStale stays false until the drive or the lists change. Without an active drive the
// identity remains invalid and the lists count as stale.
const QStringList& TMonitorPanelLogic::FillSignalLists()
{
    FillMonitorSignalCombo(Active_Drive_Record, 0, items_);
    identity_ = activeIdentity();
    Monitor_Lists_Changed = false;
    return items_;
}

void TMonitorPanelLogic::ForgetSignalLists()
{
    identity_ = Identity{};
    items_ = {kNoProjectActiveSignal};
}

// An item of -1, as a combo box without a selection gives, and an item past the end of the table
// both come out as 0, no monitor.
int32_t TMonitorPanelLogic::MonitorIndexOfItem(int32_t Item)
{
    return Item >= 0 && Item < Monitor_Signal_Indexes.size() ? Monitor_Signal_Indexes[Item] : 0;
}

int32_t TMonitorPanelLogic::MonitorOfMeter(int32_t Meter)
{
    if (Meter < 1 || Meter > kMeterCount)
        return 0;
    return MonitorIndexOfItem(Meter_Signal_Position[Meter] - 1);
}

LinkState TMonitorPanelLogic::LinkShown() const
{
    const TDriveLink* l = link();
    return l ? ProjectDriveLinkState(Active_Drive_Record, l->State()) : LinkState::Offline;
}

// Draws from 0 to Below - 1 inclusive, so Below has to be at least 1: random(5) gives 0 to 4.
int32_t TMonitorPanelLogic::random(int32_t Below)
{
    return std::uniform_int_distribution<int32_t>(0, Below - 1)(random_);
}

// True when drive and project agree on this parameter, and also when there is nothing to compare:
// no index, an unassigned parameter or an address that is not positive. After the read, Temp_Value
// is taken as the drive's value and Actual_Value as the project's.
bool TMonitorPanelLogic::checkDriveSetup(int32_t index, const QString& title, const QString& comment, bool offerRead)
{
    Drive_Prm_Array& d = DriveRecord(Active_Drive_Record);
    if (index <= 0 || !IsParameterAssigned(d.Parameters, index) || d.Parameters[index]->ADDRESS <= 0)
        return true;
    TDriveLink* l = link();
    // A read the user chose to ignore brought the project's value, not the drive's.
    if (!l || !l->readParameter(Active_Drive_Record, index, 2, true).Answered()) {
        AskMessageHV(QStringLiteral("Monitor Panel"),
                     QStringLiteral("Unable to read drive setup, please check communication and try again."), 0);
        return false;
    }
    const PRM_Rec& p = *d.Parameters[index];
    if (p.Temp_Value == p.Actual_Value.Value())
        return true;
    if (!offerRead || !ReadAllParameters) {
        AskMessageHV(title, comment, 0);
        return false;
    }
    // The way to read them is offered here: OK reads the drive into the project and starts.
    if (AskMessageHV(title, comment + kReadNowOffer, 1, nullptr, true) != mrOk || !ReadAllParameters())
        return false;
    // The read may have changed the drive's model or control method, and with them the monitors the lists name.
    if (SignalListsStale()) {
        // No message is shown on this way out. The flag is how the caller learns that the chosen
        // positions belong to lists of the former model or control method.
        ListsChangedByRead = true;
        return false;
    }
    // The setup is read from the drive once more, with the offer switched off. A value that still
    // differs then ends in the plain message, so the recursion goes one level deep at most.
    return checkDriveSetup(index, title, comment, false);
}

// Goes from the conditions that need no exchange to those that read the drive, and the first that
// fails ends the start. A call while the meters already run returns false at once and changes
// nothing.
bool TMonitorPanelLogic::Initialize_Monitor(const std::array<int32_t, kMeterCount>& ItemIndexes)
{
    if (Monitor_Panel_Active)
        return false;
    ListsChangedByRead = false;
    const bool online = ActiveDriveOnline();
    if (!online && !DEMO_ACTIVE) {
        if (Beep)
            Beep();
        MessageDlg(kGoOnline, TMsgDlgType::mtConfirmation, mbOK);
        return false;
    }
    Monitor_Stop_Request = false;
    // Meters count from 1 and the array from 0: item 3 chosen for meter 2 arrives as
    // ItemIndexes[1] and is kept as position 4.
    for (int32_t k = 1; k <= kMeterCount; ++k)
        Meter_Signal_Position[k] = ItemIndexes[static_cast<std::size_t>(k - 1)] + 1;
    if (std::all_of(Meter_Signal_Position.begin(), Meter_Signal_Position.end(), [](int32_t p) { return p == 1; })) {
        ShowInformationMessage(QStringLiteral("No signal(s) selected!"));
        return false;
    }

    Monitor_Panel_Active = true;
    // An operator cycle may still be waiting for the drive. With Monitor_Panel_Active set above,
    // that panel's timer begins no further one, so waiting for the present cycle leaves the link
    // to the meters.
    if (Operator_Panel_Active) {
        ProcessPendingEvents();
        if (DriveControl.updating) {
            LinkWaiter waiter;
            waiter.waitUntil([this] { return !DriveControl.updating(); }, kOperatorWaitMs);
        }
    }
    for (int32_t k = 1; k <= kMeterCount; ++k)
        if (const int32_t m = MonitorOfMeter(k); m > 0)
            TDDB::update_monitor_signal(Active_Drive_Record, m);

    // Base levels in thousandths of a signal's maximum. Meter 1 gets 400 to 599, so its demo value
    // moves at roughly 40 to 60 percent of full scale.
    if (DEMO_ACTIVE) {
        Demo_Scan_Percentage[1] = 400 + random(200);
        Demo_Scan_Percentage[2] = 350 + random(150);
        Demo_Scan_Percentage[3] = 375 + random(100);
        Demo_Scan_Percentage[4] = 525 + random(120);
    }

    // Applies to demo mode too when a drive is online; a demo without a drive skips it.
    if (online) {
        const Drive_Prm_Array& d = DriveRecord(Active_Drive_Record);
        if (!checkDriveSetup(d.EngineeringSetup_address_index,
                             QStringLiteral("Monitor Panel - Engineering Unit Setting does not match"),
                             QStringLiteral("Please read all parameters first in order to use the Monitor Panel with "
                                            "the proper engineering units.")) ||
            !checkDriveSetup(d.inverter_rated_current_address_index,
                             QStringLiteral("Monitor Panel - Drive setup does not match program setup"),
                             QStringLiteral("Please read all parameters first in order to use the Trender Recorder "
                                            "with the proper setup."))) {
            // Set before the checks, so it has to be withdrawn here. Left standing, it would turn
            // the next start away at the top and keep the operator panel's timer from running its
            // cycles.
            Monitor_Panel_Active = false;
            return false;
        }
    }
    return true;
}

// A small jitter of 0 to 4 moves the needle around the base level. Level 450 with jitter 3 and a
// maximum of 60 gives 453 * 60 / 1000 = 27.18.
double TMonitorPanelLogic::DemoValue(int32_t Meter, double Maximum)
{
    return (Demo_Scan_Percentage[Meter] + random(5)) * Maximum / 1000.0;
}

// Limits entered the wrong way round are sorted: 50 and 10 become a scale from 10 to 50.
void TMonitorPanelLogic::ApplyCustomScale(int32_t Meter, monitor_info& Info)
{
    if (Meter < 1 || Meter > kMeterCount || !Monitor_Scale_Active[Meter])
        return;
    Info.Mon_Min_Value = std::min(Monitor_Scale_Min[Meter], Monitor_Scale_Max[Meter]);
    Info.Mon_Max_Value = std::max(Monitor_Scale_Min[Meter], Monitor_Scale_Max[Meter]);
}

TMeterReading TMonitorPanelLogic::ReadMeter(int32_t Meter, bool InLoop)
{
    const int32_t index = MonitorOfMeter(Meter);
    TDriveLink* l = link();
    if (!activeMonitor(index) || !ActiveDriveOnline() || !l)
        return MeterReading(Meter, InLoop, nullptr);
    // The background marker lives only inside this lambda, so it has ended before the outcome is
    // evaluated.
    const RequestOutcome read = [&] {
        const TDriveLink::BackgroundExchange refresh(*l);
        return l->readMonitor(Active_Drive_Record, index, 0, false);
    }();
    return MeterReading(Meter, InLoop, &read);
}

TPendingRequest* TMonitorPanelLogic::SendMeterRead(int32_t Meter)
{
    const int32_t index = MonitorOfMeter(Meter);
    TDriveLink* l = link();
    if (!activeMonitor(index) || !ActiveDriveOnline() || !l)
        return nullptr;
    return l->sendReadMonitor(Active_Drive_Record, index, false);
}

// Looks up monitor and link again, since either may have changed while the read was under way. A
// meter without a monitor returns the defaults, with HasSignal false.
TMeterReading TMonitorPanelLogic::MeterReading(int32_t Meter, bool InLoop, const RequestOutcome* Read)
{
    TMeterReading r;
    const int32_t index = MonitorOfMeter(Meter);
    MON_Rec* m = activeMonitor(index);
    if (!m)
        return r;
    r.HasSignal = true;
    TDriveLink* l = link();
    if (Read && l) {
        FormatMonitorInfo(Active_Drive_Record, *m, false, r.Info);
        if (Read->Succeeded()) {
            l->clear_comm_error();
        } else {
            r.ReadFailed = true;
            r.Unanswered = Read->result == RequestResult::Unanswered;
            if (!DEMO_ACTIVE && InLoop && !ActiveDriveOnline()) {
                // The link closed under the reading: as a reading of the closed link.
                r.Offline = true;
                r.KeepLast = ClosedByLoss();
            } else {
                r.KeepLast = InLoop && LinkShown() == LinkState::Lost;
            }
            // Zero is filled in even when KeepLast is set, so the caller has to test that flag
            // before it shows the value.
            r.Info.Mon_Actual_Value = 0.0;
            r.Info.Mon_Value = QStringLiteral("0");
            l->increase_comm_error();
        }
    } else {
        FormatMonitorInfo(Active_Drive_Record, *m, false, r.Info);
        if (!DEMO_ACTIVE && InLoop && !ActiveDriveOnline()) {
            r.Offline = true;
            // The loss closed the link: what the meters show are the last values seen.
            r.KeepLast = ClosedByLoss();
            r.Info.Mon_Actual_Value = 0.0;
            r.Info.Mon_Value = QStringLiteral("0");
        }
    }
    // Comes after the failure handling, so a demo value replaces the zero of a failed read, and
    // before the custom scale, so it is computed from the signal's own maximum.
    if (DEMO_ACTIVE) {
        r.Info.Mon_Actual_Value = DemoValue(Meter, r.Info.Mon_Max_Value);
        r.Info.Mon_Value = FloatToFixedText(r.Info.Number_of_Digits, r.Info.Mon_Actual_Value);
    }
    ApplyCustomScale(Meter, r.Info);
    return r;
}

bool TMonitorPanelLogic::ClosedByLoss() const
{
    const TDriveLink* l = link();
    return LinkShown() == LinkState::Offline && l && l->ClosedByLoss();
}

// The first match wins. Last values are tested ahead of ACTIVE because a lost link still counts as
// online and would otherwise be reported as active.
QString TMonitorPanelLogic::StatusText() const
{
    const bool online = ActiveDriveOnline();
    if (Monitor_Running)
        return QStringLiteral(" STATUS: Please wait scanning drive...");
    if (DEMO_ACTIVE)
        return Monitor_Panel_Active ? QStringLiteral(" STATUS: DEMO RUNNING") : QStringLiteral(" STATUS: DEMO MODE");
    if (ShowsLastValues())
        return QStringLiteral(" STATUS: ") + kLastValuesSeenText;
    if (Monitor_Panel_Active && online)
        return QStringLiteral(" STATUS: ACTIVE");
    if (online)
        return QStringLiteral(" STATUS: OFF (Click start button to activate monitor Real-time)");
    return QStringLiteral(" STATUS: OFF");
}

bool TMonitorPanelLogic::ShowsLastValues() const
{
    return (Monitor_Panel_Active && !DEMO_ACTIVE && LinkShown() == LinkState::Lost) || HoldsLastValues;
}

QString TMonitorPanelLogic::Caption() const
{
    return QStringLiteral("Monitor Panel : ") +
           LinkStateText(LinkShown(), QStringLiteral("ONLINE"), QStringLiteral("OFFLINE"));
}

QString TMonitorPanelLogic::MailSubject(const QString& DriveText)
{
    if (Project_Status != Project_Tabs_Type::Project_Active)
        return {};
    const QString& name = Project_Network.Project_Name;
    return (name.isEmpty() ? QString() : name + QStringLiteral(": ")) + DriveText + QStringLiteral(" - Monitor Report");
}
