/*
 * Keeps a grid of text cells and decides which of its rows a view gets to see. Rows arrive all at
 * once through ReplaceRows or change cell by cell through SetCell, which compares the text first
 * and reports a change at once or, inside an update bracket, when the outermost bracket closes.
 * The proxy sits between model and view: it asks its filter about a source row and reads the cell
 * texts straight from the model. Cell does no range check, so the callers here test row and column
 * first or rely on the width that ReplaceRows gives the rows.
 */
#include "OverviewGrid.h"

#include <QBrush>
#include <QFont>
#include <algorithm>

TOverviewTableModel::TOverviewTableModel(std::vector<TOverviewColumn> Columns, QObject* Parent)
    : QAbstractTableModel(Parent), columns_(std::move(Columns))
{
}

// A cell has no children, so a valid parent gives 0 here and in columnCount; the table stays flat.
int TOverviewTableModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : RowCount();
}

int TOverviewTableModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TOverviewTableModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= RowCount() || Index.column() >= columnCount())
        return {};
    switch (Role) {
    case Qt::DisplayRole:
        return Cell(Index.row(), Index.column());
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        // The styler is asked again for each of the three style roles, so one painted cell can
        // call it several times. Without a styler the view keeps its own look.
        if (!styler_)
            return {};
        const TOverviewCellStyle s = styler_(*this, Index.row(), Index.column());
        if (Role == Qt::BackgroundRole)
            return s.Background ? QVariant(QBrush(*s.Background)) : QVariant();
        if (Role == Qt::ForegroundRole)
            return s.Text ? QVariant(QBrush(*s.Text)) : QVariant();
        if (!s.Bold)
            return {};
        QFont f;
        f.setBold(true);
        return f;
    }
    default:
        return {};
    }
}

QVariant TOverviewTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= columnCount())
        return {};
    return columns_[static_cast<size_t>(Section)].Caption;
}

int TOverviewTableModel::ColumnOf(const QString& Name) const
{
    for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].Name == Name)
            return static_cast<int>(c);
    return -1;
}

void TOverviewTableModel::ReplaceRows(std::vector<Row> Rows)
{
    beginResetModel();
    rows_ = std::move(Rows);
    // Short rows are filled with empty texts and long ones cut, so that Cell can index any column
    // without a check.
    for (Row& r : rows_)
        r.resize(columns_.size());
    // The flags must stay as long as rows_, since SetCell indexes them by row. Row numbers noted
    // earlier belong to the old rows and are dropped; the reset redraws everything anyway.
    rowChanged_.assign(rows_.size(), false);
    changed_.clear();
    endResetModel();
}

void TOverviewTableModel::BeginUpdate()
{
    ++updateDepth_;
}

void TOverviewTableModel::EndUpdate()
{
    // Nested brackets count up and down, and the flush waits for the outermost one. An EndUpdate
    // without a BeginUpdate does nothing, so the depth cannot fall below 0.
    if (updateDepth_ > 0 && --updateDepth_ == 0)
        flushChanged();
}

void TOverviewTableModel::SetCell(int Row, int Column, const QString& Text)
{
    if (Row < 0 || Row >= RowCount() || Column < 0 || Column >= columnCount())
        return;
    QString& cell = rows_[static_cast<size_t>(Row)][static_cast<size_t>(Column)];
    if (cell == Text)
        return;
    cell = Text;
    if (updateDepth_ == 0) {
        const QModelIndex i = index(Row, Column);
        emit dataChanged(i, i);
        return;
    }
    // The flag lets a row into the list once, however many of its cells change. The search for
    // runs in flushChanged depends on a list without duplicates.
    if (!rowChanged_[static_cast<size_t>(Row)]) {
        rowChanged_[static_cast<size_t>(Row)] = true;
        changed_.push_back(Row);
    }
}

void TOverviewTableModel::flushChanged()
{
    if (changed_.empty())
        return;
    std::sort(changed_.begin(), changed_.end());
    const int last = columnCount() - 1;
    size_t i = 0;
    // Neighbouring rows are joined into one signal: changed rows 7, 2, 3 are sorted to 2, 3, 7 and
    // told as 2 to 3 and then 7.
    while (i < changed_.size()) {
        size_t j = i;
        while (j + 1 < changed_.size() && changed_[j + 1] == changed_[j] + 1)
            ++j;
        emit dataChanged(index(changed_[i], 0), index(changed_[j], last));
        i = j + 1;
    }
    for (int r : changed_)
        rowChanged_[static_cast<size_t>(r)] = false;
    changed_.clear();
}

namespace
{
// Numbers compare as numbers, other texts without regard to case.
int compareCell(const QString& a, const QString& b)
{
    // So "9" comes before "10", but "9" against "10a" is a comparison of texts and comes after it.
    bool okA = false, okB = false;
    const qlonglong x = a.toLongLong(&okA);
    const qlonglong y = b.toLongLong(&okB);
    if (okA && okB)
        return x < y ? -1 : (x > y ? 1 : 0);
    return a.compare(b, Qt::CaseInsensitive);
}
} // namespace

bool TOverviewFilter::Accepts(const TOverviewTableModel& Model, int Row) const
{
    if (!Active)
        return true;
    // An item whose column the model lacks is passed over rather than failing the row, and an
    // active filter without items lets the row through.
    for (const TOverviewFilterItem& item : Items) {
        if (item.Column < 0 || item.Column >= Model.columnCount())
            continue;
        const QString& text = Model.Cell(Row, item.Column);
        const int cmp = compareCell(text, item.Value);
        bool pass = false;
        switch (item.Op) {
        case TOverviewFilterItem::Kind::Between:
            // Both ends belong to the range: 1 to 5 accepts "1" and "5".
            pass = cmp >= 0 && compareCell(text, item.High) <= 0;
            break;
        case TOverviewFilterItem::Kind::Equal:
            pass = cmp == 0;
            break;
        case TOverviewFilterItem::Kind::Greater:
            pass = cmp > 0;
            break;
        case TOverviewFilterItem::Kind::Less:
            pass = cmp < 0;
            break;
        case TOverviewFilterItem::Kind::Contains:
            pass = text.contains(item.Value, Qt::CaseInsensitive);
            break;
        }
        if (!pass)
            return false;
    }
    return true;
}

TOverviewFilterProxy::TOverviewFilterProxy(TOverviewTableModel* Source, QObject* Parent)
    : QSortFilterProxyModel(Parent), source_(Source)
{
    // filter_ is still inactive here, so all rows pass until SetFilter brings an active one.
    setSourceModel(Source);
    setDynamicSortFilter(true);
}

void TOverviewFilterProxy::SetFilter(TOverviewFilter Filter)
{
    if (Filter == filter_)
        return; // changed rows are filtered again as they change
    filter_ = std::move(Filter);
    invalidateFilter();
}

int TOverviewFilterProxy::SourceRow(int ShownRow) const
{
    // A row outside the shown ones gives an invalid index, which maps to an invalid one and so to
    // -1.
    const QModelIndex i = mapToSource(index(ShownRow, 0));
    return i.isValid() ? i.row() : -1;
}

bool TOverviewFilterProxy::filterAcceptsRow(int SourceRow, const QModelIndex& SourceParent) const
{
    if (SourceParent.isValid())
        return false;
    return filter_.Accepts(*source_, SourceRow);
}
