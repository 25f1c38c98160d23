// A report template as the report commands read it, from a template folder
// that holds a picture of its own, a link to a picture outside it and a link
// to the folder outside. A refused template always says why; a read one holds
// only finite numbers within their ranges and never the outside picture.

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "files/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <cmath>

namespace fuzz
{

namespace
{

// The outside picture's size, which no picture of the template may have.
const QSize kOutsideSize(7, 11);

void writePicture(const QString& path, QSize size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(path, "PNG");
}

// The template folder, made once: pictures/logo.png inside, outside/secret.png
// beside it, and the links escape.png and outside-folder/ from inside to there.
QString templateFolder()
{
    static const QString folder = [] {
        const QString root = ScratchFolder() + QStringLiteral("/report-template");
        const QString inside = root + QStringLiteral("/templates");
        writePicture(inside + QStringLiteral("/pictures/logo.png"), QSize(5, 3));
        writePicture(root + QStringLiteral("/outside/secret.png"), kOutsideSize);
        QFile::link(root + QStringLiteral("/outside/secret.png"), inside + QStringLiteral("/escape.png"));
        QFile::link(root + QStringLiteral("/outside"), inside + QStringLiteral("/outside-folder"));
        return inside;
    }();
    return folder;
}

bool within(double v, double min, double max)
{
    return std::isfinite(v) && v >= min && v <= max;
}

void requireSound(const TReportObject& o)
{
    Require(within(o.rect.left(), 0, 10000) && within(o.rect.top(), 0, 10000));
    Require(within(o.rect.width(), 0, 10000) && within(o.rect.height(), 0, 10000));
    Require(within(o.style.fontSize, 1, 200));
    Require(within(o.frame.width, 0, 10));
    Require(o.picture.size() != kOutsideSize);
    Require((o.kind == TReportObjectKind::RichText) == bool(o.richText));
}

} // namespace

void ReportTemplate(const uint8_t* data, std::size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TReportTemplate t;
    QString error;
    if (!ParseReportTemplate(xml, templateFolder(), t, error)) {
        Require(!error.isEmpty() && t.pages.empty());
        return;
    }
    Require(!t.pages.empty());
    for (const TReportPage& page : t.pages) {
        const QMarginsF m = page.margins;
        Require(within(m.left(), 0, 100) && within(m.top(), 0, 100) && within(m.right(), 0, 100) &&
                within(m.bottom(), 0, 100));
        for (const TReportBand& band : page.bands) {
            Require(within(band.height, 0, 1000));
            for (const TReportObject& o : band.objects)
                requireSound(o);
        }
    }
}

} // namespace fuzz
