/*
 * Turns the parameters of one drive into rows of text, builds the row filters for tree nodes and
 * searches, and picks cell colours from those same texts. Update walks the parameters in
 * sort-table order and either builds a fresh set of rows or rewrites the marked ones in place,
 * with FillParameterRowTexts supplying the cell texts. Flags, tree indexes and display levels are
 * stored as hidden text columns, which FilterFor, SearchFilterFor and CellStyle then rely on. A
 * refresh finds its rows by position, so a build with New_Data must come first.
 */
#include "ParameterOverview.h"

#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DisplayFormatting.h"
#include "model/ModifiedParameters.h"
#include "model/ParameterLookup.h"
#include "model/ParameterVisibility.h"
#include "model/ValueFitText.h"

#include <QHash>
#include <QSet>

namespace
{

// Columns are placed by their PrmCol index, so the order of the calls below does not matter, but
// each index needs an entry or its column stays unnamed. Columns that start hidden still hold data
// that the filters and colours read.
std::vector<TOverviewColumn> parameterColumns()
{
    std::vector<TOverviewColumn> c(PrmCol::Count);
    auto set = [&c](int i, const char* name, const char* caption, bool shown) {
        c[static_cast<size_t>(i)] = {QString::fromLatin1(name), QString::fromLatin1(caption), shown};
    };
    set(PrmCol::ParameterNumber, "ParameterNumber", "No.", true);
    set(PrmCol::PrmAddressInfo, "PrmAddressInfo", "Address", false);
    set(PrmCol::Title, "Title", "Parameter", true);
    set(PrmCol::WORKVALUE, "WORKVALUE", "Working Value", true);
    set(PrmCol::DriveSetting, "DriveSetting", "Drive Setting", false);
    set(PrmCol::Description, "Description", "Info (Working Value)", true);
    set(PrmCol::Description2, "Description2", "Info (Drive)", false);
    set(PrmCol::PRMNUM, "PRMNUM", "", false);
    // The ten control mode columns lie side by side, which lets other code reach one by adding an
    // offset to CTRLMODE0: k = 3 names column CTRLMODE0 + 3 "CTRLMODE3".
    for (int k = 0; k < 10; ++k)
        c[static_cast<size_t>(PrmCol::CTRLMODE0 + k)] = {QStringLiteral("CTRLMODE%1").arg(k), QString(), false};
    set(PrmCol::PRMSEARCH, "PRMSEARCH", "", false);
    set(PrmCol::DEFAULTSETTING, "DEFAULTSETTING", "Default", true);
    set(PrmCol::MODIFIED_FLAG_PRM_DEF, "MODIFIED_FLAG_PRM_DEF", "Modified", false);
    set(PrmCol::MODIFIED_FLAG_DRV_DEF, "MODIFIED_FLAG_DRV_DEF", "", false);
    set(PrmCol::MODIFIED_FLAG_PRM_DRV, "MODIFIED_FLAG_PRM_DRV", "", false);
    set(PrmCol::PRMDISPLAYFLAG, "PRMDISPLAYFLAG", "", false);
    set(PrmCol::TreeGroupIndex, "TreeGroupIndex", "", false);
    set(PrmCol::TreeSubGroupIndex, "TreeSubGroupIndex", "", false);
    set(PrmCol::MODIFIED_FLAG_PRM_APP, "MODIFIED_FLAG_PRM_APP", "", false);
    set(PrmCol::QUICKSETUP_FLAG_PRM, "QUICKSETUP_FLAG_PRM", "", false);
    return c;
}

// Null when the drive's series index is outside 1 to Product_Series_Count or above kMaxSeries.
// Callers treat a null series like one whose MainDrivePrmFilter is 0.
const Drive_Series_Rec* seriesOf(const Drive_Prm_Array& d)
{
    const int32_t s = d.Active_Drive_Series_Index;
    if (s < 1 || s > Product_Series_Count || s > kMaxSeries)
        return nullptr;
    return Product_Series[s];
}

// Tree indexes are 1-based, so 0 and the monitor node's 32767 must not reach the array. A null
// result means that no group item belongs to the index.
const Parameter_Group_Item* groupItem(const Drive_Prm_Array& d, int32_t treeIndex)
{
    if (treeIndex < 1 || treeIndex > d.Parameter_Group_Tree.Number_Of_Groups || treeIndex > kMaxGroupItems)
        return nullptr;
    return d.Parameter_Group_Tree.GroupItems[treeIndex];
}

// Decides which parameters get a row at all. Update counts rows by this test, so a change of its
// result between a build and a refresh would shift the row positions; such a change needs a
// rebuild with New_Data.
bool qualifies(const PRM_Rec& p)
{
    return p.Visible_Prm && p.Offline_Edit == 1;
}

// The flag columns hold these texts, and CellStyle compares against kOne, so a flag written in
// another form would not be recognised.
const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");
const QString kNotRead = QStringLiteral("Not read");

} // namespace

