#pragma once

#include "Instrument.h"

#include <QColor>

namespace controls
{

// A seven-segment LED readout with a fixed number of digit cells. The value
// is right-aligned, with its decimal point lit; a value too wide for the
// cells shows dashes. A click emits clicked().
class SevenSegmentDisplay : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(int digitCount READ digitCount WRITE setDigitCount)
    Q_PROPERTY(bool leadingZeros READ leadingZeros WRITE setLeadingZeros)
    Q_PROPERTY(QColor segmentColor READ segmentColor WRITE setSegmentColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(bool showUnlitSegments READ showUnlitSegments WRITE setShowUnlitSegments)

public:
    explicit SevenSegmentDisplay(QWidget* parent = nullptr);

    double value() const { return m_value; }
    int decimals() const { return m_decimals; }
    int digitCount() const { return m_digitCount; }
    bool leadingZeros() const { return m_leadingZeros; }
    QColor segmentColor() const { return m_segmentColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    bool showUnlitSegments() const { return m_showUnlitSegments; }
    // What the cells show, one character per cell ('0'-'9', '-', ' '), the
    // decimal point as '.' after its digit.
    QString cellText() const;

    void setValue(double value);
    // Clamped to 0 ... digitCount - 1.
    void setDecimals(int decimals);
    // Clamped to 1 ... 16.
    void setDigitCount(int count);
    void setLeadingZeros(bool zeros);
    void setSegmentColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setShowUnlitSegments(bool show);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {24, 12}; }

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_value = 0.0;
    int m_decimals = 0;
    int m_digitCount = 4;
    bool m_leadingZeros = false;
    QColor m_segmentColor;
    QColor m_backgroundColor;
    bool m_showUnlitSegments = true;
};

} // namespace controls
