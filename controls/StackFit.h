#pragma once
// A stack of pages as large as the page it shows: the pages it hides ask for
// no room, so a window around it fits the page in front, not the largest.

class QStackedWidget;

namespace controls
{

// From now on (pages added later keep their own size policy).
void FitStackToShownPage(QStackedWidget& Stack);

} // namespace controls
