#pragma once
// The keyboard route through a row of page tabs that stands apart from its
// pages: Ctrl+Tab and Ctrl+Shift+Tab anywhere in the window turn to the next
// or previous page, the arrow keys do on the focused row. Only tabs that are
// shown and enabled are reached.

class QTabBar;
class QWidget;

namespace controls
{

// Turns Tabs Step tabs on (negative: back), wrapping round and passing over
// hidden and disabled tabs; false when no other tab can be reached.
bool StepPageTab(QTabBar& Tabs, int Step);

// Gives Window the Ctrl+Tab and Ctrl+Shift+Tab keys for Tabs, and makes the
// row reachable with Tab and a click.
void AddPageTabKeys(QWidget& Window, QTabBar& Tabs);

} // namespace controls
