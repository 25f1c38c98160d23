#pragma once
// Display texts of parameters and monitors by display type, typed values
// parsed back, alarm and cell names, and the entries of the selection lists.

#include "DriveRecords.h"
#include "ScriptableValues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Which raw value of a parameter a display shows.
enum class Parameter_Value_Type {
    Current_Value,
    Prev_Value,
    Other_Value,
    Drive_Actual_Value,
    Def_Value,
    Temporary_Value
};

struct parameter_info {
    QString Prm_Number;
    QString Prm_Title;
    QString Prm_Opr;
    QString Prm_Addr;
    int32_t Prm_Display = 0;
    QString Prm_Value;
    QString Prm_Info;
    QString Prm_Unit;
    QString Prm_Unit_wSp;
    QString Prm_Actual_Value;
    QString Prm_Default_Value;
    int32_t Prm_Select_Index = 0;
    QString Prm_Search_Str;
    QString strMinValue;
    QString strMaxValue;
    int32_t maxPrmWidth = 0;
    int32_t Number_of_Digits = 0;
    double PrmRealActualValue = 0.0;
    double Prm_Multiplier = 0.0;
};

struct monitor_info {
    QString Mon_Number;
    QString Mon_Title;
    QString Mon_Opr;
    QString Mon_Addr;
    QString Mon_Value;
    double Mon_Actual_Value = 0.0;
    double Mon_Min_Value = 0.0;
    double Mon_Max_Value = 0.0;
    QString Mon_Info;
    QString Mon_Unit;
    QString Mon_Unit_wSp;
    QString strMinValue;
    QString strMaxValue;
    int32_t Number_of_Digits = 0;
    bool Mon_Bit = false;
    int32_t maxPrmWidth = 0;
    double Mon_Multiplier = 0.0;
    QString Mon_Search_Str;
    QString Mon_Min_ValueStr;
    QString Mon_Max_ValueStr;
};

void FormatParameterInfo(int32_t Drive_Record, const PRM_Rec& PRM, Parameter_Value_Type ValueType, int32_t OtherValue,
                         TScriptableValueMode Mode, parameter_info& Info);
void FormatMonitorInfo(int32_t Drive_Record, MON_Rec& MON, bool AsBit, monitor_info& Info);
// What a value text is as a number: a plain decimal number (its unit after
// one blank), the signed display's number whose leading "+" marks a value
// below zero, or no number at all (hexadecimal digits, times, names, bits).
enum class TValueTextKind { Number, PlusNegativeNumber, NotANumber };
TValueTextKind ParameterValueTextKind(const PRM_Rec& PRM, TScriptableValueMode Mode);
TValueTextKind MonitorValueTextKind(const MON_Rec& MON);

// The number a parameter's value text stands for, in the unit it is shown in,
// read by the display type as a typed value is read: hexadecimal digits, a
// time as hhmm, a leading "+" of the signed display as a value below zero,
// else a number. False (Number untouched) when the text does not read.
bool ReadParameterValueText(int32_t DisplayType, const QString& Text, double& Number);
int32_t ParseParameterText(int32_t Drive_Record, const PRM_Rec& PRM, QString& Text, TScriptableInteger& Target,
                           bool AllowBelowMin);
void GetAlarmInfo(int32_t Drive_Record, const MON_Rec& MON, bool WithCell, ALARM_Rec& Alarm);
QString GetCellName(int32_t CellCode);

// One entry of a parameter's selection list: its text and the selection's value.
struct TSelectionChoice {
    QString Text;
    int32_t Value = 0;
};
// The entries of a parameter's selection list that the drive's control method
// and access level (or its drive data library) admit, into Choices (emptied
// first), and the position of the entry with the value shown, else 0 (-1 for
// an editable list). Without Choices nothing is listed and the position is
// the "else".
int32_t ParameterSelectionChoices(int32_t Drive_Record, const PRM_Rec& PRM, Parameter_Value_Type ValueType,
                                  QList<TSelectionChoice>* Choices);
// The texts of the drive's user-constant list, into Texts (emptied first),
// and the position of the entry with the parameter's value, else 0.
int32_t UserConstantChoices(int32_t Drive_Record, const PRM_Rec& PRM, QStringList* Texts);
