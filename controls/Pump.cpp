/*
 * Paints a pump as a scalable drawing and turns its impeller while it runs. The setters repaint
 * only when assign reports a change; setRunning also starts or stops the animation, whose ticks
 * advance the angle that paintEvent uses.
 */
#include "Pump.h"

#include "InstrumentLook.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace controls
{

namespace
{
// Six vanes, drawn 360 / 6 = 60 degrees apart.
constexpr int kVanes = 6;
} // namespace

Pump::Pump(QWidget* parent) : Instrument(parent), m_casingColor(0x2f, 0x5d, 0x8c)
{
}

void Pump::setRunning(bool running)
{
    // An unchanged state ends here without a signal, so two controls that set each other do not go
    // round in a loop.
    if (!assign(m_running, running))
        return;
    setAnimating(m_running);
    update();
    emit runningChanged(m_running);
}

void Pump::setSpeed(double percent)
{
    // NaN or an infinity leaves the old speed; 120 is cut to 100 and -1 to 0.
    if (std::isfinite(percent))
        m_speed = std::clamp(percent, 0.0, 100.0); // only the pace of the animation
}

void Pump::setMirrored(bool mirrored)
{
    if (assign(m_mirrored, mirrored))
        update();
}

void Pump::setCasingColor(const QColor& color)
{
    if (assign(m_casingColor, color))
        update();
}

void Pump::animationTick(int elapsedMs)
{
    m_impellerAngle = look::turned(m_impellerAngle, m_speed, elapsedMs);
    update();
}

void Pump::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    // Drawn in a 100 x 100 box: suction at the left, discharge up at x = 75.
    const double side = std::min(width(), height());
    if (side < 8)
        return;
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(side / 100.0, side / 100.0);
    // Flips about the middle of the box, so it must come before the shift to the corner: the
    // discharge axis moves from x = 75 to x = 25.
    if (m_mirrored)
        p.scale(-1, 1);
    p.translate(-50, -50);

    const QPointF centre(46, 50);
    const double r = 31;
    auto shade = [](const QRectF& box, const QColor& c) {
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0.0, c.lighter(150));
        g.setColorAt(0.5, c);
        g.setColorAt(1.0, c.darker(170));
        return g;
    };
    const QPen outline(m_casingColor.darker(220), 1.0);

    // Foot.
    p.setPen(QPen(look::kSteelDark, 0.8));
    p.setBrush(shade(QRectF(18, 78, 60, 20), look::kSteel));
    p.drawRect(QRectF(36, 78, 20, 12));
    p.drawRoundedRect(QRectF(18, 89, 60, 8), 1.5, 1.5);

    // Casing: the volute with its two nozzles.
    QPainterPath casing;
    casing.addEllipse(centre, r, r);
    QPainterPath discharge;
    discharge.addRect(QRectF(65, 0, 20, 45));
    QPainterPath suction;
    suction.addRect(QRectF(0, 40, 22, 20));
    // United into one path, the nozzles and the volute get a single outline, with no lines where
    // they overlap, and one run of shading.
    casing = casing.united(discharge).united(suction);
    p.setPen(outline);
    p.setBrush(shade(QRectF(0, 0, 100, 90), m_casingColor));
    p.drawPath(casing);
    // Flanges on the nozzles.
    p.setBrush(shade(QRectF(0, 0, 100, 10), m_casingColor.darker(120)));
    p.drawRect(QRectF(62, 0, 26, 5));
    p.drawRect(QRectF(0, 37, 5, 26));

    // The impeller seen through the casing's eye.
    const double ri = r * 0.72;
    QRadialGradient well(centre, ri);
    well.setColorAt(0.0, QColor(0x3a, 0x44, 0x4e));
    well.setColorAt(1.0, QColor(0x10, 0x14, 0x18));
    p.setBrush(well);
    p.drawEllipse(centre, ri, ri);
    p.save();
    p.translate(centre);
    p.rotate(m_impellerAngle);
    QPainterPath vane;
    vane.moveTo(4, -1.5);
    vane.cubicTo(10, -4, 16, -2, ri - 2, 5);
    vane.lineTo(ri - 4, 7);
    vane.cubicTo(14, 2, 9, 1.5, 4, 1.5);
    vane.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc9, 0xd2, 0xda));
    for (int i = 0; i < kVanes; ++i) {
        p.drawPath(vane);
        p.rotate(360.0 / kVanes);
    }
    // Takes the rotation back and restores the pen and brush, so the hub is drawn unturned.
    p.restore();
    p.setBrush(look::kSteelLight);
    p.setPen(QPen(look::kSteelDark, 0.8));
    p.drawEllipse(centre, 5, 5);
}

} // namespace controls
