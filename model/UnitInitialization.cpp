#include "UnitInitialization.h"

#include "Catalogue.h"
#include "DriveRecords.h"
#include "ProgramGlobals.h"

void InitializeProgramUnits()
{
    InitProgramVariables();
    ResetCatalogueCounts();
    InitDriveNetwork();
}
