#pragma once
// The picture behind a simulator window's controls: the drive of the
// project's series, the ground and well of a submersible pump, the motor
// cable and the tank level box of a level pump. The instruments (pipes,
// pump, motor, tanks, gauges) lie on it.

#include "SimulatorController.h"
#include "SimulatorLayout.h"

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <utility>
#include <vector>

class TSimulatorPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TSimulatorPicture(QWidget* parent = nullptr);

    void SetDrivePicture(TDrivePicture Picture);
    TDrivePicture DrivePicture() const { return picture_; }
    // The series name the drive carries on its name band ("Tivera Max"); empty: the picture's own.
    void SetDriveName(const QString& Name);
    // What the name band reads ("TIVERA MAX").
    QString DriveNameShown() const;
    // Design geometry; the picture scales it with the window.
    void SetScene(const TSimulatorLayout& Layout, const QSize& Design);
    // The pumps drawn (the lag pump window's pump system): the further cables
    // of the other pumps are left out.
    void SetPumpCount(int Pumps);
    int PumpCount() const { return pumps_; }
    // The area of the drive's face where its readouts sit (design pixels).
    static QRect DriveFace(const QRect& Drive, int Readouts = 3);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TDrivePicture picture_ = TDrivePicture::TvMax;
    QString driveName_;
    // The name band's two parts: the maker's word at the left, the model's at the right.
    std::pair<QString, QString> nameBand() const;
    void paintLevelBox(QPainter& p);
    void paintCable(QPainter& p, const std::vector<QPoint>& cable);
    void paintDrive(QPainter& p, const QRect& drive);

    // The drives: one, or one per column of a networked window.
    std::vector<QRect> drives_;
    QRect well_;
    std::vector<std::vector<QPoint>> cables_;
    // The pump of each cable; 0 for one that is always drawn.
    std::vector<int> cablePumps_;
    int pumps_ = 4;
    int faceReadouts_ = 3;
    QRect levelBox_;
    QSize design_{1000, 700};
};

// The supply, level switch and transducer wires of a simulator window, over
// its picture and its tanks (the float switches hang inside a tank) and under
// its other controls. Only the wires are painted; clicks pass through.
class TWirePicture : public QWidget
{
    Q_OBJECT
public:
    explicit TWirePicture(QWidget* parent = nullptr);
    void SetWires(const std::vector<TWirePlacement>& Wires);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<TWirePlacement> wires_;
};
