#pragma once

#include <QString>

class QApplication;

namespace controls {

// The one style sheet that gives every window of the program the same look.
QString applicationStyleSheet();
void applyApplicationStyle(QApplication& app);

} // namespace controls
