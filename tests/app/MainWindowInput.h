#pragma once
// Input on the main window's own widgets, as a person gives it with mouse and
// keyboard: a ribbon button clicked on its tab (in its group's menu where the
// narrow window folds the group), a node of the parameter tree
// clicked, text typed into the search box (the window must be shown for
// these); and the rows its overview grids show.

#include "app/mainwindow/Mainform1.h"
#include "app/parameters/ParameterOverview.h"
#include "controls/Ribbon.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace window_input
{

// Clicks a folded ribbon group's button and, in the menu it opens, the command.
inline void clickFoldedCommand(QToolButton* Fold, QAction* Command)
{
    // The menu runs a loop of its own while it is open.
    auto* wait = new QTimer;
    const QDeadlineTimer deadline(10000);
    QObject::connect(wait, &QTimer::timeout, [wait, Command, deadline] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu && menu->isVisible()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Command).center());
        } else if (!deadline.hasExpired()) {
            return;
        } else {
            ADD_FAILURE() << "the folded group's menu did not open";
        }
        wait->deleteLater();
        wait->stop();
    });
    wait->start(5);
    QTest::mouseClick(Fold, Qt::LeftButton, {}, Fold->rect().center());
}

// Clicks the ribbon button of a command on the tab that holds it, in its
// group's menu where the group is folded; false when no tab shows it enabled
// within a few seconds.
inline bool clickRibbonButton(TMainform1& w, const QString& Name)
{
    controls::Ribbon* ribbon = w.RibbonMenu();
    QAction* command = w.command(Name);
    for (const QString& tab : ribbon->tabNames()) {
        for (controls::RibbonGroup* g : ribbon->groups(tab)) {
            if (!command || !g->commands().contains(command))
                continue;
            ribbon->setCurrentTab(tab);
            QToolButton* b = g->buttonFor(command);
            // The tab lays out and enables its commands as the window's events come in.
            (void)QTest::qWaitFor([&] {
                return (b->isVisible() && b->isEnabled()) ||
                       (g->foldButton()->isVisible() && command->isVisible() && command->isEnabled());
            });
            if (b->isVisible() && b->isEnabled()) {
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                return true;
            }
            if (g->foldButton()->isVisible() && command->isVisible() && command->isEnabled()) {
                clickFoldedCommand(g->foldButton(), command);
                return true;
            }
        }
    }
    return false;
}

// The node of the parameter tree whose text begins with Text (an invalid index when none).
inline QModelIndex treeNode(TMainform1& w, const QString& Text)
{
    QAbstractItemModel* m = w.ParameterGroupTreeView()->model();
    const QModelIndexList found =
        m->match(m->index(0, 0), Qt::DisplayRole, Text, 1, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

// Clicks a node of the parameter tree; false when the tree has none with that text.
inline bool clickTreeNode(TMainform1& w, const QModelIndex& Node)
{
    QTreeView* tree = w.ParameterGroupTreeView();
    if (!Node.isValid())
        return false;
    tree->scrollTo(Node);
    const QRect r = tree->visualRect(Node);
    if (r.isEmpty())
        return false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    return tree->currentIndex() == Node;
}

inline bool clickTreeNode(TMainform1& w, const QString& Text)
{
    return clickTreeNode(w, treeNode(w, Text));
}

// Replaces the search box's text by typing.
inline void typeSearch(TMainform1& w, const QString& Text)
{
    QLineEdit* box = w.SearchBox();
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, Text);
}

// The parameter numbers the overview grid shows.
inline QStringList shownParameters(TMainform1& w)
{
    QStringList numbers;
    TOverviewFilterProxy& p = w.ParameterOverview().Shown();
    for (int r = 0; r < p.rowCount(); ++r)
        numbers << w.ParameterOverview().Rows().Cell(p.SourceRow(r), PrmCol::ParameterNumber);
    return numbers;
}

// The monitor numbers the overview grid shows.
inline QStringList shownMonitors(TMainform1& w)
{
    QStringList numbers;
    TOverviewFilterProxy& p = w.MonitorOverview().Shown();
    for (int r = 0; r < p.rowCount(); ++r)
        numbers << w.MonitorOverview().Rows().Cell(p.SourceRow(r), MonCol::MonitorNumber);
    return numbers;
}

// Clicks the overview row of a parameter, as a person selects it; the
// point clicked, or a null point when the grid shows no such row.
inline QPoint clickParameter(TMainform1& w, const QString& Number)
{
    const int row = static_cast<int>(shownParameters(w).indexOf(Number));
    if (row < 0)
        return {};
    QTableView* grid = w.ParameterGrid();
    const QModelIndex cell = grid->model()->index(row, PrmCol::ParameterNumber);
    grid->scrollTo(cell);
    const QPoint at = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    return at;
}

// Double-clicks the overview row of a parameter, as a person opens its
// editor; false when the grid shows no such row.
inline bool doubleClickParameter(TMainform1& w, const QString& Number)
{
    const QPoint at = clickParameter(w, Number);
    if (at.isNull())
        return false;
    QTest::mouseDClick(w.ParameterGrid()->viewport(), Qt::LeftButton, {}, at);
    return true;
}

} // namespace window_input
