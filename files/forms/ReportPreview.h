#pragma once
// The report's preview, printer dialog and printing. The report commands ask
// through the modal seam (platform/ModalSeam.h), so tests answer without a
// window:
//
//  - "report-preview": the preview window of a prepared report; the payload
//    is a TReportPreviewRequest*. The window prints from its own print button.
//  - "report-print": the system printer dialog; the payload is a
//    TReportPrintRequest* whose printer takes the user's choice. mrOk
//    confirms.

#include "files/ReportEngine.h"

#include <QString>

class QPrinter;

inline const QString kReportPreviewKind = QStringLiteral("report-preview");
inline const QString kReportPrintKind = QStringLiteral("report-print");

struct TReportPreviewRequest {
    const TPreparedReport* Report = nullptr;
    QString Title;
};

struct TReportPrintRequest {
    QPrinter* Printer = nullptr;
};

// Prints the pages on the printer, the paper's corner at the printer's origin; false when the printer
// could not be started.
bool PrintPreparedReport(QPrinter& Printer, const TPreparedReport& Report);
// The printer's page set to the report page's paper and orientation, without margins.
void SetPrinterPage(QPrinter& Printer, const TPreparedPage& Page);

// Registers the preview window and the printer dialog. Start-up calls it once.
void RegisterReportPresenters();
