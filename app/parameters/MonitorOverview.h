#pragma once
// The monitor half of the main window's overview grid, without widgets: the
// rows of the active drive's visible monitors, refreshed one monitor at a
// time by the heartbeat, their filter, and the plain text list of the rows
// that the project file keeps with the project.

#include "OverviewGrid.h"
#include "model/DriveRecords.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Columns of the "Monitor" view, in order.
namespace MonCol
{
enum : int {
    MonitorNumber,
    MonAddressInfo,
    MonitorTitle,
    MonitorValue,
    MON_CTRLMODE0, // .. MON_CTRLMODE9
    MONNUM = MON_CTRLMODE0 + 10,
    MONSEARCH,
    Count
};
} // namespace MonCol

class TMonitorOverview
{
public:
    TMonitorOverview();

    TOverviewTableModel& Rows() { return rows_; }
    const TOverviewTableModel& Rows() const { return rows_; }
    TOverviewFilterProxy& Shown() { return shown_; }
    const QString& MasterText() const { return masterText_; }
    bool HasMasterRow() const { return hasMaster_; }
    // One line per row: number, " ", title, ": ", value.
    const QStringList& MemoLines() const { return memo_; }

    // The master row's text before the series' display name (IDS_137).
    QString MasterPrefix = QStringLiteral("Monitors ");

    // Builds (New_Data) or refreshes the rows; with FilterActive sets the
    // filter, with the search text when Searching.
    void Update(int32_t Drive_Record, bool New_Data, bool FilterActive, bool Searching, const QString& SearchText);
    // Redraws the value of one monitor when it is marked Refresh_Mon.
    void UpdateEntry(int32_t Drive_Record, int32_t Monitor_Index);
    void Clear();

    static TOverviewFilter FilterFor(int32_t Drive_Record, bool Searching, const QString& SearchText);
    // The search box's filter: the monitors of the display range whose search
    // text holds the text ("4" only at the basic level); none with Searching off.
    static TOverviewFilter SearchFilterFor(int32_t Drive_Record, bool Searching, const QString& SearchText);

private:
    void rebuildMemo();

    TOverviewTableModel rows_;
    TOverviewFilterProxy shown_;
    QString masterText_;
    bool hasMaster_ = false;
    QStringList memo_;
};
