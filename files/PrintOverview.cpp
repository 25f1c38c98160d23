/*
 * Fills the shared print table with the rows of one view for the report to read.
 * Initialize_Print_Overview empties the table, then writes either the monitors or the parameters
 * of the chosen drive. Parameters are taken in sort order, pass visibility checks and the view's
 * own filter, and get a heading row where the group changes. Print_Overview_Rows counts the filled
 * rows, headings included. Text from the drive data is escaped before the report's own markup is
 * put around it.
 */
#include "PrintOverview.h"

#include "ReportMarkup.h"
#include "model/DisplayFormatting.h"
#include "model/DriveRecords.h"
#include "model/ModifiedParameters.h"
#include "model/ParameterLookup.h"
#include "model/ParameterVisibility.h"

TPrint_Overview_Table Print_Overview_Table;
int32_t Print_Overview_Rows = 0;
int32_t Report_Multiplex_Nodes = 0;

namespace
{

const QString kMarker = QStringLiteral("*");
const QString kModifiedTitleMark = QStringLiteral(" [M]");
const QString kNoDefault = QStringLiteral("-----");
constexpr qsizetype kMarkedTitleLength = 32;

void clearTable()
{
    Print_Overview_Rows = 0;
    // The cells must be emptied as well as the count: a heading row writes only prm, so old text
    // would show in its other columns.
    for (auto* column : {&Print_Overview_Table.prm, &Print_Overview_Table.title, &Print_Overview_Table.value,
                         &Print_Overview_Table.value2, &Print_Overview_Table.info, &Print_Overview_Table.info2})
        for (QString& text : *column)
            text.clear();
    for (TReportTextKind& kind : Print_Overview_Table.valueKind)
        kind = TReportTextKind::Text;
}

TReportTextKind reportTextKindOf(TValueTextKind Kind)
{
    switch (Kind) {
    case TValueTextKind::Number:
        return TReportTextKind::Number;
    case TValueTextKind::PlusNegativeNumber:
        return TReportTextKind::PlusNegativeNumber;
    case TValueTextKind::NotANumber:
        break;
    }
    return TReportTextKind::Text;
}

// The next row, or 0 when the table is full.
int32_t addRow()
{
    // Rows count from 1, which leaves 0 free to mean full; callers must stop on 0 and not use it
    // as an index.
    if (Print_Overview_Rows >= kPrintOverviewMaxRows)
        return 0;
    return ++Print_Overview_Rows;
}

void fillMonitors(const TPrintOverviewView& v, Drive_Prm_Array& drive)
{
    const QString search = v.SearchText.toUpper();
    for (int32_t i = 1; i <= drive.Number_of_Monitors && i <= kMaxMonitors; ++i) {
        MON_Rec* m = drive.Monitors[i];
        if (!m || !IsMonitorVisible(drive, i, false, false) || !m->Visible_Mon)
            continue;
        monitor_info info;
        FormatMonitorInfo(v.Drive_Record, *m, false, info);
        // Both sides are in upper case, so the search ignores case. An empty search text keeps all
        // visible monitors.
        if (v.SearchView && !search.isEmpty() && !info.Mon_Search_Str.toUpper().contains(search))
            continue;
        const int32_t r = addRow();
        if (r == 0)
            return;
        Print_Overview_Table.prm[r] = ReportMarkupEscape(info.Mon_Number);
        Print_Overview_Table.title[r] = ReportMarkupEscape(info.Mon_Title);
        Print_Overview_Table.value[r] = ReportMarkupEscape(info.Mon_Value + info.Mon_Unit_wSp);
        Print_Overview_Table.valueKind[r] = reportTextKindOf(MonitorValueTextKind(*m));
    }
}

enum class ParameterView { Search, Modified, QuickSetup, All };

ParameterView parameterViewOf(const TPrintOverviewView& v)
{
    // Search comes first, so while it is on the selected tree node does not matter.
    if (v.SearchView)
        return ParameterView::Search;
    if (v.TreeNodeId == kTreeNodeModifiedStandard || v.TreeNodeId == kTreeNodeModifiedApplication)
        return ParameterView::Modified;
    if (v.TreeNodeId == kTreeNodeQuickSetup)
        return ParameterView::QuickSetup;
    return ParameterView::All;
}

bool eligible(const PRM_Rec& p)
{
    const int32_t flag = p.Display_Flag.Value();
    // Flag 1 is enough by itself; flag 2 counts only for a parameter whose FixedID is 200.
    return p.Offline_Edit == 1 && p.Tree_Node_Subgroup_ID >= 1 && (flag == 1 || (flag == 2 && p.FixedID == 200));
}

bool inApplicationListWithValue(const LPSCRIPTGETDBINFO* list, const PRM_Rec& p)
{
    if (!list)
        return false;
    for (const SCRIPTGETDBINFO& e : *list)
        if (e.lID == p.ID && e.lValue == p.Actual_Value.Value())
            return true;
    return false;
}

bool inQuickSetupList(const LPSCRIPTGETDBINFO* list, const PRM_Rec& p)
{
    if (!list)
        return false;
    for (const SCRIPTGETDBINFO& e : *list)
        if (e.lValue != 0 && e.lValue == p.ADDRESS)
            return true;
    return false;
}

QString groupTitle(const Drive_Prm_Array& drive, int32_t item)
{
    // An unknown group gives an empty title; its heading row is still written.
    if (item < 1 || item > drive.Parameter_Group_Tree.Number_Of_Groups || item > kMaxGroupItems)
        return {};
    const Parameter_Group_Item* g = drive.Parameter_Group_Tree.GroupItems[item];
    return g ? g->MAINTITLE : QString();
}

void fillParameters(const TPrintOverviewView& v, Drive_Prm_Array& drive)
{
    const ParameterView view = parameterViewOf(v);
    // The modified view needs no marks, since each of its parameters is modified. In the other
    // views the marker or a blank stands before the number, so marked and unmarked numbers are
    // both set in by one character.
    const bool marks = view != ParameterView::Modified;
    const QString blank = marks ? QStringLiteral(" ") : QString();
    const bool wide = view != ParameterView::Search;
    const QString search = v.SearchText.toUpper();
    const Parameter_Sort_Array& order = Parameter_Sort_Table[v.Drive_Record];
    int32_t previousGroup = 0;
    bool first = true;
    for (int32_t s = 1; s <= drive.Number_of_Parameters && s <= kMaxParameters; ++s) {
        // The loop runs over sort positions, and the table turns each into a parameter index, so
        // the sort table must be built for this drive beforehand.
        const int32_t i = order[s].index;
        if (!IsParameterAssigned(drive.Parameters, i))
            continue;
        const PRM_Rec& p = *drive.Parameters[i];
        if (!eligible(p) || !IsParameterVisible(drive, i, wide, false))
            continue;
        parameter_info current, defaults;
        FormatParameterInfo(v.Drive_Record, p, Parameter_Value_Type::Current_Value, 0, TScriptableValueMode::svmValue,
                            current);
        // The defaults are formatted before the filter because the search looks in them too, and
        // they later fill value2.
        FormatParameterInfo(v.Drive_Record, p, Parameter_Value_Type::Def_Value, 0, TScriptableValueMode::svmValue,
                            defaults);
        const bool modified = IsModifiedFromDefault(drive, i);
        switch (view) {
        case ParameterView::Search:
            // A parameter is dropped only when neither its current nor its default text contains
            // the search text.
            if (!search.isEmpty() && !current.Prm_Search_Str.toUpper().contains(search) &&
                !defaults.Prm_Search_Str.toUpper().contains(search))
                continue;
            break;
        case ParameterView::Modified:
            if (!modified)
                continue;
            if (v.TreeNodeId == kTreeNodeModifiedApplication && inApplicationListWithValue(v.ApplicationList, p))
                continue;
            break;
        case ParameterView::QuickSetup:
            if (!inQuickSetupList(v.QuickSetupList, p))
                continue;
            break;
        case ParameterView::All:
            break;
        }
        // Placed after the filter, so a group with no kept parameters gets no heading. Kept
        // parameters of groups 3, 3 and 5 take five rows: heading, two parameters, heading, one
        // parameter.
        if (first || p.Tree_Node_Subgroup_ID != previousGroup) {
            const int32_t h = addRow();
            if (h == 0)
                return;
            Print_Overview_Table.prm[h] =
                blank + PrintHeadingText(ReportMarkupEscape(groupTitle(drive, p.Tree_Node_Subgroup_ID)));
            first = false;
            previousGroup = p.Tree_Node_Subgroup_ID;
        }
        const int32_t r = addRow();
        if (r == 0)
            return;
        const bool marked = marks && modified;
        if (marked) {
            Print_Overview_Table.prm[r] = PrintModifiedText(kMarker) + ReportMarkupEscape(current.Prm_Number);
            // The title is cut to 32 characters before it is escaped, so the cut cannot fall
            // inside an escape sequence.
            Print_Overview_Table.title[r] = ReportMarkupEscape(current.Prm_Title.left(kMarkedTitleLength)) +
                                            QStringLiteral("...") + PrintModifiedText(kModifiedTitleMark);
        } else {
            Print_Overview_Table.prm[r] = blank + ReportMarkupEscape(current.Prm_Number);
            Print_Overview_Table.title[r] = ReportMarkupEscape(current.Prm_Title);
        }
        Print_Overview_Table.value[r] = ReportMarkupEscape(current.Prm_Value + current.Prm_Unit_wSp);
        // The text for a missing default is written without a unit.
        Print_Overview_Table.value2[r] = defaults.Prm_Value == kNoDefault
                                             ? kNoDefault
                                             : ReportMarkupEscape(defaults.Prm_Value + defaults.Prm_Unit_wSp);
        Print_Overview_Table.info[r] = ReportMarkupEscape(current.Prm_Info);
        // Taken from the parameter itself, and used by the report for both the current and the
        // default value.
        Print_Overview_Table.valueKind[r] = reportTextKindOf(ParameterValueTextKind(p, TScriptableValueMode::svmValue));
    }
}

} // namespace

QString PrintHeadingText(const QString& Text)
{
    // Text goes between the tags unchanged, so drive data must be escaped by the caller; the same
    // holds for PrintModifiedText.
    return QStringLiteral("<b><u>%1</u></b>").arg(Text);
}

QString PrintModifiedText(const QString& Text)
{
    return QStringLiteral("<FONT COLOR=\"#FF0000\"><b>%1</b></FONT>").arg(Text);
}

void Initialize_Print_Overview(const TPrintOverviewView& View)
{
    // Clearing comes before the drive check, so an invalid drive number leaves an empty table and
    // not the previous drive's rows.
    clearTable();
    if (!IsValidDriveNumber(View.Drive_Record))
        return;
    Drive_Prm_Array& drive = DriveRecord(View.Drive_Record);
    if (View.MonitorEntry)
        fillMonitors(View, drive);
    else
        fillParameters(View, drive);
}
