#pragma once

#include "Instrument.h"
#include "ValueRange.h"

#include <QColor>

namespace controls
{

// A sliding scale: a scale tape that moves past a fixed pointer, like a
// ruler seen through a window. The window shows a share of the range around
// the value; the tape ends at the range's bounds. A click emits clicked().
class SlidingScale : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(double visibleShare READ visibleShare WRITE setVisibleShare)
    Q_PROPERTY(int labelDecimals READ labelDecimals WRITE setLabelDecimals)
    Q_PROPERTY(QColor pointerColor READ pointerColor WRITE setPointerColor)

public:
    explicit SlidingScale(QWidget* parent = nullptr);

    double value() const { return m_range.value(); }
    double minimum() const { return m_range.minimum(); }
    double maximum() const { return m_range.maximum(); }
    double visibleShare() const { return m_visibleShare; }
    int labelDecimals() const { return m_labelDecimals; }
    QColor pointerColor() const { return m_pointerColor; }

    // The values at the window's lower and upper edges.
    double windowMinimum() const { return value() - windowSpan() / 2; }
    double windowMaximum() const { return value() + windowSpan() / 2; }
    // The step between two labelled ticks: 1, 2 or 5 times a power of ten.
    double labelStep() const;

    void setValue(double value);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setRange(double minimum, double maximum);
    // The share of the range the window shows, 0.05 ... 1.
    void setVisibleShare(double share);
    void setLabelDecimals(int decimals);
    void setPointerColor(const QColor& color);

    QSize sizeHint() const override { return {110, 220}; }
    QSize minimumSizeHint() const override { return {48, 80}; }

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double windowSpan() const;
    void rangeChanged(ValueRange::Change change);

    ValueRange m_range;
    double m_visibleShare = 0.4;
    int m_labelDecimals = 0;
    QColor m_pointerColor;
};

} // namespace controls
