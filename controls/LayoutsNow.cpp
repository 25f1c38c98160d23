/*
 * Collects the descendants that have a layout, sorts them deepest first and activates each, then
 * the window's own layout last, so that parents measure children that are already up to date.
 */
#include "LayoutsNow.h"

#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace controls
{

void ActivateLayoutsNow(QWidget& Window)
{
    std::vector<std::pair<int, QWidget*>> byDepth;
    for (QWidget* w : Window.findChildren<QWidget*>()) {
        if (!w->layout() || w->isWindow())
            continue;
        // A direct child of the window gets depth 1, its child 2.
        int depth = 0;
        for (const QWidget* p = w; p && p != &Window; p = p->parentWidget())
            ++depth;
        byDepth.emplace_back(depth, w);
    }
    std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, w] : byDepth)
        w->layout()->activate();
    if (Window.layout())
        Window.layout()->activate();
}

} // namespace controls
