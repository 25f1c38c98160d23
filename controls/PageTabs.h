#pragma once
// Showing and hiding the tab of a page, or a tab widget's whole row of tabs.

#include <QTabBar>
#include <QTabWidget>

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

// Hides the row of tabs of a tab widget whose pages other controls choose.
// The tab widget takes no focus then: it hands the focus to its row of tabs,
// which hidden would hold it where Tab cannot leave it and no one sees it.
inline void HidePageTabs(QTabWidget& tabs)
{
    tabs.tabBar()->hide();
    tabs.setFocusPolicy(Qt::NoFocus);
}

} // namespace controls