bool IsSpecialTreeNode(int32_t TreeNodeId)
{
    return TreeNodeId == kTreeNodeModifiedStandard || TreeNodeId == kTreeNodeModifiedApplication ||
           TreeNodeId == kTreeNodeQuickSetup;
}

// Index must belong to an assigned parameter, as it is dereferenced unchecked. The texts leave
// through Set, so one routine serves both a detached new row and a cell-by-cell rewrite of the
// model.
void FillParameterRowTexts(int32_t Drive_Record, const Drive_Prm_Array& Drive, int32_t Index, bool NewData,
                           const std::function<void(int Column, const QString& Text)>& Set)
{
    const PRM_Rec& p = *Drive.Parameters[Index];
    // The same parameter is formatted three times: a holds the project's current value, b the
    // drive's value and c the default.
    parameter_info a, b, c;
    FormatParameterInfo(Drive_Record, p, Parameter_Value_Type::Current_Value, 0, TScriptableValueMode::svmValue, a);
    FormatParameterInfo(Drive_Record, p, Parameter_Value_Type::Drive_Actual_Value, 0, TScriptableValueMode::svmValue,
                        b);
    FormatParameterInfo(Drive_Record, p, Parameter_Value_Type::Def_Value, 0, TScriptableValueMode::svmValue, c);
    // Number, title, index and address identify the row and are written only when it is built.
    // PRMNUM is the link back from a row to its parameter, read by ParameterIndexOfRow and
    // RowOfParameter.
    if (NewData) {
        Set(PrmCol::ParameterNumber, a.Prm_Number);
        Set(PrmCol::Title, a.Prm_Title);
        Set(PrmCol::PRMNUM, QString::number(Index));
        Set(PrmCol::PrmAddressInfo, a.Prm_Addr);
    }
    // A drive value the drive did not answer for is no value of the drive's.
    const bool driveKnown = !p.Drive_Value_Unread;
    Set(PrmCol::WORKVALUE, a.Prm_Value + a.Prm_Unit_wSp);
    // A drive value the project's range or list refuses says so beside the value.
    Set(PrmCol::DriveSetting,
        driveKnown ? b.Prm_Value + b.Prm_Unit_wSp + ValueFitSuffix(b, FitParameterValue(p, p.Drive_Value).Fit)
                   : kNotRead);
    Set(PrmCol::Description, a.Prm_Info);
    Set(PrmCol::Description2, driveKnown ? b.Prm_Info : QString());

    // FixedID 2 and 3 get "4" in all ten mode columns when the series has no main drive filter.
    // FilterFor narrows the basic display level to exactly "4" to "4" in that same case, so these
    // parameters pass it whatever control method is active.
    const Drive_Series_Rec* series = seriesOf(Drive);
    const bool allFour = (p.FixedID == 2 || p.FixedID == 3) && (!series || series->MainDrivePrmFilter < 1);
    for (int k = 1; k <= 10; ++k)
        Set(PrmCol::CTRLMODE0 + k - 1,
            allFour ? QStringLiteral("4") : QString(GetControlDisplayChar(k, p.Control_Display)));
    // The search box looks for its text in this one string, so a hit may lie in the number, title,
    // working value with unit, or info. It has to be rewritten on a refresh because it contains
    // the value.
    Set(PrmCol::PRMSEARCH, a.Prm_Number + u' ' + a.Prm_Title + u' ' + a.Prm_Value + a.Prm_Unit_wSp + u' ' + a.Prm_Info);
    const bool displayOnly = p.Display_Flag.Value() == 2;
    Set(PrmCol::DEFAULTSETTING, displayOnly ? QStringLiteral("--") : c.Prm_Value + c.Prm_Unit_wSp);

    // The two flags that involve the drive's value need a parameter that takes part in the
    // modified views and a drive value that was read; otherwise they are "0". They compare
    // Prm_Actual_Value and not the displayed texts, so a unit or a suffix cannot set them.
    const bool noFlags = !TakesPartInModifiedViews(Drive, Index);
    const QString& prmDef = IsModifiedFromDefault(Drive, Index) ? kOne : kZero;
    Set(PrmCol::MODIFIED_FLAG_PRM_DEF, prmDef);
    const bool driveFlags = !noFlags && driveKnown;
    Set(PrmCol::MODIFIED_FLAG_DRV_DEF, driveFlags && b.Prm_Actual_Value != c.Prm_Actual_Value ? kOne : kZero);
    Set(PrmCol::MODIFIED_FLAG_PRM_DRV, driveFlags && a.Prm_Actual_Value != b.Prm_Actual_Value ? kOne : kZero);
    Set(PrmCol::PRMDISPLAYFLAG, QString::number(a.Prm_Display));
    Set(PrmCol::TreeGroupIndex, QString::number(p.Tree_Node_Group_ID));
    Set(PrmCol::TreeSubGroupIndex, QString::number(p.Tree_Node_Subgroup_ID));
    // A starting value only: the application flag begins as the default flag, and the quick setup
    // flag as "0". Update corrects both afterwards from the request's lists, so its corrections
    // must follow this call.
    Set(PrmCol::MODIFIED_FLAG_PRM_APP, prmDef);
    Set(PrmCol::QUICKSETUP_FLAG_PRM, kZero);
}

