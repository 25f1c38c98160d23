#pragma once

#include "Instrument.h"
#include "ValueRange.h"

#include <QColor>

namespace controls
{

// An instrument slider: a pointer on a track with a scale of ticks and
// labels. The user drags or clicks the pointer (snapped to the label
// precision), or moves it by the small step (arrows, wheel) and the page step
// (Page Up / Down). Every change emits valueChanged(); only the user's moves
// also emit valueEdited().
class InstrumentSlider : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int precision READ precision WRITE setPrecision)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(int majorTickCount READ majorTickCount WRITE setMajorTickCount)
    Q_PROPERTY(int minorTicksPerMajor READ minorTicksPerMajor WRITE setMinorTicksPerMajor)
    Q_PROPERTY(bool showTickLabels READ showTickLabels WRITE setShowTickLabels)
    Q_PROPERTY(double smallStep READ smallStep WRITE setSmallStep)
    Q_PROPERTY(double pageStep READ pageStep WRITE setPageStep)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)

public:
    explicit InstrumentSlider(QWidget* parent = nullptr);
    explicit InstrumentSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    double value() const { return m_range.value(); }
    double minimum() const { return m_range.minimum(); }
    double maximum() const { return m_range.maximum(); }
    int precision() const { return m_precision; }
    Qt::Orientation orientation() const { return m_orientation; }
    int majorTickCount() const { return m_majorTickCount; }
    int minorTicksPerMajor() const { return m_minorTicksPerMajor; }
    bool showTickLabels() const { return m_showTickLabels; }
    double smallStep() const { return m_smallStep; }
    double pageStep() const { return m_pageStep; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor fillColor() const { return m_fillColor; }

    // Clamped to the range; programmatic changes never emit valueEdited().
    void setValue(double value);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setRange(double minimum, double maximum);
    // Decimals of the tick labels (0 ... 6), also the grain of dragged values.
    void setPrecision(int decimals);
    void setOrientation(Qt::Orientation orientation);
    void setMajorTickCount(int count);
    void setMinorTicksPerMajor(int count);
    void setShowTickLabels(bool show);
    void setSmallStep(double step);
    void setPageStep(double step);
    // Invalid: no background of its own.
    void setBackgroundColor(const QColor& color);
    void setFillColor(const QColor& color);

    // Where the pointer's centre sits for a value, and the value at a point
    // on the track (widget coordinates).
    QPointF pointForValue(double value) const;
    double valueAtPoint(const QPointF& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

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
    void rangeChanged(ValueRange::Change change);
    double labelExtent() const;
    QRectF thumbRect(const Layout& l) const;
    void setValueByUser(double value, bool snapToPrecision);

    ValueRange m_range;
    int m_precision = 0;
    Qt::Orientation m_orientation = Qt::Vertical;
    int m_majorTickCount = 6;
    int m_minorTicksPerMajor = 4;
    bool m_showTickLabels = true;
    double m_smallStep = 1.0;
    double m_pageStep = 10.0;
    QColor m_backgroundColor;
    QColor m_fillColor;
    bool m_dragging = false;
    double m_dragOffset = 0.0;
};

} // namespace controls
