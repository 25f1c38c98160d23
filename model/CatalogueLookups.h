#pragma once
// Finders over the catalogue; all indexes 1-based.

#include "Catalogue.h"
#include "DriveRecords.h"
#include "ScriptableValues.h"

#include <QString>
#include <cstdint>

// Series s and version v of the catalogue; null when either is out of range.
Drive_Series_Rec* CatalogueSeries(int32_t s);
Inverter_Flash_Version_Rec* CatalogueVersion(int32_t s, int32_t v);
// The series and software version a drive record has chosen; null for none.
Drive_Series_Rec* ActiveSeriesOf(const Drive_Prm_Array& Drive);
Inverter_Flash_Version_Rec* ActiveVersionOf(const Drive_Prm_Array& Drive);
// Display names of series s, its version v, and model m and control method c
// of that version; empty for none.
QString CatalogueSeriesName(int32_t s);
QString CatalogueVersionName(int32_t s, int32_t v);
QString CatalogueModelName(int32_t s, int32_t v, int32_t m);
QString CatalogueControlMethodName(int32_t s, int32_t v, int32_t c);
// "<series>, <model>" of the drive record's choice, as the status lines name a drive.
QString DriveSeriesAndModelName(const Drive_Prm_Array& Drive);
// "<series> <model>", as the status bar names the active drive; empty without a series.
QString DriveCaption(const Drive_Prm_Array& Drive);
// Control method c (1-based) of the drive's software version; null for none.
Inverter_Control_Method_Rec* ControlMethodOfVersion(const Drive_Prm_Array& Drive, int32_t c);
// The drive's software version is served by a drive data library.
bool IsLibraryServed(const Drive_Prm_Array& Drive);

// The series whose name equals Text without regard to case; 0 if none.
int32_t FindSeriesByName(const QString& Text);
// The version of series s that matches Code (with a minor version check: the
// low 16 bits are the version, the high 16 bits the minor version); 0 if none.
int32_t FindFlashVersion(int32_t s, uint32_t Code);
int32_t FindModelByKVA(int32_t s, int32_t v, int32_t Value);
int32_t FindControlMethodByValue(int32_t s, int32_t v, int32_t Value);
int32_t FindInitModeByValue(int32_t s, int32_t v, int32_t Value);
bool GetUnitData(int32_t UnitId, QString& UnitName, QString& Unit_Str, double& UnitCoef, int32_t& UnitDigit);
// Index in Units_Series; -1 if none.
int32_t FindUnitIndex(int32_t UnitId);
bool ApplyUnitToParameter(Drive_Prm_Array& Drive, int32_t Index, TScriptableValueMode Mode);
bool ApplyUnitToDriveParameter(int32_t d, int32_t Index, TScriptableValueMode Mode);
// The alarm of drive d whose Alarm_Id is Key; -1 if none.
int32_t FindAlarmById(int32_t d, int32_t Key);
// The column (1-based) of the drive's active control method in a visibility text.
int32_t GetControlMethodColumn(int32_t d);
