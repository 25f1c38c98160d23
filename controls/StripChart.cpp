/*
 * Keeps timed points per channel and paints them as lines over a time axis that scrolls. Setters
 * and data calls change the state and end in changed(), which repaints at once or, inside
 * beginUpdate() and endUpdate(), only notes that a repaint is due. addPoint() may also raise the
 * value axis and move the left edge, m_visibleStartMs; the right edge is derived from it and the
 * span. paintEvent() measures the labels first, since they decide the plot area, then draws grid,
 * traces and legend into it.
 */
#include "StripChart.h"

#include "InstrumentLook.h"

#include <QDateTime>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace controls
{

namespace
{
constexpr qint64 kShortestSpanMs = 1000;
constexpr qint64 kLongestSpanMs = 24LL * 3600 * 1000;
constexpr int kHorizontalGridLines = 4; // intervals of the value axis

// A grid step of 1, 2 or 5 times a power of ten seconds (at least a second),
// about a quarter of the span.
qint64 timeGridStepMs(qint64 spanMs)
{
    // Worked in seconds: a 60 s span gives a rough step of 15, a power of 10 and a step of 20 s.
    // For spans under 4 s the rough step is below one, and the inner maximum holds the step at 1
    // s.
    const double rough = spanMs / 4.0 / 1000.0;
    const double power = std::pow(10.0, std::floor(std::log10(std::max(rough, 1.0))));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= rough)
            break;
    }
    return static_cast<qint64>(std::max(1.0, step) * 1000.0);
}

// The value axis maximum that holds a value: 1, 2 or 5 times a power of ten
// of about a tenth of the span above the minimum, times a whole number.
double roundedMaximum(double minimum, double value)
{
    // For a minimum of 0 and a value of 130 the power is 10; ten steps of 10 do not reach 130 but
    // ten of 20 do, and rounding 6.5 steps up to 7 gives 140. The floor keeps the logarithm
    // finite.
    const double span = std::max(value - minimum, 1e-9);
    const double power = std::pow(10.0, std::floor(std::log10(span / 10.0)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step * 10.0 >= span)
            break;
    }
    return minimum + std::ceil(span / step) * step;
}

// channelData() returns a reference, so an unknown channel needs an empty buffer that outlives the
// call.
const RingBuffer<ChartPoint>& emptyPoints()
{
    static const RingBuffer<ChartPoint> empty(1);
    return empty;
}
} // namespace

StripChart::StripChart(QWidget* parent) : Instrument(parent)
{
    // The axis starts at the present, so points stamped with the current time fill the chart from
    // the left before it begins to scroll.
    m_visibleStartMs = QDateTime::currentMSecsSinceEpoch();
}

void StripChart::changed()
{
    if (m_updateDepth > 0)
        m_pendingRepaint = true;
    else
        update();
}

void StripChart::setTimeSpan(double seconds)
{
    // Rounding a NaN or an infinity to an integer has no defined result, so these are turned away
    // first.
    if (!std::isfinite(seconds))
        return;
    const qint64 span =
        std::clamp(static_cast<qint64>(std::llround(seconds * 1000.0)), kShortestSpanMs, kLongestSpanMs);
    if (assign(m_timeSpanMs, span))
        changed();
}

void StripChart::setYMinimum(double minimum)
{
    // A minimum above the current maximum takes the maximum along: 150 on an axis of 0 to 100
    // gives 150 to 150, not a swapped range.
    setYRange(minimum, std::max(minimum, m_yMaximum));
}

void StripChart::setYMaximum(double maximum)
{
    setYRange(std::min(m_yMinimum, maximum), maximum);
}

void StripChart::setYRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    if (maximum < minimum)
        std::swap(minimum, maximum);
    // Two separate results, because a direct || would skip the second assignment whenever the
    // first one changed something.
    const bool a = assign(m_yMinimum, minimum);
    const bool b = assign(m_yMaximum, maximum);
    if (a || b)
        changed();
}

void StripChart::setXAxisTitle(const QString& title)
{
    if (assign(m_xAxisTitle, title))
        changed();
}

void StripChart::setYAxisTitle(const QString& title)
{
    if (assign(m_yAxisTitle, title))
        changed();
}

void StripChart::setTimeFormat(const QString& format)
{
    if (assign(m_timeFormat, format))
        changed();
}

void StripChart::setCapacity(int points)
{
    points = std::clamp(points, 10, 1000000);
    if (!assign(m_capacity, points))
        return;
    for (Channel& channel : m_channels)
        channel.points.setCapacity(static_cast<std::size_t>(m_capacity));
    changed();
}

void StripChart::setShowLegend(bool show)
{
    if (assign(m_showLegend, show))
        changed();
}

void StripChart::setAutoScaleMaximum(bool on)
{
    // Needs no repaint: the flag is read only when addPoint() runs, so points already stored do
    // not move the axis.
    m_autoScaleMaximum = on;
}

void StripChart::setChannelColor(int channel, const QColor& color)
{
    if (channel >= 0 && channel < channelCount() && assign(m_channels[channel].color, color))
        changed();
}

