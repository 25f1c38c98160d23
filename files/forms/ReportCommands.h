#pragma once
// The steps every report command shares around the report engine: the
// preview and the printer dialog (asked through the modal seam), an export
// with its file dialog and progress window, and a PDF written without a
// dialog for mail.

#include "files/ReportEngine.h"
#include "files/ReportExport.h"

#include <QPageLayout>
#include <QString>

class QWidget;

// Shows the preview of a prepared report.
void PreviewReport(const TPreparedReport& Report, const QString& Title, QWidget* Parent);

// Asks for a printer, proposing the orientation; when the user confirms,
// prepares the report in the printer's orientation and prints it, a file as
// PrintPreparedReportToOutput does. False when nothing was printed.
bool PrintReport(TReport& Report, QPageLayout::Orientation Proposed, QWidget* Parent);

// The folder an export dialog starts in: the saved project's, else the
// default project folder, else the home folder.
QString ReportExportFolder();

struct TReportExportRun {
    bool Chosen = false;  // the user chose a file
    bool Written = false; // and it was written
    QString FileName;     // the file written, with the format's extension when none was given
    QString Error;
};
// Asks for the file (the format's filter, FileTitle with the format's
// extension proposed in Folder) and writes the prepared report there with a
// progress window.
TReportExportRun ExportReportWithDialog(const TPreparedReport& Report, TReportExportFormat Format,
                                        const QString& FileTitle, const QString& Folder, const QString& DocumentTitle,
                                        QWidget* Parent);

// The error box of a failed export.
extern const QString kReportExportErrorText;
// When the file chosen for an export could not be written, tells the user
// so, with the file and the reason.
void ShowReportExportFailure(const TReportExportRun& Run, QWidget* Parent);

// Writes the prepared report as a PDF file with a progress window, without asking.
bool ExportReportPdfFile(const TPreparedReport& Report, const QString& FileName, QWidget* Parent, QString& Error);
