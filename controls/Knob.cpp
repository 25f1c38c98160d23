/*
 * Paints a rotary knob and turns vertical mouse drags into values. A press stores the mouse height
 * and the value of that moment; each move works out a new value from these two, not from the
 * previous move, and hands it to setValueByUser until the left button is released. Painting takes
 * the current value back and places the pointer with the same start angle and sweep as the ticks.
 */
#include "Knob.h"

#include "InstrumentLook.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace controls
{

namespace
{
constexpr double kStartAngle = 225.0;
constexpr double kSweep = 270.0;
// Dragging this many pixels turns the knob through its whole range.
constexpr double kDragPixelsForFullRange = 200.0;
} // namespace

Knob::Knob(QWidget* parent) : ValueInstrument(parent)
{
}

double Knob::angleForValue(double value) const
{
    // Angles count counter-clockwise, so a growing value lowers them: fraction 0 gives 225 (lower
    // left), 0.5 gives 90 (straight up) and 1 gives -45 (lower right).
    return kStartAngle - range().fraction(value) * kSweep;
}

void Knob::setShowEndLabels(bool show)
{
    if (m_endLabels != show) {
        m_endLabels = show;
        update();
    }
}

void Knob::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    const double side = std::min(width(), height());
    if (side < 8)
        return;
    // Drawn in a 200 x 200 box centred on the origin.
    p.translate(width() / 2.0, height() / 2.0);
    // Pen widths and fonts scale too: on a 90 pixel knob the factor is 0.45, and a 4.0 pen draws
    // 1.8 pixels wide.
    p.scale(side / 200.0, side / 200.0);

    auto pointAt = [](double angleDeg, double radius) {
        const double a = qDegreesToRadians(angleDeg);
        // The sine is negated because y grows downwards on a widget.
        return QPointF(radius * std::cos(a), -radius * std::sin(a));
    };

    // Scale: ticks round the knob and the two end labels.
    const QColor ink = isEnabled() ? look::kInk : look::kInkMuted;
    // Eleven ticks stand 27 degrees apart; numbers 0, 5 and 10 are the long, thick ones.
    for (int i = 0; i <= 10; ++i) {
        const double angle = kStartAngle - kSweep * i / 10.0;
        p.setPen(QPen(ink, i % 5 == 0 ? 4.0 : 2.0, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(pointAt(angle, 84), pointAt(angle, i % 5 == 0 ? 98 : 93));
    }
    if (m_endLabels) {
        p.setFont(look::sizedFont(font(), 20));
        p.setPen(ink);
        // The scale ends lie at about x = -59 and x = 59, so the text boxes run from -99 to -39
        // and from 39 to 99, inside the 200 wide box.
        const QPointF lo = pointAt(kStartAngle, 84), hi = pointAt(kStartAngle - kSweep, 84);
        p.drawText(QRectF(lo.x() - 40, lo.y() + 2, 60, 24), Qt::AlignLeft | Qt::AlignTop,
                   look::formatFixed(minimum(), precision()));
        p.drawText(QRectF(hi.x() - 20, hi.y() + 2, 60, 24), Qt::AlignRight | Qt::AlignTop,
                   look::formatFixed(maximum(), precision()));
    }

    // Knurled skirt, then the cap.
    p.setPen(Qt::NoPen);
    QLinearGradient skirt(0, -76, 0, 76);
    skirt.setColorAt(0.0, look::kSteelLight);
    skirt.setColorAt(1.0, look::kSteelDark);
    p.setBrush(skirt);
    p.drawEllipse(QPointF(0, 0), 76, 76);
    p.setPen(QPen(QColor(0, 0, 0, 60), 2.0));
    for (int i = 0; i < 36; ++i)
        p.drawLine(pointAt(i * 10.0, 66), pointAt(i * 10.0, 75));
    QRadialGradient cap(-18, -22, 80);
    cap.setColorAt(0.0, QColor(0x4b, 0x55, 0x60));
    cap.setColorAt(1.0, QColor(0x14, 0x19, 0x1e));
    p.setPen(QPen(look::kSteelDark, 1.5));
    p.setBrush(cap);
    p.drawEllipse(QPointF(0, 0), 62, 62);

    // Pointer line.
    const double angle = angleForValue(value());
    p.setPen(QPen(isEnabled() ? QColor(0xff, 0xff, 0xff) : look::kSteel, 7.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pointAt(angle, 20), pointAt(angle, 54));
    if (hasFocus()) {
        p.setPen(QPen(look::kAccentBlue, 2.0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), 80, 80);
    }
}

void Knob::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return Instrument::mousePressEvent(event);
    m_dragging = true;
    m_dragStartY = event->position().y();
    m_dragStartValue = value();
    event->accept();
}

void Knob::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return Instrument::mouseMoveEvent(event);
    const double moved = m_dragStartY - event->position().y(); // up turns clockwise, up the scale
    // With a range of 0 to 100 and a start at 40, dragging up 50 pixels asks for 40 + 50 / 200 *
    // 100 = 65; going back to the press height asks for 40 again.
    setValueByUser(m_dragStartValue + moved / kDragPixelsForFullRange * (maximum() - minimum()), true);
    event->accept();
}

void Knob::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button leaves a running drag alive.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->accept();
}

} // namespace controls
