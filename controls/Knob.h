#pragma once

#include "Instrument.h"
#include "ValueRange.h"

namespace controls
{

// A rotary knob over a 270 degree scale. The user turns it by dragging up or
// down, with the wheel or with the arrow and page keys. Every change emits
// valueChanged(); only the user's turns also emit valueEdited().
class Knob : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int precision READ precision WRITE setPrecision)
    Q_PROPERTY(double smallStep READ smallStep WRITE setSmallStep)
    Q_PROPERTY(double pageStep READ pageStep WRITE setPageStep)

public:
    explicit Knob(QWidget* parent = nullptr);

    double value() const { return m_range.value(); }
    double minimum() const { return m_range.minimum(); }
    double maximum() const { return m_range.maximum(); }
    int precision() const { return m_precision; }
    double smallStep() const { return m_smallStep; }
    double pageStep() const { return m_pageStep; }
    // The pointer's direction for a value, in degrees counter-clockwise from 3 o'clock.
    double angleForValue(double value) const;

    void setValue(double value);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setRange(double minimum, double maximum);
    // Decimals of the scale labels (0 ... 6), also the grain of dragged values.
    void setPrecision(int decimals);
    void setSmallStep(double step);
    void setPageStep(double step);

    QSize sizeHint() const override { return {90, 90}; }
    QSize minimumSizeHint() const override { return {32, 32}; }

signals:
    void valueChanged(double value);
    void valueEdited(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setValueByUser(double value, bool snapToPrecision);
    void rangeChanged(ValueRange::Change change);

    ValueRange m_range;
    int m_precision = 0;
    double m_smallStep = 1.0;
    double m_pageStep = 10.0;
    bool m_dragging = false;
    double m_dragStartY = 0.0;
    double m_dragStartValue = 0.0;
};

} // namespace controls
