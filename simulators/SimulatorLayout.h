#pragma once
// Where the controls of a simulator window sit (design pixels): the control
// panel, the status panel and the pump system drawn on the picture.

#include "controls/Pipe.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

struct TPipePlacement {
    QString Name; // the main pipes are Pump1_Pipe01 .. Pump1_Pipe03; the others carry no flow animation
    controls::Pipe::Shape Shape;
    QRect Rect;
};

struct TSimulatorLayout {
    QRect PageControl;
    QRect StatusPanel;
    QRect Drive;
    QRect FoutGauge;
    QRect RPMGauge;
    QRect FeedbackGauge;
    QRect Tank;
    QRect Motor;
    bool MotorMirrored = false;
    QRect Pump;
    bool PumpMirrored = false;
    QRect Valve;
    QRect ValveSlider;
    QRect PumpLabel;
    QRect Link;
    // A well drawn below the ground line (the submersible pump); empty for none.
    QRect Well;
    std::vector<TPipePlacement> Pipes;
    // The motor cable from the drive, drawn on the picture.
    std::vector<QPoint> Cable;
};

const TSimulatorLayout& SimplexWindowLayout();
const TSimulatorLayout& SubmersibleWindowLayout();
