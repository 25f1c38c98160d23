/*
 * Draws prepared pages object by object and measures the heights of memos and rich texts, taking
 * millimetres and working in device dots. Painting and measuring a memo share fillLayout and
 * layLines, so both break lines by the same rules. Painting uses the painter's own device, while
 * measuring uses a fixed 1200 dpi image and needs no painter. The functions for memos, rich texts,
 * pictures and shapes save and restore the painter around their changes.
 */
#include "ReportPainter.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

namespace
{

constexpr double kMmPerInch = 25.4;
constexpr double kReferenceDpi = 1200.0;

// The device the engine measures texts on: fonts laid out without hinting
// scale evenly, so a text measured here takes the same room on any device.
const QImage& referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // The image wants dots per metre: 1200 dots per 0.0254 m are 47244.09, rounded to 47244.
        const int dotsPerMeter = static_cast<int>(std::lround(kReferenceDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFont baseFont(const TReportTextStyle& s, const QPaintDevice* device)
{
    QFont f(s.fontFamily);
    f.setPointSizeF(s.fontSize);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    // Binding the font to the device makes its point size resolve against that device's resolution
    // and not the screen's.
    return QFont(f, device);
}

// The layout's text: the runs joined, line ends as line separators.
void fillLayout(QTextLayout& layout, const TReportObject& o, const TReportTextRuns& runs, const QPaintDevice* device)
{
    QString text;
    QList<QTextLayout::FormatRange> ranges;
    for (const TReportTextRun& run : runs) {
        const int start = static_cast<int>(text.size());
        text += run.text;
        // A run without a style of its own needs no range, since the layout's font and the
        // painter's pen already give the memo's look. A run can add bold, italic or underline to
        // the memo's style but cannot take them away.
        if (run.bold || run.italic || run.underline || run.color.isValid()) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = static_cast<int>(run.text.size());
            if (run.bold || o.style.bold)
                range.format.setFontWeight(QFont::Bold);
            if (run.italic || o.style.italic)
                range.format.setFontItalic(true);
            if (run.underline || o.style.underline)
                range.format.setFontUnderline(true);
            if (run.color.isValid())
                range.format.setForeground(run.color);
            ranges.push_back(range);
        }
    }
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\r', QChar::LineSeparator);
    text.replace(u'\n', QChar::LineSeparator);
    layout.setText(text);
    layout.setFont(baseFont(o.style, device));
    layout.setFormats(ranges);
    QTextOption option;
    // With wrapping on, a word wider than the line is broken inside rather than left to run out of
    // the memo.
    option.setWrapMode(o.style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(o.style.horizontal);
    layout.setTextOption(option);
}

// Lays the lines out at the width; returns the height taken.
double layLines(QTextLayout& layout, double width)
{
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width comes first, because it decides how much text the line takes and with that its
        // height.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

class DeviceScale
{
public:
    // 300 dpi give 300 / 25.4 = 11.81 dots per mm, so 10 mm become 118.1 dots.
    explicit DeviceScale(double dpi) : k_(dpi / kMmPerInch) {}
    double operator()(double mm) const { return mm * k_; }
    QRectF operator()(const QRectF& mm) const
    {
        return QRectF(mm.left() * k_, mm.top() * k_, mm.width() * k_, mm.height() * k_);
    }

private:
    double k_;
};

void paintFrame(QPainter& p, const TReportFrame& f, const QRectF& r, const DeviceScale& px)
{
    if (!f.any())
        return;
    QPen pen(f.color);
    // The pen is at least half a dot wide: at 96 dpi a line of 0.1 mm would be only 0.38 dots.
    pen.setWidthF(std::max(0.5, px(f.width)));
    p.setPen(pen);
    if (f.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    if (f.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.right)
        p.drawLine(r.topRight(), r.bottomRight());
}

void paintMemo(QPainter& p, const TPreparedItem& item, const QRectF& r, const DeviceScale& px)
{
    const TReportObject& o = item.object;
    if (item.runs.empty())
        return;
    const double pad = px(kReportMemoPadding);
    // The full padding goes left and right, half of it above and below. The two halves add up to
    // the one padding that MeasureReportMemoHeight adds to the text's height, so a change here
    // needs one there.
    const QRectF inner = r.adjusted(pad, pad * 0.5, -pad, -pad * 0.5);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    QTextLayout layout;
    fillLayout(layout, o, item.runs, p.device());
    const double height = layLines(layout, inner.width());
    double offset = 0;
    if (o.style.vertical & Qt::AlignVCenter)
        offset = (inner.height() - height) / 2;
    else if (o.style.vertical & Qt::AlignBottom)
        offset = inner.height() - height;
    // Text taller than the memo starts at the top: 14 dots centred in 10 would give an offset of
    // -2 and push the first line out.
    offset = std::max(0.0, offset);
    // Half a dot is allowed for rounding. The width is checked only without wrapping, as wrapped
    // lines are broken to fit.
    const bool overflows =
        height > inner.height() + 0.5 || (!o.style.wordWrap && layout.maximumWidth() > inner.width() + 0.5);
    p.save();
    if (overflows && o.style.clip)
        p.setClipRect(r, Qt::IntersectClip);
    p.setPen(o.style.color);
    layout.draw(&p, QPointF(inner.left(), inner.top() + offset));
    p.restore();
}

void paintRichText(QPainter& p, const TReportObject& o, const QRectF& r)
{
    if (!o.richText || o.richText->isEmpty())
        return;
    // The paint device, margin and width set below would change the object's own document, so a
    // copy is laid out instead.
    std::unique_ptr<QTextDocument> doc(o.richText->clone());
    doc->documentLayout()->setPaintDevice(p.device());
    doc->setDocumentMargin(0);
    doc->setTextWidth(r.width());
    p.save();
    p.translate(r.topLeft());
    p.setClipRect(QRectF(0, 0, r.width(), r.height()), Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, r.width(), r.height());
    context.palette.setColor(QPalette::Text, Qt::black);
    doc->documentLayout()->draw(&p, context);
    p.restore();
}

void paintPicture(QPainter& p, const TReportObject& o, const QRectF& r)
{
    if (o.picture.isNull())
        return;
    QRectF target = r;
    if (o.keepAspect) {
        // A picture of 400 x 200 in a square of 100 becomes 100 x 50, with 25 left free above and
        // below.
        const QSizeF s = QSizeF(o.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
        target = QRectF(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2, s.width(),
                        s.height());
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, o.picture);
    p.restore();
}

// The outline takes the frame's colour and width but ignores which sides are switched on. The fill
// and the outline are both drawn here, which is why PaintReportPage adds neither background nor
// frame to a shape.
void paintShape(QPainter& p, const TReportObject& o, const QRectF& r, const DeviceScale& px)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(o.frame.color);
    pen.setWidthF(std::max(0.5, px(o.frame.width)));
    p.setPen(pen);
    p.setBrush(o.style.fill.isValid() ? QBrush(o.style.fill) : Qt::NoBrush);
    switch (o.shape) {
    case TReportShape::Rectangle:
        p.drawRect(r);
        break;
    case TReportShape::RoundRectangle:
        p.drawRoundedRect(r, px(1.5), px(1.5));
        break;
    case TReportShape::Ellipse:
        p.drawEllipse(r);
        break;
    case TReportShape::HorizontalLine:
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        break;
    }
    p.restore();
}

} // namespace

void PaintReportPage(QPainter& Painter, const TPreparedPage& Page, double Dpi)
{
    const DeviceScale px(Dpi);
    for (const TPreparedBand& band : Page.bands)
        for (const TPreparedItem& item : band.items) {
            const TReportObject& o = item.object;
            // No band position is added, so the rectangle must already count from the paper's
            // corner.
            const QRectF r = px(o.rect);
            if (o.kind != TReportObjectKind::Shape && o.style.fill.isValid())
                Painter.fillRect(r, o.style.fill);
            switch (o.kind) {
            case TReportObjectKind::Memo:
                paintMemo(Painter, item, r, px);
                break;
            case TReportObjectKind::RichText:
                paintRichText(Painter, o, r);
                break;
            case TReportObjectKind::Picture:
                paintPicture(Painter, o, r);
                break;
            case TReportObjectKind::Shape:
                paintShape(Painter, o, r, px);
                break;
            }
            // The frame comes last, so that neither the background nor a picture covers it.
            if (o.kind != TReportObjectKind::Shape)
                paintFrame(Painter, o.frame, r, px);
        }
}

double MeasureReportMemoHeight(const TReportObject& Memo, const TReportTextRuns& Runs, double WidthMm)
{
    if (Runs.empty())
        return 0.0;
    const DeviceScale px(kReferenceDpi);
    // Both side paddings come off: a width of 50 mm leaves 48.8 mm, about 2306 dots.
    const double inner = px(WidthMm - 2 * kReportMemoPadding);
    if (inner <= 0)
        return 0.0;
    QTextLayout layout;
    fillLayout(layout, Memo, Runs, &referenceDevice());
    const double height = layLines(layout, inner);
    return height * kMmPerInch / kReferenceDpi + kReportMemoPadding;
}

// No padding is added, since paintRichText fills the whole rectangle and sets the document margin
// to 0 as well.
double MeasureReportRichTextHeight(const QTextDocument& Document, double WidthMm)
{
    if (Document.isEmpty())
        return 0.0;
    std::unique_ptr<QTextDocument> doc(Document.clone());
    doc->documentLayout()->setPaintDevice(const_cast<QImage*>(&referenceDevice()));
    doc->setDocumentMargin(0);
    const DeviceScale px(kReferenceDpi);
    doc->setTextWidth(px(WidthMm));
    return doc->size().height() * kMmPerInch / kReferenceDpi;
}
