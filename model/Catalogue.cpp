/*
 * Defines the storage behind the catalogue: pointer arrays, two tables whose records are made on
 * demand, and a count for each of them. The lookups run from 1 to a count, so what lies above it
 * is ignored.
 */
#include "Catalogue.h"

OneBased<Database_Record*, kMaxDatabases> Database_Series;
int32_t Database_Series_Count = 0;
OneBased<Drive_Series_Rec*, kMaxSeries> Product_Series;
int32_t Product_Series_Count = 0;
OneBased<UnitData*, kMaxUnits> Units_Series;
int32_t Units_Series_Count = 0;
OneBased<ControlModeData*, kMaxModeData> Control_Mode_Data_Series;
int32_t Control_Mode_Data_Series_Count = 0;
OneBased<InitModeData*, kMaxModeData> Init_Mode_Data_Series;
int32_t Init_Mode_Data_Series_Count = 0;

// The two record tables live on the heap for the whole run.
LazyRecordTable<Inverter_DLLFlash_Version_Rec, kMaxLibraries>& DLLFlash_Version_Table =
    *new LazyRecordTable<Inverter_DLLFlash_Version_Rec, kMaxLibraries>;
int32_t DLLFlash_Version_Count = 0;
LazyRecordTable<Inverter_ExtFlash_Version_Rec, kMaxDefinitionFiles>& ExtFlash_Version_Table =
    *new LazyRecordTable<Inverter_ExtFlash_Version_Rec, kMaxDefinitionFiles>;
int32_t ExtFlash_Version_Count = 0;

// Zeroing a count frees no record and clears no slot: pointers stay in the arrays, and table
// entries already made keep their values.
void ResetCatalogueCounts()
{
    Database_Series_Count = 0;
    Product_Series_Count = 0;
    Units_Series_Count = 0;
    Control_Mode_Data_Series_Count = 0;
    Init_Mode_Data_Series_Count = 0;
    DLLFlash_Version_Count = 0;
    ExtFlash_Version_Count = 0;
}
