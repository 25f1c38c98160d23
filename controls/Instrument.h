#pragma once

#include <QWidget>

namespace controls
{

// Base of the instrument widgets: joins an instrument to the shared
// animation tick while it has something to animate.
class Instrument : public QWidget
{
    Q_OBJECT
public:
    explicit Instrument(QWidget* parent = nullptr);
    ~Instrument() override;

    bool isAnimating() const;

signals:
    // A left-button click on a clickable instrument (lamps and readouts that
    // open a parameter); never emitted by a change of value.
    void clicked();

protected:
    void setClickable(bool clickable) { m_clickable = clickable; }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // Subscribes to (or leaves) the shared tick.
    void setAnimating(bool animating);
    // Called on every tick while subscribed and visible.
    virtual void animationTick(int elapsedMs);

    // Assigns and reports whether the value changed (setters repaint only then).
    template <typename T> static bool assign(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }

private:
    friend class AnimationClock;
    bool m_clickable = false;
    bool m_pressed = false;
};

} // namespace controls
