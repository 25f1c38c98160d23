/*
 * Draws a round gauge in two layers: the bezel, sections, scale and caption go into a cached
 * pixmap, and the readout, needles, hub and reflection are painted over it at each repaint.
 * Setters that alter the first layer call dialChanged, the others just update. The value itself
 * lives in m_range, while m_needleValue is where the needle stands at the moment and trails behind
 * it. setValue starts the glide through moveNeedle, and animationTick moves the needle on until it
 * arrives and stops the animation. Both layers use the same 200-unit coordinates, scaled to the
 * smaller side of the widget.
 */
#include "DialGauge.h"

#include "InstrumentLook.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace controls
{

namespace
{
// The dial is drawn in a 200 x 200 box centred on the origin.
constexpr double kTickOuter = 84.0;
constexpr double kMajorInner = 72.0;
constexpr double kMinorInner = 78.0;
// The middle of the band: with a width of 7 it runs from 77 to 84, flush with the outer ends of
// the ticks.
constexpr double kSectionRadius = 80.5;
constexpr double kSectionWidth = 7.0;
constexpr double kLabelRing = 68.0; // labels stay inside this radius
// The time constant of the glide: after this many milliseconds about 63% of the distance is
// covered.
constexpr double kNeedleGlideMs = 110.0;
} // namespace

DialGauge::DialGauge(QWidget* parent)
    : Instrument(parent), m_needleColor(look::kNeedle), m_peakNeedleColor(look::kAccentBlue)
{
}

// For changes to what paintDial draws. A plain update would show the old pixmap again.
void DialGauge::dialChanged()
{
    m_dialValid = false;
    update();
}

void DialGauge::changeEvent(QEvent* event)
{
    // The cached dial was drawn with the old font and palette, so it is dropped.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        m_dialValid = false;
    Instrument::changeEvent(event);
}

// Angles are in degrees, counterclockwise from three o'clock, and fall as the value rises, so the
// needle turns clockwise. With a start of 225 and a sweep of 270, a fraction of 0.5 gives 225 -
// 135 = 90, straight up.
double DialGauge::angleForValue(double value) const
{
    return m_startAngle - m_range.fraction(value) * m_sweepAngle;
}

void DialGauge::setValue(double value)
{
    if (!m_range.setValue(value))
        return;
    moveNeedle();
    // Emits the value as m_range holds it, not the argument.
    emit valueChanged(m_range.value());
}

void DialGauge::setMinimum(double minimum)
{
    rangeChanged(m_range.setMinimum(minimum));
}

void DialGauge::setMaximum(double maximum)
{
    rangeChanged(m_range.setMaximum(maximum));
}

void DialGauge::setRange(double minimum, double maximum)
{
    rangeChanged(m_range.setRange(minimum, maximum));
}

void DialGauge::rangeChanged(ValueRange::Change change)
{
    if (!change.range)
        return;
    // Keeps both needles on the scale: if 0..100 becomes 0..50, a needle at 80 goes to 50 at once
    // instead of gliding in from outside.
    m_needleValue = std::clamp(m_needleValue, minimum(), maximum());
    m_peakValue = std::clamp(m_peakValue, minimum(), maximum());
    dialChanged();
    if (change.value) {
        moveNeedle();
        emit valueChanged(m_range.value());
    }
}

void DialGauge::moveNeedle()
{
    // A hidden gauge jumps to its value, since the clock skips hidden instruments and a glide
    // would not get on.
    if (m_smoothNeedle && isVisible()) {
        setAnimating(true);
    } else {
        m_needleValue = value();
        setAnimating(false);
    }
    update();
}

void DialGauge::animationTick(int elapsedMs)
{
    // Covers a share of the remaining distance that depends on the time passed, not on the number
    // of ticks. A 33 ms tick gives 1 - exp(-0.3), about 26%; two of them give about 45%, the same
    // as one tick of 66 ms.
    const double step = 1.0 - std::exp(-elapsedMs / kNeedleGlideMs);
    m_needleValue += (value() - m_needleValue) * step;
    // The floor keeps the limit below above zero when minimum and maximum are equal; otherwise the
    // comparison could never be true.
    const double span = std::max(maximum() - minimum(), 1e-9);
    // An exponential approach doesn't quite arrive, so the last thousandth of the span is jumped:
    // 0.1 on a scale of 0..100. This is also what stops the animation.
    if (std::abs(value() - m_needleValue) < span * 1e-3) {
        m_needleValue = value();
        setAnimating(false);
    }
    update();
}

void DialGauge::setCaption(const QString& caption)
{
    if (assign(m_caption, caption))
        dialChanged();
}

void DialGauge::setLabelDecimals(int decimals)
{
    if (assign(m_labelDecimals, std::clamp(decimals, 0, 6)))
        dialChanged();
}

void DialGauge::setMajorTickCount(int count)
{
    // At least two, because paintDial divides by the count minus one.
    if (assign(m_majorTickCount, std::clamp(count, 2, 41)))
        dialChanged();
}

void DialGauge::setMinorTicksPerMajor(int count)
{
    if (assign(m_minorTicksPerMajor, std::clamp(count, 0, 20)))
        dialChanged();
}

void DialGauge::setStartAngle(double degrees)
{
    if (std::isfinite(degrees) && assign(m_startAngle, degrees))
        dialChanged();
}

void DialGauge::setSweepAngle(double degrees)
{
    // The finite test comes first because std::clamp lets NaN through.
    if (std::isfinite(degrees) && assign(m_sweepAngle, std::clamp(degrees, 10.0, 360.0)))
        dialChanged();
}

void DialGauge::setShowValueText(bool show)
{
    if (assign(m_showValueText, show))
        update();
}

QString DialGauge::valueText() const
{
    return look::formatFixedPadded(value(), m_valueDecimals, m_valueIntegerDigits);
}

void DialGauge::setValueDecimals(int decimals)
{
    if (assign(m_valueDecimals, std::clamp(decimals, 0, 6)))
        update();
}

void DialGauge::setValueIntegerDigits(int digits)
{
    if (assign(m_valueIntegerDigits, std::clamp(digits, 0, 9)))
        update();
}

void DialGauge::setSmoothNeedle(bool smooth)
{
    if (!assign(m_smoothNeedle, smooth))
        return;
    // Switching off in the middle of a glide puts the needle on its value and stops the animation.
    // Switching on needs nothing until the next value.
    if (!smooth)
        moveNeedle();
}

void DialGauge::setNeedleColor(const QColor& color)
{
    if (assign(m_needleColor, color))
        update();
}

void DialGauge::setShowPeakNeedle(bool show)
{
    if (assign(m_showPeakNeedle, show))
        update();
}

void DialGauge::setPeakValue(double value)
{
    if (std::isfinite(value) && assign(m_peakValue, std::clamp(value, minimum(), maximum())))
        update();
}

void DialGauge::setPeakNeedleColor(const QColor& color)
{
    if (assign(m_peakNeedleColor, color))
        update();
}

void DialGauge::setValueTextSize(double size)
{
    if (std::isfinite(size) && assign(m_valueTextSize, std::clamp(size, 6.0, 24.0)))
        update();
}

void DialGauge::setSections(const QList<GaugeSection>& sections)
{
    if (assign(m_sections, sections))
        dialChanged();
}

namespace
{
QPointF dialPointAt(double angleDeg, double radius)
{
    const double a = qDegreesToRadians(angleDeg);
    // The sine is negated because y grows downwards on screen: 90 degrees gives (0, -radius), the
    // top of the dial.
    return QPointF(radius * std::cos(a), -radius * std::sin(a));
}

// The needle lies along the positive x axis with its pivot at the origin and a tail of 18 units
// behind it; the caller rotates the painter to aim it.
QPainterPath dialNeedlePath(double tip, double halfWidth)
{
    QPainterPath needle;
    needle.moveTo(-18, -halfWidth);
    needle.lineTo(tip - 6, -halfWidth * 0.4);
    needle.lineTo(tip, 0);
    needle.lineTo(tip - 6, halfWidth * 0.4);
    needle.lineTo(-18, halfWidth);
    needle.closeSubpath();
    return needle;
}
} // namespace

// The bezel, the sections, the scale and the caption: what stays while the value moves.
void DialGauge::paintDial(QPainter& p) const
{
    look::drawRoundBezel(p, QRectF(-100, -100, 200, 200));

    for (const GaugeSection& section : m_sections) {
        // The ends may come in either order and are cut to the scale. A section wholly outside it
        // shrinks to nothing and is skipped below.
        const double from = std::clamp(std::min(section.from, section.to), minimum(), maximum());
        const double to = std::clamp(std::max(section.from, section.to), minimum(), maximum());
        if (to <= from || !section.color.isValid())
            continue;
        const double a1 = angleForValue(from);
        const double a2 = angleForValue(to);
        p.setPen(QPen(section.color, kSectionWidth, Qt::SolidLine, Qt::FlatCap));
        const QRectF arc(-kSectionRadius, -kSectionRadius, 2 * kSectionRadius, 2 * kSectionRadius);
        // drawArc counts in sixteenths of a degree, and a negative span runs clockwise. From 225
        // to 90 degrees that is a start of 3600 and a span of -2160.
        p.drawArc(arc, static_cast<int>(std::lround(a1 * 16)), static_cast<int>(std::lround((a2 - a1) * 16)));
    }

    const int majors = m_majorTickCount;
    p.setFont(look::sizedFont(font(), 12.5));
    const QFontMetricsF labelMetrics(p.font());
    for (int i = 0; i < majors; ++i) {
        const double fraction = static_cast<double>(i) / (majors - 1);
        const double angle = m_startAngle - fraction * m_sweepAngle;
        p.setPen(QPen(look::kInk, 2.2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(dialPointAt(angle, kMajorInner), dialPointAt(angle, kTickOuter));
        if (i + 1 < majors) {
            p.setPen(QPen(look::kInkMuted, 1.0, Qt::SolidLine, Qt::FlatCap));
            for (int m = 1; m <= m_minorTicksPerMajor; ++m) {
                // Divides the gap between two major ticks evenly: 10 majors over 270 degrees are
                // 30 apart, and 4 minors between them stand every 6 degrees.
                const double minorAngle = angle - m_sweepAngle / (majors - 1) * m / (m_minorTicksPerMajor + 1);
                p.drawLine(dialPointAt(minorAngle, kMinorInner), dialPointAt(minorAngle, kTickOuter));
            }
        }
        if (m_sweepAngle >= 360.0 && i == majors - 1)
            continue; // the last label would sit on the first
        const QString label = look::formatFixed(m_range.valueAt(fraction), m_labelDecimals);
        // Inside the tick ring whatever the label's width and direction.
        const QSizeF size(labelMetrics.horizontalAdvance(label), labelMetrics.capHeight() + 4);
        const double a = qDegreesToRadians(angle);
        // How far the label's box extends from its centre along the spoke: half its width at the
        // sides, half its height at the top. A label 20 wide at angle 0 is centred at 68 - 10 =
        // 58, so its outer edge just touches the ring.
        const double reach = std::abs(std::cos(a)) * size.width() / 2 + std::abs(std::sin(a)) * size.height() / 2;
        const QPointF at = dialPointAt(angle, kLabelRing - reach);
        p.setPen(look::kInk);
        p.drawText(QRectF(at.x() - size.width() / 2, at.y() - size.height() / 2, size.width(), size.height()),
                   Qt::AlignCenter, label);
    }

    if (!m_caption.isEmpty()) {
        p.setFont(look::sizedFont(font(), 14, true));
        p.setPen(look::kInkMuted);
        p.drawText(QRectF(-50, 14, 100, 22), Qt::AlignCenter, m_caption);
    }
}

void DialGauge::paintEvent(QPaintEvent*)
{
    const double side = std::min(width(), height());
    if (side < 4)
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (size() * ratio);
    // The size is compared in device pixels, so a resize and a move to a screen with another ratio
    // both redraw the dial.
    if (!m_dialValid || m_dial.size() != pixels) {
        m_dial = QPixmap(pixels);
        m_dial.setDevicePixelRatio(ratio);
        m_dial.fill(Qt::transparent);
        QPainter d(&m_dial);
        look::prepare(d);
        d.translate(width() / 2.0, height() / 2.0);
        d.scale(side / 200.0, side / 200.0);
        paintDial(d);
        m_dialValid = true;
    }

    QPainter p(this);
    p.drawPixmap(0, 0, m_dial);
    look::prepare(p);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(side / 200.0, side / 200.0);

    // Value readout.
    if (m_showValueText) {
        const QString text = valueText();
        p.setFont(look::sizedFont(font(), m_valueTextSize, true));
        // The box doesn't get narrower than 44 units, so short values don't make it shrink; longer
        // ones widen it with 6 units of room on each side.
        const double w = std::max(44.0, QFontMetricsF(p.font()).horizontalAdvance(text) + 12);
        const double h = m_valueTextSize + 7;
        const QRectF box(-w / 2, 58.5 - h / 2, w, h);
        p.setPen(QPen(look::kSteelDark, 1.0));
        p.setBrush(look::kDisplayBackground);
        p.drawRoundedRect(box, 3, 3);
        p.setPen(look::kLedGreen.lighter(120));
        p.drawText(box, Qt::AlignCenter, text);
    }

    // The peak needle, thin, under the needle.
    if (m_showPeakNeedle) {
        p.save();
        // QPainter turns clockwise for positive angles, the dial's angles run the other way, hence
        // the minus.
        p.rotate(-angleForValue(m_peakValue));
        p.setPen(QPen(m_peakNeedleColor.darker(150), 0.5));
        p.setBrush(m_peakNeedleColor);
        p.drawPath(dialNeedlePath(82, 1.8));
        p.restore();
    }

    // Needle, with a soft shadow, then the hub.
    const double angle = angleForValue(m_needleValue);
    const QPainterPath needle = dialNeedlePath(80, 3.2);
    p.save();
    // The shift comes before the rotation, so the shadow falls to the lower right whichever way
    // the needle points.
    p.translate(2.0, 2.5);
    p.rotate(-angle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawPath(needle);
    p.restore();
    p.save();
    p.rotate(-angle);
    p.setPen(QPen(m_needleColor.darker(150), 0.6));
    p.setBrush(m_needleColor);
    p.drawPath(needle);
    p.restore();

    // Painted after the needles to cover their pivot.
    QRadialGradient hub(-2, -3, 12);
    hub.setColorAt(0.0, look::kSteelLight);
    hub.setColorAt(1.0, look::kSteelDark);
    p.setPen(Qt::NoPen);
    p.setBrush(hub);
    p.drawEllipse(QPointF(0, 0), 9, 9);
    p.setBrush(look::kSteelDark);
    p.drawEllipse(QPointF(0, 0), 3, 3);

    // Glass reflection over the upper face.
    QLinearGradient glass(0, -88, 0, 10);
    glass.setColorAt(0.0, QColor(255, 255, 255, 90));
    glass.setColorAt(1.0, QColor(255, 255, 255, 0));
    // The pen is still off from the hub, so the reflection has no outline.
    p.setBrush(glass);
    QPainterPath reflection;
    reflection.addEllipse(QPointF(0, -40), 70, 46);
    p.drawPath(reflection);
}

} // namespace controls
