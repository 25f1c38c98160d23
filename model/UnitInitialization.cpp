/*
 * Runs the program's four start-up routines one after another in a fixed order.
 */
#include "UnitInitialization.h"

#include "Catalogue.h"
#include "DriveRecords.h"
#include "DrvDatabase.h"
#include "ProgramGlobals.h"

void InitializeProgramUnits()
{
    InitProgramVariables();
    ResetCatalogueCounts();
    InitDriveNetwork();
    InitializeDrvDatabaseUnit();
}
