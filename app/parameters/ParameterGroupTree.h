#pragma once
// The overview's group tree: one node per group item of a drive's parameter
// tree (main categories at the root, the others under the first node whose
// text matches their parent's), then the monitor node. Each node keeps its
// state index: the group item's 1-based index, or 32767 for the monitor node.

#include "model/DriveRecords.h"

#include <QString>
#include <cstdint>

class QStandardItem;
class QStandardItemModel;

constexpr int kTreeStateIndexRole = Qt::UserRole + 1;

// Fills Model (emptied first) from the drive's tree; the monitor node's text
// is MonitorCaption. Nothing is added while the drive has no group items.
void BuildParameterGroupTree(const Drive_Prm_Array& Drive, const QString& MonitorCaption, QStandardItemModel& Model);

// The state index of a node; -1 for none.
int32_t TreeStateIndex(const QStandardItem* Item);
