/*
 * Paints a rounded rectangle in two passes over one outline: a vertical gradient with a border,
 * then a translucent white sheen. The setters store through assign() and ask for a repaint only
 * when the look really changed.
 */
#include "GradientShape.h"

#include "InstrumentLook.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace controls
{

GradientShape::GradientShape(QWidget* parent) : Instrument(parent), m_start(0, 102, 255), m_end(0, 102, 255)
{
}

void GradientShape::setGradientStart(const QColor& color)
{
    if (assign(m_start, color))
        update();
}

void GradientShape::setGradientEnd(const QColor& color)
{
    if (assign(m_end, color))
        update();
}

void GradientShape::setGradient(const QColor& start, const QColor& end)
{
    // Both assignments must run before the test: joined by || directly, the second would be
    // skipped whenever the first reported a change.
    const bool startChanged = assign(m_start, start);
    const bool endChanged = assign(m_end, end);
    if (startChanged || endChanged)
        update();
}

void GradientShape::setRoundness(double roundness)
{
    // NaN is turned away first because std::clamp would pass it through to the radius.
    if (std::isfinite(roundness) && assign(m_roundness, std::clamp(roundness, 0.0, 1.0)))
        update();
}

void GradientShape::setBorderColor(const QColor& color)
{
    if (assign(m_border, color))
        update();
}

void GradientShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    const double penWidth = std::max(1.0, std::min(width(), height()) * 0.03);
    // The pen is centred on the outline, so half its width comes off each side to keep the border
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(penWidth / 2, penWidth / 2, -penWidth / 2, -penWidth / 2);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // At 58 by 83 the pen is 1.74 wide and the smaller side 56.26, so a roundness of 0.6 gives a
    // radius of about 16.9.
    const double radius = m_roundness * std::min(r.width(), r.height()) / 2.0;

    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, m_start);
    fill.setColorAt(1.0, m_end);
    p.setPen(QPen(m_border.isValid() ? m_border : m_end.darker(170), penWidth));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);

    // A soft sheen down the left side gives the shape its body.
    QLinearGradient sheen(r.topLeft(), r.topRight());
    sheen.setColorAt(0.0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.25, QColor(255, 255, 255, 70));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawRoundedRect(r, radius, radius);
}

} // namespace controls
