#include "SimulatorVariant.h"

#include <array>

const TSimulatorVariant& SimulatorVariantOf(TSimulatorKind Kind)
{
    // In the order of TSimulatorKind.
    static const std::array<TSimulatorVariant, 6> variants{{
        {TSimulatorKind::SimulatorTV1A, 45, 1, false, false, false, false, true, 101},
        {TSimulatorKind::SimulatorTV1B, 45, 1, false, false, true, false, true, 102},
        {TSimulatorKind::SimulatorTV1C, 45, 1, false, false, false, true, true, 103},
        {TSimulatorKind::SimulatorTV2A, 45, 1, false, true, false, false, false, 104},
        {TSimulatorKind::SimulatorTV2, 32, 2, true, false, false, false, false, 105},
        {TSimulatorKind::SimulatorTV3, 32, 3, true, false, false, false, false, 106},
    }};
    return variants.at(static_cast<std::size_t>(Kind));
}
