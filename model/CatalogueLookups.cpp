/*
 * Finds catalogue and drive entries by index or by value and turns indexes into display names.
 * CatalogueSeries and CatalogueVersion do the range checks for the name functions, the model,
 * method and mode finders and the functions that take a drive record, so an unset index gives
 * null, 0 or an empty text. The catalogue itself is not changed here; the unit functions write to
 * a drive parameter. A failed search gives 0 for catalogue positions but -1 for units and alarms.
 */
#include "CatalogueLookups.h"

#include "Catalogue.h"
#include "ParameterLookup.h"

namespace
{

// The position of the committed value among the selections within Min..Max
// (from 0), as the display formatting reports it.
int32_t selectionIndexOfValue(const PRM_Rec& p)
{
    // Selections outside Min..Max are not counted. With selections 0, 1, 2, 3, Min 1, Max 3 and
    // value 2, the 0 is skipped, 1 takes position 0 and 2 takes position 1, so the result is 1.
    const int32_t value = p.Actual_Value.Value();
    int32_t counter = -1;
    const int32_t total = std::min(p.Selections.Total_Selections.Value(), kMaxSelections);
    for (int32_t k = 1; k <= total; ++k) {
        const int32_t data = p.Selections.SelectionData[k].Value();
        if (data < p.Min.Value() || data > p.Max.Value())
            continue;
        ++counter;
        if (data == value)
            return counter;
    }
    // With no selection inside the range the position is 0; with some in range but none equal to
    // the value it is -1.
    return counter == -1 ? 0 : -1;
}

// The first entry (from 1) of a list of version v of series s whose field
// holds Value; 0 when none holds it or there is no such version.
template <typename Rec, long N>
int32_t findInVersion(int32_t s, int32_t v, OneBased<Rec*, N> Inverter_Flash_Version_Rec::*List,
                      int32_t Inverter_Flash_Version_Rec::*Total, int32_t Rec::*Field, int32_t Value)
{
    // The member pointers choose the list, its total and the compared field, so one loop serves
    // models, control methods and initialization modes. CatalogueVersion has checked s and v
    // before the list is touched.
    const Inverter_Flash_Version_Rec* f = CatalogueVersion(s, v);
    if (!f)
        return 0;
    const OneBased<Rec*, N>& list = f->*List;
    for (int32_t m = 1; m <= f->*Total; ++m)
        if (list[m] && list[m]->*Field == Value)
            return m;
    return 0;
}

} // namespace

int32_t FindSeriesByName(const QString& Text)
{
    for (int32_t s = 1; s <= Product_Series_Count; ++s)
        if (Product_Series[s] && Product_Series[s]->SeriesName.compare(Text, Qt::CaseInsensitive) == 0)
            return s;
    return 0;
}

// With the minor check, code 0x0002000A matches a version whose flash_version is 10 and whose
// liMinorVersionData is 2. Versions with and without the check can stand in one series, and the
// first match in list order is returned.
int32_t FindFlashVersion(int32_t s, uint32_t Code)
{
    if (s < 1 || s > Product_Series_Count || !Product_Series[s])
        return 0;
    const Drive_Series_Rec& series = *Product_Series[s];
    for (int32_t v = 1; v <= series.Flash_Version_Total; ++v) {
        const Inverter_Flash_Version_Rec* f = series.Flash_Series[v];
        if (!f)
            continue;
        if (f->boolUseMinorCheck) {
            if (static_cast<int32_t>(Code & 0xFFFF) == f->flash_version &&
                static_cast<int32_t>(Code >> 16) == f->liMinorVersionData)
                return v;
        } else if (static_cast<int64_t>(Code) == f->flash_version) {
            // The comparison is made in 64 bits, so a code of 0xFFFFFFFF stays 4294967295 and does
            // not match a flash_version of -1.
            return v;
        }
    }
    return 0;
}

int32_t FindModelByKVA(int32_t s, int32_t v, int32_t Value)
{
    return findInVersion(s, v, &Inverter_Flash_Version_Rec::Model_Series,
                         &Inverter_Flash_Version_Rec::Inverter_Model_Total, &Inverter_Model_Rec::KVA_Data, Value);
}

