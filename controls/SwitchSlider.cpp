/*
 * Draws a row or column of stops with a lamp and label each, and a lever at the chosen one.
 * stopPoint() turns an index into a place and positionAt() turns a pointer place back into an
 * index; both divide the same track into equal cells, so they must be changed together. Mouse and
 * arrow keys go through setPositionByUser(), program changes through setPosition(). The label list
 * sets the number of stops, and everything that clamps or divides relies on it having at least two
 * entries.
 */
#include "SwitchSlider.h"

#include "InstrumentLook.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace controls
{

namespace
{
// Kept free at both ends of the track and before the slide; stopPoint(), positionAt() and
// sizeHint() must all count it.
constexpr double kMargin = 3.0;
constexpr double kLampGap = 4.0;
} // namespace

SwitchSlider::SwitchSlider(QWidget* parent)
    : Instrument(parent), m_activeLabelColor(0, 0, 255), m_inactiveLabelColor(look::kInk),
      m_indicatorColor(look::kLedRed)
{
    setFocusPolicy(Qt::StrongFocus);
}

void SwitchSlider::setPosition(int position)
{
    // std::clamp needs a lower bound no greater than the upper. The label list holds two entries
    // or more, so the upper bound is at least 1.
    position = std::clamp(position, 0, positionCount() - 1);
    if (!assign(m_position, position))
        return;
    update();
    emit positionChanged(m_position);
}

void SwitchSlider::setPositionByUser(int position)
{
    // Clamping comes before the comparison, so an arrow key pressed at the last stop changes
    // nothing and emits nothing.
    position = std::clamp(position, 0, positionCount() - 1);
    if (!assign(m_position, position))
        return;
    update();
    emit positionChanged(m_position);
    emit positionEdited(m_position);
}

void SwitchSlider::setPositionLabels(const QStringList& labels)
{
    QStringList padded = labels;
    // Padding comes before assign(), so the stored list never drops below two entries and
    // positionCount() can be used as a divisor.
    while (padded.size() < 2)
        padded.append(QString());
    if (!assign(m_labels, padded))
        return;
    updateGeometry();
    update();
    // The new labels must already be stored, as the clamp reads their count. Going from five
    // labels to three with position 4 selects 2 and emits positionChanged(), but not
    // positionEdited().
    setPosition(m_position); // clamps into the new count
}

void SwitchSlider::setOrientation(Qt::Orientation orientation)
{
    if (assign(m_orientation, orientation)) {
        updateGeometry();
        update();
    }
}

void SwitchSlider::setActiveLabelColor(const QColor& color)
{
    if (assign(m_activeLabelColor, color))
        update();
}

void SwitchSlider::setInactiveLabelColor(const QColor& color)
{
    if (assign(m_inactiveLabelColor, color))
        update();
}

void SwitchSlider::setIndicatorColor(const QColor& color)
{
    if (assign(m_indicatorColor, color))
        update();
}

void SwitchSlider::setIndicatorSize(int pixels)
{
    // The lamp size is part of sizeHint(), so the layout is told as well as the painter.
    if (assign(m_indicatorSize, std::clamp(pixels, 2, 64))) {
        updateGeometry();
        update();
    }
}

void SwitchSlider::setLabelFontSize(int points)
{
    if (assign(m_labelFontSize, std::clamp(points, 0, 200))) {
        updateGeometry();
        update();
    }
}

void SwitchSlider::setActiveLabelFontSize(int points)
{
    if (assign(m_activeLabelFontSize, std::clamp(points, 0, 200))) {
        updateGeometry();
        update();
    }
}

QFont SwitchSlider::labelFont(bool active) const
{
    QFont f = font();
    // An active size of 0 falls back to the common label size, and if that is 0 too, the widget's
    // own font size stays.
    const int points = active && m_activeLabelFontSize > 0 ? m_activeLabelFontSize : m_labelFontSize;
    if (points > 0)
        f.setPointSize(points);
    f.setBold(active);
    return f;
}

double SwitchSlider::slideWidth() const
{
    const double across = m_orientation == Qt::Vertical ? width() : height();
    // The slide takes 30% of the widget's extent across the track, within limits: 40 pixels give
    // 12, and 100 give 22 rather than 30.
    return std::clamp(across * 0.3, 10.0, 22.0);
}

QPointF SwitchSlider::stopPoint(int position) const
{
    const int n = positionCount();
    const bool vertical = m_orientation == Qt::Vertical;
    const double along = vertical ? height() : width();
    // The half step puts the stop in the middle of its cell. With a length of 106 and two
    // positions the track is 100 long, and the stops lie at 28 and 78.
    const double at = kMargin + (along - 2 * kMargin) * (position + 0.5) / n;
    const double centre = kMargin + slideWidth() / 2.0;
    return vertical ? QPointF(centre, at) : QPointF(at, centre);
}

int SwitchSlider::positionAt(const QPointF& point) const
{
    const int n = positionCount();
    const bool vertical = m_orientation == Qt::Vertical;
    const double along = vertical ? height() : width();
    const double at = vertical ? point.y() : point.x();
    // Finds the cell the pointer is in. With a length of 106 and two positions, 60 gives 57 / 100
    // * 2 = 1.14, so index 1. The floor of 1.0 prevents a division by zero in a tiny widget, and
    // the clamp catches drags beyond either end.
    const int index = static_cast<int>(std::floor((at - kMargin) / std::max(1.0, along - 2 * kMargin) * n));
    return std::clamp(index, 0, n - 1);
}

QSize SwitchSlider::sizeHint() const
{
    // All labels are measured in the active, bold font, so the hint does not change as the
    // selection moves.
    const QFontMetrics active(labelFont(true));
    int widest = 0;
    for (const QString& label : m_labels)
        widest = std::max(widest, active.horizontalAdvance(label));
    // A nominal width: slideWidth() depends on the actual size, which is not settled when the hint
    // is asked for.
    const int slide = 16;
    const int n = positionCount();
    // With a widest label of 30 and lamps of 5, the vertical width is 6 + 16 + 8 + 5 + 30 + 2 =
    // 67.
    if (m_orientation == Qt::Vertical)
        return {static_cast<int>(2 * kMargin + slide + 2 * kLampGap + m_indicatorSize + widest + 2),
                static_cast<int>(2 * kMargin) + n * std::max(active.height() + 6, 22)};
    return {static_cast<int>(2 * kMargin) + n * std::max(widest + 10, 30),
            static_cast<int>(2 * kMargin + slide + 2 * kLampGap + m_indicatorSize + active.height())};
}

void SwitchSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    const int n = positionCount();
    const bool vertical = m_orientation == Qt::Vertical;
    const double slide = slideWidth();
    const QPointF first = stopPoint(0), last = stopPoint(n - 1);

    // The slot.
    const double lever = slide * 0.9;
    // The slot runs 0.35 of the lever past the outer stops. That is half the knob's length, so the
    // knob ends flush with the slot there.
    QRectF slot = vertical ? QRectF(first.x() - slide * 0.22, first.y() - lever * 0.35, slide * 0.44,
                                    last.y() - first.y() + lever * 0.7)
                           : QRectF(first.x() - lever * 0.35, first.y() - slide * 0.22,
                                    last.x() - first.x() + lever * 0.7, slide * 0.44);
    p.setPen(QPen(look::kSteelLight, 1.0));
    p.setBrush(look::kSteelDark);
    p.drawRoundedRect(slot, slide * 0.2, slide * 0.2);

    // Indicators and labels.
    const double lamp = m_indicatorSize;
    for (int i = 0; i < n; ++i) {
        const QPointF stop = stopPoint(i);
        const bool active = i == m_position;
        const QPointF lampCentre = vertical ? QPointF(kMargin + slide + kLampGap + lamp / 2, stop.y())
                                            : QPointF(stop.x(), kMargin + slide + kLampGap + lamp / 2);
        look::drawLamp(p, QRectF(lampCentre.x() - lamp / 2, lampCentre.y() - lamp / 2, lamp, lamp), m_indicatorColor,
                       look::unlit(m_indicatorColor), active);
        const QFont f = labelFont(active);
        p.setFont(f);
        p.setPen(active ? m_activeLabelColor : m_inactiveLabelColor);
        const QFontMetricsF fm(f);
        if (vertical) {
            const double x = lampCentre.x() + lamp / 2 + kLampGap;
            p.drawText(QRectF(x, stop.y() - fm.height() / 2, width() - x, fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, m_labels.at(i));
        } else {
            const double y = lampCentre.y() + lamp / 2 + 2;
            // One cell's width, centred on the stop, so the text boxes of neighbouring labels meet
            // without overlapping.
            const double w = (width() - 2 * kMargin) / n;
            p.drawText(QRectF(stop.x() - w / 2, y, w, fm.height()), Qt::AlignHCenter | Qt::AlignTop, m_labels.at(i));
        }
    }

    // The lever at the active stop.
    const QPointF at = stopPoint(m_position);
    const QRectF knob = vertical ? QRectF(at.x() - slide / 2, at.y() - lever * 0.35, slide, lever * 0.7)
                                 : QRectF(at.x() - lever * 0.35, at.y() - slide / 2, lever * 0.7, slide);
    // The shading runs along the direction of travel, so it turns with the orientation.
    QLinearGradient metal = vertical ? QLinearGradient(knob.topLeft(), knob.bottomLeft())
                                     : QLinearGradient(knob.topLeft(), knob.topRight());
    metal.setColorAt(0.0, QColor(0xfa, 0xfb, 0xfc));
    metal.setColorAt(1.0, QColor(0x8c, 0x97, 0xa1));
    p.setPen(QPen(look::kSteelDark, 1.0));
    p.setBrush(metal);
    p.drawRoundedRect(knob, 3, 3);
    if (hasFocus()) {
        p.setPen(QPen(look::kAccentBlue, 1.0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(knob.adjusted(-2, -2, 2, 2), 4, 4);
    }
}

void SwitchSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return Instrument::mousePressEvent(event);
    setPositionByUser(positionAt(event->position()));
    event->accept();
}

void SwitchSlider::mouseMoveEvent(QMouseEvent* event)
{
    // A move event has no button of its own; buttons() tells what is held. Moving within one cell
    // yields the same index, so nothing is emitted until the next cell.
    if (!(event->buttons() & Qt::LeftButton))
        return Instrument::mouseMoveEvent(event);
    setPositionByUser(positionAt(event->position()));
    event->accept();
}

void SwitchSlider::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        // Up and Left both step towards index 0 in either orientation. The key is accepted even at
        // the end stop, so it does not pass on to the parent.
        setPositionByUser(m_position - 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        setPositionByUser(m_position + 1);
        break;
    default:
        return Instrument::keyPressEvent(event);
    }
    event->accept();
}

} // namespace controls
