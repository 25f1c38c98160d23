/*
 * Writes the report as an RTF document in which each row of the report flow becomes a table row.
 * The body is built first, and the fonts and colors it uses are collected on the way, numbered in
 * the order they first appear. The finished document puts those tables in front of the body, so it
 * can be assembled only after the last row is added. Paper size and margins come from the first
 * page and the outermost objects.
 */
#include "ReportExport.h"
#include "ReportFlow.h"
#include "platform/FileReplacement.h"
#include "platform/RichTextRtf.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>

namespace
{

// 1440 twips make an inch, so 10 mm come to 566.9 and are rounded to 567.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

int twips(double mm)
{
    return static_cast<int>(std::lround(mm * kTwipsPerMm));
}

// Collects the parts of one document. Font and color numbers already written into the body point
// into the two lists, so entries may be appended but not removed or reordered.
class RtfWriter
{
public:
    // Returns the number to use after \f, which is the family's place in the font table; an
    // unknown family is appended.
    int font(const QString& family)
    {
        qsizetype i = fonts_.indexOf(family);
        if (i < 0) {
            fonts_ << family;
            i = fonts_.size() - 1;
        }
        return static_cast<int>(i);
    }
    // Number 0 is the reader's automatic color, the empty first entry of the color table, so the
    // listed colors count from 1. An invalid color maps to 0. Transparency is not part of the
    // comparison, since rgb() gives an opaque value.
    int color(const QColor& c)
    {
        if (!c.isValid())
            return 0;
        const QRgb rgb = c.rgb();
        qsizetype i = colors_.indexOf(rgb);
        if (i < 0) {
            colors_ << rgb;
            i = colors_.size() - 1;
        }
        return static_cast<int>(i) + 1;
    }

    // The braces around the run keep its font, style and color from reaching the text after it. A
    // run can add bold, italic or underline to the object's style but cannot switch them off.
    QString run(const TReportTextStyle& s, const TReportTextRun& r)
    {
        // RTF counts font sizes in half points: 10.5 points become \fs21, and nothing goes below
        // \fs2.
        QString out = QStringLiteral("{\\f") + QString::number(font(s.fontFamily)) + QStringLiteral("\\fs") +
                      QString::number(std::max(2L, std::lround(s.fontSize * 2)));
        if (s.bold || r.bold)
            out += QStringLiteral("\\b");
        if (s.italic || r.italic)
            out += QStringLiteral("\\i");
        if (s.underline || r.underline)
            out += QStringLiteral("\\ul");
        // The blank ends the control word and is not shown as text.
        out += QStringLiteral("\\cf") + QString::number(color(r.color.isValid() ? r.color : s.color)) + u' ';
        QString text = r.text;
        // The pair has to go first; otherwise "\r\n" would turn into two line breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        out += RtfEscapedText(text) + u'}';
        return out;
    }

