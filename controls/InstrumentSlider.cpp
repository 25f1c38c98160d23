/*
 * Draws a slider with a groove, a scale and a pointer, and turns mouse positions back into values.
 * layout() is the one source of geometry: painting, pointForValue() and valueAtPoint() all start
 * from it, so what is drawn and what the mouse hits agree. It measures along and across the track
 * instead of in x and y, which lets one set of figures serve both orientations. A press or drag
 * goes through valueAtPoint() to setValueByUser(), and the pointer is drawn from value() at the
 * next paint.
 */
#include "InstrumentSlider.h"

#include "InstrumentLook.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace controls
{

namespace
{
// Pixels, the same at every widget size. layout() and sizeHint() both add up the margin, the major
// tick and the gap, so a change here moves the drawing and the requested size together.
constexpr double kMargin = 4.0;
constexpr double kMajorTick = 8.0;
constexpr double kMinorTick = 4.0;
constexpr double kTickGap = 3.0;

} // namespace

InstrumentSlider::InstrumentSlider(QWidget* parent) : InstrumentSlider(Qt::Vertical, parent)
{
}

InstrumentSlider::InstrumentSlider(Qt::Orientation orientation, QWidget* parent)
    : ValueInstrument(parent), m_orientation(orientation), m_fillColor(look::kAccentBlue)
{
}

// The size hint depends on the width of the labels, so a new scale needs a new layout of the
// parent as well as a repaint.
void InstrumentSlider::scaleChanged()
{
    updateGeometry();
    update();
}

void InstrumentSlider::setOrientation(Qt::Orientation orientation)
{
    if (assign(m_orientation, orientation)) {
        updateGeometry();
        update();
    }
}

void InstrumentSlider::setMajorTickCount(int count)
{
    // At least 2, since labelFor() and the painting divide by the count less one.
    if (assign(m_majorTickCount, std::clamp(count, 2, 41)))
        update();
}

void InstrumentSlider::setMinorTicksPerMajor(int count)
{
    // 0 is allowed because the spacing divides by this count plus one.
    if (assign(m_minorTicksPerMajor, std::clamp(count, 0, 20)))
        update();
}

void InstrumentSlider::setShowTickLabels(bool show)
{
    if (assign(m_showTickLabels, show)) {
        updateGeometry();
        update();
    }
}

void InstrumentSlider::setBackgroundColor(const QColor& color)
{
    if (assign(m_backgroundColor, color))
        update();
}

void InstrumentSlider::setFillColor(const QColor& color)
{
    if (assign(m_fillColor, color))
        update();
}

// Tick 0 stands for the start of the range and the last tick for its end: with 11 ticks, tick 5
// asks for the fraction 5 / 10 = 0.5.
QString InstrumentSlider::labelFor(int major) const
{
    return look::formatFixed(range().valueAt(static_cast<double>(major) / (m_majorTickCount - 1)), precision());
}

// The room the labels take across the track: one line's height when horizontal, the widest label
// when vertical. Each label is measured because the widest need not be at an end.
double InstrumentSlider::labelExtent() const
{
    if (!m_showTickLabels)
        return 0.0;
    const QFontMetricsF fm(font());
    if (m_orientation == Qt::Horizontal)
        return fm.height();
    double widest = 0.0;
    for (int i = 0; i < m_majorTickCount; ++i)
        widest = std::max(widest, fm.horizontalAdvance(labelFor(i)));
    return widest;
}

// Works everything out anew from the present size, font and scale, so nothing has to be
// invalidated. Across the track, from the left or top, come the margin, the pointer, a gap, the
// ticks and the labels.
InstrumentSlider::Layout InstrumentSlider::layout() const
{
    Layout l;
    const bool vertical = m_orientation == Qt::Vertical;
    const double along = vertical ? height() : width();
    const double across = vertical ? width() : height();
    const double labels = labelExtent();
    const double scaleExtent = kMajorTick + kTickGap + (m_showTickLabels ? labels + 2.0 : 0.0);

    // A vertical slider 60 wide without labels leaves 60 - 8 - 11 = 41 for the pointer, which
    // makes it 20.5 long, the track 10 wide and its centre 24.5. In a very narrow widget the
    // pointer keeps 8 and the scale runs past the edge.
    l.thumbAcross = std::max(8.0, std::min(across - 2 * kMargin - scaleExtent, 44.0));
    l.thumbAlong = std::clamp(l.thumbAcross * 0.5, 9.0, 22.0);
    l.trackWidth = std::clamp(l.thumbAcross * 0.26, 4.0, 10.0);
    l.trackCentre = kMargin + l.thumbAcross / 2.0;
    l.tickStart = kMargin + l.thumbAcross + kTickGap;
    l.labelStart = l.tickStart + kMajorTick + 2.0;

    // Leave room for the end labels as well as for the pointer.
    const QFontMetricsF fm(font());
    double endRoom = l.thumbAlong / 2.0;
    if (m_showTickLabels) {
        const double half = vertical ? fm.height() / 2.0
                                     : std::max(fm.horizontalAdvance(labelFor(0)),
                                                fm.horizontalAdvance(labelFor(m_majorTickCount - 1))) /
                                           2.0;
        endRoom = std::max(endRoom, half);
    }
    const double first = kMargin + endRoom;
    // With a height of 180 and an end room of 10.25 the axis spans 14.25 to 165.75. The floor of
    // first + 1 keeps it from collapsing or turning round in a tiny widget.
    const double last = std::max(first + 1.0, along - kMargin - endRoom);
    // Vertical sliders grow upwards.
    l.axisStart = vertical ? last : first;
    l.axisEnd = vertical ? first : last;
    return l;
}

QPointF InstrumentSlider::pointForValue(double value) const
{
    const Layout l = layout();
    // The signed length carries the direction: on a vertical axis from 165.75 to 14.25, a fraction
    // of 0.25 lands at 127.875, a quarter of the way up.
    const double at = l.axisStart + range().fraction(value) * (l.axisEnd - l.axisStart);
    return m_orientation == Qt::Vertical ? QPointF(l.trackCentre, at) : QPointF(at, l.trackCentre);
}

// The inverse of pointForValue(). A point beyond the ends gives a fraction below 0 or above 1,
// which is handed to valueAt() as it is.
double InstrumentSlider::valueAtPoint(const QPointF& point) const
{
    const Layout l = layout();
    const double at = m_orientation == Qt::Vertical ? point.y() : point.x();
    // Negative on a vertical slider, as is the distance from the start, so the quotient still
    // grows upwards: (127.875 - 165.75) / -151.5 = 0.25.
    const double length = l.axisEnd - l.axisStart;
    return range().valueAt(length != 0.0 ? (at - l.axisStart) / length : 0.0);
}

// l must be the current layout(), because pointForValue() takes the centre from a layout of its
// own.
QRectF InstrumentSlider::thumbRect(const Layout& l) const
{
    const QPointF c = pointForValue(value());
    if (m_orientation == Qt::Vertical)
        return QRectF(c.x() - l.thumbAcross / 2, c.y() - l.thumbAlong / 2, l.thumbAcross, l.thumbAlong);
    return QRectF(c.x() - l.thumbAlong / 2, c.y() - l.thumbAcross / 2, l.thumbAlong, l.thumbAcross);
}

QSize InstrumentSlider::sizeHint() const
{
    // Without labels the scale comes to 21, so a vertical slider asks for 49 by 180, of which
    // layout() gives the pointer 30.
    const int scale = static_cast<int>(std::ceil(kMajorTick + kTickGap + labelExtent() + 2 + 2 * kMargin));
    return m_orientation == Qt::Vertical ? QSize(28 + scale, 180) : QSize(180, 24 + scale);
}

QSize InstrumentSlider::minimumSizeHint() const
{
    // What is taken off the hint comes out of the pointer, since layout() keeps ticks and labels
    // at full size: at 37 wide without labels it shrinks from 30 to 18.
    const QSize hint = sizeHint();
    return m_orientation == Qt::Vertical ? QSize(hint.width() - 12, 60) : QSize(60, hint.height() - 8);
}

void InstrumentSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    const bool vertical = m_orientation == Qt::Vertical;
    const Layout l = layout();

    if (m_backgroundColor.isValid()) {
        p.setPen(QPen(m_backgroundColor.darker(125), 1.0));
        p.setBrush(m_backgroundColor);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

    // Turns a position along and across the track into x and y, so the drawing below is written
    // once for both orientations.
    auto across = [&](double along, double acrossPos) {
        return vertical ? QPointF(acrossPos, along) : QPointF(along, acrossPos);
    };

    // Track groove, filled from the minimum up to the value.
    const QPointF a = across(l.axisStart, l.trackCentre);
    const QPointF b = across(l.axisEnd, l.trackCentre);
    const QPointF v = pointForValue(value());
    // A vertical axis runs from bottom to top, so the ends are sorted here; otherwise the rect
    // would have a negative height.
    auto bar = [&](QPointF from, QPointF to) {
        const double half = l.trackWidth / 2.0;
        return vertical ? QRectF(QPointF(from.x() - half, std::min(from.y(), to.y())),
                                 QPointF(from.x() + half, std::max(from.y(), to.y())))
                        : QRectF(QPointF(std::min(from.x(), to.x()), from.y() - half),
                                 QPointF(std::max(from.x(), to.x()), from.y() + half));
    };
    // The groove reaches 2 past each end, along the track only.
    const QRectF groove = bar(a, b).adjusted(vertical ? 0 : -2, vertical ? -2 : 0, vertical ? 0 : 2, vertical ? 2 : 0);
    QLinearGradient inset = vertical ? QLinearGradient(groove.topLeft(), groove.topRight())
                                     : QLinearGradient(groove.topLeft(), groove.bottomLeft());
    inset.setColorAt(0.0, look::kSteelDark);
    inset.setColorAt(1.0, look::kSteel);
    p.setPen(Qt::NoPen);
    p.setBrush(inset);
    p.drawRoundedRect(groove, l.trackWidth / 2, l.trackWidth / 2);
    const QColor fill = isEnabled() ? m_fillColor : look::kSteel;
    QLinearGradient fillShade = vertical ? QLinearGradient(groove.topLeft(), groove.topRight())
                                         : QLinearGradient(groove.topLeft(), groove.bottomLeft());
    fillShade.setColorAt(0.0, fill.darker(130));
    fillShade.setColorAt(0.5, fill.lighter(130));
    fillShade.setColorAt(1.0, fill.darker(110));
    p.setBrush(fillShade);
    // Inset by 1 so that the groove shows round the fill. At the minimum the bar has no length and
    // the inset makes it negative, which the test below leaves undrawn.
    const QRectF filled = bar(a, v).adjusted(1, 1, -1, -1);
    if (filled.width() > 0 && filled.height() > 0)
        p.drawRoundedRect(filled, l.trackWidth / 2 - 1, l.trackWidth / 2 - 1);

    // Scale.
    const QColor ink = isEnabled() ? look::kInk : look::kInkMuted;
    p.setFont(font());
    const QFontMetricsF fm(font());
    const int majors = m_majorTickCount;
    // Labels that would run into each other are thinned out.
    double labelNeed = fm.height();
    // Side by side, labels need the widest one's width plus a gap of 4; stacked, a line's height
    // is enough.
    if (!vertical) {
        labelNeed = 0.0;
        for (int i = 0; i < majors; ++i)
            labelNeed = std::max(labelNeed, fm.horizontalAdvance(labelFor(i)));
        labelNeed += 4.0;
    }
    const double spacing = std::abs(l.axisEnd - l.axisStart) / (majors - 1);
    // A step that divides the intervals keeps the labels at both ends.
    int labelEvery = std::max(1, static_cast<int>(std::ceil(labelNeed / std::max(spacing, 1.0))));
    while ((majors - 1) % labelEvery != 0)
        ++labelEvery;
    for (int i = 0; i < majors; ++i) {
        const double fraction = static_cast<double>(i) / (majors - 1);
        const double at = l.axisStart + fraction * (l.axisEnd - l.axisStart);
        p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(across(at, l.tickStart), across(at, l.tickStart + kMajorTick));
        // Minor ticks follow each major tick but the last, so the scale ends on a major one.
        if (i + 1 < majors) {
            p.setPen(QPen(look::kInkMuted, 1.0, Qt::SolidLine, Qt::FlatCap));
            // Signed like the axis, so minor ticks head for the next major one in both
            // orientations. An axis of 151.5 with 11 major and 4 minor ticks gives steps of 3.03.
            const double step = (l.axisEnd - l.axisStart) / (majors - 1) / (m_minorTicksPerMajor + 1);
            for (int m = 1; m <= m_minorTicksPerMajor; ++m)
                p.drawLine(across(at + step * m, l.tickStart), across(at + step * m, l.tickStart + kMinorTick));
        }
        // Only the text is skipped; the tick is already drawn.
        if (!m_showTickLabels || i % labelEvery != 0)
            continue;
        const QString label = labelFor(i);
        p.setPen(ink);
        if (vertical) {
            p.drawText(QRectF(l.labelStart, at - fm.height() / 2, width() - l.labelStart, fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, label);
        } else {
            // The label is centred on its tick, which is why layout() keeps half an end label free
            // at both ends.
            const double w = fm.horizontalAdvance(label);
            p.drawText(QRectF(at - w / 2 - 1, l.labelStart, w + 2, fm.height()), Qt::AlignCenter, label);
        }
    }

    // Pointer.
    const QRectF thumb = thumbRect(l);
    QLinearGradient metal = vertical ? QLinearGradient(thumb.topLeft(), thumb.bottomLeft())
                                     : QLinearGradient(thumb.topLeft(), thumb.topRight());
    metal.setColorAt(0.0, QColor(0xfa, 0xfb, 0xfc));
    metal.setColorAt(0.45, QColor(0xd3, 0xd9, 0xdf));
    metal.setColorAt(1.0, QColor(0x8c, 0x97, 0xa1));
    p.setPen(QPen(look::kSteelDark, 1.0));
    p.setBrush(metal);
    // The fading covers the pointer with its index line and grips, and is undone before the focus
    // frame.
    if (!isEnabled())
        p.setOpacity(0.6);
    p.drawRoundedRect(thumb, 3, 3);
    // Index line at the value, and grips either side of it.
    p.setPen(QPen(look::kNeedle, std::max(1.5, l.thumbAlong * 0.14), Qt::SolidLine, Qt::FlatCap));
    if (vertical)
        p.drawLine(QPointF(thumb.left() + 2, v.y()), QPointF(thumb.right() - 2, v.y()));
    else
        p.drawLine(QPointF(v.x(), thumb.top() + 2), QPointF(v.x(), thumb.bottom() - 2));
    p.setPen(QPen(QColor(0x6b, 0x76, 0x80), 0.8));
    // The grips sit at 0.3 of the pointer's length from the index line, inside its half length of
    // 0.5.
    for (double d : {-0.3, 0.3}) {
        const double off = d * l.thumbAlong;
        if (vertical)
            p.drawLine(QPointF(thumb.left() + thumb.width() * 0.25, v.y() + off),
                       QPointF(thumb.right() - thumb.width() * 0.25, v.y() + off));
        else
            p.drawLine(QPointF(v.x() + off, thumb.top() + thumb.height() * 0.25),
                       QPointF(v.x() + off, thumb.bottom() - thumb.height() * 0.25));
    }
    p.setOpacity(1.0);

    if (hasFocus()) {
        p.setPen(QPen(look::kAccentBlue, 1.0, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(thumb.adjusted(-2, -2, 2, 2), 4, 4);
    }
}

// Pressing the pointer takes hold of it without changing the value; pressing elsewhere brings the
// pointer there at once, and the drag goes on from its centre.
void InstrumentSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return Instrument::mousePressEvent(event);
    const Layout l = layout();
    const QPointF pos = event->position();
    const QRectF thumb = thumbRect(l);
    const QPointF centre = thumb.center();
    m_dragging = true;
    if (thumb.contains(pos)) {
        // Keeping the distance from the centre stops the pointer from jumping to the mouse at the
        // first move.
        m_dragOffset = m_orientation == Qt::Vertical ? pos.y() - centre.y() : pos.x() - centre.x();
    } else {
        m_dragOffset = 0.0;
        setValueByUser(valueAtPoint(pos), true);
    }
    event->accept();
}

void InstrumentSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return Instrument::mouseMoveEvent(event);
    QPointF pos = event->position();
    // With the centre at y 100 and a press at 104 the offset is 4, so a move to 110 asks for the
    // value at 106: the pointer travels the same 6 as the mouse.
    if (m_orientation == Qt::Vertical)
        pos.ry() -= m_dragOffset;
    else
        pos.rx() -= m_dragOffset;
    setValueByUser(valueAtPoint(pos), true);
    event->accept();
}

void InstrumentSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button leaves the drag running. The event is not passed on to
    // Instrument, whose release handler is the one that emits clicked().
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->accept();
}

} // namespace controls
