#pragma once
// The list of monitor signals a meter of the monitor panel can show: "No
// Signal Selected", then the drive's visible monitors that carry a measured
// value, as "number name". The monitor behind each list position is kept in
// Monitor_Signal_Indexes.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

inline const QString kNoSignalSelected = QStringLiteral("No Signal Selected");

// Entry p (from 0) is the monitor index behind item p of the list; 0 for the first item.
extern QList<uint16_t> Monitor_Signal_Indexes;

// Empties the list and adds "No Signal Selected"; mode 0 then adds each
// visible monitor of group 1 to 7 whose display type is a value (1 to 99 but
// not the bit, bit field, parameter and fault types 6 to 9), in monitor order.
bool FillMonitorSignalCombo(int32_t Drive_Record, int32_t Mode, QStringList& List);
