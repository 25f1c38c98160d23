#pragma once
// For the start-up benchmark: with TVSIM_STARTUP_PROBE set, the program
// writes "shown" on standard output once its main window is shown and the
// events of its showing are handled. With the value "close" it then waits
// for a line (or the end) on standard input and closes the main window as
// its close button does, so that the benchmark can time the closing; with
// any other value it ends at once, as File > Exit would without a question.
// Without the variable it does nothing.

class QWidget;

void ReportShownMainWindowWhenProbed(QWidget* mainWindow);
