/*
 * Draws a number as a row of slanted seven-segment digits on a rounded plate. The setters clamp
 * and store the state and ask for a repaint; nothing drawn is kept between paints. Each paint has
 * cellText turn the value into characters that fill the digit cells, folds the decimal point into
 * the cell before it, and looks up the segments to light for each character.
 */
#include "SevenSegmentDisplay.h"

#include "InstrumentLook.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace controls
{

namespace
{
// Segment bits a b c d e f g, clockwise from the top, g in the middle.
constexpr std::array<quint8, 10> kDigitSegments = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
constexpr quint8 kMinus = 0x40;
constexpr double kCellAspect = 0.6; // width / height of a digit cell
constexpr double kSkew = 0.1;

quint8 segmentsFor(QChar c)
{
    // digitValue is 0 to 9 for whatever isDigit accepts, so the index stays inside the table.
    // Characters other than digits and the minus light nothing, which is how padding blanks stay
    // dark.
    if (c.isDigit())
        return kDigitSegments[static_cast<size_t>(c.digitValue())];
    return c == u'-' ? kMinus : 0;
}

// The seven segments of a cell of height h and width w at the origin.
std::array<QPainterPath, 7> segmentPaths(double w, double h)
{
    const double t = w * 0.17; // stroke thickness
    const double g = t * 0.12; // gap between segments
    const double mid = h / 2.0;
    // A flat hexagon around the centre line y, pointed at both ends; the gap g keeps it clear of
    // its neighbours.
    auto horizontal = [&](double y) {
        QPainterPath path;
        const double x1 = t / 2 + g, x2 = w - t / 2 - g;
        path.moveTo(x1, y);
        path.lineTo(x1 + t / 2, y - t / 2);
        path.lineTo(x2 - t / 2, y - t / 2);
        path.lineTo(x2, y);
        path.lineTo(x2 - t / 2, y + t / 2);
        path.lineTo(x1 + t / 2, y + t / 2);
        path.closeSubpath();
        return path;
    };
    auto vertical = [&](double x, double y1, double y2) {
        QPainterPath path;
        y1 += g;
        y2 -= g;
        path.moveTo(x, y1);
        path.lineTo(x + t / 2, y1 + t / 2);
        path.lineTo(x + t / 2, y2 - t / 2);
        path.lineTo(x, y2);
        path.lineTo(x - t / 2, y2 - t / 2);
        path.lineTo(x - t / 2, y1 + t / 2);
        path.closeSubpath();
        return path;
    };
    // Centre lines lie half a stroke inside the cell, so the outer strokes end at its edges.
    const double top = t / 2, bottom = h - t / 2, left = t / 2, right = w - t / 2;
    // The order must match the bits of kDigitSegments, since painting tests bit s for path s.
    return {horizontal(top),    vertical(right, top, mid),   vertical(right, mid, bottom),
            horizontal(bottom), vertical(left, mid, bottom), vertical(left, top, mid),
            horizontal(mid)};
}
} // namespace

SevenSegmentDisplay::SevenSegmentDisplay(QWidget* parent)
    : Instrument(parent), m_segmentColor(0xff, 0x3b, 0x2b), m_backgroundColor(0x12, 0x14, 0x16)
{
    setClickable(true);
}

// With 4 digits and 1 decimal, -2.5 needs 3 cells and comes out as one blank and "-2.5", or as
// "-02.5" with leading zeros.
QString SevenSegmentDisplay::cellText() const
{
    const QString dashes(m_digitCount, u'-');
    if (!std::isfinite(m_value))
        return dashes;
    QString text = QString::number(m_value, 'f', m_decimals);
    // Rounding can leave a sign on zero: -0.04 with one decimal prints as "-0.0" and loses its
    // minus here.
    if (text.startsWith(u'-') && QString::number(0.0, 'f', m_decimals) == text.mid(1))
        text.remove(0, 1); // no "-0.0"
    const bool negative = text.startsWith(u'-');
    QString body = negative ? text.mid(1) : text;
    // The point takes no cell of its own, but the minus does.
    qsizetype needed = body.size() - (m_decimals > 0 ? 1 : 0) + (negative ? 1 : 0);
    // A number that does not fit shows dashes, not a cut-off value: 1234.5 needs 5 cells and fills
    // 4 with "----".
    if (needed > m_digitCount)
        return dashes;
    if (m_leadingZeros) {
        body.prepend(QString(m_digitCount - needed, u'0'));
        needed = m_digitCount;
    }
    return QString(m_digitCount - needed, u' ') + (negative ? QStringLiteral("-") : QString()) + body;
}

void SevenSegmentDisplay::setValue(double value)
{
    if (!std::isfinite(value) || !assign(m_value, value))
        return;
    update();
    emit valueChanged(m_value);
}

void SevenSegmentDisplay::setDecimals(int decimals)
{
    // At least one cell is left for the digit before the point.
    if (assign(m_decimals, std::clamp(decimals, 0, m_digitCount - 1)))
        update();
}

void SevenSegmentDisplay::setDigitCount(int count)
{
    if (!assign(m_digitCount, std::clamp(count, 1, 16)))
        return;
    // Fewer digits may leave too many decimals, so the limit of setDecimals is applied again;
    // growing the count later does not bring them back.
    m_decimals = std::min(m_decimals, m_digitCount - 1);
    updateGeometry();
    update();
}

void SevenSegmentDisplay::setLeadingZeros(bool zeros)
{
    if (assign(m_leadingZeros, zeros))
        update();
}

void SevenSegmentDisplay::setSegmentColor(const QColor& color)
{
    if (assign(m_segmentColor, color))
        update();
}

void SevenSegmentDisplay::setBackgroundColor(const QColor& color)
{
    if (assign(m_backgroundColor, color))
        update();
}

void SevenSegmentDisplay::setShowUnlitSegments(bool show)
{
    if (assign(m_showUnlitSegments, show))
        update();
}

QSize SevenSegmentDisplay::sizeHint() const
{
    const int h = 40;
    // Four digits give 4 * 40 * 0.6 * 1.25 + 12 = 132 by 50.
    return {static_cast<int>(m_digitCount * h * kCellAspect * 1.25 + 12), h + 10};
}

void SevenSegmentDisplay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (plate.width() < 6 || plate.height() < 6)
        return;
    p.setPen(QPen(look::kSteelDark, 1.0));
    p.setBrush(m_backgroundColor);
    p.drawRoundedRect(plate, 3, 3);

    // Cells as large as both dimensions allow, right-aligned.
    const double pad = std::max(2.0, plate.height() * 0.14);
    const double pitchShare = 1.25; // cell pitch / cell width
    // The smaller of the height and width limits wins. At 132 by 50 the plate is 131 by 49 and pad
    // 6.86, so height allows 35.28, width about 39.1, and the cells become 35.28 high.
    const double cellH =
        std::min(plate.height() - 2 * pad, (plate.width() - 2 * pad) / (m_digitCount * kCellAspect * pitchShare));
    if (cellH < 3)
        return;
    const double cellW = cellH * kCellAspect;
    const double pitch = cellW * pitchShare;
    const double top = plate.center().y() - cellH / 2;
    const double right = plate.right() - pad;
    const std::array<QPainterPath, 7> segments = segmentPaths(cellW, cellH);
    const QColor unlitColor = [&] {
        QColor c = m_segmentColor;
        c.setAlpha(28);
        return c;
    }();

    // Pair each cell with its character and whether a point follows it.
    const QString text = cellText();
    struct Cell {
        QChar c;
        bool point;
    };
    QList<Cell> cells;
    for (QChar c : text) {
        // "-2.5" becomes three cells, the second carrying the point.
        if (c == u'.' && !cells.isEmpty())
            cells.last().point = true;
        else
            cells.append({c, false});
    }

    p.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // Counting back from the right edge puts the last cell there; half the gap between cells
        // lies on either side of each.
        const double x = right - (cells.size() - i) * pitch + (pitch - cellW) / 2;
        QTransform cellTransform;
        // Points are sheared first and moved afterwards. The shear pushes the foot of the cell
        // left by a tenth of its height and the second move makes up for it, so the foot stays in
        // place and the top leans right.
        cellTransform.translate(x, top);
        cellTransform.translate(kSkew * cellH, 0);
        cellTransform.shear(-kSkew, 0);
        p.setTransform(cellTransform);
        const quint8 lit = segmentsFor(cells.at(i).c);
        for (int s = 0; s < 7; ++s) {
            const bool on = lit & (1 << s);
            if (!on && !m_showUnlitSegments)
                continue;
            p.setBrush(on ? m_segmentColor : unlitColor);
            p.drawPath(segments[static_cast<size_t>(s)]);
        }
        const double dot = cellW * 0.17;
        // With unlit segments shown, each cell also gets a faint point, centred in the gap to its
        // right.
        if (cells.at(i).point || m_showUnlitSegments) {
            p.setBrush(cells.at(i).point ? m_segmentColor : unlitColor);
            p.drawEllipse(QPointF(cellW + (pitch - cellW) / 2, cellH - dot / 2), dot / 2, dot / 2);
        }
    }
    p.resetTransform();
}

} // namespace controls
