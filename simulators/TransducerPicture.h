#pragma once
// A level transducer of the pump-down level window: a submersible one lying
// on the tank's bottom, or an ultrasonic one hanging above the water. Its
// cable continues the drawing's transducer wire into the tank. Only the
// cable and the sensor are painted, and clicks pass through.

#include <QPoint>
#include <QRect>
#include <QWidget>

class TTransducerPicture : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Submersible, Ultrasonic };
    TTransducerPicture(Kind Which, QWidget* parent);

    Kind Which() const { return kind_; }
    // In the parent's pixels: where the transducer wire ends and the tank.
    // The picture takes the geometry its drawing needs.
    void SetScene(const QPoint& WireEnd, const QRect& Tank);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QPoint wireEnd_;
    QRect tank_;
};
