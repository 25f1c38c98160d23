/*
 * Draws a framed push button with a lamp window and an optional caption, and turns left clicks and
 * Space into changes of one latched state. Press and release move the cap through m_pressed; the
 * state itself changes on release, by way of toggleByUser() and setOn(). The setters repaint only
 * when assign() reports true. Painting works from the current members and widget size, so no
 * geometry is cached.
 */
#include "SwitchLed.h"

#include "InstrumentLook.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace controls
{

SwitchLed::SwitchLed(QWidget* parent) : Instrument(parent), m_onColor(look::kLedGreen)
{
    // Space reaches keyPressEvent() only while the switch has focus, which this policy lets it
    // take by click or Tab.
    setFocusPolicy(Qt::StrongFocus);
}

QColor SwitchLed::offColor() const
{
    // The fallback is worked out on each call, so a later setOnColor() changes the unlit shade
    // too.
    return m_offColor.isValid() ? m_offColor : look::unlit(m_onColor);
}

void SwitchLed::setOn(bool on)
{
    if (!assign(m_on, on))
        return;
    update();
    emit onChanged(m_on);
}

void SwitchLed::setOnColor(const QColor& color)
{
    if (color.isValid() && assign(m_onColor, color))
        update();
}

void SwitchLed::setOffColor(const QColor& color)
{
    if (assign(m_offColor, color))
        update();
}

void SwitchLed::setCaption(const QString& caption)
{
    if (assign(m_caption, caption)) {
        updateGeometry();
        update();
    }
}

QSize SwitchLed::sizeHint() const
{
    const QFontMetrics fm(font());
    // A caption 50 pixels wide asks for 66; an empty one gets the floor of 40.
    return {std::max(40, fm.horizontalAdvance(m_caption) + 16), 22 + fm.height()};
}

void SwitchLed::toggleByUser()
{
    // setOn() emits onChanged() first. m_on is read again afterwards, so toggledByUser() carries
    // whatever state the slots left.
    setOn(!m_on);
    emit toggledByUser(m_on);
}

void SwitchLed::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (frame.width() < 6 || frame.height() < 6)
        return;
    const double radius = std::min(frame.width(), frame.height()) * 0.14;
    const QRectF face = look::drawPanelFrame(p, frame, radius);

    // The cap: raised, sunken while pressed; flat and its lamp grey while the switch takes no input.
    const bool live = isEnabled();
    QLinearGradient cap(face.topLeft(), face.bottomLeft());
    const QColor top = live ? QColor(0xf4, 0xf6, 0xf8) : look::kSteelLight;
    const QColor bottom = live ? QColor(0xc4, 0xcb, 0xd2) : look::kSteelLight;
    cap.setColorAt(0.0, m_pressed ? bottom : top);
    cap.setColorAt(1.0, m_pressed ? top : bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(cap);
    p.drawRoundedRect(face, radius * 0.7, radius * 0.7);

    // Lamp window across the top of the cap.
    const bool hasCaption = !m_caption.isEmpty();
    // On a face 40 high the lamp takes 13.6 with a caption below it and 24 without.
    const double lampHeight = hasCaption ? std::max(4.0, face.height() * 0.34) : face.height() * 0.6;
    const QRectF lamp(face.left() + face.width() * 0.18, face.top() + face.height() * (hasCaption ? 0.12 : 0.2),
                      face.width() * 0.64, lampHeight);
    QColor lit = m_on ? m_onColor : offColor();
    if (!live) {
        // Grey keeps the colour's brightness, so a bright lamp still differs from a dark one while
        // disabled.
        const int grey = qGray(lit.rgb());
        lit = QColor(grey, grey, grey).lighter(140);
    }
    QLinearGradient glass(lamp.topLeft(), lamp.bottomLeft());
    glass.setColorAt(0.0, lit.lighter(m_on ? 160 : 125));
    glass.setColorAt(1.0, lit.darker(m_on ? 115 : 140));
    p.setPen(QPen(live ? look::kSteelDark : look::kSteel, 0.8));
    p.setBrush(glass);
    p.drawRoundedRect(lamp, lamp.height() * 0.3, lamp.height() * 0.3);

    if (hasCaption) {
        const QRectF text(face.left(), lamp.bottom(), face.width(), face.bottom() - lamp.bottom());
        p.setFont(look::sizedFont(font(), std::min(text.height() * 0.62, face.width() * 0.3), true));
        p.setPen(isEnabled() ? look::kInk : look::kInkMuted);
        p.drawText(text, Qt::AlignCenter, m_caption);
    }
    if (hasFocus()) {
        p.setPen(QPen(look::kAccentBlue, 1.0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(face.adjusted(1, 1, -1, -1), radius * 0.6, radius * 0.6);
    }
}

void SwitchLed::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return Instrument::mousePressEvent(event);
    m_pressed = true;
    update();
    event->accept();
}

void SwitchLed::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return Instrument::mouseReleaseEvent(event);
    // Cleared even when the pointer has left the widget, so dragging off raises the cap and
    // cancels the click.
    m_pressed = false;
    update();
    event->accept();
    if (rect().contains(event->position().toPoint()))
        toggleByUser();
}

void SwitchLed::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat goes to the base class, so holding Space toggles once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        toggleByUser();
        event->accept();
        return;
    }
    Instrument::keyPressEvent(event);
}

} // namespace controls
