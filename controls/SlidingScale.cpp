/*
 * Draws a vertical scale tape that slides behind a pointer fixed at mid-height, so a new value
 * moves the ticks and not the pointer. The setters pass their input through m_range or a clamp and
 * ask for a repaint only when something changed. Painting works the layout out afresh:
 * windowSpan() turns the range and the visible share into a height in value units, labelStep()
 * picks the tick spacing from it, and paintEvent() maps values to pixels around the current value.
 */
#include "SlidingScale.h"

#include "InstrumentLook.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace controls
{

namespace
{
constexpr int kLabelledTicksInWindow = 4; // about this many labels show at a time
constexpr int kMinorPerLabel = 5;
} // namespace

SlidingScale::SlidingScale(QWidget* parent) : Instrument(parent), m_pointerColor(look::kNeedle)
{
    setClickable(true);
}

double SlidingScale::windowSpan() const
{
    // The floor of 1e-9 keeps the span above zero when minimum equals maximum, since labelStep()
    // takes a logarithm of it and paintEvent() divides by a scale made from it.
    return std::max(maximum() - minimum(), 1e-9) * m_visibleShare;
}

double SlidingScale::labelStep() const
{
    const double rough = windowSpan() / kLabelledTicksInWindow;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // A span of 50 gives a rough step of 12.5 and a power of 10; 1 x 10 is too small, so the step
    // is 20. A rough step of 60 exceeds 5 x 10 and falls through to 100.
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= rough)
            return m * power;
    return 10.0 * power;
}

void SlidingScale::setValue(double value)
{
    if (!m_range.setValue(value))
        return;
    update();
    emit valueChanged(m_range.value());
}

void SlidingScale::setMinimum(double minimum)
{
    rangeChanged(m_range.setMinimum(minimum));
}

void SlidingScale::setMaximum(double maximum)
{
    rangeChanged(m_range.setMaximum(maximum));
}

void SlidingScale::setRange(double minimum, double maximum)
{
    rangeChanged(m_range.setRange(minimum, maximum));
}

// A new bound can change the value too, so listeners are told here even though setValue() was not
// called.
void SlidingScale::rangeChanged(ValueRange::Change change)
{
    if (!change.range)
        return;
    update();
    if (change.value)
        emit valueChanged(m_range.value());
}

void SlidingScale::setVisibleShare(double share)
{
    // The finite check has to come first, because std::clamp lets a NaN through.
    if (std::isfinite(share) && assign(m_visibleShare, std::clamp(share, 0.05, 1.0)))
        update();
}

void SlidingScale::setLabelDecimals(int decimals)
{
    if (assign(m_labelDecimals, std::clamp(decimals, 0, 6)))
        update();
}

void SlidingScale::setPointerColor(const QColor& color)
{
    if (assign(m_pointerColor, color))
        update();
}

void SlidingScale::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    const QRectF inner = look::drawPanelFrame(p, QRectF(rect()).adjusted(1, 1, -1, -1), 6);
    if (inner.height() < 20 || inner.width() < 20)
        return;
    const QRectF tape = inner.adjusted(4, 4, -4, -4);
    QLinearGradient face(tape.topLeft(), tape.topRight());
    face.setColorAt(0.0, look::kFaceEdge);
    face.setColorAt(0.18, look::kFace);
    face.setColorAt(0.82, look::kFace);
    face.setColorAt(1.0, look::kFaceEdge);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRect(tape);

    // Values run upwards; the value itself sits at the pointer in the middle.
    const double span = windowSpan();
    // The size check above leaves the tape at least 12 pixels high, so this cannot divide by zero.
    // A span of 40 on 200 pixels makes 0.2 per pixel, which puts a tick 10 above the value 50
    // pixels above the centre.
    const double perPixel = span / tape.height();
    const double centre = tape.center().y();
    auto yAt = [&](double v) { return centre - (v - value()) / perPixel; };

    p.save();
    p.setClipRect(tape);
    const double step = labelStep();
    const double minor = step / kMinorPerLabel;
    // One step beyond the window, so a label whose tick is just outside still shows the part that
    // reaches in.
    const double lo = std::max(minimum(), windowMinimum() - step);
    const double hi = std::min(maximum(), windowMaximum() + step);
    p.setFont(look::sizedFont(font(), std::clamp(tape.width() * 0.16, 9.0, 14.0)));
    const QFontMetricsF fm(p.font());
    // Ticks are counted as whole multiples of the minor step, which avoids adding up rounding
    // errors and lets i % kMinorPerLabel find the labelled ones. The small tolerance keeps a tick
    // that lies exactly on a bound.
    const long first = static_cast<long>(std::ceil((lo - 1e-9 * step) / minor));
    const long last = static_cast<long>(std::floor((hi + 1e-9 * step) / minor));
    for (long i = first; i <= last; ++i) {
        const double v = i * minor;
        const double y = yAt(v);
        const bool labelled = i % kMinorPerLabel == 0;
        const double length = labelled ? tape.width() * 0.32 : tape.width() * 0.16;
        p.setPen(QPen(labelled ? look::kInk : look::kInkMuted, labelled ? 1.6 : 1.0));
        p.drawLine(QPointF(tape.left(), y), QPointF(tape.left() + length, y));
        if (labelled) {
            p.setPen(look::kInk);
            const QRectF box(tape.left() + length + 4, y - fm.height() / 2, tape.right() - tape.left() - length - 6,
                             fm.height());
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, look::formatFixed(v, m_labelDecimals));
        }
    }
    // The tape ends at the bounds of the range.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(look::kSteelDark.red(), look::kSteelDark.green(), look::kSteelDark.blue(), 60));
    if (yAt(minimum()) < tape.bottom())
        p.drawRect(QRectF(QPointF(tape.left(), yAt(minimum())), tape.bottomRight()));
    if (yAt(maximum()) > tape.top())
        p.drawRect(QRectF(tape.topLeft(), QPointF(tape.right(), yAt(maximum()))));
    // Lifts the clip and brings back the empty pen set before save(), so the shade below gets no
    // outline.
    p.restore();

    // Shade towards the window's edges, then the fixed pointer.
    QLinearGradient shade(tape.topLeft(), tape.bottomLeft());
    shade.setColorAt(0.0, QColor(0, 0, 0, 70));
    shade.setColorAt(0.2, QColor(0, 0, 0, 0));
    shade.setColorAt(0.8, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, 70));
    p.setBrush(shade);
    p.drawRect(tape);

    p.setPen(QPen(m_pointerColor, 2.0));
    p.drawLine(QPointF(tape.left(), centre), QPointF(tape.right(), centre));
    const double t = std::clamp(tape.width() * 0.09, 5.0, 10.0);
    QPainterPath marks;
    marks.moveTo(tape.left(), centre - t);
    marks.lineTo(tape.left() + t * 1.4, centre);
    marks.lineTo(tape.left(), centre + t);
    marks.closeSubpath();
    marks.moveTo(tape.right(), centre - t);
    marks.lineTo(tape.right() - t * 1.4, centre);
    marks.lineTo(tape.right(), centre + t);
    marks.closeSubpath();
    p.setPen(QPen(m_pointerColor.darker(140), 0.8));
    p.setBrush(m_pointerColor);
    p.drawPath(marks);
}

} // namespace controls
