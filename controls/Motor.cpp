/*
 * Paints a motor as a scalable drawing and turns its fan while it runs. The setters store a value
 * through assign and ask for a repaint only when it reports a change; speed is the exception, as
 * it shows only in the next animation steps. setRunning switches the animation on and off,
 * animationTick advances the fan angle, and paintEvent draws the whole picture afresh from the
 * stored state.
 */
#include "Motor.h"

#include "InstrumentLook.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace controls
{

namespace
{
// The blades are spread evenly, so five stand 360 / 5 = 72 degrees apart.
constexpr int kBlades = 5;
} // namespace

Motor::Motor(QWidget* parent)
    : Instrument(parent), m_bodyColor(0x2f, 0x5d, 0x8c), m_runningColor(look::kLedGreen),
      m_stoppedColor(0x9a, 0xa3, 0xab)
{
}

void Motor::setRunning(bool running)
{
    // Setting the same state again ends here, so it neither restarts the animation nor emits the
    // signal. The signal comes last, so a slot that asks isRunning gets the new state.
    if (!assign(m_running, running))
        return;
    setAnimating(m_running);
    update();
    emit runningChanged(m_running);
}

void Motor::setSpeed(double percent)
{
    // NaN and infinities are ignored and the old speed stays; std::clamp would let NaN through and
    // spoil the fan angle. Finite values are limited: 150 becomes 100, -5 becomes 0.
    if (std::isfinite(percent))
        m_speed = std::clamp(percent, 0.0, 100.0); // only the pace of the animation
}

void Motor::setMirrored(bool mirrored)
{
    if (assign(m_mirrored, mirrored))
        update();
}

void Motor::setBodyColor(const QColor& color)
{
    if (assign(m_bodyColor, color))
        update();
}

void Motor::setBackgroundColor(const QColor& color)
{
    if (assign(m_backgroundColor, color))
        update();
}

void Motor::setRunningColor(const QColor& color)
{
    if (assign(m_runningColor, color))
        update();
}

void Motor::setStoppedColor(const QColor& color)
{
    if (assign(m_stoppedColor, color))
        update();
}

void Motor::animationTick(int elapsedMs)
{
    // Nothing resets the angle, so a restarted fan goes on from where it stopped.
    m_fanAngle = look::turned(m_fanAngle, m_speed, elapsedMs);
    update();
}

void Motor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    // Filled before the painter is scaled, so the background covers the whole widget and not just
    // the drawing's box.
    if (m_backgroundColor.isValid())
        p.fillRect(rect(), m_backgroundColor);

    // Drawn in a 160 x 100 box, shaft to the right.
    const double scale = std::min(width() / 160.0, height() / 100.0);
    // Below about 4 pixels of width or 3 of height only the background is painted.
    if (scale <= 0.02)
        return;
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    // The flip has to sit between the two translations, where the origin is the middle of the box:
    // the shaft end at x = 154 lies at 74 there and goes to -74.
    if (m_mirrored)
        p.scale(-1, 1);
    p.translate(-80, -50);

    // The stops run between absolute heights of the box, so parts that share a range are shaded as
    // one piece.
    auto vertical = [](double top, double bottom, const QColor& c) {
        QLinearGradient g(0, top, 0, bottom);
        g.setColorAt(0.0, c.lighter(160));
        g.setColorAt(0.35, c.lighter(115));
        g.setColorAt(0.75, c);
        g.setColorAt(1.0, c.darker(170));
        return g;
    };
    const QPen outline(look::kSteelDark, 0.8);

    // Feet and base plate.
    p.setPen(outline);
    p.setBrush(vertical(84, 94, look::kSteel.darker(120)));
    p.drawRoundedRect(QRectF(38, 86, 82, 7), 1.5, 1.5);
    p.drawRect(QRectF(48, 78, 10, 9));
    p.drawRect(QRectF(100, 78, 10, 9));

    // Shaft.
    p.setBrush(vertical(45, 55, look::kSteelLight));
    p.drawRect(QRectF(128, 45, 26, 10));
    p.setPen(QPen(look::kSteelDark, 0.6));
    p.drawLine(QPointF(138, 45.5), QPointF(150, 45.5));

    // Drive-end bell.
    p.setPen(outline);
    p.setBrush(vertical(28, 76, look::kSteel));
    p.drawRoundedRect(QRectF(120, 28, 10, 46), 3, 3);

    // Body with cooling fins.
    const QRectF body(34, 20, 88, 62);
    p.setBrush(vertical(body.top(), body.bottom(), m_bodyColor));
    p.drawRoundedRect(body, 6, 6);
    p.setPen(QPen(m_bodyColor.darker(185), 1.1));
    // The body spans 20 to 82, so the fins start at 27 and stop before 78: eight lines, the last
    // at 72.5.
    for (double y = body.top() + 7; y < body.bottom() - 4; y += 6.5)
        p.drawLine(QPointF(body.left() + 5, y), QPointF(body.right() - 5, y));

    // Terminal box and its state lamp.
    p.setPen(outline);
    p.setBrush(vertical(8, 21, m_bodyColor));
    p.drawRoundedRect(QRectF(58, 8, 34, 13), 2, 2);
    look::drawLamp(p, QRectF(79, 9.5, 10, 10), m_runningColor, m_stoppedColor, m_running);

    // Fan cowl at the back, with the fan seen through its guard.
    const QPointF hub(20, 51);
    const double r = 19;
    p.setPen(outline);
    p.setBrush(vertical(28, 76, look::kSteel.darker(110)));
    p.drawRoundedRect(QRectF(10, 24, 28, 54), 5, 5);
    QRadialGradient well(hub, r);
    well.setColorAt(0.0, QColor(0x3a, 0x44, 0x4e));
    well.setColorAt(1.0, QColor(0x12, 0x17, 0x1c));
    p.setBrush(well);
    p.drawEllipse(hub, r, r);

    // Only the blades turn. The restore below drops the rotation and brings back the outline pen
    // for the hub.
    p.save();
    p.translate(hub);
    p.rotate(m_fanAngle);
    QPainterPath blade;
    blade.moveTo(2, -2.5);
    blade.cubicTo(8, -9, 15, -7, 17, -1);
    blade.cubicTo(12, 2, 6, 3, 2, 2.5);
    blade.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc9, 0xd2, 0xda));
    for (int i = 0; i < kBlades; ++i) {
        p.drawPath(blade);
        p.rotate(360.0 / kBlades);
    }
    p.restore();
    p.setBrush(look::kSteelLight);
    p.drawEllipse(hub, 3.2, 3.2);
    // Guard rings over the fan.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x8d, 0x99, 0xa4), 1.0));
    p.drawEllipse(hub, r * 0.62, r * 0.62);
    p.drawEllipse(hub, r, r);
}

} // namespace controls
