/*
 * Builds the whole report as one HTML document in memory and then writes it in a single step. Each
 * page becomes a box of its paper size, and each object is placed in it by absolute millimetre
 * positions. HtmlWriter gathers body markup and style classes page by page, so document may be
 * called only after the last page. Equal styles share a class, and pictures are embedded in the
 * document, which needs no files beside it.
 */
#include "ReportExport.h"
#include "platform/FileReplacement.h"

#include <QBuffer>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace
{

// Line ends become "\n", which the pages keep (white-space: pre-wrap).
QString escapeHtml(QString text)
{
    // Pairs go first; otherwise the next step would turn each "\r\n" into two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        // Quotes are escaped too, so the result can also stand inside an attribute value.
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            // Other control characters are dropped, as HTML text may not hold them.
            if (c.unicode() < 0x20 && c != u'\n' && c != u'\t')
                break;
            out += c;
        }
    }
    return out;
}

// A font family as a quoted CSS name: only letters, digits, blanks and dashes.
QString cssFamily(const QString& family)
{
    // The name ends up in single quotes inside a double-quoted style attribute, so neither quote
    // may get through. "A'B;C" becomes "ABC", and a name with nothing left falls back to
    // sans-serif.
    QString clean;
    for (QChar c : family)
        if (c.isLetterOrNumber() || c == u' ' || c == u'-')
            clean += c;
    return clean.isEmpty() ? QStringLiteral("sans-serif") : u'\'' + clean + QStringLiteral("', sans-serif");
}

QString htmlMm(double v)
{
    // QString::number writes a decimal point in every locale, as CSS needs: 12.5 gives "12.50mm".
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

QString htmlPt(double v)
{
    return QString::number(v, 'f', 1) + QStringLiteral("pt");
}

QString borderCss(const TReportFrame& f)
{
    // Without a framed side nothing is written. Otherwise each side gets its own rule, since any
    // mix of sides can be set, with one width and colour for all.
    if (!f.any())
        return {};
    const QString line = htmlMm(f.width) + QStringLiteral(" solid ") + f.color.name();
    QString css;
    if (f.left)
        css += QStringLiteral("border-left:") + line + u';';
    if (f.top)
        css += QStringLiteral("border-top:") + line + u';';
    if (f.right)
        css += QStringLiteral("border-right:") + line + u';';
    if (f.bottom)
        css += QStringLiteral("border-bottom:") + line + u';';
    return css;
}

QString runHtml(const QString& text, bool bold, bool italic, bool underline, const QColor& color)
{
    // Only what is switched on is written; the rest is inherited from the enclosing element. A run
    // with no style of its own needs no span.
    QString style;
    if (bold)
        style += QStringLiteral("font-weight:bold;");
    if (italic)
        style += QStringLiteral("font-style:italic;");
    if (underline)
        style += QStringLiteral("text-decoration:underline;");
    if (color.isValid())
        style += QStringLiteral("color:") + color.name() + u';';
    const QString escaped = escapeHtml(text);
    if (style.isEmpty())
        return escaped;
    return QStringLiteral("<span style=\"") + style + QStringLiteral("\">") + escaped + QStringLiteral("</span>");
}

QString richTextHtml(const QTextDocument& doc)
{
    QString html;
    // A text block becomes a div and each fragment in it a span, so paragraphs and changes of
    // format both survive.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Alignments other than centre and right, justified text among them, come out as left.
        const Qt::Alignment a = block.blockFormat().alignment();
        const QString align = a & Qt::AlignHCenter ? QStringLiteral("center")
                              : a & Qt::AlignRight ? QStringLiteral("right")
                                                   : QStringLiteral("left");
        html += QStringLiteral("<div style=\"text-align:") + align + QStringLiteral("\">");
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            QString style;
            // Only the first family is used; cssFamily adds the general fallback.
            const QStringList families = f.fontFamilies().toStringList();
            if (!families.isEmpty())
                style += QStringLiteral("font-family:") + cssFamily(families.first()) + u';';
            // The point size is 0 when the format sets none, and the size of the object's class
            // then applies.
            if (f.fontPointSize() > 0)
                style += QStringLiteral("font-size:") + htmlPt(f.fontPointSize()) + u';';
            // A format without a foreground brush gives an invalid colour, which runHtml leaves
            // out, so the text keeps the object's colour.
            QString run = runHtml(fragment.text(), f.fontWeight() >= QFont::Bold, f.fontItalic(), f.fontUnderline(),
                                  f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color());
            html += style.isEmpty() ? run
                                    : QStringLiteral("<span style=\"") + style + QStringLiteral("\">") + run +
                                          QStringLiteral("</span>");
            any = true;
        }
        // An empty div would collapse to no height; the blank keeps the empty line visible.
        if (!any)
            html += QStringLiteral("&nbsp;");
        html += QStringLiteral("</div>");
    }
    return html;
}

