#include "SimulatorUnits.h"

TSimulatorUnit& SimulatorUnitOf(TSimulatorKind Kind)
{
    static TSimulatorUnit tv1a(TSimulatorKind::SimulatorTV1A);
    static TSimulatorUnit tv1b(TSimulatorKind::SimulatorTV1B);
    static TSimulatorUnit tv1c(TSimulatorKind::SimulatorTV1C);
    static TSimulatorUnit tv2a(TSimulatorKind::SimulatorTV2A);
    static TSimulatorUnit tv2(TSimulatorKind::SimulatorTV2);
    static TSimulatorUnit tv3(TSimulatorKind::SimulatorTV3);
    switch (Kind) {
    case TSimulatorKind::SimulatorTV1A:
        return tv1a;
    case TSimulatorKind::SimulatorTV1B:
        return tv1b;
    case TSimulatorKind::SimulatorTV1C:
        return tv1c;
    case TSimulatorKind::SimulatorTV2A:
        return tv2a;
    case TSimulatorKind::SimulatorTV2:
        return tv2;
    case TSimulatorKind::SimulatorTV3:
        return tv3;
    }
    return tv1a;
}
