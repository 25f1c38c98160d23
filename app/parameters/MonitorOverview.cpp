/*
 * Keeps a table of a drive's visible monitors, a filter over it and a plain-text copy of its
 * lines. Update either rebuilds the table or rewrites just the rows whose monitors are flagged
 * Refresh_Mon, and UpdateEntry refreshes the value of a single monitor. Both find a row by
 * counting visible monitors, so the set of visible monitors must not change without an Update with
 * New_Data. Both end by rebuilding the memo from the cells.
 */
#include "MonitorOverview.h"

#include "ParameterOverview.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DisplayFormatting.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/ParameterVisibility.h"

namespace
{

std::vector<TOverviewColumn> monitorColumns()
{
    std::vector<TOverviewColumn> c(MonCol::Count);
    c[MonCol::MonitorNumber] = {QStringLiteral("MonitorNumber"), QStringLiteral("No."), true};
    c[MonCol::MonAddressInfo] = {QStringLiteral("MonAddressInfo"), QStringLiteral("Address"), false};
    c[MonCol::MonitorTitle] = {QStringLiteral("MonitorTitle"), QStringLiteral("Monitor"), true};
    c[MonCol::MonitorValue] = {QStringLiteral("MonitorValue"), QStringLiteral("Value"), true};
    // The ten control mode columns must be consecutive in MonCol, since here and in the filters
    // they are reached as MON_CTRLMODE0 plus an offset.
    for (int k = 0; k < 10; ++k)
        c[static_cast<size_t>(MonCol::MON_CTRLMODE0 + k)] = {QStringLiteral("MON_CTRLMODE%1").arg(k), QString(), false};
    c[MonCol::MONNUM] = {QStringLiteral("MONNUM"), QString(), false};
    c[MonCol::MONSEARCH] = {QStringLiteral("MONSEARCH"), QString(), false};
    return c;
}

// The series index counts from 1. It is checked against both the number of series and the table's
// capacity, and a bad index or an empty slot gives an empty name, which leaves the master line
// with its prefix alone.
QString seriesDisplayName(const Drive_Prm_Array& d)
{
    const int32_t s = d.Active_Drive_Series_Index;
    if (s < 1 || s > Product_Series_Count || s > kMaxSeries || !Product_Series[s])
        return {};
    return Product_Series[s]->display_name;
}

} // namespace

TMonitorOverview::TMonitorOverview() : rows_(monitorColumns()), shown_(&rows_)
{
    rows_.SetStyler([](const TOverviewTableModel&, int, int column) {
        TOverviewCellStyle s;
        s.Background = column == MonCol::MonitorTitle ? QColor(Qt::white) : OverviewColours::KeyCell;
        s.Text = QColor(Qt::black);
        return s;
    });
}

void TMonitorOverview::Clear()
{
    rows_.ClearRows();
    masterText_.clear();
    hasMaster_ = false;
    shown_.SetFilter({});
    memo_.clear();
}

// An invalid drive number leaves rows, memo and filter as they were. With New_Data the rows are
// collected in a separate list and swapped in at the end; without it, cells are changed in place
// between BeginUpdate and EndUpdate, so no return may be added between those two.
void TMonitorOverview::Update(int32_t Drive_Record, bool New_Data, bool FilterActive, bool Searching,
                              const QString& SearchText)
{
    if (!IsValidDriveNumber(Drive_Record))
        return;
    Drive_Prm_Array& drive = DriveRecord(Drive_Record);
    if (New_Data) {
        rows_.ClearRows();
        masterText_ = MasterPrefix + seriesDisplayName(drive);
        hasMaster_ = true;
    }
    memo_.clear();

    std::vector<TOverviewTableModel::Row> fresh;
    if (!New_Data)
        rows_.BeginUpdate();
    int row = -1;
    for (int32_t i = 1; i <= drive.Number_of_Monitors && i <= kMaxMonitors; ++i) {
        MON_Rec* m = drive.Monitors[i];
        if (!m)
            continue;
        // A hidden monitor takes no row, and its refresh request is dropped. With monitors 1 and 3
        // visible and 2 hidden, monitor 3 is in row 1.
        if (!m->Visible_Mon) {
            m->Refresh_Mon = false;
            continue;
        }
        // Counted before the refresh test, because an unchanged monitor still occupies its row.
        ++row;
        if (!New_Data && (!m->Refresh_Mon || row >= rows_.RowCount()))
            continue;
        m->Refresh_Mon = false;
        monitor_info info;
        FormatMonitorInfo(Drive_Record, *m, false, info);
        auto set = [&](int column, const QString& text) {
            if (New_Data)
                fresh.back()[static_cast<size_t>(column)] = text;
            else
                rows_.SetCell(row, column, text);
        };
        // Number, title, index and address are written only when the row is created; a refresh
        // rewrites the value, the control mode characters and the search text. The new row must be
        // appended before the first set(), which writes to fresh.back().
        if (New_Data) {
            fresh.emplace_back(MonCol::Count);
            set(MonCol::MonitorNumber, info.Mon_Number);
            set(MonCol::MonitorTitle, info.Mon_Title);
            set(MonCol::MONNUM, QString::number(i));
            set(MonCol::MonAddressInfo, info.Mon_Addr);
        }
        set(MonCol::MonitorValue, info.Mon_Value + info.Mon_Unit_wSp);
        // Control methods count from 1 and the columns from 0, so method 3 goes to MON_CTRLMODE0 +
        // 2.
        for (int k = 1; k <= 10; ++k)
            set(MonCol::MON_CTRLMODE0 + k - 1, QString(GetControlDisplayChar(k, m->Control_Display)));
        set(MonCol::MONSEARCH,
            info.Mon_Number + u' ' + info.Mon_Title + u' ' + info.Mon_Value + info.Mon_Unit_wSp + u' ' + info.Mon_Info);
    }
    if (New_Data)
        rows_.ReplaceRows(std::move(fresh));
    else
        rows_.EndUpdate();
    // Must follow the table change, as the memo is read back from the cells.
    rebuildMemo();
    // When FilterActive is false the filter already set stays in force; Clear is what resets it.
    if (FilterActive)
        shown_.SetFilter(FilterFor(Drive_Record, Searching, SearchText));
}

