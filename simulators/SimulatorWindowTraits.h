#pragma once
// The traits in which the simulator windows differ: which unit they show,
// their application code, information page, design size, bladder anchor and
// the few controls one of them shows or names differently.

#include "pumpmodel/SimulatorVariant.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

// A status label, lamp or display that opens a parameter.
struct TParameterLink {
    enum class Kind { Editor, Keypad };
    QString Control;
    QString Hint;
    QString Parameter; // "P1-15"
    Kind LinkKind;
};

struct TSimulatorWindowTraits {
    QString FormClass;    // "TSimTV1A"
    QString FormVariable; // "SimTV1A"
    TSimulatorKind Kind = TSimulatorKind::SimulatorTV1A;
    int32_t ApplicationCode = 101;
    // The information page shown by "Supported Functions" (TVSIM_INF<nn>.rtf,
    // SimInfo.h): 2 simplex, 3 submersible, 4 pump-down level, 5 lag pumps on
    // contactors, 6 duplex, 7 triplex. All six pages ship from data/information-pages.
    int32_t InformationDocument = 2;
    // Client size at design; the reference of every scaling.
    QSize DesignSize{1000, 700};
    // Centred on the main window instead of the screen.
    bool CentredOnMainWindow = false;
    // Design position of the bladder drawing (its base size is 58 x 83).
    QPoint BladderAnchor{345, 546};
    bool PrechargeVisible = true;
    QString SleepCaption = QStringLiteral("Sleep / Wait for Start");
    // The label "Pump Control" above the pump.
    bool PumpControlLabelVisible = false;
    // The valve-limited current slider reports its moves.
    bool CurrentValveHandler = true;
    // The circular feedback gauge, the bladder of the pressure tank and the
    // sleep boost lamp with its hold-time display (the model writes them even
    // while hidden).
    bool FeedbackGaugeVisible = true;
    bool BladderVisible = true;
    bool SleepBoostVisible = true;
    // The tank level readout with the level sensor selector and its
    // transducer pictures (the pump-down level window).
    bool TankLevelReadout = false;

    // The caption of the output frequency readout on the drive.
    QString FrequencyCaption = QStringLiteral("Fout (Hz)");
    // The restart interval display opens the keypad for L5-04.
    bool AutoRestartIntervalLink = true;

    // The networked windows (one pump per drive on one header):
    // a picture for the series 357 drive (else none is shown for it);
    bool OmniPicture = true;
    // a strip chart per drive on its faults page, fed by CHARTTIMER;
    bool StripCharts = false;
    // the flow of all pumps (FLOW_DISPLAY, keypad link to P6-01);
    bool FlowDisplay = false;
    // the flow interval of a pump's pipes is Base - valve x speed + 1;
    int32_t PumpPipeBase = 100;
    // the header's flow interval: 0 follows the pumps that turn, else fixed;
    int32_t HeaderFlowInterval = 0;
    // while the master is faulted the run lamp blinks for a run command of any drive;
    bool RunLedSeesAllDrives = false;
    // the drives whose lag speed delay is shown (from drive 1 on);
    int32_t LagDelayDisplays = 0;
    // a page of each drive's digital inputs among the tabs.
    bool DriveInputPages = false;

    // The lag pump window: the drive's own pump with one to three lag pumps on
    // contactors, the number of lag pumps to choose, the staging and boost times.
    bool LagPumpSystem = false;
    // The window's parameter links that differ from the common ones (same control names).
    std::vector<TParameterLink> Links;
    // Captions and hints of components that differ from the common window (name, text).
    std::vector<std::pair<QString, QString>> Captions;
    std::vector<std::pair<QString, QString>> Hints;
};

const TSimulatorWindowTraits& SimplexWindowTraits();
const TSimulatorWindowTraits& SubmersibleWindowTraits();
const TSimulatorWindowTraits& PumpDownLevelWindowTraits();
const TSimulatorWindowTraits& LagPumpWindowTraits();
const TSimulatorWindowTraits& DuplexWindowTraits();
const TSimulatorWindowTraits& TriplexWindowTraits();
