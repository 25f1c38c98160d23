/*
 * Builds one constant record per simulator window and hands it out by reference. Each function
 * fills its record on the first call, starting from the defaults in the struct and writing the
 * fields by which its window differs, so a field that is not set here takes the value from the
 * header. Some lines repeat a default and change nothing. The window constructors pass these
 * records to the common form class, and the application codes must agree with the lookup by code
 * in SimulatorWindows.cpp.
 */
#include "SimulatorWindowTraits.h"

// The record closest to the defaults: the other five replace the long sleep caption, this one
// keeps it.
const TSimulatorWindowTraits& SimplexWindowTraits()
{
    // The lambda runs once, on the first call, and the result is const afterwards, so fields can
    // be set only inside it. The reference stays valid until the program's statics are destroyed.
    static const TSimulatorWindowTraits traits = [] {
        TSimulatorWindowTraits s;
        // The same spelling as the class name that CreateSimulatorStartupForm compares; a rename
        // has to be made in both places.
        s.FormClass = QStringLiteral("TSimTV1A");
        s.FormVariable = QStringLiteral("SimTV1A");
        s.Kind = TSimulatorKind::SimulatorTV1A;
        s.ApplicationCode = 101;
        s.InformationDocument = 2;
        // Ten pixels narrower than the default of 1000 x 700, and as the reference of scaling it
        // has to match the layout's own design coordinates.
        s.DesignSize = QSize(990, 700);
        s.BladderAnchor = QPoint(345, 546);
        return s;
    }();
    return traits;
}

const TSimulatorWindowTraits& SubmersibleWindowTraits()
{
    static const TSimulatorWindowTraits traits = [] {
        TSimulatorWindowTraits s;
        s.FormClass = QStringLiteral("TSimTV1B");
        s.FormVariable = QStringLiteral("SimTV1B");
        s.Kind = TSimulatorKind::SimulatorTV1B;
        s.ApplicationCode = 102;
        s.InformationDocument = 3;
        s.DesignSize = QSize(1000, 700);
        // The only record that sets this; the other windows keep the header's default of centring
        // on the screen.
        s.CentredOnMainWindow = true;
        // Compared with the default anchor of (345, 546), the bladder sits 176 pixels further
        // right and 334 higher.
        s.BladderAnchor = QPoint(521, 212);
        s.PrechargeVisible = false;
        s.SleepCaption = QStringLiteral("Sleep / Wait");
        s.PumpControlLabelVisible = true;
        s.CurrentValveHandler = false;
        return s;
    }();
    return traits;
}

const TSimulatorWindowTraits& PumpDownLevelWindowTraits()
{
    static const TSimulatorWindowTraits traits = [] {
        TSimulatorWindowTraits s;
        s.FormClass = QStringLiteral("TSimTV1C");
        s.FormVariable = QStringLiteral("SimTV1C");
        s.Kind = TSimulatorKind::SimulatorTV1C;
        s.ApplicationCode = 103;
        s.InformationDocument = 4;
        s.DesignSize = QSize(1000, 700);
        s.SleepCaption = QStringLiteral("Sleep / Wait");
        s.FeedbackGaugeVisible = false;
        // With the bladder hidden, the anchor can keep its default.
        s.BladderVisible = false;
        s.SleepBoostVisible = false;
        s.TankLevelReadout = true;
        return s;
    }();
    return traits;
}

