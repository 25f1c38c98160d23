/*
 * Wraps the report engine's preview, print and export in the windows the user sees. Preview and
 * print pack a request into a modal question and pass its address, so the presenter works on the
 * caller's own objects. The export with a dialog collects its outcome in a TReportExportRun, which
 * ShowReportExportFailure can then turn into a message.
 */
#include "ReportCommands.h"

#include "ReportPreview.h"
#include "ReportProgressWindow.h"
#include "app/project/ProjectFileDialogs.h"
#include "model/DriveRecords.h"
#include "model/SetupOptions.h"
#include "platform/FileProblem.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace
{

// A chosen export file without a file name extension gets the format's.
QString withExtension(const QString& FileName, TReportExportFormat Format)
{
    // With the PDF format "plan" gets the extension appended, while "plan.v2" stays as it is,
    // because any suffix counts as one.
    return QFileInfo(FileName).suffix().isEmpty() ? FileName + u'.' + ReportExportExtension(Format) : FileName;
}

} // namespace

void PreviewReport(const TPreparedReport& Report, const QString& Title, QWidget* Parent)
{
    // Lives on the stack and is passed by address, so it must outlast the ask call. The payload
    // has to be exactly a TReportPreviewRequest*, or the presenter's any_cast yields null and it
    // answers mrCancel.
    TReportPreviewRequest request{&Report, Title};
    modal::Question q;
    q.kind = kReportPreviewKind;
    q.title = QStringLiteral("Report Preview");
    q.payload = &request;
    q.parent = Parent;
    modal::ask(q, mrCancel);
}

bool PrintReport(TReport& Report, QPageLayout::Orientation Proposed, QWidget* Parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(Proposed);
    // The dialog writes the user's choices into this same printer, which is why its layout is read
    // again after the answer.
    TReportPrintRequest request{&printer};
    modal::Question q;
    q.kind = kReportPrintKind;
    q.title = QStringLiteral("Print");
    q.payload = &request;
    q.parent = Parent;
    if (modal::ask(q, mrCancel) != mrOk)
        return false;
    // The report takes the orientation chosen for the printer.
    Report.ForcedOrientation = printer.pageLayout().orientation();
    // Preparing comes after the orientation is set, since the pages are laid out for it. If it
    // fails, nothing is sent to the printer.
    return Report.PrepareReport() && PrintPreparedReportToOutput(printer, Report.Prepared(), Parent);
}

QString ReportExportFolder()
{
    const QString saved = Project_Network.Saved_File_Name;
    if (!saved.isEmpty())
        return QFileInfo(saved).absolutePath();
    return !SetupOptions().ProjectFolderDefault.isEmpty() ? SetupOptions().ProjectFolderDefault : QDir::homePath();
}

TReportExportRun ExportReportWithDialog(const TPreparedReport& Report, TReportExportFormat Format,
                                        const QString& FileTitle, const QString& Folder, const QString& DocumentTitle,
                                        QWidget* Parent)
{
    TReportExportRun run;
    TFileDialog dialog(TFileDialog::Kind::Save);
    dialog.Filter = ReportExportFilter(Format);
    dialog.Title = QStringLiteral("Export to %1").arg(ReportExportExtension(Format).toUpper());
    dialog.InitialDir = Folder;
    dialog.FileName = FileTitle + u'.' + ReportExportExtension(Format);
    // On cancel both flags stay false, which ShowReportExportFailure treats as nothing to report.
    if (!dialog.Execute(Parent))
        return run;
    run.Chosen = true;
    // Stored before the export runs, so a failure message can name the file.
    run.FileName = withExtension(dialog.FileName, Format);
    TReportProgressWindow progress(Parent);
    TReportExportOptions options;
    options.Title = DocumentTitle;
    options.Progress = &progress;
    run.Written = ExportReport(Report, Format, run.FileName, options, run.Error);
    return run;
}

const QString kReportExportErrorText = QStringLiteral("An error occurred during export of the report !");

void ShowReportExportFailure(const TReportExportRun& Run, QWidget* Parent)
{
    // Silent for a cancelled dialog and for a successful export.
    if (Run.Chosen && !Run.Written)
        MessageDlgDetailed(kReportExportErrorText, FileProblemText(Run.FileName, TFileAccess::Write, Run.Error),
                           TMsgDlgType::mtError, mbOK, Parent);
}

bool ExportReportPdfFile(const TPreparedReport& Report, const QString& FileName, QWidget* Parent, QString& Error)
{
    TReportProgressWindow progress(Parent);
    TReportExportOptions options;
    options.Progress = &progress;
    return ExportReport(Report, TReportExportFormat::Pdf, FileName, options, Error);
}
