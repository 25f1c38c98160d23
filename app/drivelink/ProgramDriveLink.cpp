#include "ProgramDriveLink.h"

#include "DriveSelectSerialSetup.h"
#include "app/mainwindow/Mainform1.h"
#include "comm/LinkHeartbeat.h"
#include "model/LinkState.h"

#include <QTimer>
#include <memory>

namespace
{

TDriveLink* programLink = nullptr;
// The heartbeat of the program's link when no link form holds one: its replies come after the call.
std::unique_ptr<TLinkHeartbeat> programBeat;

} // namespace

void SetProgramDriveLink(TDriveLink* Link)
{
    if (programLink != Link)
        programBeat.reset();
    programLink = Link;
    // What the status bar and the layers below the link show is this link's state.
    if (Link) {
        SetLinkStateSource([Link] { return Link->State(); });
        SetLinkClosedByLossSource([Link] { return Link->ClosedByLoss(); });
    } else {
        SetLinkStateSource({});
        SetLinkClosedByLossSource({});
    }
}

TDriveLink* ProgramDriveLink()
{
    return programLink;
}

void JoinHeartbeatToMainWindow(TLinkHeartbeat& Heartbeat)
{
    Heartbeat.Calls.setHeartbeatTimerEnabled = [](bool enabled) {
        QTimer* timer = Mainform1 ? Mainform1->HeartbeatTimer() : nullptr;
        if (!timer)
            return;
        if (enabled)
            timer->start();
        else
            timer->stop();
    };
    Heartbeat.Calls.Update_Monitor_Table_Entry = [](int32_t Drive_Record, int32_t Monitor_Index) {
        if (Mainform1)
            Mainform1->Update_Monitor_Table_Entry(Drive_Record, Monitor_Index);
    };
}

void ProgramHeartbeat(const std::function<void(TLinkHeartbeat&)>& call)
{
    TDrive_Select_Serial_Setup* form = Drive_Select_Serial_Setup;
    if (form && (!programLink || programLink == &form->Link)) {
        call(form->Heartbeat);
        return;
    }
    if (!programLink)
        return;
    if (!programBeat) {
        programBeat = std::make_unique<TLinkHeartbeat>(*programLink);
        JoinHeartbeatToMainWindow(*programBeat);
    }
    call(*programBeat);
}

void RefreshMainWindowStatus()
{
    if (!Mainform1)
        return;
    QTimer::singleShot(0, Mainform1, [] {
        // Only once the window keeps its status bar current itself (after its first showing).
        if (Mainform1 && Mainform1->StatusBarInfoUpdate()->isActive())
            Mainform1->StatusBarInfoUpdateTimer();
    });
}

void ShowLinkStateInMainWindow()
{
    if (Mainform1)
        Mainform1->showLinkState();
}