// The proxy is given the address of rows_, which is declared before shown_ and so is built before
// it and destroyed after it. That order of the members must stay.
TParameterOverview::TParameterOverview() : rows_(parameterColumns()), shown_(&rows_)
{
    rows_.SetStyler(&TParameterOverview::CellStyle);
}

// Also drops the filter, so that conditions for an old tree node do not carry over to rows built
// later with KeepFilter.
void TParameterOverview::Clear()
{
    rows_.ClearRows();
    masterText_.clear();
    hasMaster_ = false;
    shown_.SetFilter({});
}

// An invalid drive number leaves rows, master text and filter untouched. With New_Data the rows
// are collected apart and swapped in at the end; without it the model is edited between
// BeginUpdate and EndUpdate, which must stay paired on each path through the loop.
void TParameterOverview::Update(const TParameterTableRequest& Request)
{
    if (!IsValidDriveNumber(Request.Drive_Record))
        return;
    const int32_t d = Request.Drive_Record;
    Drive_Prm_Array& drive = DriveRecord(d);

    // The filter is set once at the end: the views see the rows filtered anew only once.
    drive.Active_Tree_Group = Node_Sections::Group_Node;
    // The master text changes only with a rebuild. An index without a group item still gives a
    // master row, with an empty text.
    if (Request.New_Data) {
        const Parameter_Group_Item* item = groupItem(drive, Request.Tree_Index);
        masterText_ = item ? item->MAINTITLE : QString();
        hasMaster_ = true;
    }

    // The application presets by parameter id (first entry wins) and the quick setup addresses.
    QHash<int32_t, int32_t> appValue;
    if (Request.ApplicationList)
        for (const SCRIPTGETDBINFO& e : *Request.ApplicationList)
            if (!appValue.contains(e.lID))
                appValue.insert(e.lID, e.lValue);
    // Entries with the value 0 name no address and are left out, so a parameter whose ADDRESS is 0
    // is not flagged by them.
    QSet<int32_t> quickAddresses;
    if (Request.QuickSetupList)
        for (const SCRIPTGETDBINFO& e : *Request.QuickSetupList)
            if (e.lValue != 0)
                quickAddresses.insert(e.lValue);

    std::vector<TOverviewTableModel::Row> fresh;
    if (Request.New_Data)
        fresh.reserve(static_cast<size_t>(drive.Number_of_Parameters));
    else
        rows_.BeginUpdate();
    const Parameter_Sort_Array& order = Parameter_Sort_Table[d];
    int row = -1;
    // The sort table is read from position 1, and the loop stops at kMaxParameters even if the
    // drive reports more.
    for (int32_t s = 1; s <= drive.Number_of_Parameters && s <= kMaxParameters; ++s) {
        const int32_t i = order[s].index;
        if (!IsParameterAssigned(drive.Parameters, i))
            continue;
        PRM_Rec& p = *drive.Parameters[i];
        if (!qualifies(p)) {
            // The mark is cleared here too, so a parameter without a row does not keep a stale
            // refresh request.
            p.Refresh_Prm = false;
            continue;
        }
        // Only qualifying parameters advance the row number. If sort positions 1 and 3 qualify and
        // 2 does not, they become rows 0 and 1, on a build and on a refresh alike.
        ++row;
        if (Request.New_Data) {
            // The reference r stays valid because it is used before the next row is appended.
            fresh.emplace_back(PrmCol::Count);
            TOverviewTableModel::Row& r = fresh.back();
            FillParameterRowTexts(d, drive, i, true,
                                  [&r](int column, const QString& text) { r[static_cast<size_t>(column)] = text; });
        } else if (p.Refresh_Prm && row < rows_.RowCount()) {
            // Needs both the refresh mark and an existing row; a refresh never appends rows.
            FillParameterRowTexts(d, drive, i, false,
                                  [this, row](int column, const QString& text) { rows_.SetCell(row, column, text); });
        }
        p.Refresh_Prm = false;

        // The application and quick setup flags hold for every row, written or not.
        auto setFlag = [&](int column, const QString& text) {
            if (Request.New_Data)
                fresh.back()[static_cast<size_t>(column)] = text;
            else if (row < rows_.RowCount())
                rows_.SetCell(row, column, text);
        };
        // A parameter whose actual value equals its application preset does not count as modified
        // from the application. With a preset of 50 and an actual value of 50 the flag becomes
        // "0", even if the default is 60 and the row had started with "1".
        if (auto it = appValue.constFind(p.ID); it != appValue.constEnd() && it.value() == p.Actual_Value.Value())
            setFlag(PrmCol::MODIFIED_FLAG_PRM_APP, kZero);
        if (quickAddresses.contains(p.ADDRESS))
            setFlag(PrmCol::QUICKSETUP_FLAG_PRM, kOne);
    }
    // Both branches finish the row changes before the filter is set below, so the new filter is
    // applied to complete rows.
    if (Request.New_Data)
        rows_.ReplaceRows(std::move(fresh));
    else
        rows_.EndUpdate();

    if (!Request.KeepFilter)
        shown_.SetFilter(FilterFor(d, Request.Tree_Index, Request.Mode));
}

