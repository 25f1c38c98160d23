/*
 * Paints a cylindrical vessel filled to a percentage, in one of two shapes. The setters store a
 * value and ask for a repaint; paintEvent() then derives the whole geometry from the widget's
 * size. It builds one vessel path, used for the interior, the clip of the liquid and the outline,
 * and one inner rectangle, which maps the level to a height for both the liquid and the marks. The
 * order of painting matters, since later layers cover the edges of earlier ones.
 */
#include "Tank.h"

#include "InstrumentLook.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace controls
{

namespace
{
// Shades a vertical cylinder: dark at the sides, lit left of the middle.
QLinearGradient cylinderShade(const QRectF& r, const QColor& c)
{
    // The gradient varies only from left to right and is tied to the rectangle's sides, so parts
    // shaded with the same shell share one highlight.
    QLinearGradient g(r.left(), 0, r.right(), 0);
    g.setColorAt(0.0, c.darker(150));
    g.setColorAt(0.35, c.lighter(125));
    g.setColorAt(0.7, c);
    g.setColorAt(1.0, c.darker(170));
    return g;
}
} // namespace

Tank::Tank(QWidget* parent) : Instrument(parent), m_fluidColor(look::kWater)
{
}

void Tank::setLevel(double percent)
{
    // The finite test comes first because std::clamp would let a NaN through to the drawing
    // coordinates.
    if (std::isfinite(percent) && assign(m_level, std::clamp(percent, 0.0, 100.0)))
        update();
}

void Tank::setTankStyle(Style style)
{
    if (assign(m_style, style))
        update();
}

void Tank::setFluidColor(const QColor& color)
{
    if (assign(m_fluidColor, color))
        update();
}

void Tank::setShowLevelMarks(bool show)
{
    if (assign(m_showLevelMarks, show))
        update();
}

void Tank::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    const QRectF area = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (area.width() < 6 || area.height() < 10)
        return;

    const bool pressure = m_style == Style::Pressure;
    const double standHeight = pressure ? area.height() * 0.12 : 0.0;
    const QRectF shell(area.left(), area.top(), area.width(), area.height() - standHeight);
    // Half the height of the rim ellipses, limited by both dimensions so that a flat tank keeps
    // some straight wall.
    const double ry = std::min(shell.width() * 0.12, shell.height() * 0.1); // perspective of the rims
    const double dome = pressure ? std::min(shell.width() * 0.45, shell.height() * 0.25) : 0.0;

    // The vessel's outline and the space the fluid can fill.
    QPainterPath vessel;
    QRectF inner; // from the top of the liquid space to its bottom
    if (pressure) {
        vessel.addRoundedRect(shell, shell.width() / 2.0, dome);
        inner = shell;
    } else {
        vessel.moveTo(shell.left(), shell.top() + ry);
        vessel.lineTo(shell.left(), shell.bottom() - ry);
        // Qt counts angles anticlockwise from the right, so this arc runs from the left wall
        // through the lowest point to the right wall. The one at the top runs back through the
        // highest point.
        vessel.arcTo(QRectF(shell.left(), shell.bottom() - 2 * ry, shell.width(), 2 * ry), 180, 180);
        vessel.lineTo(shell.right(), shell.top() + ry);
        vessel.arcTo(QRectF(shell.left(), shell.top(), shell.width(), 2 * ry), 0, 180);
        vessel.closeSubpath();
        // The liquid space ends at the centres of the two rim ellipses, so the surface ellipse
        // fits at either end.
        inner = shell.adjusted(0, ry, 0, -ry);
    }

    // Stand of the pressure vessel.
    if (pressure) {
        p.setPen(Qt::NoPen);
        p.setBrush(cylinderShade(shell, look::kSteel.darker(130)));
        const double legW = shell.width() * 0.12;
        // The legs begin half a dome above the shell's bottom; the vessel is painted over their
        // tops afterwards, which leaves no gap at the curve.
        p.drawRect(
            QRectF(shell.left() + shell.width() * 0.18, shell.bottom() - dome * 0.5, legW, standHeight + dome * 0.5));
        p.drawRect(QRectF(shell.right() - shell.width() * 0.18 - legW, shell.bottom() - dome * 0.5, legW,
                          standHeight + dome * 0.5));
        p.setBrush(look::kSteelDark);
        p.drawRoundedRect(QRectF(shell.left() + shell.width() * 0.08, area.bottom() - standHeight * 0.25,
                                 shell.width() * 0.84, standHeight * 0.25),
                          2, 2);
    }

    // Empty interior, then the liquid clipped to the vessel.
    p.setPen(Qt::NoPen);
    p.setBrush(cylinderShade(shell, QColor(0xe4, 0xea, 0xef)));
    p.drawPath(vessel);

    // At the hinted size of 90 by 150 the open tank's inner space runs from about 11.9 to 138.1,
    // so level 50 puts the surface at 75.
    const double surfaceY = inner.bottom() - inner.height() * m_level / 100.0;
    if (m_level > 0.0) {
        p.save();
        p.setClipPath(vessel);
        p.setBrush(cylinderShade(shell, m_fluidColor));
        // Reaches past the inner space to the shell's bottom, so the curved base is filled too;
        // the clip trims it to the vessel.
        p.drawRect(QRectF(shell.left(), surfaceY, shell.width(), shell.bottom() - surfaceY + 1));
        if (!pressure && m_level < 100.0) {
            p.setBrush(m_fluidColor.lighter(140));
            p.drawEllipse(QRectF(shell.left(), surfaceY - ry, shell.width(), 2 * ry));
        }
        // Drops the clip, which would otherwise cut the outer half of the outline stroke.
        p.restore();
    }

    // Level marks on the left wall.
    if (m_showLevelMarks) {
        p.setPen(QPen(QColor(0x30, 0x3a, 0x44, 170), std::max(1.0, shell.width() * 0.012)));
        for (int i = 1; i < 4; ++i) {
            // Uses the same mapping as surfaceY, so the marks stand at exactly 25, 50 and 75
            // percent.
            const double y = inner.bottom() - inner.height() * i / 4.0;
            const double len = shell.width() * (i == 2 ? 0.16 : 0.1);
            p.drawLine(QPointF(shell.left() + shell.width() * 0.04, y),
                       QPointF(shell.left() + shell.width() * 0.04 + len, y));
        }
    }

    // Shell outline, and the open rim on top.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(look::kSteelDark, std::max(1.2, shell.width() * 0.025)));
    p.drawPath(vessel);
    if (!pressure) {
        p.setPen(QPen(look::kSteelDark, std::max(1.0, shell.width() * 0.018)));
        // The vessel path holds only the back half of the rim; the full ellipse adds the front
        // edge.
        p.drawEllipse(QRectF(shell.left(), shell.top(), shell.width(), 2 * ry));
    }
}

} // namespace controls
