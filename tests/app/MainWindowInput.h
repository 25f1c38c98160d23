#pragma once
// Input on the main window's own widgets, as a person gives it with mouse and
// keyboard: a ribbon button clicked on its tab, a node of the parameter tree
// clicked, text typed into the search box (the window must be shown for
// these); and the rows its overview grids show.

#include "app/mainwindow/Mainform1.h"
#include "app/parameters/ParameterOverview.h"
#include "controls/Ribbon.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace window_input
{

// Clicks the ribbon button of a command on the tab that holds it; false when
// no tab shows it enabled.
inline bool clickRibbonButton(TMainform1& w, const QString& Name)
{
    controls::Ribbon* ribbon = w.RibbonMenu();
    for (QToolButton* b : ribbon->findChildren<QToolButton*>(Name)) {
        for (const QString& tab : ribbon->tabNames()) {
            ribbon->setCurrentTab(tab);
            if (b->isVisible() && b->isEnabled()) {
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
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
