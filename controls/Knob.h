#pragma once

#include "ValueInstrument.h"

namespace controls
{

// A rotary knob over a 270 degree scale. The user turns it by dragging up or
// down, with the wheel or with the arrow and page keys.
class Knob : public ValueInstrument
{
    Q_OBJECT

public:
    explicit Knob(QWidget* parent = nullptr);

    // The pointer's direction for a value, in degrees counter-clockwise from 3 o'clock.
    double angleForValue(double value) const;
    // Whether the scale's two end values are written beside it (on by default).
    bool showsEndLabels() const { return m_endLabels; }
    void setShowEndLabels(bool show);

    QSize sizeHint() const override { return {90, 90}; }
    QSize minimumSizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_endLabels = true;
    bool m_dragging = false;
    double m_dragStartY = 0.0;
    double m_dragStartValue = 0.0;
};

} // namespace controls
