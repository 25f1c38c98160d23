#pragma once
// The overview's grid data: a table model of text cells with named columns,
// rows rewritten in place inside an update bracket (only the rows whose text
// changed are redrawn), and a row filter of per-column items combined by AND,
// compared without regard to case.

#include <QAbstractTableModel>
#include <QColor>
#include <QSortFilterProxyModel>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct TOverviewColumn {
    QString Name;
    QString Caption;
    bool Shown = true; // hidden columns carry data for filters and handlers
};

// How one cell is drawn; unset fields keep the view's defaults.
struct TOverviewCellStyle {
    std::optional<QColor> Background;
    std::optional<QColor> Text;
    bool Bold = false;
};

class TOverviewTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using Row = std::vector<QString>;
    using Styler = std::function<TOverviewCellStyle(const TOverviewTableModel&, int Row, int Column)>;

    explicit TOverviewTableModel(std::vector<TOverviewColumn> Columns, QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

    const std::vector<TOverviewColumn>& Columns() const { return columns_; }
    // The column of a name; -1 when there is none.
    int ColumnOf(const QString& Name) const;

    const QString& Cell(int Row, int Column) const
    {
        return rows_[static_cast<size_t>(Row)][static_cast<size_t>(Column)];
    }
    int RowCount() const { return static_cast<int>(rows_.size()); }

    // Replaces every row at once (one reset of the views).
    void ReplaceRows(std::vector<Row> Rows);
    void ClearRows() { ReplaceRows({}); }

    // Inside BeginUpdate / EndUpdate, SetCell only notes the rows it changed;
    // EndUpdate tells the views about them, run by run. Outside a bracket
    // each change is told at once.
    void BeginUpdate();
    void EndUpdate();
    void SetCell(int Row, int Column, const QString& Text);

    void SetStyler(Styler S) { styler_ = std::move(S); }

private:
    void flushChanged();

    std::vector<TOverviewColumn> columns_;
    std::vector<Row> rows_;
    std::vector<int> changed_; // rows changed inside the bracket, in the order they changed
    std::vector<bool> rowChanged_;
    int updateDepth_ = 0;
    Styler styler_;
};

struct TOverviewFilterItem {
    enum class Kind { Between, Equal, Greater, Less, Contains };
    int Column = -1;
    Kind Op = Kind::Equal;
    QString Value; // the value, or the low end of a range
    QString High;  // the high end of a range

    bool operator==(const TOverviewFilterItem&) const = default;
};

struct TOverviewFilter {
    bool Active = false;
    std::vector<TOverviewFilterItem> Items;

    void Clear()
    {
        Active = false;
        Items.clear();
    }
    bool Accepts(const TOverviewTableModel& Model, int Row) const;
    bool operator==(const TOverviewFilter&) const = default;
};

// The rows of a grid that its filter lets through.
class TOverviewFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TOverviewFilterProxy(TOverviewTableModel* Source, QObject* Parent = nullptr);

    const TOverviewFilter& Filter() const { return filter_; }
    void SetFilter(TOverviewFilter Filter);
    // The source row of a shown row; -1 when there is none.
    int SourceRow(int ShownRow) const;

protected:
    bool filterAcceptsRow(int SourceRow, const QModelIndex& SourceParent) const override;

private:
    TOverviewTableModel* source_;
    TOverviewFilter filter_;
};
