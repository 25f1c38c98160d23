/*
 * Ties a widget's place on the shared animation clock to its lifetime, and turns a left press and
 * release into clicked() while the widget is clickable.
 */
#include "Instrument.h"

#include "AnimationClock.h"

#include <QMouseEvent>

namespace controls
{

Instrument::Instrument(QWidget* parent) : QWidget(parent)
{
}

Instrument::~Instrument()
{
    // Without this the clock would keep a subscriber that no longer exists.
    if (AnimationClock* clock = AnimationClock::existingInstance())
        clock->unsubscribe(this);
}

bool Instrument::isAnimating() const
{
    const AnimationClock* clock = AnimationClock::existingInstance();
    return clock && clock->isSubscribed(this);
}

void Instrument::setAnimating(bool animating)
{
    if (animating)
        AnimationClock::instance().subscribe(this);
    else if (AnimationClock* clock = AnimationClock::existingInstance())
        clock->unsubscribe(this);
}

void Instrument::animationTick(int)
{
}

void Instrument::mousePressEvent(QMouseEvent* event)
{
    if (!m_clickable)
        return QWidget::mousePressEvent(event);
    // Pressing another button meanwhile clears the mark, so the left release that follows is no
    // click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void Instrument::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_clickable)
        return QWidget::mouseReleaseEvent(event);
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // The press is settled before clicked() goes out as the last step, so a slot finds none
    // pending.
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

} // namespace controls