const TSimulatorWindowTraits& LagPumpWindowTraits()
{
    static const TSimulatorWindowTraits traits = [] {
        using K = TParameterLink::Kind;
        TSimulatorWindowTraits s;
        s.FormClass = QStringLiteral("TSimTV2A");
        s.FormVariable = QStringLiteral("SimTV2A");
        s.Kind = TSimulatorKind::SimulatorTV2A;
        s.ApplicationCode = 104;
        s.InformationDocument = 5;
        s.DesignSize = QSize(1000, 700);
        s.SleepCaption = QStringLiteral("Sleep / Wait");
        s.BladderVisible = false;
        s.FlowDisplay = true;
        s.LagPumpSystem = true;
        // Each entry is filled by position: control, hint, parameter, kind. The first three are
        // all strings, so swapping two of them still compiles and gives a wrong link.
        s.Links = {
            {QStringLiteral("dspStagingTimer1"), QStringLiteral("Click to set add pump delay time"),
             QStringLiteral("P3-05"), K::Keypad},
            {QStringLiteral("dspDestagingTimer1"), QStringLiteral("Click to set shutdown pump delay time"),
             QStringLiteral("P3-09"), K::Keypad},
            {QStringLiteral("lblSetpointboost"), QStringLiteral("Click to set setpoint boost level during de-stage"),
             QStringLiteral("P3-10"), K::Keypad},
            {QStringLiteral("dspSetpointBoost1"), QStringLiteral("Click to set setpoint boost at de-stage time"),
             QStringLiteral("P3-11"), K::Keypad},
        };
        // Pairs of component name and text, in that order; both are strings, so the compiler does
        // not notice a swap.
        s.Captions = {{QStringLiteral("lblLFSensed"), QStringLiteral("Low Feedback")},
                      {QStringLiteral("lblHFSensed"), QStringLiteral("High Feedback")},
                      {QStringLiteral("lblPOCSensed"), QStringLiteral("Pump OC")}};
        s.Hints = {{QStringLiteral("lblM1M2"), QStringLiteral("Click to set digital output function (M1-M2)")},
                   {QStringLiteral("lblM3M4"), QStringLiteral("Click to set digital output function (M3-M4)")},
                   {QStringLiteral("lblMDMEMF"), QStringLiteral("Click to set digital output function (MD-ME-MF)")}};
        return s;
    }();
    return traits;
}

const TSimulatorWindowTraits& DuplexWindowTraits()
{
    static const TSimulatorWindowTraits traits = [] {
        TSimulatorWindowTraits s;
        s.FormClass = QStringLiteral("TSimTV2");
        s.FormVariable = QStringLiteral("SimTV2");
        s.Kind = TSimulatorKind::SimulatorTV2;
        s.ApplicationCode = 105;
        s.InformationDocument = 6;
        s.DesignSize = QSize(1000, 700);
        s.SleepCaption = QStringLiteral("Sleep/Wait");
        s.BladderVisible = false;
        s.OmniPicture = false;
        s.StripCharts = true;
        s.FlowDisplay = true;
        // Base of the pipe flow interval, Base - valve x speed + 1: a pump whose product is 0 gets
        // 101 here, and 111 with the triplex base of 110.
        s.PumpPipeBase = 100;
        // Counted from drive 1 on, so 1 shows the delay of drive 1 alone, and the triplex value of
        // 2 shows drives 1 and 2.
        s.LagDelayDisplays = 1;
        s.DriveInputPages = true;
        return s;
    }();
    return traits;
}

const TSimulatorWindowTraits& TriplexWindowTraits()
{
    static const TSimulatorWindowTraits traits = [] {
        TSimulatorWindowTraits s;
        s.FormClass = QStringLiteral("TSimTV3");
        s.FormVariable = QStringLiteral("SimTV3");
        s.Kind = TSimulatorKind::SimulatorTV3;
        s.ApplicationCode = 106;
        s.InformationDocument = 7;
        s.DesignSize = QSize(1000, 700);
        s.SleepCaption = QStringLiteral("Sleep/Wait");
        s.FeedbackGaugeVisible = false;
        s.BladderVisible = false;
        s.SleepBoostVisible = false;
        s.CurrentValveHandler = false;
        s.OmniPicture = false;
        s.StripCharts = true;
        s.PumpPipeBase = 110;
        // Any value other than 0 fixes the interval, so this header does not follow the turning
        // pumps as the duplex one does with its default of 0.
        s.HeaderFlowInterval = 5;
        s.RunLedSeesAllDrives = true;
        s.LagDelayDisplays = 2;
        s.FrequencyCaption = QStringLiteral("Output Frequency");
        s.AutoRestartIntervalLink = false;
        return s;
    }();
    return traits;
}
