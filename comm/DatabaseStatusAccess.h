#pragma once
// The drive database object's "Status" window as the drive scans use it:
// progress, status line and its Abort button. Nothing happens while there
// is no drive database object.

#include <QString>
#include <cstdint>

void SetDatabaseAbortButton(bool visible, bool enabled);
// Resets the progress to 0 of Maximum, sets the status line, shows the Abort
// button and the window over the main window.
void ShowDatabaseStatus(int32_t Maximum, const QString& Text);
void SetDatabaseStatusPosition(int32_t Position);
void HideDatabaseStatus();
