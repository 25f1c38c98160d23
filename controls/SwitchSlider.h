#pragma once

#include "Instrument.h"

#include <QColor>
#include <QStringList>

namespace controls
{

// A selector switch that slides between labelled positions (two or more).
// Each position has an indicator lamp and a label; the active label is bold
// in the active colour. Any change emits positionChanged(); only the user's
// choice (click, drag, arrow keys) also emits positionEdited().
class SwitchSlider : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(QStringList positionLabels READ positionLabels WRITE setPositionLabels)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(QColor activeLabelColor READ activeLabelColor WRITE setActiveLabelColor)
    Q_PROPERTY(QColor inactiveLabelColor READ inactiveLabelColor WRITE setInactiveLabelColor)
    Q_PROPERTY(QColor indicatorColor READ indicatorColor WRITE setIndicatorColor)
    Q_PROPERTY(int indicatorSize READ indicatorSize WRITE setIndicatorSize)
    Q_PROPERTY(int labelFontSize READ labelFontSize WRITE setLabelFontSize)
    Q_PROPERTY(int activeLabelFontSize READ activeLabelFontSize WRITE setActiveLabelFontSize)

public:
    explicit SwitchSlider(QWidget* parent = nullptr);

    int position() const { return m_position; }
    int positionCount() const { return static_cast<int>(m_labels.size()); }
    QStringList positionLabels() const { return m_labels; }
    Qt::Orientation orientation() const { return m_orientation; }
    QColor activeLabelColor() const { return m_activeLabelColor; }
    QColor inactiveLabelColor() const { return m_inactiveLabelColor; }
    QColor indicatorColor() const { return m_indicatorColor; }
    int indicatorSize() const { return m_indicatorSize; }
    int labelFontSize() const { return m_labelFontSize; }
    int activeLabelFontSize() const { return m_activeLabelFontSize; }

    // Clamped to 0 ... positionCount() - 1.
    void setPosition(int position);
    // At least two positions; missing labels are left empty.
    void setPositionLabels(const QStringList& labels);
    // Vertical: the first position at the top, labels to the right.
    void setOrientation(Qt::Orientation orientation);
    void setActiveLabelColor(const QColor& color);
    void setInactiveLabelColor(const QColor& color);
    void setIndicatorColor(const QColor& color);
    // Diameter of the indicator lamps in pixels (2 ... 64).
    void setIndicatorSize(int pixels);
    // Point sizes of the labels; 0 follows the widget's font.
    void setLabelFontSize(int points);
    void setActiveLabelFontSize(int points);

    // The centre of a position's stop on the slide.
    QPointF stopPoint(int position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {24, 24}; }

signals:
    void positionChanged(int position);
    void positionEdited(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFont labelFont(bool active) const;
    double slideWidth() const;
    int positionAt(const QPointF& point) const;
    void setPositionByUser(int position);

    int m_position = 0;
    QStringList m_labels{QStringLiteral("Off"), QStringLiteral("On")};
    Qt::Orientation m_orientation = Qt::Vertical;
    QColor m_activeLabelColor;
    QColor m_inactiveLabelColor;
    QColor m_indicatorColor;
    int m_indicatorSize = 5;
    int m_labelFontSize = 0;
    int m_activeLabelFontSize = 0;
};

} // namespace controls
