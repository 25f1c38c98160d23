/*
 * Turns a prepared report into one picture file per page. Each page is painted onto an image,
 * encoded into memory in the chosen format, and the finished bytes then replace the file named for
 * that page number. The first failure ends the export, so the files of the pages before it are
 * already in place by then.
 */
#include "GifWriter.h"
#include "ReportExport.h"
#include "ReportPainter.h"
#include "platform/FileReplacement.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace
{

QImage renderPage(const TPreparedPage& page, int dpi)
{
    // Page sizes are in millimetres, 25.4 to the inch: at 96 dpi a width of 210 gives 793.7,
    // rounded to 794 pixels. The lower limit of 1 keeps a tiny page from making a null image.
    const double k = dpi / 25.4;
    const QSize size(std::max(1, static_cast<int>(std::lround(page.size.width() * k))),
                     std::max(1, static_cast<int>(std::lround(page.size.height() * k))));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintReportPage(painter, page, dpi);
    painter.end();
    return image;
}

bool writeImage(const QImage& image, TReportExportFormat format, QIODevice& out, int quality)
{
    if (format == TReportExportFormat::Gif)
        return WriteGifImage(image, out);
    // Any format other than GIF, JPEG and BMP ends up as TIFF here.
    const char* kind = format == TReportExportFormat::Jpeg  ? "jpeg"
                       : format == TReportExportFormat::Bmp ? "bmp"
                                                            : "tiff";
    QImageWriter writer(&out, kind);
    if (format == TReportExportFormat::Jpeg)
        writer.setQuality(quality);
    return writer.write(image);
}

} // namespace

bool ExportReportImages(const TPreparedReport& Report, TReportExportFormat Format, const QString& FileName,
                        const TReportExportOptions& Options, QString& Error)
{
    // Memory grows with the square of the resolution: at 600 dpi a page of 210 by 297 mm already
    // takes 4961 by 7016 pixels.
    const int dpi = std::clamp(Options.ImageDpi, 36, 600);
    for (size_t i = 0; i < Report.pages.size(); ++i) {
        const int32_t page = static_cast<int32_t>(i + 1);
        // The picture's writers need not say that the disk took only part of a write: they write into memory.
        QByteArray bytes;
        QBuffer picture(&bytes);
        picture.open(QIODevice::WriteOnly);
        if (!writeImage(renderPage(Report.pages[i], dpi), Format, picture, Options.JpegQuality)) {
            Error = QStringLiteral("the picture of page %1 could not be written").arg(page);
            return false;
        }
        if (!platform::ReplaceFileContents(ReportImagePageFileName(FileName, page), bytes, &Error))
            return false;
        if (Options.Progress)
            Options.Progress->ExportPage(page);
    }
    return true;
}
