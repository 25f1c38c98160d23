#pragma once

#include "ValueInstrument.h"

#include <QColor>

namespace controls
{

// An instrument slider: a pointer on a track with a scale of ticks and
// labels. The user drags or clicks the pointer (snapped to the label
// precision), or moves it by the small step (arrows, wheel) and the page step
// (Page Up / Down).
class InstrumentSlider : public ValueInstrument
{
    Q_OBJECT
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(int majorTickCount READ majorTickCount WRITE setMajorTickCount)
    Q_PROPERTY(int minorTicksPerMajor READ minorTicksPerMajor WRITE setMinorTicksPerMajor)
    Q_PROPERTY(bool showTickLabels READ showTickLabels WRITE setShowTickLabels)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)

public:
    explicit InstrumentSlider(QWidget* parent = nullptr);
    explicit InstrumentSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    int majorTickCount() const { return m_majorTickCount; }
    int minorTicksPerMajor() const { return m_minorTicksPerMajor; }
    bool showTickLabels() const { return m_showTickLabels; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor fillColor() const { return m_fillColor; }

    void setOrientation(Qt::Orientation orientation);
    void setMajorTickCount(int count);
    void setMinorTicksPerMajor(int count);
    void setShowTickLabels(bool show);
    // Invalid: no background of its own.
    void setBackgroundColor(const QColor& color);
    void setFillColor(const QColor& color);

    // Where the pointer's centre sits for a value, and the value at a point
    // on the track (widget coordinates).
    QPointF pointForValue(double value) const;
    double valueAtPoint(const QPointF& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scaleChanged() override;

private:
    struct Layout {
        double axisStart = 0;   // pixel of the minimum along the axis
        double axisEnd = 0;     // pixel of the maximum
        double trackCentre = 0; // across the axis
        double thumbAcross = 0;
        double thumbAlong = 0;
        double trackWidth = 0;
        double tickStart = 0; // across the axis
        double labelStart = 0;
    };
    Layout layout() const;
    QString labelFor(int major) const;
    double labelExtent() const;
    QRectF thumbRect(const Layout& l) const;

    Qt::Orientation m_orientation = Qt::Vertical;
    int m_majorTickCount = 6;
    int m_minorTicksPerMajor = 4;
    bool m_showTickLabels = true;
    QColor m_backgroundColor;
    QColor m_fillColor;
    bool m_dragging = false;
    double m_dragOffset = 0.0;
};

} // namespace controls
