#pragma once
// The program's main window as the logic knows it: an opaque parent that the
// logic's windows stand over. The main window registers a lookup when it is
// made; null while there is none.

#include <functional>

class QWidget;

void SetMainWindowLookup(std::function<QWidget*()> Lookup);
QWidget* MainWindowHandle();
