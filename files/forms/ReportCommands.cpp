#include "ReportCommands.h"

#include "ReportPreview.h"
#include "ReportProgressWindow.h"
#include "app/project/ProjectFileDialogs.h"
#include "model/DriveRecords.h"
#include "model/SetupOptions.h"
#include "platform/FileProblem.h"
#include "platform/FileReplacement.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

namespace
{

// A chosen export file without a file name extension gets the format's.
QString withExtension(const QString& FileName, TReportExportFormat Format)
{
    return QFileInfo(FileName).suffix().isEmpty() ? FileName + u'.' + ReportExportExtension(Format) : FileName;
}

} // namespace

void PreviewReport(const TPreparedReport& Report, const QString& Title, QWidget* Parent)
{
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
    const QString chosenFile = printer.outputFileName();
    if (chosenFile.isEmpty())
        return Report.PrepareReport() && PrintPreparedReport(printer, Report.Prepared());

    // Printed to a file: the printer writes into the program's private folder,
    // and the file chosen is then rewritten as every file the user names (the
    // old one kept on a failure, no other user's link followed).
    const auto fileError = [&](const QString& Why) {
        MessageDlgDetailed(QStringLiteral("FILE ERROR!"), FileProblemText(chosenFile, TFileAccess::Write, Why),
                           TMsgDlgType::mtWarning, mbOK, Parent);
        return false;
    };
    QString why;
    const QString privateFolder = platform::temporaryFilesFolder(&why);
    if (privateFolder.isEmpty())
        return fileError(why);
    QTemporaryFile scratch(privateFolder + QStringLiteral("/print-XXXXXX.pdf"));
    if (!scratch.open())
        return fileError(scratch.errorString());
    printer.setOutputFileName(scratch.fileName());
    if (!Report.PrepareReport() || !PrintPreparedReport(printer, Report.Prepared()))
        return false;
    QFile output(scratch.fileName());
    const QByteArray printed = output.open(QIODevice::ReadOnly) ? output.readAll() : QByteArray();
    if (!output.isOpen() || output.error() != QFileDevice::NoError)
        return fileError(output.errorString());
    if (!platform::ReplaceFileContents(chosenFile, printed, &why))
        return fileError(why);
    return true;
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
    if (!dialog.Execute(Parent))
        return run;
    run.Chosen = true;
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
