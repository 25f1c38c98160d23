#pragma once
// The six simulator units share one drive model; these are the traits in
// which their copies differ.

#include <cstdint>

enum class TSimulatorKind {
    SimulatorTV1A, // constant pressure simplex
    SimulatorTV1B, // constant pressure submersible
    SimulatorTV1C, // pump-down level
    SimulatorTV2A, // constant pressure with lag pumps on contactors
    SimulatorTV2,  // duplex
    SimulatorTV3   // triplex
};

struct TSimulatorVariant {
    TSimulatorKind Kind = TSimulatorKind::SimulatorTV1A;
    // Scans per second: the rate at which the unit turns parameter times into scan counts.
    int32_t ScanRate = 45;
    // Drive instances of the unit (1 to 3).
    int32_t DriveCount = 1;
    // Networked units keep the inputs as Booleans of the record, pause their own
    // scan and ramp timers while a handler runs, and exchange data between drives.
    bool Networked = false;
    // The lag-pump unit.
    bool LagPumps = false;
    // The submersible unit ends a pre-charge by time only.
    bool PrechargeByTimeOnly = false;
    // The pump-down level unit.
    bool PumpDownLevel = false;
    // The single-drive constant pressure and level units keep P3-01 as lead_lag_mode;
    // the others as lag_add_mode with lag_shutdown_mode from P3-02.
    bool LeadLagMode = true;
    // Application code (A1-99) of the unit's window.
    int32_t ApplicationCode = 101;
    // The scan computes the drive's flow (Flow1Value) from its speed and P6-01.
    bool SpeedFlow = false;
    // The scan writes the feedback gauge's caption.
    bool FeedbackGaugeCaption = true;
    // The stopped state shows a cycle count of 0.
    bool StoppedResetsCycleCount = true;

    // Three networked drives: the lag speed passes along the chain of drives.
    bool ThreeDriveNetwork() const { return Networked && DriveCount >= 3; }
};

const TSimulatorVariant& SimulatorVariantOf(TSimulatorKind Kind);

// Ramp ticks per second: the ramp moves 1.67 % / tacc per tick, so that at
// this rate tacc is the time for the full range.
constexpr int32_t kRampTicksPerSecond = 60;
// The one-shot start-up timer and the auto-restart clearing timer.
constexpr int32_t kStartupDelayMilliseconds = 500;
constexpr int32_t kAutoRestartClearMilliseconds = 600;
