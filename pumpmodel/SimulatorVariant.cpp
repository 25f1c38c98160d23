/*
 * Looks up a simulator unit's fixed traits in one constant table indexed by its kind.
 */
#include "SimulatorVariant.h"

#include <array>

// The table is static, so the returned reference stays valid after the call.
const TSimulatorVariant& SimulatorVariantOf(TSimulatorKind Kind)
{
    // In the order of TSimulatorKind; the fields in the order of TSimulatorVariant.
    static const std::array<TSimulatorVariant, 6> variants{{
        {TSimulatorKind::SimulatorTV1A, 45, 1, false, false, false, false, true, 101, false, true, true},
        {TSimulatorKind::SimulatorTV1B, 45, 1, false, false, true, false, true, 102, false, true, true},
        {TSimulatorKind::SimulatorTV1C, 45, 1, false, false, false, true, true, 103, false, true, true},
        {TSimulatorKind::SimulatorTV2A, 45, 1, false, true, false, false, false, 104, false, true, true},
        {TSimulatorKind::SimulatorTV2, 32, 2, true, false, false, false, false, 105, true, true, true},
        {TSimulatorKind::SimulatorTV3, 32, 3, true, false, false, false, false, 106, false, false, false},
    }};
    // Position alone picks the row, Kind is not compared: SimulatorTV2 is 4 and gets the fifth
    // row, 2 drives at 32 scans. An index past the table throws std::out_of_range.
    return variants.at(static_cast<std::size_t>(Kind));
}
