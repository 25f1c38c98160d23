#include "ReportPreview.h"

#include "files/ReportPainter.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

namespace
{

QPageLayout pageLayoutOf(const TPreparedPage& Page)
{
    return QPageLayout(Page.paper, Page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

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
    if (Report.pages.empty())
        return false;
    // The layout is set before painting starts: once it paints, only a PDF printer takes another.
    SetPrinterPage(Printer, Report.pages.front());
    QPainter painter;
    if (!painter.begin(&Printer))
        return false;
    const bool pdf = Printer.paintEngine() && Printer.paintEngine()->type() == QPaintEngine::Pdf;
    for (size_t i = 0; i < Report.pages.size(); ++i) {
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

namespace
{

int showPreview(modal::Question& q)
{
    auto* const* request = std::any_cast<TReportPreviewRequest*>(&q.payload);
    if (!request || !*request || !(*request)->Report)
        return mrCancel;
    const TPreparedReport& report = *(*request)->Report;
    QPrinter printer(QPrinter::HighResolution);
    if (!report.pages.empty())
        SetPrinterPage(printer, report.pages.front());
    QPrintPreviewDialog dialog(&printer, q.parent);
    dialog.setObjectName(QStringLiteral("ReportPreview"));
    dialog.setWindowTitle((*request)->Title.isEmpty() ? QStringLiteral("Report Preview") : (*request)->Title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* p) { PrintPreparedReport(*p, report); });
    if (const QScreen* screen = QApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 0.85);
    return dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

int showPrintDialog(modal::Question& q)
{
    auto* const* request = std::any_cast<TReportPrintRequest*>(&q.payload);
    if (!request || !*request || !(*request)->Printer)
        return mrCancel;
    QPrintDialog dialog((*request)->Printer, q.parent);
    return dialog.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

} // namespace

void RegisterReportPresenters()
{
    modal::registerPresenter(kReportPreviewKind, showPreview);
    modal::registerPresenter(kReportPrintKind, showPrintDialog);
}
