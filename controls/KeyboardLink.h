#pragma once
// A label that acts on a click (a link) is reached by the keyboard too: Tab
// stops at it, it shows the focus (the application style's rule for labels
// with the property keyboardLink), and Enter or Space press it as a click
// does. A click leaves the focus where it was.

#include <functional>

class QLabel;

namespace controls
{

void MakeKeyboardLink(QLabel* label, std::function<void()> press);

} // namespace controls