    // Blocks are separated by \par, with none after the last one, as the \cell that follows ends
    // that paragraph.
    QString richText(const QTextDocument& doc)
    {
        QString out;
        bool first = true;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            if (!first)
                out += QStringLiteral("\\par ");
            first = false;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid())
                    continue;
                const QTextCharFormat f = fragment.charFormat();
                // Whatever the fragment does not set keeps the default of a fresh text style.
                TReportTextStyle s;
                const QStringList families = f.fontFamilies().toStringList();
                if (!families.isEmpty() && !families.first().isEmpty())
                    s.fontFamily = families.first();
                if (f.fontPointSize() > 0)
                    s.fontSize = f.fontPointSize();
                // Without a foreground brush the color stays invalid, which makes run() take the
                // style's color instead.
                TReportTextRun r{fragment.text(), f.fontWeight() >= QFont::Bold, f.fontItalic(), f.fontUnderline(),
                                 f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color()};
                out += run(s, r);
            }
        }
        return out;
    }

    static QString picture(const QImage& image, const QRectF& rect)
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The picture is fitted into its rectangle without distortion: 200 by 100 pixels in a
        // square of 50 mm give 50 by 25 mm, written as goals of 2835 and 1417 twips.
        QSizeF goal = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        QString out = QStringLiteral("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n")
                          .arg(image.width())
                          .arg(image.height())
                          .arg(twips(goal.width()))
                          .arg(twips(goal.height()));
        const QByteArray hex = png.toHex();
        // The hex digits are broken into lines of 128, which is 64 bytes of the PNG each; RTF
        // readers skip these line breaks.
        for (qsizetype i = 0; i < hex.size(); i += 128)
            out += QString::fromLatin1(hex.mid(i, 128)) + u'\n';
        out += u'}';
        return out;
    }

    // Each call ends with exactly one \cell, even for an object with nothing to show, because a
    // row needs as many \cell as it has \cellx.
    QString cellContent(const TPreparedItem& item)
    {
        const TReportObject& o = item.object;
        QString align = o.style.horizontal & Qt::AlignHCenter ? QStringLiteral("\\qc")
                        : o.style.horizontal & Qt::AlignRight ? QStringLiteral("\\qr")
                                                              : QStringLiteral("\\ql");
        QString out = QStringLiteral("\\pard\\intbl") + align + u' ';
        switch (o.kind) {
        case TReportObjectKind::Memo:
            for (const TReportTextRun& r : item.runs)
                out += run(o.style, r);
            break;
        case TReportObjectKind::RichText:
            if (o.richText)
                out += richText(*o.richText);
            break;
        case TReportObjectKind::Picture:
            if (!o.picture.isNull())
                out += picture(o.picture, o.rect);
            break;
        case TReportObjectKind::Shape:
            break;
        }
        return out + QStringLiteral("\\cell\n");
    }

    static QString borders(const TReportFrame& f)
    {
        if (!f.any())
            return {};
        // A frame thinner than half a twip would round to 0, so at least 1 is written.
        const QString line = QStringLiteral("\\brdrs\\brdrw") + QString::number(std::max(1, twips(f.width)));
        QString out;
        if (f.top)
            out += QStringLiteral("\\clbrdrt") + line;
        if (f.left)
            out += QStringLiteral("\\clbrdrl") + line;
        if (f.bottom)
            out += QStringLiteral("\\clbrdrb") + line;
        if (f.right)
            out += QStringLiteral("\\clbrdrr") + line;
        return out;
    }

    // One row of the flow as a table row; gaps between objects become empty cells.
    void row(const TReportFlowRow& row, double left, bool header)
    {
        QString definition = QStringLiteral("\\trowd\\trgaph57\\trleft0");
        if (header)
            definition += QStringLiteral("\\trhdr");
        // A positive \trrh is a minimum height, so a row can still grow with its text.
        definition += QStringLiteral("\\trrh") + QString::number(twips(row.height));
        QString cells;
        // The right end of the last cell defined. \cellx states only right boundaries, so the next
        // cell begins here.
        double edge = left;
        for (const TPreparedItem* item : row.items) {
            const QRectF& r = item->object.rect;
            // Gaps up to half a millimetre get no cell of their own; the next cell simply starts a
            // little earlier.
            if (r.left() > edge + 0.5) {
                definition += QStringLiteral("\\cellx") + QString::number(twips(r.left() - left));
                cells += QStringLiteral("\\pard\\intbl\\cell\n");
            }
            // The boundaries must increase along the row. For an object from 40 to 45 after a cell
            // that ended at 50, the result is 51.
            const double right = std::max(r.right(), std::max(r.left(), edge) + 1.0);
            // Shading and borders belong to the next \cellx, so both have to be written before it.
            if (item->object.kind != TReportObjectKind::Shape && item->object.style.fill.isValid())
                definition += QStringLiteral("\\clcbpat") + QString::number(color(item->object.style.fill));
            definition += borders(item->object.frame);
            definition += QStringLiteral("\\cellx") + QString::number(twips(right - left));
            cells += cellContent(*item);
            edge = right;
        }
        // All cell definitions of a row come before the contents of its cells.
        body_ += definition + u'\n' + cells + QStringLiteral("\\row\n");
    }

    void page(const TPreparedPage& page, double leftMargin, double rightMargin)
    {
        const QSizeF size = page.size;
        page_ = QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%5")
                    .arg(twips(size.width()))
                    .arg(twips(size.height()))
                    .arg(twips(leftMargin))
                    .arg(twips(rightMargin))
                    .arg(twips(10));
        if (page.orientation == QPageLayout::Landscape)
            page_ += QStringLiteral("\\landscape");
    }

    QString document() const
    {
        QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
        for (qsizetype i = 0; i < fonts_.size(); ++i)
            rtf += QStringLiteral("{\\f") + QString::number(i) + QStringLiteral("\\fnil\\fcharset0 ") +
                   RtfEscapedText(fonts_[i]) + QStringLiteral(";}");
        // The lone semicolon is the automatic color, number 0.
        rtf += QStringLiteral("}\n{\\colortbl ;");
        for (QRgb c : colors_)
            rtf += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
        // The closing paragraph lies outside the table, so the document does not end inside a row.
        rtf += QStringLiteral("}\n") + page_ + u'\n' + body_ + QStringLiteral("\\pard\\par\n}");
        return rtf;
    }

    QString body_;

private:
    QStringList fonts_;
    QList<QRgb> colors_;
    QString page_;
};

} // namespace

bool ExportReportRtf(const TPreparedReport& Report, const QString& FileName, const TReportExportOptions& Options,
                     QString& Error)
{
    const std::vector<TReportFlowRow> rows = ReportFlowRows(Report);
    // The extremes start at the opposite sides, so that the first object replaces both.
    double left = Report.pages.front().size.width();
    double right = 0;
    for (const TReportFlowRow& r : rows)
        for (const TPreparedItem* item : r.items) {
            left = std::min(left, item->object.rect.left());
            right = std::max(right, item->object.rect.right());
        }
    if (rows.empty())
        left = right = 10;
    RtfWriter writer;
    const TPreparedPage& first = Report.pages.front();
    writer.page(first, std::max(5.0, left), std::max(5.0, first.size.width() - right));
    TReportBandKind previous = TReportBandKind::ReportTitle;
    for (const TReportFlowRow& r : rows) {
        // The spacer goes in where the band kind changes, except before master data, which stays
        // attached to the row above it. Since the kind starts as ReportTitle, an opening title
        // gets no spacer.
        if (r.kind != previous && r.kind != TReportBandKind::MasterData)
            writer.body_ += QStringLiteral("\\pard\\plain\\fs8\\par\n"); // a little room between bands
        // The same left edge serves as the page margin and as the zero point of the cells, so both
        // calls must use the same limit of 5 mm.
        writer.row(r, std::max(5.0, left), r.kind == TReportBandKind::ColumnHeader);
        previous = r.kind;
    }
    // The flow has no pages of its own, so progress is reported once, with the full page count.
    if (Options.Progress)
        Options.Progress->ExportPage(static_cast<int32_t>(Report.pages.size()));
    return platform::ReplaceFileContents(FileName, writer.document().toLatin1(), &Error); // RTF source is ASCII
}
