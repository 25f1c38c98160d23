#pragma once

#include "Instrument.h"
#include "RingBuffer.h"

#include <QColor>
#include <QList>

namespace controls
{

struct ChartPoint {
    qint64 timeMs = 0; // milliseconds since the epoch
    double value = 0.0;
};

// A scrolling strip chart: several channels of timed values against a
// time axis of fixed span. Points beyond the right edge scroll the axis on.
// Each channel keeps its newest points in a fixed-capacity ring buffer.
// Between beginUpdate() and endUpdate() points are added without repainting.
class StripChart : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(double timeSpan READ timeSpan WRITE setTimeSpan)
    Q_PROPERTY(double yMinimum READ yMinimum WRITE setYMinimum)
    Q_PROPERTY(double yMaximum READ yMaximum WRITE setYMaximum)
    Q_PROPERTY(QString xAxisTitle READ xAxisTitle WRITE setXAxisTitle)
    Q_PROPERTY(QString yAxisTitle READ yAxisTitle WRITE setYAxisTitle)
    Q_PROPERTY(QString timeFormat READ timeFormat WRITE setTimeFormat)
    Q_PROPERTY(int capacity READ capacity WRITE setCapacity)
    Q_PROPERTY(bool showLegend READ showLegend WRITE setShowLegend)
    Q_PROPERTY(bool autoScaleMaximum READ autoScaleMaximum WRITE setAutoScaleMaximum)

public:
    explicit StripChart(QWidget* parent = nullptr);

    // Seconds shown across the chart.
    double timeSpan() const { return m_timeSpanMs / 1000.0; }
    double yMinimum() const { return m_yMinimum; }
    double yMaximum() const { return m_yMaximum; }
    QString xAxisTitle() const { return m_xAxisTitle; }
    QString yAxisTitle() const { return m_yAxisTitle; }
    QString timeFormat() const { return m_timeFormat; }
    int capacity() const { return m_capacity; }
    bool showLegend() const { return m_showLegend; }
    bool autoScaleMaximum() const { return m_autoScaleMaximum; }

    // Clamped to 1 s ... 1 day.
    void setTimeSpan(double seconds);
    void setYMinimum(double minimum);
    void setYMaximum(double maximum);
    void setYRange(double minimum, double maximum);
    void setXAxisTitle(const QString& title);
    void setYAxisTitle(const QString& title);
    // QDateTime format of the time labels ("hh:mm:ss").
    void setTimeFormat(const QString& format);
    // Points kept per channel (10 ... 1 000 000); changing it clears the data.
    void setCapacity(int points);
    void setShowLegend(bool show);
    // With automatic maximum scaling a point above the value axis raises its
    // maximum to a round value that holds it.
    void setAutoScaleMaximum(bool on);

    // Adds a channel and returns its number (from 0).
    int addChannel(const QString& name, const QColor& color);
    int channelCount() const { return static_cast<int>(m_channels.size()); }
    QString channelName(int channel) const;
    QColor channelColor(int channel) const;
    void setChannelColor(int channel, const QColor& color);
    void setChannelName(int channel, const QString& name);
    // The points a channel keeps, oldest first; empty for an unknown channel.
    const RingBuffer<ChartPoint>& channelData(int channel) const;

    // Puts the left edge of the time axis at startMs (the chart then shows startMs ... startMs + span).
    void setTimeWindow(qint64 startMs);
    qint64 visibleStartMs() const { return m_visibleStartMs; }
    qint64 visibleEndMs() const { return m_visibleStartMs + m_timeSpanMs; }

    // Adds a point to a channel; an unknown channel or a value that is not finite is ignored.
    void addPoint(int channel, qint64 timeMs, double value);
    void beginUpdate();
    void endUpdate();
    // Drops every channel's points; the channels stay.
    void clearData();

    QSize sizeHint() const override { return {420, 220}; }
    QSize minimumSizeHint() const override { return {120, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Channel {
        QString name;
        QColor color;
        RingBuffer<ChartPoint> points;
    };
    void changed();

    QList<Channel> m_channels;
    qint64 m_timeSpanMs = 20000;
    qint64 m_visibleStartMs = 0;
    double m_yMinimum = 0.0;
    double m_yMaximum = 100.0;
    QString m_xAxisTitle;
    QString m_yAxisTitle;
    QString m_timeFormat = QStringLiteral("hh:mm:ss");
    int m_capacity = 4000;
    bool m_showLegend = true;
    bool m_autoScaleMaximum = false;
    int m_updateDepth = 0;
    bool m_pendingRepaint = false;
};

} // namespace controls
