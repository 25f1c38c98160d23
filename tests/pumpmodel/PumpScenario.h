#pragma once
// A simulator unit on the fixture drive, shown in a headless window, with
// its drives' timers on a simulated time line.

#include "PumpFixtureDrive.h"
#include "pumpmodel/HeadlessSimulatorWindow.h"
#include "pumpmodel/ModelScheduler.h"
#include "pumpmodel/SimulatorUnit.h"

#include <cmath>
#include <cstdint>

struct PumpScenario {
    explicit PumpScenario(TSimulatorKind Kind = TSimulatorKind::SimulatorTV1A) : unit(Kind), window(unit)
    {
        for (int32_t n = 1; n <= unit.DriveCount(); ++n)
            timers.AddDrive(unit.SimDrive(n));
        timers.Add(window.MotorSimulatorTimer, [this] { window.MotorSimulatorTimerTimer(); });
    }

    TTvMaxDrive& drive(int32_t n = 1) { return unit.SimDrive(n); }
    TDriveIndicators& lamps(int32_t n = 1) { return window.Indicators[n]; }

    void Show() { window.Show(); }
    void RunSeconds(double seconds) { timers.AdvanceBy(static_cast<int64_t>(std::llround(seconds * 1e9))); }
    // Runs scans directly, without the ramp or the other timers.
    void Scans(int32_t n)
    {
        for (int32_t k = 0; k < n; ++k)
            drive().case_apl();
    }
    void Run(bool on) { drive().SetSInput(1, on); }

    pump_fixture::FixtureDrive parameters; // first: the windows read it when they are created
    TSimulatorUnit unit;
    THeadlessSimulatorWindow window;
    TModelScheduler timers;
};
