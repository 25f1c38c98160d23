#pragma once
// Paints prepared report pages onto any paint device (PDF writer, printer,
// image) and measures the texts the engine lays out. Coordinates are turned
// from millimetres into the device's pixels; fonts keep their point sizes
// through the device's resolution.

#include "ReportEngine.h"

class QPainter;
class QTextDocument;

// Paints the page with the paper's top left corner at the device's origin;
// Dpi is the device's resolution (its logical dots per inch).
void PaintReportPage(QPainter& Painter, const TPreparedPage& Page, double Dpi);

// The height in millimetres that a memo's text needs at the given width.
double MeasureReportMemoHeight(const TReportObject& Memo, const TReportTextRuns& Runs, double WidthMm);
// The height in millimetres of a rich text at the given width.
double MeasureReportRichTextHeight(const QTextDocument& Document, double WidthMm);

// The inner padding of a memo, in millimetres.
constexpr double kReportMemoPadding = 0.6;
