#pragma once
// Showing and hiding the tab of a page.

class QTabBar;
class QTabWidget;

namespace controls
{

// Shows or hides the tab Index of a tab widget or tab bar. A hidden tab is
// disabled as well: Ctrl+Tab and the tab bar's arrow keys skip disabled
// tabs, not hidden ones, and would otherwise show the hidden page.
template <typename Tabs> void ShowPageTab(Tabs& tabs, int Index, bool Shown)
{
    tabs.setTabVisible(Index, Shown);
    tabs.setTabEnabled(Index, Shown);
}

} // namespace controls
