#pragma once

#include "Instrument.h"

#include <QColor>

namespace controls
{

// A vertical tank drawn cut open, so that its level shows: an open-topped
// cylinder (a sump or storage tank) or a domed pressure vessel on a stand.
// A bladder inside a pressure tank is a GradientShape the window lays over it.
class Tank : public Instrument
{
    Q_OBJECT
public:
    enum class Style { OpenTop, Pressure };
    Q_ENUM(Style)

private:
    Q_PROPERTY(double level READ level WRITE setLevel)
    Q_PROPERTY(Style tankStyle READ tankStyle WRITE setTankStyle)
    Q_PROPERTY(QColor fluidColor READ fluidColor WRITE setFluidColor)
    Q_PROPERTY(bool showLevelMarks READ showLevelMarks WRITE setShowLevelMarks)

public:
    explicit Tank(QWidget* parent = nullptr);

    double level() const { return m_level; }
    Style tankStyle() const { return m_style; }
    QColor fluidColor() const { return m_fluidColor; }
    bool showLevelMarks() const { return m_showLevelMarks; }

    // Percent of the tank's height, clamped to 0 ... 100.
    void setLevel(double percent);
    void setTankStyle(Style style);
    void setFluidColor(const QColor& color);
    void setShowLevelMarks(bool show);

    QSize sizeHint() const override { return {90, 150}; }
    QSize minimumSizeHint() const override { return {20, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_level = 50.0;
    Style m_style = Style::OpenTop;
    QColor m_fluidColor;
    bool m_showLevelMarks = true;
};

} // namespace controls
