#pragma once
// Reading the drive data library that is loaded now into the next entry of
// DLLFlash_Version_Table: its counts, identification registers, role
// parameters, settings, document links and the models, control methods and
// initialization modes the catalogue offers. Libraries the program does not
// offer (by name, by region, duplicates, misnamed files) are dropped.

#include "model/Catalogue.h"
#include "platform/OneBased.h"

#include <QString>
#include <cstdint>

constexpr int32_t kMaxLibraryParameterIds = 5000;
// The entries a library read may use (the table's last one stays free).
constexpr int32_t kMaxLibraryEntries = 999;

// The library parameter ids of the library being read.
extern OneBased<int32_t, kMaxLibraryParameterIds> DLL_Parameter_IDs;

// Reads the loaded library (its required exports bound) into a new entry;
// true when the entry was completed. A dropped library leaves the count as it
// was; a library whose software version register cannot be read stays counted
// with boolActive false.
bool ReadDriveDllData(const QString& LibraryPath, int32_t LanguageId, const QString& VersionText);

// One shown selection of a library parameter with its text.
bool DllSelectionText(int32_t ParameterId, int32_t SelectionIndex, int32_t LanguageId, QString& Text, int32_t& Value);

// Append a copy to the current entry's list while it has room (999 models,
// 10 control methods, 10 initialization modes).
void AddDllModel(const Inverter_Model_Rec& Model);
void AddDllControlMethod(const Inverter_Control_Method_Rec& Method);
void AddDllInitMode(const Inverter_Initmode_Rec& Mode);

// Releases the models, control methods and initialization modes of an entry
// and clears it.
void ClearDllFlashVersionEntry(Inverter_DLLFlash_Version_Rec& Entry);
// Clears the entries 1..DLLFlash_Version_Count and sets the count to 0.
void ClearDllFlashVersionTable();
