#pragma once
// Pump units on the fixture drive (every parameter the model reads), shown
// in headless windows and regulating: the load the benchmarks measure.

#include "pumpmodel/HeadlessSimulatorWindow.h"
#include "pumpmodel/ModelScheduler.h"
#include "tests/pumpmodel/PumpFixtureDrive.h"

#include <cmath>
#include <memory>
#include <vector>

class TRegulatingPumps
{
public:
    TRegulatingPumps(TSimulatorKind Kind, int32_t Units)
    {
        for (int32_t k = 0; k < Units; ++k) {
            units_.push_back(std::make_unique<TSimulatorUnit>(Kind));
            windows_.push_back(std::make_unique<THeadlessSimulatorWindow>(*units_.back()));
            THeadlessSimulatorWindow& w = *windows_.back();
            w.Show();
            w.ValvePosition = 20;
            w.MoveFeedback(20);
            w.MoveSetPoint(50);
            for (int32_t n = 1; n <= units_.back()->DriveCount(); ++n) {
                TTvMaxDrive& d = units_.back()->SimDrive(n);
                timers_.AddDrive(d);
                d.OutputCurrentValue = 8;
            }
            // A networked unit exchanges run commands and counts on the window's motor timer.
            timers_.Add(w.MotorSimulatorTimer, [&w] { w.MotorSimulatorTimerTimer(); });
            w.MotorCurrent = 8;
            w.btnAutoClick();
        }
    }

    TTvMaxDrive& FirstDrive() { return units_.front()->SimDrive1(); }
    TModelScheduler& Timers() { return timers_; }

    // Simulated time with the demand (valve) moving once a minute.
    void RunSeconds(int64_t Seconds)
    {
        for (int64_t s = 0; s < Seconds; s += 60) {
            const double valve = 30 + 25 * std::sin(static_cast<double>(timers_.Now()) / 1e9 / 600);
            for (auto& w : windows_)
                w->ValvePosition = valve;
            timers_.AdvanceBy(60 * kNanosecondsPerSecond);
        }
    }

private:
    pump_fixture::FixtureDrive parameters_;
    std::vector<std::unique_ptr<TSimulatorUnit>> units_;
    std::vector<std::unique_ptr<THeadlessSimulatorWindow>> windows_;
    TModelScheduler timers_;
};
