/*
 * Paints the pages of a prepared report into one PDF, built in memory and put in place of the
 * target only once it is complete. The report must have at least one page, because the first
 * page's layout is set before painting starts.
 */
#include "ReportExport.h"
#include "ReportPainter.h"
#include "platform/FileReplacement.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace
{

constexpr int kPdfResolution = 1200;

QPageLayout layoutOf(const TPreparedPage& page)
{
    return QPageLayout(page.paper, page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

bool ExportReportPdf(const TPreparedReport& Report, const QString& FileName, const TReportExportOptions& Options,
                     QString& Error)
{
    // The PDF writer does not say that the disk took only part of a write: it writes into memory.
    QByteArray bytes;
    QBuffer document(&bytes);
    document.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the bytes are used below.
        QPdfWriter writer(&document);
        writer.setResolution(kPdfResolution);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setCreator(QStringLiteral(" "));
        writer.setTitle(Options.Title);
        // Starting the painter opens the first page, so its layout has to be known by then.
        writer.setPageLayout(layoutOf(Report.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            Error = QStringLiteral("the PDF could not be started");
            return false;
        }
        for (size_t i = 0; i < Report.pages.size(); ++i) {
            const TPreparedPage& page = Report.pages[i];
            if (i > 0) {
                // A layout applies from the next page on, hence it is set before newPage; this
                // lets paper and orientation change from page to page.
                writer.setPageLayout(layoutOf(page));
                writer.newPage();
            }
            PaintReportPage(painter, page, writer.resolution());
            if (Options.Progress)
                Options.Progress->ExportPage(static_cast<int32_t>(i + 1));
        }
        painter.end();
    }
    return platform::ReplaceFileContents(FileName, bytes, &Error);
}
