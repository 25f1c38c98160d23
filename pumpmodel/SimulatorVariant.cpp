#include "SimulatorVariant.h"

const TSimulatorVariant& SimulatorVariantOf(TSimulatorKind Kind)
{
    static const TSimulatorVariant tv1a{TSimulatorKind::SimulatorTV1A, 45, 1, false, false, false, false, true, 101};
    static const TSimulatorVariant tv1b{TSimulatorKind::SimulatorTV1B, 45, 1, false, false, true, false, true, 102};
    static const TSimulatorVariant tv1c{TSimulatorKind::SimulatorTV1C, 45, 1, false, false, false, true, true, 103};
    static const TSimulatorVariant tv2a{TSimulatorKind::SimulatorTV2A, 45, 1, false, true, false, false, false, 104};
    static const TSimulatorVariant tv2{TSimulatorKind::SimulatorTV2, 32, 2, true, false, false, false, false, 105};
    static const TSimulatorVariant tv3{TSimulatorKind::SimulatorTV3, 32, 3, true, false, false, false, false, 106};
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