// Collects conditions on the text columns: display level, display flag, then a modified flag or a
// tree index. An invalid drive gives an active filter without conditions.
TOverviewFilter TParameterOverview::FilterFor(int32_t Drive_Record, int32_t Tree_Index,
                                              Parameter_Overview_Filter_Type Mode)
{
    TOverviewFilter f;
    f.Active = true;
    if (!IsValidDriveNumber(Drive_Record))
        return f;
    const Drive_Prm_Array& drive = DriveRecord(Drive_Record);
    const Parameter_Group_Item* item = groupItem(drive, Tree_Index);
    const int32_t nodeId = item ? item->TREE_NODE_ID : 0;
    const bool special = IsSpecialTreeNode(nodeId);
    const Drive_Series_Rec* series = seriesOf(drive);

    const QChar g = GetParameterDisplayLevel(Drive_Record);
    const int32_t c = GetControlMethodColumn(Drive_Record);
    // The control method picks which mode column is tested: c = 3 tests CTRLMODE0 + 2, that is
    // CTRLMODE2. Outside 1 to 10 there is no such column, and the level condition is left out.
    if (c >= 1 && c <= 10) {
        QString low, high;
        // At level X an ordinary node shows just "4", or "4" to "C" when the series has a main
        // drive filter, while a special node opens the range to "1" to "F". At other levels the
        // range runs from "1" to the level itself, except that the modified standard node goes up
        // to "F".
        if (g == u'X' || g == u'x') {
            if (special) {
                low = QStringLiteral("1");
                high = QStringLiteral("F");
            } else if (series && series->MainDrivePrmFilter > 0) {
                low = QStringLiteral("4");
                high = QStringLiteral("C");
            } else {
                low = high = QStringLiteral("4");
            }
        } else {
            low = QStringLiteral("1");
            high = nodeId == kTreeNodeModifiedStandard ? QStringLiteral("F") : QString(g);
        }
        f.Items.push_back({PrmCol::CTRLMODE0 + c - 1, TOverviewFilterItem::Kind::Between, low, high});
    }
    // Display flags 1 and 2 only (the texts hold one digit).
    f.Items.push_back({PrmCol::PRMDISPLAYFLAG, TOverviewFilterItem::Kind::Greater, QStringLiteral("0"), {}});
    f.Items.push_back({PrmCol::PRMDISPLAYFLAG, TOverviewFilterItem::Kind::Less, QStringLiteral("3"), {}});

    using M = Parameter_Overview_Filter_Type;
    // On a special node the mode selects the flag column that must be "1". A mode not listed here
    // adds no flag condition, leaving the level and display conditions alone.
    if (special) {
        int column = -1;
        switch (Mode) {
        case M::Modified_Overview_program_default:
            column = PrmCol::MODIFIED_FLAG_PRM_DEF;
            break;
        case M::Modified_Overview_drive_default:
            column = PrmCol::MODIFIED_FLAG_DRV_DEF;
            break;
        case M::Modified_Overview_program_drive:
            column = PrmCol::MODIFIED_FLAG_PRM_DRV;
            break;
        case M::Modified_Overview_app:
            column = PrmCol::MODIFIED_FLAG_PRM_APP;
            break;
        case M::QuickSetup_Overview_App:
            column = PrmCol::QUICKSETUP_FLAG_PRM;
            break;
        default:
            break;
        }
        if (column >= 0)
            f.Items.push_back({column, TOverviewFilterItem::Kind::Equal, QStringLiteral("1"), {}});
    } else if (item && !item->MAIN_CATEGORY) {
        const int column = item->PARAMETER_GROUP ? PrmCol::TreeGroupIndex : PrmCol::TreeSubGroupIndex;
        f.Items.push_back({column, TOverviewFilterItem::Kind::Equal, QString::number(Tree_Index), {}});
    }
    return f;
}

