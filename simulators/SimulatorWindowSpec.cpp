/*
 * Describes three simulator windows as constant data. Each function fills its spec in a lambda run
 * once, on the first call, and then returns a reference to that same object, valid for the rest of
 * the program. A field not assigned here keeps the default from the struct, so changing a default
 * there alters these windows too.
 */
#include "SimulatorWindowSpec.h"

const TSimulatorWindowSpec& SimplexWindowSpec()
{
    static const TSimulatorWindowSpec spec = [] {
        TSimulatorWindowSpec s;
        // In all three specs the class name is the variable name with a leading T; keep the pair
        // in step.
        s.FormClass = QStringLiteral("TSimTV1A");
        s.FormVariable = QStringLiteral("SimTV1A");
        s.Kind = TSimulatorKind::SimulatorTV1A;
        s.ApplicationCode = 101;
        s.InformationDocument = 2;
        s.DesignSize = QSize(990, 700);
        s.BladderAnchor = QPoint(345, 546);
        return s;
    }();
    return spec;
}

// Differs from the simplex window in more than geometry: it also turns off the precharge display
// and the current valve handler.
const TSimulatorWindowSpec& SubmersibleWindowSpec()
{
    static const TSimulatorWindowSpec spec = [] {
        TSimulatorWindowSpec s;
        s.FormClass = QStringLiteral("TSimTV1B");
        s.FormVariable = QStringLiteral("SimTV1B");
        s.Kind = TSimulatorKind::SimulatorTV1B;
        s.ApplicationCode = 102;
        s.InformationDocument = 3;
        s.DesignSize = QSize(1000, 700);
        s.CentredOnMainWindow = true;
        s.BladderAnchor = QPoint(521, 212);
        s.PrechargeVisible = false;
        s.SleepCaption = QStringLiteral("Sleep / Wait");
        s.PumpControlLabelVisible = true;
        s.CurrentValveHandler = false;
        return s;
    }();
    return spec;
}

const TSimulatorWindowSpec& PumpDownLevelWindowSpec()
{
    static const TSimulatorWindowSpec spec = [] {
        TSimulatorWindowSpec s;
        s.FormClass = QStringLiteral("TSimTV1C");
        s.FormVariable = QStringLiteral("SimTV1C");
        s.Kind = TSimulatorKind::SimulatorTV1C;
        s.ApplicationCode = 103;
        s.InformationDocument = 4;
        s.DesignSize = QSize(1000, 700);
        s.SleepCaption = QStringLiteral("Sleep / Wait");
        s.FeedbackGaugeVisible = false;
        // With the bladder hidden, no BladderAnchor is set and the default stays; showing it would
        // need an anchor as well.
        s.BladderVisible = false;
        s.SleepBoostVisible = false;
        s.TankLevelReadout = true;
        return s;
    }();
    return spec;
}
