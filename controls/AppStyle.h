#pragma once

#include <QString>

class QApplication;

namespace controls {

// The one style sheet that gives every window of the program the same look:
// it draws the focus frame of a focused button and the frame of a dialog's
// default button itself (a style sheet that sets a button's border hides the
// style's own frames).
QString applicationStyleSheet();
// The program's style, its style sheet and its keyboard conventions (ButtonKeys.h).
void applyApplicationStyle(QApplication& app);

} // namespace controls
