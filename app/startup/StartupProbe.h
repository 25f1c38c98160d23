#pragma once
// For the start-up benchmark: with TVSIM_STARTUP_PROBE set, the program
// writes "shown" on standard output once its main window is shown and the
// events of its showing are handled, then ends as after File > Exit would
// without a question. Without the variable it does nothing.

class QWidget;

void ReportShownMainWindowWhenProbed(QWidget* mainWindow);
