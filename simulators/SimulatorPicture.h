#pragma once
// The picture behind a simulator window's controls: the drive of the
// project's series, the ground and well of a submersible pump, and the motor
// cable. The instruments (pipes, pump, motor, tank, gauges) lie on it.

#include "SimulatorController.h"

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <vector>

class TSimulatorPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TSimulatorPicture(QWidget* parent = nullptr);

    void SetDrivePicture(TDrivePicture Picture);
    TDrivePicture DrivePicture() const { return picture_; }
    // Design geometry; the picture scales it with the window.
    void SetScene(const QRect& Drive, const QRect& Well, const std::vector<QPoint>& Cable, const QSize& Design);
    // The area of the drive's face where its readouts sit (design pixels).
    static QRect DriveFace(const QRect& Drive);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TDrivePicture picture_ = TDrivePicture::TvMax;
    QRect drive_;
    QRect well_;
    std::vector<QPoint> cable_;
    QSize design_{1000, 700};
};
