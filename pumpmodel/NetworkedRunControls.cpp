/*
 * Turns the run, off and reset clicks into changes of the switch S1, of run input 1 on SimDrive1
 * and of the drives' fault flags. A changed S1 reaches the drive through S1Change, which acts only
 * while SimDrive1 is the master. AutoClick calls RestoreRoles when no drive is the master,
 * OffClick when SimDrive1 is not.
 */
#include "NetworkedRunControls.h"

#include "SimulatorUnit.h"

namespace networked_run
{
namespace
{

// Moves the switch as the user's click does: a change fires S1Change.
void SetSwitch(TSimulatorUnit& Unit, bool& S1, bool On)
{
    if (S1 == On)
        return;
    S1 = On;
    S1Change(Unit, On);
}

bool Faulted(const TTvMaxDrive& Drive)
{
    return is_bit_on(Drive.inv_sts_case, inv::DriveFault);
}

} // namespace

bool HasMaster(const TSimulatorUnit& Unit)
{
    for (int32_t n = 1; n <= Unit.DriveCount(); ++n)
        if (Unit.SimDrive(n).boolMasterDrive)
            return true;
    return false;
}

void RestoreRoles(TSimulatorUnit& Unit)
{
    for (int32_t n = 1; n <= Unit.DriveCount(); ++n) {
        TTvMaxDrive& d = Unit.SimDrive(n);
        if (n == 1)
            d.SetMaster();
        else
            d.SetFollower();
        d.SetSInput(1, false);
    }
}

void S1Change(TSimulatorUnit& Unit, bool S1)
{
    TTvMaxDrive& master = Unit.SimDrive1();
    if (master.boolMasterDrive)
        master.SetSInput(1, S1);
}

void AutoClick(TSimulatorUnit& Unit, bool& S1)
{
    SetSwitch(Unit, S1, true);
    if (!HasMaster(Unit))
        RestoreRoles(Unit);
    TTvMaxDrive& master = Unit.SimDrive1();
    // Tested after any restoring of the roles, so that switching S1 off again can reach SimDrive1
    // as the master. Without a fault the input is set directly, because RestoreRoles clears it and
    // an S1 that was already on fires no change.
    if (Faulted(master))
        SetSwitch(Unit, S1, false);
    else
        master.SetSInput(1, S1);
}

void OffClick(TSimulatorUnit& Unit, bool& S1)
{
    SetSwitch(Unit, S1, false);
    TTvMaxDrive& master = Unit.SimDrive1();
    // While SimDrive1 is the master the followers stop through the exchange.
    if (master.boolMasterDrive)
        master.SetSInput(1, S1);
    else
        RestoreRoles(Unit);
    for (int32_t n = 1; n <= Unit.DriveCount(); ++n)
        clear_bit(Unit.SimDrive(n).inv_sts_case, inv::AutoRestartPending);
}

void ResetClick(TSimulatorUnit& Unit, bool& S1)
{
    for (int32_t n = 1; n <= Unit.DriveCount(); ++n) {
        TTvMaxDrive& d = Unit.SimDrive(n);
        if (!Faulted(d))
            continue;
        // One faulted drive is enough to turn S1 off, so the run button has to be clicked again;
        // with no fault S1 stays as it is.
        SetSwitch(Unit, S1, false);
        d.errsts = 0;
        clear_bit(d.pump_control, pc::Faulted);
        clear_bit(d.inv_sts_case, inv::DriveFault);
        clear_bit(d.inv_sts_case, inv::AutoRestartPending);
    }
}

} // namespace networked_run
