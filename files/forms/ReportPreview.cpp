/*
 * Paints prepared pages on a QPrinter and supplies the windows for the preview and print
 * questions. PrintPreparedReport does the painting; PrintPreparedReportToOutput wraps it for
 * output to a file, printing to a scratch file first and then replacing the chosen one. The
 * preview uses the first directly for its own display and the second when its print button is
 * pressed. RegisterReportPresenters ties both windows to their question kinds.
 */
#include "ReportPreview.h"

#include "files/ReportPainter.h"
#include "platform/FileProblem.h"
#include "platform/FileReplacement.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryFile>

namespace
{

QPageLayout pageLayoutOf(const TPreparedPage& Page)
{
    return QPageLayout(Page.paper, Page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Paper is compared by size and not by name, so two differently named papers of equal size count
// as the same.
bool samePage(const QPageLayout& Layout, const TPreparedPage& Page)
{
    return Layout.pageSize().isEquivalentTo(Page.paper) && Layout.orientation() == Page.orientation;
}

} // namespace

void SetPrinterPage(QPrinter& Printer, const TPreparedPage& Page)
{
    Printer.setFullPage(true);
    Printer.setPageLayout(pageLayoutOf(Page));
}

bool PrintPreparedReport(QPrinter& Printer, const TPreparedReport& Report)
{
    // Guards the front() call below, which needs at least one page.
    if (Report.pages.empty())
        return false;
    // The layout is set before painting starts: once it paints, only a PDF printer takes another.
    SetPrinterPage(Printer, Report.pages.front());
    QPainter painter;
    if (!painter.begin(&Printer))
        return false;
    const bool pdf = Printer.paintEngine() && Printer.paintEngine()->type() == QPaintEngine::Pdf;
    for (size_t i = 0; i < Report.pages.size(); ++i) {
        // Painting starts on a page that is already open, so newPage runs only between pages:
        // three report pages make two calls. A changed layout is set before newPage because it
        // applies to the page that call starts.
        if (i > 0) {
            if (pdf && !samePage(Printer.pageLayout(), Report.pages[i]))
                Printer.setPageLayout(pageLayoutOf(Report.pages[i]));
            Printer.newPage();
        }
        PaintReportPage(painter, Report.pages[i], Printer.resolution());
    }
    painter.end();
    return true;
}

bool PrintPreparedReportToOutput(QPrinter& Printer, const TPreparedReport& Report, QWidget* Parent)
{
    const QString chosenFile = Printer.outputFileName();
    // Without an output file name the pages go straight to the printer.
    if (chosenFile.isEmpty())
        return PrintPreparedReport(Printer, Report);

    // Printed to a file: the printer writes into the program's private folder,
    // and the file chosen is then rewritten as every file the user names.
    const auto fileError = [&](const QString& Why) {
        MessageDlgDetailed(QStringLiteral("FILE ERROR!"), FileProblemText(chosenFile, TFileAccess::Write, Why),
                           TMsgDlgType::mtWarning, mbOK, Parent);
        return false;
    };
    QString why;
    const QString privateFolder = platform::temporaryFilesFolder(&why);
    if (privateFolder.isEmpty())
        return fileError(why);
    // Qt replaces the XXXXXX with a unique part and deletes the file when scratch leaves scope, on
    // the failure returns too.
    QTemporaryFile scratch(privateFolder + QStringLiteral("/print-XXXXXX.pdf"));
    if (!scratch.open())
        return fileError(scratch.errorString());
    // Must be set before printing begins, as the printer opens its output at that point.
    Printer.setOutputFileName(scratch.fileName());
    const bool printed = PrintPreparedReport(Printer, Report);
    Printer.setOutputFileName(chosenFile); // the printer keeps the user's choice, not the scratch file
    if (!printed)
        return false;
    QFile output(scratch.fileName());
    // An empty array could also come from a failed open or read, so the test below looks at the
    // file's state and not at the contents.
    const QByteArray contents = output.open(QIODevice::ReadOnly) ? output.readAll() : QByteArray();
    if (!output.isOpen() || output.error() != QFileDevice::NoError)
        return fileError(output.errorString());
    // The chosen file is touched only here, after the whole print has been read back.
    if (!platform::ReplaceFileContents(chosenFile, contents, &why))
        return fileError(why);
    return true;
}

int ShowReportPreview(modal::Question& q)
{
    // The pointer form of any_cast gives null for another payload type instead of throwing. The
    // tests then run from the outside in: payload, request, report.
    auto* const* request = std::any_cast<TReportPreviewRequest*>(&q.payload);
    if (!request || !*request || !(*request)->Report)
        return mrCancel;
    const TPreparedReport& report = *(*request)->Report;
    QPrinter printer(QPrinter::HighResolution);
    // Gives the preview the first page's paper and orientation from the start; an empty report
    // keeps the printer's defaults.
    if (!report.pages.empty())
        SetPrinterPage(printer, report.pages.front());
    QPrintPreviewDialog dialog(&printer, q.parent);
    dialog.setObjectName(QStringLiteral("ReportPreview"));
    dialog.setWindowTitle((*request)->Title.isEmpty() ? QStringLiteral("Report Preview") : (*request)->Title);
    // The pages shown are painted on the preview's own engine; its print button prints them as the
    // print command does.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&report, &dialog](QPrinter* p) {
        if (p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Picture)
            PrintPreparedReport(*p, report);
        else
            PrintPreparedReportToOutput(*p, report, &dialog);
    });
    // Takes 85% of the screen area left free by taskbars: 1920 by 1040 gives 1632 by 884.
    if (const QScreen* screen = QApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 0.85);
    return dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

namespace
{

int showPrintDialog(modal::Question& q)
{
    auto* const* request = std::any_cast<TReportPrintRequest*>(&q.payload);
    if (!request || !*request || !(*request)->Printer)
        return mrCancel;
    // Works on the caller's printer, so the choices are still there after the dialog is gone.
    QPrintDialog dialog((*request)->Printer, q.parent);
    return dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

} // namespace

// Has to run before the first preview or print question is asked, so that its kind has a window to
// answer it.
void RegisterReportPresenters()
{
    modal::registerPresenter(kReportPreviewKind, ShowReportPreview);
    modal::registerPresenter(kReportPrintKind, showPrintDialog);
}
