/*
 * Turns the drive's flat, 1-based group list into a tree whose nodes carry their list index, with
 * the monitor node last at top level. TreeStateIndex reads that index back from a node.
 */
#include "ParameterGroupTree.h"

#include "model/MainWindowLogic.h"

#include <QStandardItemModel>
#include <functional>

namespace
{

// The first node, searched from the top, whose text equals Text without regard to case.
QStandardItem* findNode(QStandardItem* root, const QString& text)
{
    std::function<QStandardItem*(QStandardItem*)> walk = [&](QStandardItem* parent) -> QStandardItem* {
        // A child's whole subtree is searched before its next sibling, so among equal texts the
        // first in displayed order wins.
        for (int r = 0; r < parent->rowCount(); ++r) {
            QStandardItem* child = parent->child(r);
            if (child->text().compare(text, Qt::CaseInsensitive) == 0)
                return child;
            if (QStandardItem* found = walk(child))
                return found;
        }
        return nullptr;
    };
    return walk(root);
}

QStandardItem* node(const QString& text, int32_t stateIndex)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(stateIndex, kTreeStateIndexRole);
    return item;
}

} // namespace

void BuildParameterGroupTree(const Drive_Prm_Array& Drive, const QString& MonitorCaption, QStandardItemModel& Model)
{
    const int32_t count = Drive.Parameter_Group_Tree.Number_Of_Groups;
    // With no groups the model keeps its present content, and no monitor node is added.
    if (count <= 0)
        return;
    Model.clear();
    QStandardItem* root = Model.invisibleRootItem();
    for (int32_t i = 1; i <= count && i <= kMaxGroupItems; ++i) {
        // An empty slot does not shift the numbering: if slot 2 is null, the group in slot 3 still
        // gets index 3.
        const Parameter_Group_Item* g = Drive.Parameter_Group_Tree.GroupItems[i];
        if (!g)
            continue;
        if (g->MAIN_CATEGORY) {
            // The search sees just the nodes added so far, so a parent must come before its
            // subgroups in the list; a group whose parent is not found is left out.
            root->appendRow(node(g->MAINTITLE, i));
        } else if (QStandardItem* parent = findNode(root, g->SUBCATEGORY)) {
            parent->appendRow(node(g->MAINTITLE, i));
        }
    }
    root->appendRow(node(MonitorCaption, kMonitorNodeStateIndex));
}

int32_t TreeStateIndex(const QStandardItem* Item)
{
    if (!Item)
        return -1;
    bool ok = false;
    // An item without a stored index fails the conversion and gives -1, like a null item.
    const int32_t v = Item->data(kTreeStateIndexRole).toInt(&ok);
    return ok ? v : -1;
}
