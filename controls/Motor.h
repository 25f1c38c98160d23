#pragma once

#include "Instrument.h"

#include <QColor>

namespace controls
{

// An electric motor seen from the side, its cooling fan turning while it runs;
// the lamp on the terminal box shows the state in the running or stopped colour.
class Motor : public Instrument
{
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed)
    Q_PROPERTY(bool mirrored READ isMirrored WRITE setMirrored)
    Q_PROPERTY(QColor bodyColor READ bodyColor WRITE setBodyColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor runningColor READ runningColor WRITE setRunningColor)
    Q_PROPERTY(QColor stoppedColor READ stoppedColor WRITE setStoppedColor)

public:
    explicit Motor(QWidget* parent = nullptr);

    bool isRunning() const { return m_running; }
    double speed() const { return m_speed; }
    bool isMirrored() const { return m_mirrored; }
    QColor bodyColor() const { return m_bodyColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor runningColor() const { return m_runningColor; }
    QColor stoppedColor() const { return m_stoppedColor; }
    // The fan's turn, in degrees 0 ... 360.
    double fanAngle() const { return m_fanAngle; }

    void setRunning(bool running);
    // How fast the fan turns while running, percent 0 ... 100 (100: two turns a second).
    void setSpeed(double percent);
    // Shaft to the left instead of the right.
    void setMirrored(bool mirrored);
    void setBodyColor(const QColor& color);
    // Invalid: transparent.
    void setBackgroundColor(const QColor& color);
    void setRunningColor(const QColor& color);
    void setStoppedColor(const QColor& color);

    QSize sizeHint() const override { return {128, 80}; }
    QSize minimumSizeHint() const override { return {32, 20}; }

signals:
    void runningChanged(bool running);

protected:
    void paintEvent(QPaintEvent* event) override;
    void animationTick(int elapsedMs) override;

private:
    bool m_running = false;
    double m_speed = 100.0;
    bool m_mirrored = false;
    QColor m_bodyColor;
    QColor m_backgroundColor;
    QColor m_runningColor;
    QColor m_stoppedColor;
    double m_fanAngle = 0.0;
};

} // namespace controls
