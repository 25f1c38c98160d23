#pragma once
// The run, off and reset buttons of the duplex and triplex windows. The
// window's hidden switch S1 is the run command of the master (SimDrive1); a
// follower's run command comes from the master through the exchange. The run
// and off buttons give the roles back when a fault of the master took them.
// The windows (and the headless window of the tests) keep the switch and call
// these with it.

class TSimulatorUnit;

namespace networked_run
{

bool HasMaster(const TSimulatorUnit& Unit);
// SimDrive1 the master, the others followers, every run input off.
void RestoreRoles(TSimulatorUnit& Unit);

// The switch S1 changed: the master's run input follows it.
void S1Change(TSimulatorUnit& Unit, bool S1);
void AutoClick(TSimulatorUnit& Unit, bool& S1);
void OffClick(TSimulatorUnit& Unit, bool& S1);
// Clears the fault of every drive that has one.
void ResetClick(TSimulatorUnit& Unit, bool& S1);

} // namespace networked_run
