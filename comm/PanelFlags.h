#pragma once
// The flags of the drive's live windows: the drive control window is shown
// over an online drive, the monitor panel's meters run, its Start command is
// preparing them. The main window's heartbeat leaves the link alone while
// either of the first two is set.

extern bool Operator_Panel_Active;
extern bool Monitor_Panel_Active;
extern bool Monitor_Running;