TOverviewFilter TParameterOverview::SearchFilterFor(int32_t Drive_Record, Parameter_Overview_Filter_Type Mode,
                                                    const QString& Text)
{
    TOverviewFilter f;
    f.Active = true;
    f.Items.push_back({PrmCol::PRMDISPLAYFLAG, TOverviewFilterItem::Kind::Greater, QStringLiteral("0"), {}});
    f.Items.push_back({PrmCol::PRMDISPLAYFLAG, TOverviewFilterItem::Kind::Less, QStringLiteral("3"), {}});
    if (Mode != Parameter_Overview_Filter_Type::Search_Overview)
        return f;
    // An empty text adds no search condition, but the display level still applies.
    if (!Text.isEmpty())
        f.Items.push_back({PrmCol::PRMSEARCH, TOverviewFilterItem::Kind::Contains, Text, {}});
    const int32_t c = GetControlMethodColumn(Drive_Record);
    if (c >= 1 && c <= 10) {
        const QChar g = GetParameterDisplayLevel(Drive_Record);
        const bool basic = g == u'X' || g == u'x';
        f.Items.push_back({PrmCol::CTRLMODE0 + c - 1, TOverviewFilterItem::Kind::Between,
                           basic ? QStringLiteral("4") : QStringLiteral("1"),
                           basic ? QStringLiteral("4") : QString(g)});
    }
    return f;
}

