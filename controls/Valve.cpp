/*
 * Paints a valve symbol from its properties, and each setter asks for a repaint only when assign()
 * reports a change. paintEvent() maps a fixed drawing onto the largest centred square of the
 * widget and draws from back to front, since later shapes cover earlier ones. The open flag picks
 * only the body colour and the opening moves only the stem and handwheel, so the caller has to
 * keep the two in step.
 */
#include "Valve.h"

#include "InstrumentLook.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace controls
{

Valve::Valve(QWidget* parent) : Instrument(parent), m_openColor(look::kLedGreen), m_closedColor(look::kLedRed)
{
}

void Valve::setOpen(bool open)
{
    if (assign(m_open, open))
        update();
}

void Valve::setOpening(double percent)
{
    // std::clamp would let NaN through, so non-finite input is dropped first.
    if (std::isfinite(percent) && assign(m_opening, std::clamp(percent, 0.0, 100.0)))
        update();
}

void Valve::setOrientation(Qt::Orientation orientation)
{
    if (assign(m_orientation, orientation))
        update();
}

void Valve::setOpenColor(const QColor& color)
{
    if (assign(m_openColor, color))
        update();
}

void Valve::setClosedColor(const QColor& color)
{
    if (assign(m_closedColor, color))
        update();
}

void Valve::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    // Drawn in a 100 x 100 box, flow left to right, stem up; turned for vertical.
    const double side = std::min(width(), height());
    if (side < 4)
        return;
    // The transforms reach the drawing in reverse order: the box centre (50, 50) goes to the
    // origin, is scaled and turned there, and lands in the middle of the widget. At 200 x 60 the
    // scale is 0.6 and the box corner (0, 0) lands at (70, 0).
    p.translate(width() / 2.0, height() / 2.0);
    if (m_orientation == Qt::Vertical)
        p.rotate(90);
    p.scale(side / 100.0, side / 100.0);
    p.translate(-50, -50);

    const QColor body = m_open ? m_openColor : m_closedColor;
    const double bodyY = 70;

    // Flanges.
    QLinearGradient flange(0, bodyY - 20, 0, bodyY + 20);
    flange.setColorAt(0.0, look::kSteelLight);
    flange.setColorAt(1.0, look::kSteelDark);
    p.setPen(QPen(look::kSteelDark, 0.8));
    p.setBrush(flange);
    p.drawRoundedRect(QRectF(1, bodyY - 20, 8, 40), 1.5, 1.5);
    p.drawRoundedRect(QRectF(91, bodyY - 20, 8, 40), 1.5, 1.5);

    // Body: two wedges meeting at the gate.
    QPainterPath wedges;
    wedges.moveTo(9, bodyY - 17);
    wedges.lineTo(50, bodyY);
    wedges.lineTo(9, bodyY + 17);
    wedges.closeSubpath();
    wedges.moveTo(91, bodyY - 17);
    wedges.lineTo(50, bodyY);
    wedges.lineTo(91, bodyY + 17);
    wedges.closeSubpath();
    QLinearGradient shade(0, bodyY - 17, 0, bodyY + 17);
    shade.setColorAt(0.0, body.lighter(150));
    shade.setColorAt(0.5, body);
    shade.setColorAt(1.0, body.darker(160));
    p.setPen(QPen(body.darker(200), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(shade);
    p.drawPath(wedges);

    // Bonnet over the gate.
    p.setPen(QPen(look::kSteelDark, 0.8));
    p.setBrush(flange);
    p.drawRoundedRect(QRectF(43, bodyY - 16, 14, 12), 2, 2);

    // Rising stem: the handwheel climbs as the valve opens.
    const double wheelY = 40 - m_opening / 100.0 * 26; // 40 closed ... 14 open
    p.setPen(QPen(look::kSteelDark, 3.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(50, bodyY - 16), QPointF(50, wheelY));
    QLinearGradient wheel(0, wheelY - 5, 0, wheelY + 5);
    wheel.setColorAt(0.0, QColor(0xc6, 0x3a, 0x2e).lighter(130));
    wheel.setColorAt(1.0, QColor(0x7a, 0x1e, 0x18));
    p.setPen(QPen(QColor(0x5a, 0x15, 0x10), 1.0));
    p.setBrush(wheel);
    p.drawRoundedRect(QRectF(26, wheelY - 4.5, 48, 9), 4.5, 4.5);
    p.setBrush(look::kSteelDark);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(50, wheelY), 3, 3);
}

} // namespace controls
