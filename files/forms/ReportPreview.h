#pragma once
// The report's preview, printer dialog and printing. The report commands ask
// through the modal seam (platform/ModalSeam.h), so tests answer without a
// window:
//
//  - "report-preview": the preview window of a prepared report; the payload
//    is a TReportPreviewRequest*. The window prints from its own print button,
//    as the report's print command does.
//  - "report-print": the system printer dialog; the payload is a
//    TReportPrintRequest* whose printer takes the user's choice. mrOk
//    confirms.

#include "files/ReportEngine.h"

#include <QString>

class QPrinter;
class QWidget;
namespace modal
{
struct Question;
}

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
// Prints the pages as PrintPreparedReport does. A printer that prints to a file prints into the
// program's private folder, and the file chosen is then rewritten as every file the user names (the
// old one kept on a failure, no other user's link followed); a failure is told, "FILE ERROR!" naming
// the file. False when nothing was printed.
bool PrintPreparedReportToOutput(QPrinter& Printer, const TPreparedReport& Report, QWidget* Parent);
// The printer's page set to the report page's paper and orientation, without margins.
void SetPrinterPage(QPrinter& Printer, const TPreparedPage& Page);

// The preview window of a prepared report, the presenter of "report-preview"; its print button
// prints through PrintPreparedReportToOutput.
int ShowReportPreview(modal::Question& Question);

// Registers the preview window and the printer dialog. Start-up calls it once.
void RegisterReportPresenters();
