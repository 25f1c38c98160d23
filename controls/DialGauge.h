#pragma once

#include "Instrument.h"
#include "ValueRange.h"

#include <QColor>
#include <QList>
#include <QPixmap>

namespace controls
{

// A coloured band of a dial's scale, from one value to another.
struct GaugeSection {
    double from = 0.0;
    double to = 0.0;
    QColor color;
    bool operator==(const GaugeSection&) const = default;
};

// Circular gauge: a scale with ticks and labels, a needle, an optional caption
// (the unit) and value readout, optional coloured sections and an optional
// peak needle that stays where it is put. With smoothNeedle the needle glides
// to a new value on the shared tick. The dial behind the needles is drawn
// once and kept until its look or size changes.
class DialGauge : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(int labelDecimals READ labelDecimals WRITE setLabelDecimals)
    Q_PROPERTY(int majorTickCount READ majorTickCount WRITE setMajorTickCount)
    Q_PROPERTY(int minorTicksPerMajor READ minorTicksPerMajor WRITE setMinorTicksPerMajor)
    Q_PROPERTY(double startAngle READ startAngle WRITE setStartAngle)
    Q_PROPERTY(double sweepAngle READ sweepAngle WRITE setSweepAngle)
    Q_PROPERTY(bool showValueText READ showValueText WRITE setShowValueText)
    Q_PROPERTY(int valueDecimals READ valueDecimals WRITE setValueDecimals)
    Q_PROPERTY(int valueIntegerDigits READ valueIntegerDigits WRITE setValueIntegerDigits)
    Q_PROPERTY(bool smoothNeedle READ smoothNeedle WRITE setSmoothNeedle)
    Q_PROPERTY(QColor needleColor READ needleColor WRITE setNeedleColor)
    Q_PROPERTY(bool showPeakNeedle READ showPeakNeedle WRITE setShowPeakNeedle)
    Q_PROPERTY(double peakValue READ peakValue WRITE setPeakValue)
    Q_PROPERTY(double valueTextSize READ valueTextSize WRITE setValueTextSize)

public:
    explicit DialGauge(QWidget* parent = nullptr);

    double value() const { return m_range.value(); }
    double minimum() const { return m_range.minimum(); }
    double maximum() const { return m_range.maximum(); }
    QString caption() const { return m_caption; }
    int labelDecimals() const { return m_labelDecimals; }
    int majorTickCount() const { return m_majorTickCount; }
    int minorTicksPerMajor() const { return m_minorTicksPerMajor; }
    double startAngle() const { return m_startAngle; }
    double sweepAngle() const { return m_sweepAngle; }
    bool showValueText() const { return m_showValueText; }
    int valueDecimals() const { return m_valueDecimals; }
    int valueIntegerDigits() const { return m_valueIntegerDigits; }
    bool smoothNeedle() const { return m_smoothNeedle; }
    QColor needleColor() const { return m_needleColor; }
    QList<GaugeSection> sections() const { return m_sections; }
    bool showPeakNeedle() const { return m_showPeakNeedle; }
    double peakValue() const { return m_peakValue; }
    // The readout's text height, in units of a dial 200 across (14 by default).
    double valueTextSize() const { return m_valueTextSize; }

    // The readout's text, as it is drawn.
    QString valueText() const;
    // Where the needle points: the value it shows now (lags value() while gliding).
    double needleValue() const { return m_needleValue; }
    // The needle's direction for a value, in degrees counter-clockwise from 3 o'clock.
    double angleForValue(double value) const;

    void setValue(double value);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setRange(double minimum, double maximum);
    void setCaption(const QString& caption);
    void setLabelDecimals(int decimals);
    void setMajorTickCount(int count);
    void setMinorTicksPerMajor(int count);
    void setStartAngle(double degrees);
    void setSweepAngle(double degrees);
    void setShowValueText(bool show);
    void setValueDecimals(int decimals);
    void setValueIntegerDigits(int digits);
    void setSmoothNeedle(bool smooth);
    void setNeedleColor(const QColor& color);
    void setSections(const QList<GaugeSection>& sections);
    void setShowPeakNeedle(bool show);
    // Clamped to the range; it moves only when set.
    void setPeakValue(double value);
    void setPeakNeedleColor(const QColor& color);
    void setValueTextSize(double size);

    QSize sizeHint() const override { return {160, 160}; }
    QSize minimumSizeHint() const override { return {48, 48}; }

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void animationTick(int elapsedMs) override;

private:
    void rangeChanged(ValueRange::Change change);
    void moveNeedle();
    // The look of the dial changed: it is drawn anew at the next paint.
    void dialChanged();
    void paintDial(QPainter& p) const;

    ValueRange m_range;
    double m_needleValue = 0.0;
    QString m_caption;
    int m_labelDecimals = 0;
    int m_majorTickCount = 11;
    int m_minorTicksPerMajor = 4;
    double m_startAngle = 225.0;
    double m_sweepAngle = 270.0;
    bool m_showValueText = true;
    int m_valueDecimals = 1;
    int m_valueIntegerDigits = 0;
    bool m_smoothNeedle = false;
    QColor m_needleColor;
    QList<GaugeSection> m_sections;
    bool m_showPeakNeedle = false;
    double m_peakValue = 0.0;
    QColor m_peakNeedleColor;
    double m_valueTextSize = 14.0;
    QPixmap m_dial;
    bool m_dialValid = false;
};

} // namespace controls