void StripChart::setChannelName(int channel, const QString& name)
{
    if (channel >= 0 && channel < channelCount() && assign(m_channels[channel].name, name))
        changed();
}

int StripChart::addChannel(const QString& name, const QColor& color)
{
    m_channels.append({name, color, RingBuffer<ChartPoint>(static_cast<std::size_t>(m_capacity))});
    changed();
    return channelCount() - 1;
}

QString StripChart::channelName(int channel) const
{
    return channel >= 0 && channel < channelCount() ? m_channels.at(channel).name : QString();
}

QColor StripChart::channelColor(int channel) const
{
    return channel >= 0 && channel < channelCount() ? m_channels.at(channel).color : QColor();
}

const RingBuffer<ChartPoint>& StripChart::channelData(int channel) const
{
    // The reference points into m_channels, so do not hold it across addChannel(), which may move
    // the list's elements.
    return channel >= 0 && channel < channelCount() ? m_channels.at(channel).points : emptyPoints();
}

void StripChart::setTimeWindow(qint64 startMs)
{
    if (assign(m_visibleStartMs, startMs))
        changed();
}

void StripChart::addPoint(int channel, qint64 timeMs, double value)
{
    if (channel < 0 || channel >= channelCount() || !std::isfinite(value))
        return;
    m_channels[channel].points.push({timeMs, value});
    // The axis is only ever raised here; a later run of small values does not lower it again.
    if (m_autoScaleMaximum && value > m_yMaximum)
        m_yMaximum = roundedMaximum(m_yMinimum, value);
    // With a span of 20000 and a start of 0, a point at 25000 moves the start to 5000. Points
    // older than the right edge leave the window where it is.
    if (timeMs > visibleEndMs())
        m_visibleStartMs = timeMs - m_timeSpanMs; // scroll so the newest point sits at the right edge
    changed();
}

void StripChart::beginUpdate()
{
    ++m_updateDepth;
}

void StripChart::endUpdate()
{
    if (m_updateDepth == 0)
        return;
    // Calls may nest; only the outermost end repaints, and only if something changed meanwhile. An
    // end without a begin is ignored above, so the depth cannot go negative.
    if (--m_updateDepth == 0 && m_pendingRepaint) {
        m_pendingRepaint = false;
        update();
    }
}

void StripChart::clearData()
{
    for (Channel& channel : m_channels)
        channel.points.clear();
    changed();
}

void StripChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    look::prepare(p);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(look::kSteel, 1.0));
    p.setBrush(QColor(0xfc, 0xfd, 0xfe));
    p.drawRoundedRect(frame, 4, 4);

    const QFont labelFont = font();
    const QFontMetricsF fm(labelFont);
    p.setFont(labelFont);

    // Value labels decide the left margin.
    const double yStep = (m_yMaximum - m_yMinimum) / kHorizontalGridLines;
    // A range of 0 to 100 has steps of 25 and needs no decimals, 0 to 10 has steps of 2.5 and gets
    // one, 0 to 1 has steps of 0.25 and gets two.
    const int yDecimals = std::abs(yStep - std::round(yStep)) > 1e-9 ? (yStep < 1.0 ? 2 : 1) : 0;
    double yLabelWidth = 0.0;
    for (int i = 0; i <= kHorizontalGridLines; ++i)
        yLabelWidth = std::max(yLabelWidth, fm.horizontalAdvance(look::formatFixed(m_yMinimum + i * yStep, yDecimals)));
    const QString sample = QDateTime::fromMSecsSinceEpoch(m_visibleStartMs).toString(m_timeFormat);
    const double xLabelWidth = fm.horizontalAdvance(sample);

    const double left = 6 + (m_yAxisTitle.isEmpty() ? 0.0 : fm.height() + 4) + yLabelWidth + 6;
    const double bottom = height() - 6 - (m_xAxisTitle.isEmpty() ? 0.0 : fm.height() + 2) - fm.height() - 4;
    // Time labels are centred on their grid lines, so the margin has room for the half that sticks
    // out past the last line.
    const double right = width() - std::max(10.0, xLabelWidth / 2 + 4);
    const QRectF plot(QPointF(left, 8 + fm.height() / 2), QPointF(right, bottom));
    if (plot.width() < 10 || plot.height() < 10)
        return;

    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(plot);

    // Minimum and maximum may be equal; the floor keeps yAt() from dividing by zero.
    const double ySpan = std::max(m_yMaximum - m_yMinimum, 1e-12);
    auto yAt = [&](double v) { return plot.bottom() - (v - m_yMinimum) / ySpan * plot.height(); };
    auto xAt = [&](qint64 t) {
        return plot.left() + static_cast<double>(t - m_visibleStartMs) / m_timeSpanMs * plot.width();
    };

    // Grid and labels: value lines, then time lines that scroll with the data.
    const QPen grid(QColor(0xdd, 0xe2, 0xe7), 1.0);
    const int yLabelEvery = plot.height() / kHorizontalGridLines >= fm.height() ? 1 : kHorizontalGridLines / 2;
    for (int i = 0; i <= kHorizontalGridLines; ++i) {
        const double v = m_yMinimum + i * yStep;
        const double y = yAt(v);
        p.setPen(grid);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (i % yLabelEvery != 0)
            continue;
        p.setPen(look::kInk);
        p.drawText(QRectF(plot.left() - 6 - yLabelWidth, y - fm.height() / 2, yLabelWidth, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, look::formatFixed(v, yDecimals));
    }
    const qint64 stepMs = timeGridStepMs(m_timeSpanMs);
    const double stepPx = static_cast<double>(stepMs) / m_timeSpanMs * plot.width();
    // Labels 50 pixels wide on steps of 20 pixels need 58 pixels, so one in three grid lines gets
    // a label.
    const int labelEvery = std::max(1, static_cast<int>(std::ceil((xLabelWidth + 8) / std::max(stepPx, 1.0))));
    // The first multiple of the step at or after the left edge: a start of 12300 with a step of
    // 5000 gives 15000. Division truncates towards zero, which already rounds a negative start up,
    // hence the extra step only for a positive remainder.
    qint64 t = (m_visibleStartMs / stepMs + (m_visibleStartMs % stepMs > 0 ? 1 : 0)) * stepMs;
    for (; t <= visibleEndMs(); t += stepMs) {
        const double x = xAt(t);
        p.setPen(grid);
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        // Counted from the epoch and not from the left edge, so a label stays with its time while
        // the chart scrolls.
        if ((t / stepMs) % labelEvery != 0)
            continue;
        p.setPen(look::kInk);
        const QString label = QDateTime::fromMSecsSinceEpoch(t).toString(m_timeFormat);
        p.drawText(QRectF(x - xLabelWidth / 2 - 4, plot.bottom() + 3, xLabelWidth + 8, fm.height()), Qt::AlignCenter,
                   label);
    }
    p.setPen(QPen(look::kSteel, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);

    // Axis titles.
    p.setPen(look::kInkMuted);
    if (!m_xAxisTitle.isEmpty())
        p.drawText(QRectF(plot.left(), height() - 6 - fm.height(), plot.width(), fm.height()), Qt::AlignCenter,
                   m_xAxisTitle);
    if (!m_yAxisTitle.isEmpty()) {
        p.save();
        // The origin moves to the title's centre before the turn, so the rectangle below is laid
        // out around zero with the plot's height as its width.
        p.translate(6 + fm.height() / 2, plot.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-plot.height() / 2, -fm.height() / 2, plot.height(), fm.height()), Qt::AlignCenter,
                   m_yAxisTitle);
        p.restore();
    }

    // Traces: every point inside the window, and the one before it so the line enters from the edge.
    p.save();
    p.setClipRect(plot.adjusted(0.5, 0.5, -0.5, -0.5));
    for (const Channel& channel : m_channels) {
        const RingBuffer<ChartPoint>& points = channel.points;
        // Searches back from the newest point and stops at the first one left of the window, which
        // relies on points being added in time order. Older points cost nothing.
        std::size_t first = points.size();
        while (first > 0 && points.at(first - 1).timeMs >= m_visibleStartMs)
            --first;
        if (first > 0)
            --first;
        QPolygonF line;
        line.reserve(static_cast<qsizetype>(points.size() - first));
        for (std::size_t i = first; i < points.size(); ++i)
            line.append(QPointF(xAt(points.at(i).timeMs), yAt(points.at(i).value)));
        p.setPen(QPen(channel.color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(line);
    }
    p.restore();

    // Legend in the top right corner of the plot.
    if (!m_showLegend || m_channels.isEmpty())
        return;
    double legendWidth = 0.0;
    for (const Channel& channel : m_channels)
        legendWidth = std::max(legendWidth, fm.horizontalAdvance(channel.name));
    const double swatch = 16.0;
    const double rowHeight = fm.height() + 2;
    // The 12 extra pixels are 6 before the swatch, 4 between it and the name and 2 of slack for
    // the text; the box ends 6 pixels short of the plot's right edge.
    const QRectF legend(plot.right() - legendWidth - swatch - 18, plot.top() + 6, legendWidth + swatch + 12,
                        rowHeight * m_channels.size() + 6);
    p.setPen(QPen(QColor(0xc5, 0xcc, 0xd3), 1.0));
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawRoundedRect(legend, 3, 3);
    for (qsizetype i = 0; i < m_channels.size(); ++i) {
        const double y = legend.top() + 3 + rowHeight * i + rowHeight / 2;
        p.setPen(QPen(m_channels.at(i).color, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(legend.left() + 6, y), QPointF(legend.left() + 6 + swatch, y));
        p.setPen(look::kInk);
        p.drawText(QRectF(legend.left() + swatch + 10, y - rowHeight / 2, legendWidth + 2, rowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, m_channels.at(i).name);
    }
}

} // namespace controls
