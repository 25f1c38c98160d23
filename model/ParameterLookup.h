#pragma once
// Parameter and monitor numbers coded and shown, and the finders by number,
// address, database id and role.

#include "DriveRecords.h"

#include <QString>
#include <cstdint>

bool FormatConstantNumber(int32_t Code, QString& Text);
bool FormatMonitorNumber(int32_t Code, QString& Text);

// A parameter listed without a register (address 0, such as a setting of the
// simulator alone) has none, and the finders by address never match it.
bool HasRegister(const PRM_Rec& Parameter);

// Finders search drive Drive_Record from index 1 upwards and return the first
// match, or -1.
int32_t FindParameterByNumber(int32_t Drive_Record, const QString& Number);
int32_t FindParameterByAddress(int32_t Drive_Record, int32_t Address);
int32_t FindParameterByAddressAny(int32_t Drive_Record, int32_t Address);
int32_t FindMonitorByAddress(int32_t Drive_Record, int32_t Address);
int32_t FindParameterByID(int32_t Drive_Record, int32_t ID);
// The first parameter (shown or not) at the register, or 0 when there is none.
int32_t FindParameterByAddressOrZero(int32_t Drive_Record, int32_t Address);

bool IsValidDriveNumber(int32_t Drive_Record);
bool IsParameterAssigned(const Array_PRM& Parameters, int32_t Index);

// Kinds: 0 Actual_Value, 1 default_value, 2 Display_Flag, 3 Display_Type, 4 Max,
// 5 Min, 6 Previous_Value, 7 Select_Id, 8 Unit_Id (committed values).
int32_t GetParameterIntAttribute(int32_t Drive_Record, int32_t Index, int32_t Kind);
int32_t GetDriveParameterIntAttribute(const Drive_Prm_Array& Drive, int32_t Index, int32_t Kind);
void GetParameterTextAttribute(int32_t Drive_Record, int32_t Index, QString& Text, int32_t Kind);
void GetDriveParameterTextAttribute(const Drive_Prm_Array& Drive, int32_t Index, QString& Text, int32_t Kind);
