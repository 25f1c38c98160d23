#include "UnitInitialization.h"

#include "Catalogue.h"
#include "DriveParametersReloaded.h"
#include "DriveRecords.h"
#include "ParameterMirrorIndex.h"
#include "ProgramGlobals.h"
#include "TranslationConstVariables.h"
#include "drivedata/DefinitionFileLoader.h"
#include "drivedata/DriveDllBinding.h"
#include "files/ProjectFileReader.h"
#include "script/ScriptEngineChanges.h"

void InitializeProgramUnits()
{
    // The drive database reads definition files, which share the project reader's line state.
    SetDefinitionFileLoader({Load_Definition_File, Apply_Custom_Definitions, Store_Definition_File_Header,
                             Reset_Custom_Definition_Tables, Custom_Definitions_Serve_Drive});
    Set_Definition_File_Start_Hook(Reset_Project_File_Records);
    // The drive records and the drive database load drive data libraries.
    SetDriveDllLoader({LoadDriveDll, FreeDriveDll, DriveDllLastError, DriveDllLastRefusal});
    // A reloaded drive drops its mirror index.
    SetDriveParametersReloadedHook(InvalidateParameterMirrorIndex);
    // A parameter change runs its dependency scripts.
    SetScriptChangeConfirmation(frmScriptEngineChanges);
    InitProgramVariables();
    // The translated constants hold their English texts from the start.
    TTranslationFormVariables().UpdateStrings();
    ResetCatalogueCounts();
    InitDriveNetwork();
}
