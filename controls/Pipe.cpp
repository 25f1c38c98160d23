#include "Pipe.h"

#include "InstrumentLook.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace controls
{

namespace
{
// Faster than this a timer-driven pattern would not have moved any faster.
constexpr int kFastestStepMs = 16;
// The flow pattern: dash and gap, in widths of the dash pen.
constexpr double kDash = 1.4;
constexpr double kGap = 1.6;
constexpr double kDashPenShare = 0.24; // of the pipe thickness
} // namespace

Pipe::Pipe(QWidget* parent) : Pipe(Shape::Horizontal, parent)
{
}

Pipe::Pipe(Shape shape, QWidget* parent)
    : Instrument(parent), m_shape(shape), m_pipeColor(look::kSteel), m_fluidColor(look::kWater),
      m_flowColor(look::kWaterLight)
{
}

QSize Pipe::sizeHint() const
{
    switch (m_shape) {
    case Shape::Horizontal:
        return {120, 18};
    case Shape::Vertical:
        return {18, 120};
    default:
        return {18, 18};
    }
}

void Pipe::setShape(Shape shape)
{
    if (assign(m_shape, shape)) {
        updateGeometry();
        update();
    }
}

void Pipe::setFlowing(bool flowing)
{
    if (!assign(m_flowing, flowing))
        return;
    setAnimating(m_flowing);
    update();
}

void Pipe::setFlowInterval(int intervalMs)
{
    // The interval only sets the speed of a moving pattern: nothing to repaint.
    m_flowInterval = std::clamp(intervalMs, kMinimumInterval, kMaximumInterval);
}

void Pipe::setReverseFlow(bool reverse)
{
    if (assign(m_reverseFlow, reverse))
        update();
}

void Pipe::setPipeColor(const QColor& color)
{
    if (assign(m_pipeColor, color))
        update();
}

void Pipe::setFluidColor(const QColor& color)
{
    if (assign(m_fluidColor, color))
        update();
}

void Pipe::setFlowColor(const QColor& color)
{
    if (assign(m_flowColor, color))
        update();
}

void Pipe::animationTick(int elapsedMs)
{
    // One step of thickness / 16 pixels per interval, so thin and thick pipes
    // show the same flow speed relative to their size.
    const double stepPx = thickness() / 16.0;
    const double steps = static_cast<double>(elapsedMs) / std::max(m_flowInterval, kFastestStepMs);
    const double period = (kDash + kGap) * kDashPenShare * thickness();
    m_flowOffset = std::fmod(m_flowOffset + steps * stepPx, std::max(period, 1e-6));
    update();
}

double Pipe::thickness() const
{
    switch (m_shape) {
    case Shape::Horizontal:
        return height();
    case Shape::Vertical:
        return width();
    default:
        return std::min(width(), height());
    }
}

QList<QPainterPath> Pipe::centreLines() const
{
    const double w = width();
    const double h = height();
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const double r = thickness() / 2.0; // bend radius of the centre line

    const QPointF left(0, cy), right(w, cy), top(cx, 0), bottom(cx, h);
    auto straight = [](QPointF a, QPointF b) {
        QPainterPath path(a);
        path.lineTo(b);
        return path;
    };
    // From an edge point along its axis to near the centre, round the corner, out to the other edge.
    auto elbow = [&](QPointF from, QPointF to) {
        QPainterPath path(from);
        const QPointF centre(cx, cy);
        const QPointF inDir = centre - from;
        const QPointF outDir = to - centre;
        auto unit = [](QPointF v) {
            const double len = std::hypot(v.x(), v.y());
            return len > 0 ? v / len : QPointF();
        };
        const QPointF a = centre - unit(inDir) * r;
        const QPointF b = centre + unit(outDir) * r;
        path.lineTo(a);
        path.quadTo(centre, b);
        path.lineTo(to);
        return path;
    };

    QList<QPainterPath> lines;
    switch (m_shape) {
    case Shape::Horizontal:
        lines << straight(left, right);
        break;
    case Shape::Vertical:
        lines << straight(top, bottom);
        break;
    case Shape::ElbowLeftTop:
        lines << elbow(left, top);
        break;
    case Shape::ElbowLeftBottom:
        lines << elbow(left, bottom);
        break;
    case Shape::ElbowRightTop:
        lines << elbow(right, top);
        break;
    case Shape::ElbowRightBottom:
        lines << elbow(right, bottom);
        break;
    // Tees: the run flows left to right (top to bottom); the branch joins it.
    case Shape::TeeUp:
        lines << straight(left, right) << straight(top, QPointF(cx, cy));
        break;
    case Shape::TeeDown:
        lines << straight(left, right) << straight(bottom, QPointF(cx, cy));
        break;
    case Shape::TeeLeft:
        lines << straight(top, bottom) << straight(left, QPointF(cx, cy));
        break;
    case Shape::TeeRight:
        lines << straight(top, bottom) << straight(right, QPointF(cx, cy));
        break;
    }
    if (m_reverseFlow) {
        for (QPainterPath& path : lines)
            path = path.toReversed();
    }
    return lines;
}

void Pipe::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    const double t = thickness();
    if (t < 1.0)
        return;
    const QList<QPainterPath> lines = centreLines();

    // Walls and bore, stroked layer by layer over all branches so that tees join seamlessly.
    struct Layer {
        double share;
        QColor color;
    };
    const QColor fluid = m_fluidColor;
    const Layer layers[] = {
        {1.00, m_pipeColor.darker(230)}, {0.90, m_pipeColor.darker(125)}, {0.80, m_pipeColor.lighter(125)},
        {0.70, fluid.darker(160)},       {0.54, fluid.darker(115)},       {0.30, fluid},
    };
    p.setBrush(Qt::NoBrush);
    for (const Layer& layer : layers) {
        p.setPen(QPen(layer.color, t * layer.share, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        for (const QPainterPath& path : lines)
            p.drawPath(path);
    }

    if (!m_flowing)
        return;
    const double penWidth = t * kDashPenShare;
    QPen dashes(m_flowColor, penWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashes.setDashPattern({kDash, kGap});
    // A negative offset moves the pattern forward along the path.
    dashes.setDashOffset(-m_flowOffset / penWidth);
    p.setPen(dashes);
    for (const QPainterPath& path : lines)
        p.drawPath(path);
}

} // namespace controls
