#include "UnitInitialization.h"

#include "Catalogue.h"
#include "DriveRecords.h"
#include "ProgramGlobals.h"
#include "TranslationConstVariables.h"

void InitializeProgramUnits()
{
    InitProgramVariables();
    // The translated constants hold their English texts from the start.
    TTranslationFormVariables().UpdateStrings();
    ResetCatalogueCounts();
    InitDriveNetwork();
}