int32_t FindControlMethodByValue(int32_t s, int32_t v, int32_t Value)
{
    return findInVersion(s, v, &Inverter_Flash_Version_Rec::ControlMethod_Series,
                         &Inverter_Flash_Version_Rec::ControlMethod_Total,
                         &Inverter_Control_Method_Rec::control_method_data, Value);
}

int32_t FindInitModeByValue(int32_t s, int32_t v, int32_t Value)
{
    return findInVersion(s, v, &Inverter_Flash_Version_Rec::Initmode_Series,
                         &Inverter_Flash_Version_Rec::Initmode_Series_Total, &Inverter_Initmode_Rec::init_mode_data,
                         Value);
}

int32_t FindUnitIndex(int32_t UnitId)
{
    for (int32_t i = 1; i <= Units_Series_Count; ++i)
        if (Units_Series[i] && Units_Series[i]->UnitID == UnitId)
            return i;
    return -1;
}

// On failure both texts come back empty, while UnitCoef and UnitDigit keep what the caller had in
// them.
bool GetUnitData(int32_t UnitId, QString& UnitName, QString& Unit_Str, double& UnitCoef, int32_t& UnitDigit)
{
    UnitName.clear();
    Unit_Str.clear();
    const int32_t i = FindUnitIndex(UnitId);
    if (i < 1)
        return false;
    const UnitData& u = *Units_Series[i];
    UnitName = u.UnitName;
    Unit_Str = u.Unit_Str;
    UnitCoef = u.UnitCoef;
    UnitDigit = u.UnitDigit;
    return true;
}

bool ApplyUnitToParameter(Drive_Prm_Array& Drive, int32_t Index, TScriptableValueMode Mode)
{
    if (!IsParameterAssigned(Drive.Parameters, Index))
        return false;
    PRM_Rec& p = *Drive.Parameters[Index];
    QString name;
    QString unit;
    double coef = 0.0;
    int32_t digits = 0;
    // The unit id is read in the same mode the results are written in. An unknown unit returns
    // before the first write, so the parameter keeps its earlier name, digits and multiplier
    // together.
    if (!GetUnitData(p.Unit_Id.GetValueByMode(Mode), name, unit, coef, digits))
        return false;
    p.Unit_Name.SetValueByMode(Mode, name);
    p.Unit_Name2.SetValueByMode(Mode, unit);
    p.Display_Digits.SetValueByMode(Mode, digits);
    p.Unit_Multiplier.SetValueByMode(Mode, coef);
    return true;
}

bool ApplyUnitToDriveParameter(int32_t d, int32_t Index, TScriptableValueMode Mode)
{
    if (d < 1 || d > kMaxDrives)
        return false;
    return ApplyUnitToParameter(DriveRecord(d), Index, Mode);
}

int32_t FindAlarmById(int32_t d, int32_t Key)
{
    if (d < 1 || d > kMaxDrives)
        return -1;
    const Drive_Prm_Array& drive = DriveRecord(d);
    // The stored number is capped at the array size, so a larger number in the record cannot lead
    // the loop past the last alarm.
    const int32_t total = std::min(drive.Number_of_Alarms, kMaxAlarms);
    for (int32_t i = 1; i <= total; ++i)
        if (drive.Alarms[i] && drive.Alarms[i]->Alarm_Id == Key)
            return i;
    return -1;
}

// Falls back to column 1 when d is out of range, when no parameter is named for the control
// method, or when that parameter is not assigned.
int32_t GetControlMethodColumn(int32_t d)
{
    if (d < 1 || d > kMaxDrives)
        return 1;
    const Drive_Prm_Array& drive = DriveRecord(d);
    const int32_t index = drive.control_method_motor1_address;
    if (index < 1 || !IsParameterAssigned(drive.Parameters, index))
        return 1;
    const PRM_Rec& p = *drive.Parameters[index];
    // Here the value itself gives the column, counted from 0: value 2 is column 3. The selections
    // are not consulted.
    if (IsLibraryServed(drive))
        return p.Actual_Value.Value() + 1;
    const int32_t k = selectionIndexOfValue(p);
    const int32_t min = p.Min.Value();
    return min <= k ? k + 1 : min + k + 1;
}