// Collects the parts of one document. Styles and body grow side by side as pages are added,
// because a class is made when the first object needs it.
class HtmlWriter
{
public:
    QString styleClass(const TReportObject& o)
    {
        const TReportTextStyle& s = o.style;
        // The CSS text itself is the key for finding an equal style again, so the properties are
        // put together in a fixed order.
        QString css = QStringLiteral("font-family:") + cssFamily(s.fontFamily) + QStringLiteral(";font-size:") +
                      htmlPt(s.fontSize) + QStringLiteral(";color:") + s.color.name() + u';';
        if (s.bold)
            css += QStringLiteral("font-weight:bold;");
        if (s.italic)
            css += QStringLiteral("font-style:italic;");
        if (s.underline)
            css += QStringLiteral("text-decoration:underline;");
        if (s.fill.isValid())
            css += QStringLiteral("background-color:") + s.fill.name() + u';';
        css += QStringLiteral("text-align:") +
               (s.horizontal & Qt::AlignHCenter ? QStringLiteral("center")
                : s.horizontal & Qt::AlignRight ? QStringLiteral("right")
                                                : QStringLiteral("left")) +
               u';';
        // Both values keep blanks and line ends; only pre-wrap also breaks lines at the box edge.
        css += s.wordWrap ? QStringLiteral("white-space:pre-wrap;") : QStringLiteral("white-space:pre;");
        // A block puts its text at the top, so middle and bottom alignment use a flex column that
        // pushes the content down.
        if (s.vertical & (Qt::AlignVCenter | Qt::AlignBottom))
            css += QStringLiteral("display:flex;flex-direction:column;justify-content:") +
                   (s.vertical & Qt::AlignVCenter ? QStringLiteral("center") : QStringLiteral("flex-end")) + u';';
        // Overrides the hidden overflow of class "o". Both rules weigh the same, so this works
        // because document writes these classes after that one.
        if (!s.clip)
            css += QStringLiteral("overflow:visible;");
        css += borderCss(o.frame);
        auto it = classes_.constFind(css);
        if (it != classes_.constEnd())
            return it.value();
        // The size is taken before the insert, so the names run s0, s1, s2.
        const QString name = QStringLiteral("s") + QString::number(classes_.size());
        classes_.insert(css, name);
        styles_ += u'.' + name + u'{' + css + QStringLiteral("}\n");
        return name;
    }

    QString picture(const QImage& image)
    {
        // Copies of a QImage that share their data have the same cache key, so a logo repeated on
        // each page is encoded to PNG just once.
        auto it = pictures_.constFind(image.cacheKey());
        if (it != pictures_.constEnd())
            return it.value();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const QString uri = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        pictures_.insert(image.cacheKey(), uri);
        return uri;
    }

