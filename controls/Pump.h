#pragma once

#include "Instrument.h"

#include <QColor>

namespace controls
{

// A centrifugal pump seen from the front: the volute casing with its impeller
// turning while the pump runs. The suction port is the middle of the left
// edge, the discharge port the top edge at three quarters of the width
// (mirrored: the right edge and one quarter); both are a fifth of the
// drawing's height wide, so pipes of that thickness join them.
class Pump : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed)
    Q_PROPERTY(bool mirrored READ isMirrored WRITE setMirrored)
    Q_PROPERTY(QColor casingColor READ casingColor WRITE setCasingColor)

public:
    explicit Pump(QWidget* parent = nullptr);

    bool isRunning() const { return m_running; }
    double speed() const { return m_speed; }
    bool isMirrored() const { return m_mirrored; }
    QColor casingColor() const { return m_casingColor; }
    double impellerAngle() const { return m_impellerAngle; }

    void setRunning(bool running);
    // How fast the impeller turns while running, percent 0 ... 100.
    void setSpeed(double percent);
    void setMirrored(bool mirrored);
    void setCasingColor(const QColor& color);

    QSize sizeHint() const override { return {80, 80}; }
    QSize minimumSizeHint() const override { return {20, 20}; }

signals:
    void runningChanged(bool running);

protected:
    void paintEvent(QPaintEvent* event) override;
    void animationTick(int elapsedMs) override;

private:
    bool m_running = false;
    double m_speed = 100.0;
    bool m_mirrored = false;
    QColor m_casingColor;
    double m_impellerAngle = 0.0;
};

} // namespace controls
