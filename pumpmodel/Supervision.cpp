// Supervision of the pump system: over-cycling, thermostat and low water,
// set point not met, loss of prime, low and high feedback, the drive fault
// and its auto-restart.
//
// Not modelled yet: these checks raise nothing. A fault raised elsewhere (an
// external fault input) still stops the drive through the speed reference
// and is cleared by a reset.

#include "TTvMaxDrive.h"

void TTvMaxDrive::scan_over_cycling()
{
}

void TTvMaxDrive::scan_thermostat_low_water()
{
}

void TTvMaxDrive::scan_setpoint_not_met_loss_of_prime()
{
}

void TTvMaxDrive::scan_low_high_feedback()
{
}

void TTvMaxDrive::scan_drive_fault_auto_restart()
{
}
