#pragma once

#include "Instrument.h"

#include <QColor>

namespace controls
{

// A rounded rectangle filled with a two-colour vertical gradient, such as the
// bladder of a pressure tank: the window sizes and recolours it.
class GradientShape : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(QColor gradientStart READ gradientStart WRITE setGradientStart)
    Q_PROPERTY(QColor gradientEnd READ gradientEnd WRITE setGradientEnd)
    Q_PROPERTY(double roundness READ roundness WRITE setRoundness)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)

public:
    explicit GradientShape(QWidget* parent = nullptr);

    // The colour at the top and the colour at the bottom.
    QColor gradientStart() const { return m_start; }
    QColor gradientEnd() const { return m_end; }
    // Corner radius as a share of half the smaller side, 0 ... 1.
    double roundness() const { return m_roundness; }
    // Invalid: a darker shade of the bottom colour.
    QColor borderColor() const { return m_border; }

    void setGradientStart(const QColor& color);
    void setGradientEnd(const QColor& color);
    void setGradient(const QColor& start, const QColor& end);
    void setRoundness(double roundness);
    void setBorderColor(const QColor& color);

    QSize sizeHint() const override { return {58, 83}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_start;
    QColor m_end;
    double m_roundness = 0.6;
    QColor m_border;
};

} // namespace controls
