#pragma once
// Settings of the fixture drive for the staging windows, shared by their
// tests and the simulator preview.

#include "pumpmodel/PumpFixtureDrive.h"

namespace pump_fixture
{

// Lag pumps on contactors added at 58 Hz after 2 s and removed at 40 Hz or
// less after 2 s, a hold of 2 s, a quick integral; the set point 55 of 100.
inline void SetLagPumps(FixtureDrive& Drive, int LagPumps)
{
    for (const auto& [number, value] : {std::pair{"P1-01", 1.0},
                                        {"P3-03", 58.0},
                                        {"P3-05", 2.0},
                                        {"P3-09", 2.0},
                                        {"P3-14", 2.0},
                                        {"b5-03", 1.0},
                                        {"Q1-01", 55.0}})
        Drive.Set(number, value);
    Drive.Set("P3-00", LagPumps);
}

// Networked drives: three pumps allowed, the lag drives at 45 Hz and removed
// at or below 20 Hz, a quick integral, and the set point.
inline void SetNetworkedPumps(FixtureDrive& Drive, double SetPoint)
{
    for (const auto& [number, value] : {std::pair{"P1-01", 3.0},
                                        {"P9-25", 3.0},
                                        {"P9-05", 0.0},
                                        {"P9-13", 20.0},
                                        {"b5-03", 1.0},
                                        {"Q1-01", SetPoint}})
        Drive.Set(number, value);
}

} // namespace pump_fixture
