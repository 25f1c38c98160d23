#pragma once
// The report engine: a template (ReportTemplate.h) is prepared into pages of
// placed objects. Data sets are counts of records; their values come from a
// callback, and every object passes a before-print callback (which may change
// its text, visibility or picture) each time it is placed. The prepared pages
// are painted by ReportPainter.h and written by the exports of ReportExport.h.

#include "ReportMarkup.h"
#include "ReportTemplate.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// What a memo's text is for the exports that keep numbers as numbers (XLSX).
enum class TReportTextKind {
    Any,                // a text that reads as a plain number is one
    Text,               // always a text
    Number,             // a decimal number, its unit after one blank
    PlusNegativeNumber, // a decimal number whose leading "+" marks a value below zero
};

// One object as placed: its rectangle in millimetres from the paper's top left corner.
struct TPreparedItem {
    TReportObject object;
    TReportTextRuns runs;       // a memo's text as it shows (markup read for html memos)
    bool pageVariables = false; // the text names the page number or count
    TReportTextKind textKind = TReportTextKind::Any;
};

struct TPreparedBand {
    TReportBandKind kind = TReportBandKind::MasterData;
    QString name;
    double top = 0.0; // mm
    double height = 0.0;
    int32_t record = -1;              // master-data bands: the record from 0
    std::vector<TPreparedItem> items; // the visible objects
};

struct TPreparedPage {
    QString name; // of the template page
    QSizeF size;  // mm, as the page is turned
    QPageSize paper = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<TPreparedBand> bands;
};

struct TPreparedReport {
    std::vector<TPreparedPage> pages;
};

class TReport
{
public:
    // Loads the template file; false (with LastError) leaves the report empty.
    bool LoadFromFile(const QString& FileName);
    void SetTemplate(TReportTemplate Template);
    const TReportTemplate& Template() const { return template_; }

    // The records of a data set; a master-data band of a set not named here prints no record.
    void SetDataSetCount(const QString& Name, int32_t Count);

    // Called for each object each time it is placed, after its variables were resolved.
    std::function<void(TReportObject&)> OnBeforePrint;
    // Called for each page of the template before its pages are prepared.
    std::function<void(TReportPage&)> OnBeforePrintPage;
    // Resolves a variable of a memo text for a record; false leaves it to the
    // engine's own variables ("Page#", "TotalPages#"), else it shows empty.
    std::function<bool(const QString& Name, int32_t Record, QString& Value)> OnGetValue;
    // What the value of a variable is, for a memo whose whole text is that
    // variable; for a memo without variables (its text is set before it
    // prints), what that text is, by the memo's name.
    std::function<TReportTextKind(const QString& Name, int32_t Record)> OnGetTextKind;
    // When set, every page takes this orientation whatever its before-print event chose.
    std::optional<QPageLayout::Orientation> ForcedOrientation;

    // Lays the report out anew; false when no template is loaded.
    bool PrepareReport();
    const TPreparedReport& Prepared() const { return prepared_; }

    QString LastError;

private:
    TReportTemplate template_;
    bool loaded_ = false;
    QHash<QString, int32_t> dataSets_;
    TPreparedReport prepared_;
};

// A memo text with its "[name]" variables replaced; names are letters, digits, "_" and "#".
QString ResolveReportVariables(const QString& Text, const std::function<QString(const QString& Name)>& Value);
