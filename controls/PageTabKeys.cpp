/*
 * Steps through a tab bar from the keyboard. AddPageTabKeys ties two window shortcuts to
 * StepPageTab, which finds the next usable tab and makes it current.
 */
#include "PageTabKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>
#include <QWidget>

namespace controls
{

bool StepPageTab(QTabBar& Tabs, int Step)
{
    const int count = Tabs.count();
    if (count < 2 || Step == 0)
        return false;
    const int direction = Step > 0 ? 1 : -1;
    int index = Tabs.currentIndex();
    // left counts only usable tabs, while moved ends the search after one full round.
    for (int moved = 0, left = Step > 0 ? Step : -Step; left > 0 && moved < count; ++moved) {
        // Adding count keeps the remainder from going negative: from tab 0 of 4, one step back
        // gives (0 - 1 + 4) % 4 = 3.
        index = (index + direction + count) % count;
        if (Tabs.isTabVisible(index) && Tabs.isTabEnabled(index))
            --left;
    }
    if (index == Tabs.currentIndex() || !Tabs.isTabVisible(index) || !Tabs.isTabEnabled(index))
        return false;
    Tabs.setCurrentIndex(index);
    return true;
}

void AddPageTabKeys(QWidget& Window, QTabBar& Tabs)
{
    Tabs.setFocusPolicy(Qt::StrongFocus);
    const auto key = [&](const QKeySequence& sequence, int step) {
        auto* shortcut = new QShortcut(sequence, &Window);
        shortcut->setContext(Qt::WindowShortcut);
        // With Tabs as the context object the connection ends with the tab bar, so the captured
        // reference is not used after it.
        QObject::connect(shortcut, &QShortcut::activated, &Tabs, [&Tabs, step] { StepPageTab(Tabs, step); });
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
}

} // namespace controls
