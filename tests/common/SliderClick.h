#pragma once
// A click on an instrument slider's track at a value, as the user gives it.

#include "controls/InstrumentSlider.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointF>

inline void ClickSliderAt(controls::InstrumentSlider* slider, double value)
{
    const QPointF at = slider->pointForValue(value);
    QMouseEvent press(QEvent::MouseButtonPress, at, slider->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, slider->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &press);
    QCoreApplication::sendEvent(slider, &release);
}
