#pragma once
// The definition-file loader: a definition file ("*.KCMTVPFls") describes a
// custom software version of a series the drive database knows. Pass 0 reads
// its header, control modes and initialization modes (the catalogue offers
// the version); pass 1 applies its units, parameters, selection changes and
// scripts to the drive being loaded; pass 2 collects its monitors, which
// Apply_Custom_Definitions then applies. The first error of a pass is shown
// in the loader's error dialog and ends the pass.

#include "model/DefinitionFileTables.h"

#include <QString>
#include <cstdint>

struct Definition_Operator_Settings_Rec {
    TOptionalInteger OperatorMode;
    TOptionalInteger ReferenceSourcePrmAddr;
    TOptionalInteger SequenceSourcePrmAddr;
    TOptionalInteger SerialRefSetting;
    TOptionalInteger SerialSeqSetting;
    TOptionalInteger OptionRefSetting;
    TOptionalInteger OptionSeqSetting;
    TOptionalInteger AutoTuningMode;
    int32_t BetaVersion = -1;
};

// The header of the file read last, its operator and auto-tuning settings.
extern Drive_Info_Record Definition_Header;
extern Definition_Operator_Settings_Rec Definition_Operator_Settings;

// The code of the last line reader's failure (see DefinitionFileLines.h) and
// whether the pass has shown its error dialog.
extern int32_t Definition_Error_Code;
extern bool Definition_Error_Shown;
// The numbers new main groups and new parameters take (1000001 on).
extern int32_t Definition_Group_Counter;
extern int32_t Definition_New_Parameter_Counter;

// Empties every table and the settings; the drive database calls it before
// pass 0 of a drive's definition file.
void Reset_Custom_Definition_Tables();
void Reset_Definition_Header();

// Runs as each pass of a definition file starts: the project file reader, which
// shares the line state, clears its records then (InitializeProgramUnits sets
// the hook).
void Set_Definition_File_Start_Hook(void (*Hook)());

// Reads one pass of a definition file for drive Drive_Record (0: the catalogue
// scan, no drive); false when the pass failed (the user was told why).
bool Load_Definition_File(const QString& FileName, Drive_network& Network, uint16_t Pass, int32_t Drive_Record);
// Applies the monitors collected by pass 2 to the drive.
bool Apply_Custom_Definitions(int32_t Drive_Record);
// Copies the header read by pass 0 into ExtFlash_Version_Table[n] (1..1000).
void Store_Definition_File_Header(const QString& FilePath, int32_t n);

// The loader's error dialog: the file, its section, the line number and the
// error (the text of a code 1..13 in place of Text), with OK and Abort. Abort
// ends the program once it is back in its message loop.
void Show_Definition_File_Error(const QString& Text, int32_t Code);
// The question the dialog answers (a modal::Question of this kind; the answer
// is mrOk or kDefinitionErrorAbort), and the texts of the codes.
inline const QString kDefinitionFileErrorKind = QStringLiteral("definition-file-error");
constexpr int32_t kDefinitionErrorAbort = 3;
QString Definition_Error_Text(int32_t Code);

// True when the tables were read from the definition file of the drive's own
// software version, for the drive's series: only then do they change it.
bool Custom_Definitions_Serve_Drive(const Drive_Prm_Array& Drive);
