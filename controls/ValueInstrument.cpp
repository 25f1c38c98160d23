/*
 * Turns programmatic sets, wheel turns and key presses into changes of one ValueRange, and emits
 * signals only when that range reports a real change. Wheel and key input both pass through
 * setValueByUser(), which adds valueEdited() after valueChanged(), so a listener can tell the
 * user's moves from the program's. The range setters hand their result to rangeChanged(), which
 * refreshes the scale before it announces a value that the new limits moved.
 */
#include "ValueInstrument.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace controls
{

ValueInstrument::ValueInstrument(QWidget* parent) : Instrument(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void ValueInstrument::setValue(double value)
{
    if (!m_range.setValue(value))
        return;
    update();
    emit valueChanged(m_range.value());
}

void ValueInstrument::setValueByUser(double value, bool snapToPrecision)
{
    if (!std::isfinite(value))
        return;
    // Keys step exactly; only the float noise of the sum is dropped.
    if (!m_range.setValue(ValueRange::roundTo(value, snapToPrecision ? m_precision : 9)))
        return;
    update();
    emit valueChanged(m_range.value());
    emit valueEdited(m_range.value());
}

void ValueInstrument::setMinimum(double minimum)
{
    rangeChanged(m_range.setMinimum(minimum));
}

void ValueInstrument::setMaximum(double maximum)
{
    rangeChanged(m_range.setMaximum(maximum));
}

void ValueInstrument::setRange(double minimum, double maximum)
{
    rangeChanged(m_range.setRange(minimum, maximum));
}

void ValueInstrument::rangeChanged(ValueRange::Change change)
{
    // The value can move here only when a limit did, so an unchanged range ends the call.
    if (!change.range)
        return;
    scaleChanged();
    if (change.value)
        emit valueChanged(m_range.value());
}

void ValueInstrument::setPrecision(int decimals)
{
    if (assign(m_precision, std::clamp(decimals, 0, 6)))
        scaleChanged();
}

void ValueInstrument::setSmallStep(double step)
{
    if (std::isfinite(step) && step > 0.0)
        m_smallStep = step;
}

void ValueInstrument::setPageStep(double step)
{
    if (std::isfinite(step) && step > 0.0)
        m_pageStep = step;
}

void ValueInstrument::wheelEvent(QWheelEvent* event)
{
    // Integer division counts whole notches: a delta of 240 moves two small steps up, one of 119
    // none.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0)
        setValueByUser(value() + notches * m_smallStep, false);
    event->accept();
}

void ValueInstrument::keyPressEvent(QKeyEvent* event)
{
    const std::optional<double> target = m_range.valueForKey(event->key(), m_smallStep, m_pageStep);
    if (!target)
        return Instrument::keyPressEvent(event);
    setValueByUser(*target, false);
    event->accept();
}

} // namespace controls
