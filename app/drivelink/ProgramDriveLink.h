#pragma once
// The drive link the main window and the parameter editor work through.
// The drive link form that owns the link registers it; tests register a link
// joined to a test drive. Null while there is none.

#include <functional>

class TDriveLink;
class TLinkHeartbeat;

void SetProgramDriveLink(TDriveLink* Link);
TDriveLink* ProgramDriveLink();

// Runs call on the heartbeat of the program's drive link: the drive link
// form's own, or for a link registered without the form, one made for the
// call. Nothing runs while there is no link.
void ProgramHeartbeat(const std::function<void(TLinkHeartbeat&)>& call);

// Joins a heartbeat to the main window: its timer is held while a call runs
// and a refreshed monitor redraws its row of the monitor overview.
void JoinHeartbeatToMainWindow(TLinkHeartbeat& Heartbeat);

// Brings the main window's status bar up to date as soon as the event loop
// runs (after the link's state changed); nothing before the window keeps it.
void RefreshMainWindowStatus();
// The main window's status bar shows the link's state (ONLINE, LOST, OFFLINE) at once.
void ShowLinkStateInMainWindow();