Drive_Series_Rec* CatalogueSeries(int32_t s)
{
    // Guards against both an index above the filled part and a count above the array. A slot in
    // range that holds no record also comes back as null, so callers have one test to make.
    if (s < 1 || s > Product_Series_Count || !Product_Series.inBounds(s))
        return nullptr;
    return Product_Series[s];
}

Inverter_Flash_Version_Rec* CatalogueVersion(int32_t s, int32_t v)
{
    Drive_Series_Rec* series = CatalogueSeries(s);
    // The null test has to come first, because the limits for v are read from the series.
    if (!series || v < 1 || v > series->Flash_Version_Total || !series->Flash_Series.inBounds(v))
        return nullptr;
    return series->Flash_Series[v];
}

QString CatalogueSeriesName(int32_t s)
{
    const Drive_Series_Rec* series = CatalogueSeries(s);
    return series ? series->display_name : QString();
}

QString CatalogueVersionName(int32_t s, int32_t v)
{
    const Inverter_Flash_Version_Rec* f = CatalogueVersion(s, v);
    return f ? f->display_name : QString();
}

QString CatalogueModelName(int32_t s, int32_t v, int32_t m)
{
    const Inverter_Flash_Version_Rec* f = CatalogueVersion(s, v);
    // The index is checked before the slot is read, and the slot before its record, so the order
    // of these conditions must stay.
    return f && m >= 1 && m <= f->Inverter_Model_Total && f->Model_Series[m] ? f->Model_Series[m]->display_name
                                                                             : QString();
}

QString CatalogueControlMethodName(int32_t s, int32_t v, int32_t c)
{
    const Inverter_Flash_Version_Rec* f = CatalogueVersion(s, v);
    return f && c >= 1 && c <= f->ControlMethod_Total && f->ControlMethod_Series[c]
               ? f->ControlMethod_Series[c]->display_name
               : QString();
}

// The separator is added even when a name is missing: a drive without a series gives just a comma
// and a space. DriveCaption returns an empty text in that case.
QString DriveSeriesAndModelName(const Drive_Prm_Array& Drive)
{
    return CatalogueSeriesName(Drive.Active_Drive_Series_Index) + QStringLiteral(", ") +
           CatalogueModelName(Drive.Active_Drive_Series_Index, Drive.Active_Flash_Series_Index,
                              Drive.Active_Model_Series_Index);
}

QString DriveCaption(const Drive_Prm_Array& Drive)
{
    if (!CatalogueSeries(Drive.Active_Drive_Series_Index))
        return {};
    // With a series but no valid model the text ends in the space after the series name.
    return CatalogueSeriesName(Drive.Active_Drive_Series_Index) + u' ' +
           CatalogueModelName(Drive.Active_Drive_Series_Index, Drive.Active_Flash_Series_Index,
                              Drive.Active_Model_Series_Index);
}

Drive_Series_Rec* ActiveSeriesOf(const Drive_Prm_Array& Drive)
{
    return CatalogueSeries(Drive.Active_Drive_Series_Index);
}

Inverter_Flash_Version_Rec* ActiveVersionOf(const Drive_Prm_Array& Drive)
{
    return CatalogueVersion(Drive.Active_Drive_Series_Index, Drive.Active_Flash_Series_Index);
}

// The result is the catalogue's own record, shared by the drives that chose this version, so a
// change through the pointer shows in all of them.
Inverter_Control_Method_Rec* ControlMethodOfVersion(const Drive_Prm_Array& Drive, int32_t c)
{
    Inverter_Flash_Version_Rec* version = ActiveVersionOf(Drive);
    if (!version || c < 1 || c > version->ControlMethod_Total || !version->ControlMethod_Series.inBounds(c))
        return nullptr;
    return version->ControlMethod_Series[c];
}

bool IsLibraryServed(const Drive_Prm_Array& Drive)
{
    const Inverter_Flash_Version_Rec* version = ActiveVersionOf(Drive);
    // A drive without a valid version counts as not served by a library.
    return version && version->boolExternalDLLUsed;
}
