#pragma once
// Brings a window's layouts up to date at once, deepest first, instead of one
// level per pass of the event loop: a window whose size follows its content
// takes its new size before it is next painted or shown.

class QWidget;

namespace controls
{

void ActivateLayoutsNow(QWidget& Window);

} // namespace controls
