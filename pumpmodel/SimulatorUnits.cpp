/*
 * Hands out one lasting simulator unit per kind, all built on the first call. The kind's numeric
 * value is the array index, so the list must keep the enum's order.
 */
#include "SimulatorUnits.h"

#include <array>

TSimulatorUnit& SimulatorUnitOf(TSimulatorKind Kind)
{
    static std::array<TSimulatorUnit, 6> units{
        TSimulatorUnit(TSimulatorKind::SimulatorTV1A), TSimulatorUnit(TSimulatorKind::SimulatorTV1B),
        TSimulatorUnit(TSimulatorKind::SimulatorTV1C), TSimulatorUnit(TSimulatorKind::SimulatorTV2A),
        TSimulatorUnit(TSimulatorKind::SimulatorTV2),  TSimulatorUnit(TSimulatorKind::SimulatorTV3)};
    return units.at(static_cast<std::size_t>(Kind));
}
