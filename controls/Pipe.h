#pragma once

#include "Instrument.h"

#include <QColor>
#include <QPainterPath>

namespace controls
{

// A pipe section with animated flow. Straight sections fill the widget's
// length; elbows and tees end at the middle of the widget's edges, so
// neighbouring sections of the same thickness join. The flow pattern moves
// one step every flowInterval milliseconds, as a flow timer would: a smaller
// interval is a faster flow.
class Pipe : public Instrument
{
    Q_OBJECT
public:
    enum class Shape {
        Horizontal,
        Vertical,
        ElbowLeftTop, // joins the left and the top edge
        ElbowLeftBottom,
        ElbowRightTop,
        ElbowRightBottom,
        TeeUp, // horizontal run with a branch to the top edge
        TeeDown,
        TeeLeft, // vertical run with a branch to the left edge
        TeeRight,
    };
    Q_ENUM(Shape)

private:
    Q_PROPERTY(Shape shape READ shape WRITE setShape)
    Q_PROPERTY(bool flowing READ isFlowing WRITE setFlowing)
    Q_PROPERTY(int flowInterval READ flowInterval WRITE setFlowInterval)
    Q_PROPERTY(bool reverseFlow READ reverseFlow WRITE setReverseFlow)
    Q_PROPERTY(QColor pipeColor READ pipeColor WRITE setPipeColor)
    Q_PROPERTY(QColor fluidColor READ fluidColor WRITE setFluidColor)
    Q_PROPERTY(QColor flowColor READ flowColor WRITE setFlowColor)

public:
    static constexpr int kMinimumInterval = 1;
    static constexpr int kMaximumInterval = 1000;

    explicit Pipe(QWidget* parent = nullptr);
    explicit Pipe(Shape shape, QWidget* parent = nullptr);

    Shape shape() const { return m_shape; }
    bool isFlowing() const { return m_flowing; }
    int flowInterval() const { return m_flowInterval; }
    bool reverseFlow() const { return m_reverseFlow; }
    QColor pipeColor() const { return m_pipeColor; }
    QColor fluidColor() const { return m_fluidColor; }
    QColor flowColor() const { return m_flowColor; }
    // How far the flow pattern has moved, in pixels along the pipe.
    double flowOffset() const { return m_flowOffset; }

    void setShape(Shape shape);
    void setFlowing(bool flowing);
    // Clamped to 1 ... 1000 ms; whether the pattern moves at all is flowing.
    void setFlowInterval(int intervalMs);
    void setReverseFlow(bool reverse);
    void setPipeColor(const QColor& color);
    void setFluidColor(const QColor& color);
    void setFlowColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {8, 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void animationTick(int elapsedMs) override;

private:
    double thickness() const;
    QList<QPainterPath> centreLines() const;

    Shape m_shape = Shape::Horizontal;
    bool m_flowing = false;
    int m_flowInterval = 50;
    bool m_reverseFlow = false;
    QColor m_pipeColor;
    QColor m_fluidColor;
    QColor m_flowColor;
    double m_flowOffset = 0.0;
};

} // namespace controls
