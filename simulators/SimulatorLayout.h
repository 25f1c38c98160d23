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

// A wire drawn on the picture (supply, level switches, transducer), with a
// small caption; a float switch hangs at the end of a level switch's wire.
struct TWirePlacement {
    std::vector<QPoint> Path;
    QString Caption;
    QPoint CaptionAt;
    bool FloatSwitch = false;
};

// The controls of the "Control Panel" tab, in tab pixels.
struct TControlPanelLayout {
    int SliderHeight = 330; // the sliders start 44 below the tab's top
    int EditTop = 382;
    int ButtonTop = 424;
    int ButtonWidth = 90; // side by side, 10 apart
    int ButtonHeight = 84;
    int IconSize = 58;
    int RunLedTop = 512;
    // The motor current column and the lamps System OK, Drive Fault and Auto
    // Restart sit on the tab.
    bool MotorCurrent = true;
    bool DriveLamps = true;
};

// One drive of a networked window with its pump: the drive (its readouts on
// its face), the title, run lamp and times below it, its motor and pump.
struct TPumpColumnLayout {
    QRect Drive;
    QPoint Status;
    QRect Motor;
    QRect Pump;
};

// A lag pump of the lag pump window: its pump and motor, its running lamp
// with its caption, and its contactor pictures.
struct TLagPumpLayout {
    QRect Pump;
    QRect Motor;
    QRect Led;
    QRect Caption;
    QRect Contactor;
};

struct TSimulatorLayout {
    TControlPanelLayout Panel;
    // The lag pump window: pumps 2 to 4 beside the drive's own pump, the
    // box on the control panel with the number of lag pumps, the staging
    // times and the set-point boost, pump 1's lamp and caption, and the
    // caption of the supply.
    std::vector<TLagPumpLayout> LagPumps;
    QRect LagPumpBox;
    QRect Pump1Led;
    QRect Pump1Caption;
    QRect SupplyCaption;
    // The readouts on the drive's face (0: as the readouts placed elsewhere leave them).
    int DriveFaceReadouts = 0;
    // The networked windows: a column per drive (the pipes keep their names:
    // Pumpn_Pipe01/02 a pump's own, Pump_1_2... the common header), the lamp
    // grid of the drives on the control panel, the master's staging displays
    // and the flow readout.
    std::vector<TPumpColumnLayout> PumpColumns;
    int StatusGridTop = 0;
    QRect StagingBox;
    QRect FlowBox;
    // Height of a lamp row of the status panel and the pump control block.
    int StatusRowHeight = 24;
    // A framed block with the pump control lamp, the digital outputs and the
    // system status (drive lamps included); empty: those sit in the status panel.
    QRect PumpControlBlock;
    // The motor current sliders with their caption and edit box on the
    // picture; empty: on the control panel.
    QRect MotorCurrent;
    // The motor speed and current readouts with their captions; empty: on
    // the drive's face under the output frequency.
    QRect RpmReadout;
    QRect CurrentReadout;
    // The pump-down level scene: the tank emptied by the pump, the tank level
    // box with its readout, the level sensor selector, the end of the
    // transducer wire (the transducer pictures continue it into the tank)
    // and the caption beside the tank.
    QRect LevelTank;
    QRect LevelBox;
    QRect LevelReadout;
    QRect LevelSelector;
    QPoint TransducerWireEnd;
    QRect LevelCaption;
    std::vector<TWirePlacement> Wires;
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
    // The page control's tabs in a row of their own across the window (empty: on the page control).
    QRect PageTabs;
    // The line of the links "Supported Functions" and "Help" (the line above it too, when they wrap).
    QRect Link;
    // A well drawn below the ground line (the submersible pump); empty for none.
    QRect Well;
    std::vector<TPipePlacement> Pipes;
    // The motor cable from the drive, drawn on the picture.
    std::vector<QPoint> Cable;
    // Further cables (one per drive of a networked window).
    std::vector<std::vector<QPoint>> Cables;
    // The pump each further cable belongs to (empty: every cable is drawn);
    // the picture draws those of the pumps it shows.
    std::vector<int> CablePumps;
};

const TSimulatorLayout& SimplexWindowLayout();
const TSimulatorLayout& SubmersibleWindowLayout();
const TSimulatorLayout& PumpDownLevelWindowLayout();
const TSimulatorLayout& LagPumpWindowLayout();
const TSimulatorLayout& DuplexWindowLayout();
const TSimulatorLayout& TriplexWindowLayout();
