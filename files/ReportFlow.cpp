/*
 * Flattens the pages of a prepared report into rows of objects, and derives columns from their
 * left edges for exports that have cells instead of positions. The rows hold pointers to the
 * report's items, so the report must outlive them and stay unchanged.
 */
#include "ReportFlow.h"

#include <QTextDocument>
#include <algorithm>

namespace
{

constexpr double kSameRow = 1.0; // mm between the tops of objects of one row

bool repeatedOnEveryPage(TReportBandKind kind)
{
    return kind == TReportBandKind::PageHeader || kind == TReportBandKind::ColumnHeader ||
           kind == TReportBandKind::PageFooter;
}

// Shapes and empty texts only dress the page (rules, backgrounds): a flow has no place for them.
bool carriesContent(const TPreparedItem& item)
{
    switch (item.object.kind) {
    case TReportObjectKind::Memo:
        return !item.runs.empty();
    case TReportObjectKind::RichText:
        return item.object.richText && !item.object.richText->isEmpty();
    case TReportObjectKind::Picture:
        return !item.object.picture.isNull();
    case TReportObjectKind::Shape:
        break;
    }
    return false;
}

void addBand(const TPreparedBand& band, std::vector<TReportFlowRow>& rows)
{
    std::vector<const TPreparedItem*> items;
    items.reserve(band.items.size());
    for (const TPreparedItem& item : band.items)
        if (carriesContent(item))
            items.push_back(&item);
    // A row takes its top from the first object put into it, so the highest has to come first. The
    // stable sort keeps the band's order among equal tops.
    std::stable_sort(items.begin(), items.end(), [](const TPreparedItem* a, const TPreparedItem* b) {
        return a->object.rect.top() < b->object.rect.top();
    });
    // Only rows from here on belong to this band, so objects of different bands do not share a row
    // even at equal tops.
    const size_t first = rows.size();
    for (const TPreparedItem* item : items) {
        const QRectF& r = item->object.rect;
        TReportFlowRow* row = nullptr;
        // Tops are compared with the row's first object: with 10.0, 10.6 and 11.2 the second joins
        // the first, while the third is 1.2 away and starts a new row.
        for (size_t i = first; i < rows.size(); ++i)
            if (std::abs(rows[i].top - r.top()) < kSameRow)
                row = &rows[i];
        if (!row) {
            rows.push_back(TReportFlowRow{band.kind, r.top(), r.height(), {}});
            // This pointer holds only until the next row is added, so it is looked up anew for
            // each object.
            row = &rows.back();
        }
        row->height = std::max(row->height, r.height());
        row->items.push_back(item);
    }
    for (size_t i = first; i < rows.size(); ++i)
        std::stable_sort(rows[i].items.begin(), rows[i].items.end(),
                         [](const TPreparedItem* a, const TPreparedItem* b) {
                             return a->object.rect.left() < b->object.rect.left();
                         });
}

} // namespace

std::vector<TReportFlowRow> ReportFlowRows(const TPreparedReport& Report)
{
    std::vector<TReportFlowRow> rows;
    const size_t pages = Report.pages.size();
    for (size_t p = 0; p < pages; ++p)
        for (const TPreparedBand& band : Report.pages[p].bands) {
            const bool once = repeatedOnEveryPage(band.kind);
            // Page footers are taken from the last page only, page and column headers from the
            // first only, so each stands once at its end of the flow.
            if (once && band.kind == TReportBandKind::PageFooter && p + 1 != pages)
                continue;
            if (once && band.kind != TReportBandKind::PageFooter && p != 0)
                continue;
            addBand(band, rows);
        }
    return rows;
}

std::vector<double> ReportFlowColumns(const std::vector<TReportFlowRow>& Rows, double Tolerance)
{
    std::vector<double> lefts;
    for (const TReportFlowRow& row : Rows)
        for (const TPreparedItem* item : row.items)
            lefts.push_back(item->object.rect.left());
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> columns;
    // Each edge is measured against the start of the current column, not against the edge before
    // it. With a tolerance of 2, edges at 10, 11.5 and 13 give columns at 10 and 13.
    for (double left : lefts)
        if (columns.empty() || left - columns.back() >= Tolerance)
            columns.push_back(left);
    return columns;
}

// Finds the last column that starts at or before the edge, for which the columns must be in
// ascending order. With columns at 10 and 13, an edge at 11.5 belongs to column 0. An edge left of
// them all, or an empty list, also gives 0.
size_t ReportFlowColumnOf(const std::vector<double>& Columns, double Left)
{
    size_t column = 0;
    for (size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i] <= Left + 1e-6)
            column = i;
    return column;
}
