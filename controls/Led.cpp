/*
 * Paints a round lamp with a glow when lit and an optional caption. The setters store through
 * assign and repaint only if it reports a change; those for the caption also call updateGeometry,
 * because sizeHint depends on the text and its position. lampRect gives the square reserved for
 * the lamp, from which paintEvent derives the lamp, the glow and the room left for the caption.
 */
#include "Led.h"

#include "InstrumentLook.h"

#include <QPainter>
#include <algorithm>

namespace controls
{

Led::Led(QWidget* parent) : Instrument(parent), m_onColor(look::kLedGreen)
{
    setClickable(true);
}

QColor Led::offColor() const
{
    return m_offColor.isValid() ? m_offColor : look::unlit(m_onColor);
}

void Led::setActive(bool active)
{
    // Setting the state it already has neither repaints nor emits.
    if (!assign(m_active, active))
        return;
    update();
    emit activeChanged(m_active);
}

void Led::setOnColor(const QColor& color)
{
    // An invalid colour is ignored here, unlike in setOffColor, where it has a meaning.
    if (color.isValid() && assign(m_onColor, color))
        update();
}

void Led::setOffColor(const QColor& color)
{
    if (assign(m_offColor, color))
        update();
}

void Led::setCaption(const QString& caption)
{
    if (assign(m_caption, caption)) {
        updateGeometry();
        update();
    }
}

void Led::setCaptionPosition(CaptionPosition position)
{
    if (assign(m_captionPosition, position)) {
        updateGeometry();
        update();
    }
}

QSize Led::sizeHint() const
{
    if (m_caption.isEmpty())
        return {18, 18};
    const QFontMetrics fm(font());
    // A caption 40 wide in a font 16 high gives 64 x 18 beside the lamp and 40 x 36 below it.
    if (m_captionPosition == CaptionPosition::Right)
        return {18 + 6 + fm.horizontalAdvance(m_caption), std::max(18, fm.height())};
    return {std::max(18, fm.horizontalAdvance(m_caption)), 18 + 2 + fm.height()};
}

QRectF Led::lampRect() const
{
    if (m_caption.isEmpty()) {
        const double d = std::min(width(), height());
        return QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    }
    const QFontMetricsF fm(font());
    if (m_captionPosition == CaptionPosition::Right) {
        const double d = std::min<double>(height(), width());
        return QRectF(0, (height() - d) / 2.0, d, d);
    }
    // The caption's line and a gap of 2 are taken off the height first; the floor of 4 keeps the
    // size positive on a very low widget.
    const double d = std::max(4.0, std::min<double>(width(), height() - fm.height() - 2));
    return QRectF((width() - d) / 2.0, 0, d, d);
}

void Led::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    // The lamp leaves a margin for the glow of a lit lamp.
    const QRectF space = lampRect();
    // A space of 18 pixels gives a lamp of 14.4 and a margin of 1.8 all round.
    const double d = space.width() * 0.8;
    const QRectF lamp(space.center().x() - d / 2, space.center().y() - d / 2, d, d);
    if (lamp.width() < 2)
        return;
    if (m_active) {
        const double reach = space.width() / 2;
        QRadialGradient glow(lamp.center(), reach);
        QColor halo = m_onColor;
        halo.setAlpha(110);
        // The lamp's edge lies at 0.8 of the reach, so the halo starts to fade just under it and
        // leaves no gap; the lamp is painted over the middle afterwards.
        glow.setColorAt(0.7, halo);
        halo.setAlpha(0);
        glow.setColorAt(1.0, halo);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(lamp.center(), reach, reach);
    }
    look::drawLamp(p, lamp, m_onColor, offColor(), m_active);

    if (m_caption.isEmpty())
        return;
    p.setPen(isEnabled() ? palette().color(QPalette::WindowText)
                         : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.setFont(font());
    if (m_captionPosition == CaptionPosition::Right) {
        const QRectF text(space.right() + 5, 0, width() - space.right() - 5, height());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_caption);
    } else {
        const QRectF text(0, space.bottom() + 2, width(), height() - space.bottom() - 2);
        p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, m_caption);
    }
}

} // namespace controls
