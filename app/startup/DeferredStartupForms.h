#pragma once
// The start-up forms that the shown main window does not need are created
// behind it: once it has painted for the first time, or at once when the user
// first presses a key or a mouse button, or when FinishStartupForms() is called
// (before a file is opened). Until then their global pointers are null.

#include "StartupSequence.h"

class QWidget;

// Moves the steps after `lastBeforeShowing` out of `steps`, in their order.
std::vector<StartupFormStep> StepsAfter(std::vector<StartupFormStep>& steps, const QString& lastBeforeShowing);
// As above, and moves the steps of `alsoLater` before it out too; `later` keeps the order of `steps`.
std::vector<StartupFormStep> StepsAfter(std::vector<StartupFormStep>& steps, const QString& lastBeforeShowing,
                                        const QStringList& alsoLater);

// Creates `later` behind `window` (see above); advance(text) as for CreateStartupForms.
void CreateStartupFormsBehind(QWidget* window, std::vector<StartupFormStep> later,
                              std::function<void(const QString&)> advance);

// From now on, work given to RunBehindShownWindow waits for the window that
// CreateStartupFormsBehind names (it may be built meanwhile).
void HoldBehindShownWindow();
// Work whose result is needed only later: done behind the shown window after
// the forms waiting there while they wait, else at once.
void RunBehindShownWindow(std::function<void()> work);

// Creates the forms still waiting (and runs the work after them), now;
// nothing when none wait.
void FinishStartupForms();
bool StartupFormsWaiting();