    void item(const TPreparedItem& item)
    {
        const TReportObject& o = item.object;
        // The rectangle already counts from the paper's corner, which is also the corner of the
        // page box, so no band offset is added.
        const QString place = QStringLiteral("left:") + htmlMm(o.rect.left()) + QStringLiteral(";top:") +
                              htmlMm(o.rect.top()) + QStringLiteral(";width:") + htmlMm(o.rect.width()) +
                              QStringLiteral(";height:") + htmlMm(o.rect.height()) + u';';
        switch (o.kind) {
        case TReportObjectKind::Memo: {
            body_ += QStringLiteral("<div class=\"o ") + styleClass(o) + QStringLiteral("\" style=\"") + place +
                     QStringLiteral("\">");
            QString text;
            for (const TReportTextRun& run : item.runs)
                text += runHtml(run.text, run.bold, run.italic, run.underline, run.color);
            // In a flex box each run would become an item of its own and stack below the last. One
            // span around them keeps them flowing as a single text.
            body_ += o.style.vertical & (Qt::AlignVCenter | Qt::AlignBottom)
                         ? QStringLiteral("<span>") + text + QStringLiteral("</span>")
                         : text;
            body_ += QStringLiteral("</div>\n");
            break;
        }
        case TReportObjectKind::RichText:
            // The inline white-space beats the class's value. Line structure comes from the divs
            // here, not from line ends in the text.
            body_ += QStringLiteral("<div class=\"o ") + styleClass(o) + QStringLiteral("\" style=\"") + place +
                     QStringLiteral("white-space:normal\">") + (o.richText ? richTextHtml(*o.richText) : QString()) +
                     QStringLiteral("</div>\n");
            break;
        case TReportObjectKind::Picture:
            // A picture object without an image leaves no element behind.
            if (o.picture.isNull())
                break;
            body_ += QStringLiteral("<img class=\"o\" alt=\"\" style=\"") + place +
                     (o.keepAspect ? QStringLiteral("object-fit:contain;") : QStringLiteral("object-fit:fill;")) +
                     QStringLiteral("\" src=\"") + picture(o.picture) + QStringLiteral("\">\n");
            break;
        case TReportObjectKind::Shape: {
            // The position comes first so that a line can start over from it below. Other shapes
            // draw their outline with the frame's width and colour, whichever frame sides are set.
            QString css = place + QStringLiteral("border:") + htmlMm(o.frame.width) + QStringLiteral(" solid ") +
                          o.frame.color.name() + u';';
            if (o.style.fill.isValid())
                css += QStringLiteral("background-color:") + o.style.fill.name() + u';';
            // Rounding is added to the box, while a line replaces its CSS and so loses border and
            // fill. The later "height:0" overrides the height in place, and the margin moves the
            // line to the middle: a height of 4 gives 2.00mm.
            if (o.shape == TReportShape::RoundRectangle)
                css += QStringLiteral("border-radius:1.5mm;");
            else if (o.shape == TReportShape::Ellipse)
                css += QStringLiteral("border-radius:50%;");
            else if (o.shape == TReportShape::HorizontalLine)
                css = place + QStringLiteral("height:0;margin-top:") + htmlMm(o.rect.height() / 2) +
                      QStringLiteral(";border-top:") + htmlMm(o.frame.width) + QStringLiteral(" solid ") +
                      o.frame.color.name() + u';';
            body_ += QStringLiteral("<div class=\"o\" style=\"") + css + QStringLiteral("\"></div>\n");
            break;
        }
        }
    }

    void page(const TPreparedPage& page)
    {
        body_ += QStringLiteral("<div class=\"page\" style=\"width:") + htmlMm(page.size.width()) +
                 QStringLiteral(";height:") + htmlMm(page.size.height()) + QStringLiteral("\">\n");
        // Bands get no element of their own. Objects are written in band order, so where two
        // overlap the later one lies on top.
        for (const TPreparedBand& band : page.bands)
            for (const TPreparedItem& i : band.items)
                item(i);
        body_ += QStringLiteral("</div>\n");
    }

    QString document(const QString& title) const
    {
        // The base rules come before the collected classes, which must be able to override them.
        // With border-box sizing, padding and borders stay inside the object's given size.
        return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
               escapeHtml(title) +
               QStringLiteral("</title>\n<style>\n"
                              "body{margin:0;padding:4mm;}\n"
                              ".page{position:relative;overflow:hidden;margin:0 0 4mm 0;border:0.2mm solid #c0c0c0;}\n"
                              ".o{position:absolute;overflow:hidden;box-sizing:border-box;padding:0.3mm 0.6mm;"
                              "line-height:1.15;}\n"
                              "img.o{padding:0;}\n") +
               styles_ + QStringLiteral("</style>\n</head>\n<body>\n") + body_ + QStringLiteral("</body>\n</html>\n");
    }

private:
    // From the CSS text to the class name.
    QHash<QString, QString> classes_;
    // From an image's cache key to its finished data URI.
    QHash<qint64, QString> pictures_;
    QString styles_;
    QString body_;
};

} // namespace

bool ExportReportHtml(const TPreparedReport& Report, const QString& FileName, const TReportExportOptions& Options,
                      QString& Error)
{
    HtmlWriter writer;
    for (size_t i = 0; i < Report.pages.size(); ++i) {
        writer.page(Report.pages[i]);
        // Reported once the page's markup is built, counted from 1; the file itself is written
        // after the last page.
        if (Options.Progress)
            Options.Progress->ExportPage(static_cast<int32_t>(i + 1));
    }
    return platform::ReplaceFileContents(FileName, writer.document(Options.Title).toUtf8(), &Error);
}
