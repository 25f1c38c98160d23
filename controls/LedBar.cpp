/*
 * Shows a value as a row of lit and unlit segments. Value and limits live in m_range, whose
 * answers decide whether to repaint and whether to emit valueChanged; the other setters repaint
 * only when their property changes. paintEvent keeps no state of its own: it works out the lit
 * count, the segment sizes and the colour zones afresh each time.
 */
#include "LedBar.h"

#include "InstrumentLook.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace controls
{

LedBar::LedBar(QWidget* parent)
    : Instrument(parent), m_onColor(look::kLedGreen), m_warningColor(look::kLedYellow), m_alarmColor(look::kLedRed)
{
}

int LedBar::litSegments() const
{
    // Adding 0.5 before the floor rounds to the nearest count: of 20 segments, a fraction of 0.52
    // lights 10 (10.4) and 0.53 lights 11 (10.6).
    return static_cast<int>(std::floor(m_range.fraction(value()) * m_segmentCount + 0.5));
}

void LedBar::setValue(double value)
{
    // Counted before the change, so that a value that moves without lighting or darkening a
    // segment saves the repaint but is still signalled.
    const int before = litSegments();
    if (!m_range.setValue(value))
        return;
    if (litSegments() != before)
        update();
    emit valueChanged(m_range.value());
}

void LedBar::setMinimum(double minimum)
{
    rangeChanged(m_range.setMinimum(minimum));
}

void LedBar::setMaximum(double maximum)
{
    rangeChanged(m_range.setMaximum(maximum));
}

void LedBar::setRange(double minimum, double maximum)
{
    rangeChanged(m_range.setRange(minimum, maximum));
}

void LedBar::rangeChanged(ValueRange::Change change)
{
    if (!change.range)
        return;
    // New limits can change the lit count even when the value stays, so the repaint does not
    // depend on change.value.
    update();
    if (change.value)
        emit valueChanged(m_range.value());
}

void LedBar::setSegmentCount(int count)
{
    // The lower limit also keeps the divisions by the count in paintEvent away from zero.
    if (assign(m_segmentCount, std::clamp(count, 2, 100)))
        update();
}

void LedBar::setOrientation(Qt::Orientation orientation)
{
    if (assign(m_orientation, orientation)) {
        updateGeometry();
        update();
    }
}

void LedBar::setOnColor(const QColor& color)
{
    if (assign(m_onColor, color))
        update();
}

void LedBar::setWarningColor(const QColor& color)
{
    if (assign(m_warningColor, color))
        update();
}

void LedBar::setAlarmColor(const QColor& color)
{
    if (assign(m_alarmColor, color))
        update();
}

void LedBar::setWarningFraction(double fraction)
{
    // std::clamp would let NaN through, so fractions that are not finite are ignored first.
    if (std::isfinite(fraction) && assign(m_warningFraction, std::clamp(fraction, 0.0, 1.0)))
        update();
}

void LedBar::setAlarmFraction(double fraction)
{
    if (std::isfinite(fraction) && assign(m_alarmFraction, std::clamp(fraction, 0.0, 1.0)))
        update();
}

QSize LedBar::sizeHint() const
{
    return m_orientation == Qt::Vertical ? QSize(22, 160) : QSize(160, 22);
}

void LedBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (frame.width() < 4 || frame.height() < 4)
        return;
    p.setPen(QPen(look::kSteelDark, 1.0));
    p.setBrush(QColor(0x16, 0x1a, 0x1e));
    p.drawRoundedRect(frame, 3, 3);

    const bool vertical = m_orientation == Qt::Vertical;
    const double pad = 3.0;
    const QRectF inner = frame.adjusted(pad, pad, -pad, -pad);
    const double length = vertical ? inner.height() : inner.width();
    // A bar 160 pixels long has 153 inside the frame and padding; 20 segments then get a pitch of
    // 7.65, of which about 1.68 is gap.
    const double pitch = length / m_segmentCount;
    const double gap = std::max(1.0, pitch * 0.22);
    const int lit = litSegments();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_segmentCount; ++i) {
        // The segment's middle decides its zone: with 20 segments and limits 0.75 and 0.9,
        // segments 15 to 17 (0.775 to 0.875) take the warning colour, 18 and 19 the alarm colour.
        // The alarm is tested first, so it wins where both apply.
        const double share = (i + 0.5) / m_segmentCount;
        const QColor zone = share >= m_alarmFraction && m_alarmFraction < 1.0       ? m_alarmColor
                            : share >= m_warningFraction && m_warningFraction < 1.0 ? m_warningColor
                                                                                    : m_onColor;
        const bool on = i < lit;
        // Segment 0 sits at the bottom, and y grows downwards, so vertical segments are measured
        // back from the lower edge.
        const QRectF segment =
            vertical ? QRectF(inner.left(), inner.bottom() - (i + 1) * pitch + gap / 2, inner.width(), pitch - gap)
                     : QRectF(inner.left() + i * pitch + gap / 2, inner.top(), pitch - gap, inner.height());
        QLinearGradient shade = vertical ? QLinearGradient(segment.topLeft(), segment.topRight())
                                         : QLinearGradient(segment.topLeft(), segment.bottomLeft());
        // Unlit segments keep a dark shade of their own zone's colour.
        const QColor c = on ? zone : look::unlit(zone).darker(140);
        shade.setColorAt(0.0, c.darker(115));
        shade.setColorAt(0.45, on ? c.lighter(135) : c);
        shade.setColorAt(1.0, c.darker(125));
        p.setBrush(shade);
        p.drawRoundedRect(segment, 1.2, 1.2);
    }
}

} // namespace controls