// Later tests override earlier ones: the column's base colour comes first, then the modified or
// drive-differs colours, then grey text for display-only rows. The white text on red wins over
// grey, which is what the red variable is for.
TOverviewCellStyle TParameterOverview::CellStyle(const TOverviewTableModel& Model, int Row, int Column)
{
    TOverviewCellStyle s;
    switch (Column) {
    case PrmCol::ParameterNumber:
    case PrmCol::WORKVALUE:
    case PrmCol::DEFAULTSETTING:
        s.Background = OverviewColours::KeyCell;
        break;
    case PrmCol::Title:
    case PrmCol::Description:
        s.Background = QColor(Qt::white);
        break;
    default:
        s.Background = OverviewColours::OtherCell;
        break;
    }
    s.Text = QColor(Qt::black);
    bool red = false;
    if (Column == PrmCol::WORKVALUE && Model.Cell(Row, PrmCol::MODIFIED_FLAG_PRM_DEF) == kOne) {
        s.Background = OverviewColours::ModifiedFromDefault;
        s.Text = QColor(Qt::white);
        red = true;
    }
    // Compares the displayed texts, so a fit suffix on the drive value counts as a difference even
    // when the numbers agree.
    if (Column == PrmCol::DriveSetting && Model.Cell(Row, PrmCol::DriveSetting) != Model.Cell(Row, PrmCol::WORKVALUE)) {
        s.Background = OverviewColours::DriveDiffers;
        s.Text = QColor(Qt::black);
    }
    if (!red && Model.Cell(Row, PrmCol::PRMDISPLAYFLAG) == QStringLiteral("2") &&
        (Column == PrmCol::ParameterNumber || Column == PrmCol::Title || Column == PrmCol::WORKVALUE))
        s.Text = OverviewColours::DisplayOnlyText;
    return s;
}

// Takes a row of the unfiltered model, not of the filtered view. A row out of range or an
// unreadable number gives 0, which is no parameter index because those start at 1.
int32_t TParameterOverview::ParameterIndexOfRow(int SourceRow) const
{
    if (SourceRow < 0 || SourceRow >= rows_.RowCount())
        return 0;
    bool ok = false;
    const int32_t v = rows_.Cell(SourceRow, PrmCol::PRMNUM).toInt(&ok);
    return ok && v > 0 ? v : 0;
}

// Searches all rows, including those the filter hides, so a hit does not mean that the row is
// visible.
int TParameterOverview::RowOfParameter(int32_t ParameterIndex) const
{
    const QString key = QString::number(ParameterIndex);
    for (int r = 0; r < rows_.RowCount(); ++r)
        if (rows_.Cell(r, PrmCol::PRMNUM) == key)
            return r;
    return -1;
}
