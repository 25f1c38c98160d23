#pragma once
// The prepared report as a flow of rows, for the exports that are no page
// pictures (XLSX, RTF): the bands in reading order, the page headers, column
// headers and page footers once (from the first and the last page), and the
// objects of a band that stand side by side as one row, left to right.
// Shapes and empty texts, which only dress the pages, are left out.

#include "ReportEngine.h"

#include <vector>

struct TReportFlowRow {
    TReportBandKind kind = TReportBandKind::MasterData;
    double top = 0.0;    // mm, on its page
    double height = 0.0; // mm
    std::vector<const TPreparedItem*> items;
};

std::vector<TReportFlowRow> ReportFlowRows(const TPreparedReport& Report);

// The left edges of the columns that the rows' objects start at (mm, rising),
// edges closer than the tolerance counted once.
std::vector<double> ReportFlowColumns(const std::vector<TReportFlowRow>& Rows, double Tolerance = 1.0);
// The column an object starting at Left falls into.
size_t ReportFlowColumnOf(const std::vector<double>& Columns, double Left);
