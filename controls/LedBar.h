#pragma once

#include "Instrument.h"
#include "ValueRange.h"

#include <QColor>

namespace controls
{

// A bar of LED segments lit from the minimum up to the value; segments above
// the warning and alarm shares of the range light in their own colours.
class LedBar : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int segmentCount READ segmentCount WRITE setSegmentCount)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(QColor onColor READ onColor WRITE setOnColor)
    Q_PROPERTY(QColor warningColor READ warningColor WRITE setWarningColor)
    Q_PROPERTY(QColor alarmColor READ alarmColor WRITE setAlarmColor)
    Q_PROPERTY(double warningFraction READ warningFraction WRITE setWarningFraction)
    Q_PROPERTY(double alarmFraction READ alarmFraction WRITE setAlarmFraction)

public:
    explicit LedBar(QWidget* parent = nullptr);

    double value() const { return m_range.value(); }
    double minimum() const { return m_range.minimum(); }
    double maximum() const { return m_range.maximum(); }
    int segmentCount() const { return m_segmentCount; }
    Qt::Orientation orientation() const { return m_orientation; }
    QColor onColor() const { return m_onColor; }
    QColor warningColor() const { return m_warningColor; }
    QColor alarmColor() const { return m_alarmColor; }
    double warningFraction() const { return m_warningFraction; }
    double alarmFraction() const { return m_alarmFraction; }
    // How many segments the value lights (a segment lights once the value reaches its middle).
    int litSegments() const;

    void setValue(double value);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setRange(double minimum, double maximum);
    // Clamped to 2 ... 100.
    void setSegmentCount(int count);
    // Vertical bars fill upwards, horizontal ones to the right.
    void setOrientation(Qt::Orientation orientation);
    void setOnColor(const QColor& color);
    void setWarningColor(const QColor& color);
    void setAlarmColor(const QColor& color);
    // Shares of the range (0 ... 1) from which segments take the warning and
    // alarm colours; 1 turns a zone off.
    void setWarningFraction(double fraction);
    void setAlarmFraction(double fraction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {8, 8}; }

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rangeChanged(ValueRange::Change change);

    ValueRange m_range;
    int m_segmentCount = 20;
    Qt::Orientation m_orientation = Qt::Vertical;
    QColor m_onColor;
    QColor m_warningColor;
    QColor m_alarmColor;
    double m_warningFraction = 0.75;
    double m_alarmFraction = 0.9;
};

} // namespace controls
