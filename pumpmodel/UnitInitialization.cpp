#include "UnitInitialization.h"

#include "Catalogue.h"
#include "DriveRecords.h"
#include "ProgramGlobals.h"
#include "TranslationConstVariables.h"
#include "drivedata/DefinitionFileLoader.h"
#include "files/ProjectFileReader.h"

void InitializeProgramUnits()
{
    InitProgramVariables();
    // The translated constants hold their English texts from the start.
    TTranslationFormVariables().UpdateStrings();
    ResetCatalogueCounts();
    InitDriveNetwork();
    // A definition file shares the project reader's line state.
    Set_Definition_File_Start_Hook(Reset_Project_File_Records);
}