// Walks the monitors with the same row count as Update until it reaches the wanted one. A hidden
// monitor only loses its refresh flag, and one without the flag keeps its cell.
void TMonitorOverview::UpdateEntry(int32_t Drive_Record, int32_t Monitor_Index)
{
    if (!IsValidDriveNumber(Drive_Record))
        return;
    Drive_Prm_Array& drive = DriveRecord(Drive_Record);
    int row = -1;
    for (int32_t i = 1; i <= drive.Number_of_Monitors && i <= kMaxMonitors; ++i) {
        MON_Rec* m = drive.Monitors[i];
        if (!m)
            continue;
        if (!m->Visible_Mon) {
            m->Refresh_Mon = false;
            if (i == Monitor_Index)
                break;
            continue;
        }
        ++row;
        if (i != Monitor_Index)
            continue;
        if (m->Refresh_Mon) {
            m->Refresh_Mon = false;
            // Called before formatting, so that the text is built from the record as this call
            // leaves it.
            TDDB::update_monitor_signal(Drive_Record, i);
            monitor_info info;
            FormatMonitorInfo(Drive_Record, *m, false, info);
            rows_.SetCell(row, MonCol::MonitorValue, info.Mon_Value + info.Mon_Unit_wSp);
        }
        break;
    }
    rebuildMemo();
}

// Without a search the filter is active but has no conditions. While searching, a level of X
// narrows the method's column to exactly "4", and another level such as 2 allows "1" to "2". A
// method column outside 1 to 10 adds no level condition.
TOverviewFilter TMonitorOverview::SearchFilterFor(int32_t Drive_Record, bool Searching, const QString& SearchText)
{
    TOverviewFilter f;
    f.Active = true;
    if (!Searching)
        return f;
    if (!SearchText.isEmpty())
        f.Items.push_back({MonCol::MONSEARCH, TOverviewFilterItem::Kind::Contains, SearchText, {}});
    const int32_t c = GetControlMethodColumn(Drive_Record);
    if (c >= 1 && c <= 10) {
        const QChar g = GetMonitorDisplayLevel(Drive_Record);
        const bool basic = g == u'X' || g == u'x';
        f.Items.push_back({MonCol::MON_CTRLMODE0 + c - 1, TOverviewFilterItem::Kind::Between,
                           basic ? QStringLiteral("4") : QStringLiteral("1"),
                           basic ? QStringLiteral("4") : QString(g)});
    }
    return f;
}

// Unlike SearchFilterFor, this limits the level whether or not a search is on, and it widens X to
// the range "1" to "F". For control method 3 and level 2, the column MON_CTRLMODE0 + 2 must lie
// between "1" and "2".
TOverviewFilter TMonitorOverview::FilterFor(int32_t Drive_Record, bool Searching, const QString& SearchText)
{
    TOverviewFilter f;
    f.Active = true;
    const int32_t c = GetControlMethodColumn(Drive_Record);
    if (c >= 1 && c <= 10) {
        QChar g = GetMonitorDisplayLevel(Drive_Record);
        if (g == u'X' || g == u'x')
            g = u'F';
        f.Items.push_back(
            {MonCol::MON_CTRLMODE0 + c - 1, TOverviewFilterItem::Kind::Between, QStringLiteral("1"), QString(g)});
    }
    if (Searching)
        f.Items.push_back({MonCol::MONSEARCH, TOverviewFilterItem::Kind::Contains, SearchText, {}});
    return f;
}

// Makes one line per row in the form "number title: value". It reads rows_ and not the filtered
// view, so rows the filter hides are in the memo too.
void TMonitorOverview::rebuildMemo()
{
    memo_.clear();
    memo_.reserve(rows_.RowCount());
    for (int r = 0; r < rows_.RowCount(); ++r)
        memo_ << rows_.Cell(r, MonCol::MonitorNumber) + u' ' + rows_.Cell(r, MonCol::MonitorTitle) +
                     QStringLiteral(": ") + rows_.Cell(r, MonCol::MonitorValue);
}
