/*
 * Chooses the writer for an export format and supplies the names that go with each format.
 * ExportReport refuses a report without pages, then runs one writer between the progress calls for
 * start and finish and passes its result on. The other functions only build strings and touch no
 * file.
 */
#include "ReportExport.h"

#include <QFileInfo>

QString ReportExportExtension(TReportExportFormat Format)
{
    // The extension comes without a dot. There is no default case, so a compiler can warn when a
    // new format is not handled; a value outside the enum gives an empty string.
    switch (Format) {
    case TReportExportFormat::Pdf:
        return QStringLiteral("pdf");
    case TReportExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case TReportExportFormat::Rtf:
        return QStringLiteral("rtf");
    case TReportExportFormat::Html:
        return QStringLiteral("html");
    case TReportExportFormat::Jpeg:
        return QStringLiteral("jpg");
    case TReportExportFormat::Gif:
        return QStringLiteral("gif");
    case TReportExportFormat::Bmp:
        return QStringLiteral("bmp");
    case TReportExportFormat::Tiff:
        return QStringLiteral("tif");
    }
    return {};
}

QString ReportExportFilter(TReportExportFormat Format)
{
    // Each filter is a label, a bar and then patterns parted by semicolons. This is not the form
    // QFileDialog takes, so a caller using that has to convert it.
    switch (Format) {
    case TReportExportFormat::Pdf:
        return QStringLiteral("Adobe PDF file|*.pdf");
    case TReportExportFormat::Xlsx:
        return QStringLiteral("Excel workbook|*.xlsx");
    case TReportExportFormat::Rtf:
        return QStringLiteral("Rich Text file|*.rtf");
    case TReportExportFormat::Html:
        return QStringLiteral("HTML file|*.html;*.htm");
    case TReportExportFormat::Jpeg:
        return QStringLiteral("JPEG image|*.jpg;*.jpeg");
    case TReportExportFormat::Gif:
        return QStringLiteral("GIF image|*.gif");
    case TReportExportFormat::Bmp:
        return QStringLiteral("Bitmap image|*.bmp");
    case TReportExportFormat::Tiff:
        return QStringLiteral("TIFF image|*.tif;*.tiff");
    }
    return {};
}

QString ReportImagePageFileName(const QString& FileName, int32_t Page)
{
    if (Page <= 1)
        return FileName;
    // The suffix is what follows the last dot: page 2 of "out.tar.gz" becomes "out.tar_2.gz", and
    // a plain "out" becomes "out_2".
    const QFileInfo info(FileName);
    const QString suffix = info.suffix();
    QString base = FileName;
    // One more than the suffix, to take the dot away too; it is put back after the page number.
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return base + u'_' + QString::number(Page) + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

bool ExportReport(const TPreparedReport& Report, TReportExportFormat Format, const QString& FileName,
                  const TReportExportOptions& Options, QString& Error)
{
    // Tested before the progress is told anything, so a start is not left without its finish.
    if (Report.pages.empty()) {
        Error = QStringLiteral("the report has no page");
        return false;
    }
    if (Options.Progress)
        Options.Progress->ExportStarted(static_cast<int32_t>(Report.pages.size()));
    // Stays false when the format matches no case.
    bool ok = false;
    switch (Format) {
    case TReportExportFormat::Pdf:
        ok = ExportReportPdf(Report, FileName, Options, Error);
        break;
    case TReportExportFormat::Xlsx:
        ok = ExportReportXlsx(Report, FileName, Options, Error);
        break;
    case TReportExportFormat::Rtf:
        ok = ExportReportRtf(Report, FileName, Options, Error);
        break;
    case TReportExportFormat::Html:
        ok = ExportReportHtml(Report, FileName, Options, Error);
        break;
    // The picture formats share one writer, which is therefore given the format as well.
    case TReportExportFormat::Jpeg:
    case TReportExportFormat::Gif:
    case TReportExportFormat::Bmp:
    case TReportExportFormat::Tiff:
        ok = ExportReportImages(Report, Format, FileName, Options, Error);
        break;
    }
    // Told after a failed export too, so that a progress window can close in either case.
    if (Options.Progress)
        Options.Progress->ExportFinished();
    return ok;
}
