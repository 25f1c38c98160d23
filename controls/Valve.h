#pragma once

#include "Instrument.h"

#include <QColor>

namespace controls
{

// A gate valve symbol: the body shows open or closed in its colours and the
// rising stem with its handwheel shows the opening in percent.
class Valve : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen WRITE setOpen)
    Q_PROPERTY(double opening READ opening WRITE setOpening)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(QColor openColor READ openColor WRITE setOpenColor)
    Q_PROPERTY(QColor closedColor READ closedColor WRITE setClosedColor)

public:
    explicit Valve(QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    double opening() const { return m_opening; }
    Qt::Orientation orientation() const { return m_orientation; }
    QColor openColor() const { return m_openColor; }
    QColor closedColor() const { return m_closedColor; }

    void setOpen(bool open);
    // Percent, clamped to 0 ... 100.
    void setOpening(double percent);
    // Horizontal: the flow passes left to right and the stem points up.
    void setOrientation(Qt::Orientation orientation);
    void setOpenColor(const QColor& color);
    void setClosedColor(const QColor& color);

    QSize sizeHint() const override { return {60, 60}; }
    QSize minimumSizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_open = true;
    double m_opening = 100.0;
    Qt::Orientation m_orientation = Qt::Horizontal;
    QColor m_openColor;
    QColor m_closedColor;
};

} // namespace controls
