#pragma once
// Enter on a focused push button or tool button presses it, as Space does,
// in every window of the application: whether the button is its dialog's
// default or not, the button that shows the focus is the one Enter presses.

class QCoreApplication;

namespace controls
{

void InstallEnterPressesFocusedButton(QCoreApplication& app);

} // namespace controls
