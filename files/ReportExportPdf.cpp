#include "ReportExport.h"
#include "ReportPainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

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
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) {
        Error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(kPdfResolution);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setCreator(QStringLiteral(" "));
        writer.setTitle(Options.Title);
        writer.setPageLayout(layoutOf(Report.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            Error = QStringLiteral("the PDF could not be started");
            file.cancelWriting();
            return false;
        }
        for (size_t i = 0; i < Report.pages.size(); ++i) {
            const TPreparedPage& page = Report.pages[i];
            if (i > 0) {
                writer.setPageLayout(layoutOf(page));
                writer.newPage();
            }
            PaintReportPage(painter, page, writer.resolution());
            if (Options.Progress)
                Options.Progress->ExportPage(static_cast<int32_t>(i + 1));
        }
        painter.end();
    }
    if (!file.commit()) {
        Error = file.errorString();
        return false;
    }
    return true;
}
