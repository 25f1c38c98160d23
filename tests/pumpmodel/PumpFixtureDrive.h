/*
 * Puts a known set of parameters into one drive's record for as long as a FixtureDrive object
 * lives. The constructor empties the record and passes each table row to Add, which turns display
 * values into the whole-number counts the record holds and attaches the choice lists of the H1 and
 * H2 parameters. Set and Get look a parameter up through Prm and convert with the multiplier
 * stored beside it, so callers work in display units. The record lies outside the object, so only
 * one fixture may live per drive number: a second one would delete the first one's parameters.
 */
#pragma once
// A project drive record filled with every application parameter the pump
// model reads, with the numbers, limits, multipliers, decimals and display
// types of a pump drive. Used by the pump model's tests and benchmarks in
// place of a drive database.

#include "model/DriveRecords.h"
#include "model/SharedHelpers.h"
#include "pumpmodel/ParameterMirrorIndex.h"

#include <QString>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace pump_fixture
{

// Display types.
constexpr int32_t kDecimal = 0;
// Used by the H1 and H2 rows, whose values are function codes from the two selection tables below.
constexpr int32_t kHex = 5;
constexpr int32_t kTimeOfDay = 10;
// Only P1-04 carries this type; other parameters whose range goes below zero, such as P1-08 and
// P1-11, carry kDecimal.
constexpr int32_t kSignedPlus = 212;

// One row of the table, in the units a user would read. Add depends on the form of the number: a
// group letter, a digit, a dash, then the decimal digits from the fourth character on. The text
// pointers are not owned; Add copies them into QStrings as Latin-1.
struct ParameterEntry {
    const char* number;
    double value; // display value
    double min;   // display limits
    double max;
    // Display units per stored count, so it must not be zero, since Add divides by it. E2-01 at
    // 10.00 A with 0.01 is stored as 1000.
    double multiplier;
    // Decimals for display, stored separately from the multiplier and not used in the conversions
    // here; keep the two in step, 1 with 0.1 and 2 with 0.01.
    int32_t digits;
    int32_t displayType;
    const char* unit;
};

// Every parameter the model reads, at settings that run a simple pump at once:
// no start level, no sleep, no pre-charge, no thrust bearing.
inline const std::vector<ParameterEntry>& Parameters()
{
    // Built once on the first call and shared by all fixtures, so tests change the drive record
    // and not this table. The order of the rows becomes the order in the record: A1-99 lands in
    // slot 1, b1-03 in slot 2.
    static const std::vector<ParameterEntry> table = {
        {"A1-99", 101, 0, 106, 1, 0, kDecimal, ""},
        {"b1-03", 0, 0, 3, 1, 0, kDecimal, ""},
        {"b5-02", 2.00, 0, 25, 0.01, 2, kDecimal, ""},
        {"b5-03", 5.0, 0, 360, 0.1, 1, kDecimal, "s"},
        {"b5-09", 0, 0, 1, 1, 0, kDecimal, ""},
        {"b5-39", 1, 0, 3, 1, 0, kDecimal, ""},
        {"C1-01", 5.0, 0, 6000, 0.1, 1, kDecimal, "s"},
        {"C1-02", 5.0, 0, 6000, 0.1, 1, kDecimal, "s"},
        {"E1-04", 60.0, 40, 400, 0.1, 1, kDecimal, "Hz"},
        {"E1-09", 0.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"E2-01", 10.00, 0, 500, 0.01, 2, kDecimal, "A"},
        {"E2-04", 4, 0, 48, 1, 0, kDecimal, ""},
        {"H1-01", 0x0F, 0, 0x9F, 1, 0, kHex, ""},
        {"H1-02", 0x0F, 0, 0x9F, 1, 0, kHex, ""},
        {"H1-03", 0x0F, 0, 0x9F, 1, 0, kHex, ""},
        {"H1-04", 0x0F, 0, 0x9F, 1, 0, kHex, ""},
        {"H1-05", 0x0F, 0, 0x9F, 1, 0, kHex, ""},
        {"H1-06", 0x0F, 0, 0x9F, 1, 0, kHex, ""},
        {"H1-07", 0x0F, 0, 0x9F, 1, 0, kHex, ""},
        {"H1-08", 0x0F, 0, 0x9F, 1, 0, kHex, ""},
        {"H2-01", 0x00, 0, 0xFF, 1, 0, kHex, ""},
        {"H2-02", 0x0E, 0, 0xFF, 1, 0, kHex, ""},
        {"H2-03", 0x0F, 0, 0xFF, 1, 0, kHex, ""},
        {"L4-01", 0.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"L4-02", 2.0, 0, 20, 0.1, 1, kDecimal, "Hz"},
        {"L4-03", 0.0, -400, 400, 0.1, 1, kDecimal, "Hz"},
        {"L4-04", 2.0, 0, 20, 0.1, 1, kDecimal, "Hz"},
        {"L5-01", 0, 0, 10, 1, 0, kDecimal, ""},
        {"L5-02", 0, 0, 1, 1, 0, kDecimal, ""},
        {"L5-04", 10.0, 0.5, 600, 0.1, 1, kDecimal, "s"},
        {"L5-40", 0, 0, 1, 1, 0, kDecimal, ""},
        {"L5-41", 0, 0, 1, 1, 0, kDecimal, ""},
        {"L5-42", 0, 0, 1, 1, 0, kDecimal, ""},
        {"L5-50", 0, 0, 1, 1, 0, kDecimal, ""},
        {"L5-51", 0, 0, 1, 1, 0, kDecimal, ""},
        {"L5-52", 0, 0, 1, 1, 0, kDecimal, ""},
        {"L5-53", 0, 0, 1, 1, 0, kDecimal, ""},
        {"n9-01", 0.0, 0, 1000, 0.1, 1, kDecimal, "A"},
        {"P1-01", 0, 0, 3, 1, 0, kDecimal, ""},
        {"P1-02", 1, 0, 26, 1, 0, kDecimal, ""},
        {"P1-03", 100.0, 0.1, 6000, 0.1, 1, kDecimal, "PSI"},
        {"P1-04", 0.0, -600, 600, 0.1, 1, kSignedPlus, "PSI"},
        {"P1-05", 1.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P1-06", 0.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P1-08", 0.0, -600, 600, 0.1, 1, kDecimal, "PSI"},
        {"P1-09", 10.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P1-10", 2, 0, 2, 1, 0, kDecimal, ""},
        {"P1-11", 0.0, -600, 600, 0.1, 1, kDecimal, "PSI"},
        {"P1-12", 10.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P1-13", 2, 0, 2, 1, 0, kDecimal, ""},
        {"P1-14", 1.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P1-15", 0.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P1-16", 0.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P1-17", 2, 0, 2, 1, 0, kDecimal, ""},
        {"P1-19", 0.0, 0, 500, 0.1, 1, kDecimal, "A"},
        {"P1-20", 20.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P1-21", 0.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P1-22", 2, 0, 2, 1, 0, kDecimal, ""},
        {"P1-23", 1.0, 0, 6000, 0.1, 1, kDecimal, "min"},
        {"P1-30", 0, 0, 1, 1, 0, kDecimal, ""},
        {"P1-32", 80, 32, 127, 1, 0, kDecimal, ""},
        {"P1-33", 83, 32, 127, 1, 0, kDecimal, ""},
        {"P1-34", 73, 32, 127, 1, 0, kDecimal, ""},
        {"P2-01", 0, 0, 3, 1, 0, kDecimal, ""},
        {"P2-02", 0.0, 0, 6000, 0.1, 1, kDecimal, ""},
        {"P2-03", 5.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P2-05", 0.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P2-06", 5.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P2-07", 10.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P2-08", 0.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P2-10", 0, 0, 10, 1, 0, kDecimal, ""},
        {"P2-11", 60.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P2-12", 0, 0, 3, 1, 0, kDecimal, ""},
        {"P2-13", 0.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P2-14", 0.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P3-00", 0, 0, 3, 1, 0, kDecimal, ""},
        {"P3-01", 0, 0, 2, 1, 0, kDecimal, ""},
        {"P3-02", 0, 0, 2, 1, 0, kDecimal, ""},
        {"P3-03", 58.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P3-04", 5.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P3-05", 2.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P3-08", 5.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P3-09", 2.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P3-10", 0.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P3-11", 0.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P3-12", 0.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P3-13", 0.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P3-14", 2.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P3-15", 0.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P3-16", 0.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P3-40", 0, 0, 4, 1, 0, kDecimal, ""},
        {"P3-41", 0.0, 0, 600, 0.1, 1, kDecimal, "min"},
        {"P3-42", 0, 0, 1, 1, 0, kDecimal, ""},
        {"P3-43", 0.0, 0, 600, 0.1, 1, kDecimal, "min"},
        {"P3-50", 40.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P3-51", 40.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P3-60", 40.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P3-70", 40.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P3-80", 40.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P3-90", 40.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P4-01", 0.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P4-02", 30.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P4-03", 0.0, 0, 600, 0.1, 1, kDecimal, "min"},
        {"P4-11", 1.0, 0, 600, 0.1, 1, kDecimal, "s"},
        {"P4-12", 0.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P4-13", 1.0, 0, 600, 0.1, 1, kDecimal, "s"},
        {"P5-01", 0, 0, 1, 1, 0, kDecimal, ""},
        {"P5-02", 45.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P6-01", 100.0, 0, 6000, 0.1, 1, kDecimal, "GPM"},
        {"P9-05", 1, 0, 3, 1, 0, kDecimal, ""},
        {"P9-06", 45.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P9-07", 5.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P9-08", 0, 0, 2, 1, 0, kDecimal, ""},
        {"P9-09", 55.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P9-10", 5.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P9-11", 5.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P9-12", 0, 0, 2, 1, 0, kDecimal, ""},
        {"P9-13", 40.0, 0, 400, 0.1, 1, kDecimal, "Hz"},
        {"P9-14", 5.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P9-15", 5.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P9-16", 2.0, 0, 3600, 0.1, 1, kDecimal, "s"},
        {"P9-17", 0.0, 0, 600, 0.1, 1, kDecimal, "PSI"},
        {"P9-18", 0.0, 0, 100, 0.1, 1, kDecimal, "%"},
        {"P9-23", 2, 1, 3, 1, 0, kDecimal, ""},
        {"P9-25", 2, 0, 3, 1, 0, kDecimal, ""},
        {"P9-30", 100.0, 0, 200, 0.1, 1, kDecimal, "%"},
        {"P9-31", 0.0, -100, 100, 0.1, 1, kDecimal, "%"},
        {"P9-34", 0.0, 0, 100, 0.1, 1, kDecimal, "%"},
        {"Q1-01", 50.0, 0, 6000, 0.1, 1, kDecimal, "PSI"},
        {"Q1-02", 40.0, 0, 6000, 0.1, 1, kDecimal, "PSI"},
        {"Q1-03", 60.0, 0, 6000, 0.1, 1, kDecimal, "PSI"},
        {"Q1-04", 70.0, 0, 6000, 0.1, 1, kDecimal, "PSI"},
    };
    return table;
}

// One choice of a multi-function terminal: the code stored as the parameter's value, and its text.
struct Selection {
    int32_t value;
    const char* text;
};

// Choices for the H1 parameters. They are kept apart from the output choices because the same code
// can mean different things: 0x14 is a fault reset here but a speed agree among the outputs.
inline const std::vector<Selection>& InputFunctionTexts()
{
    static const std::vector<Selection> texts = {
        {0x0F, "Not Used"},           {0x14, "Fault Reset"},       {0x20, "External Fault"},
        {0x2F, "External Fault 16"},  {0x80, "Hand Mode"},         {0x81, "Sleep Disable"},
        {0x82, "Start Inhibit"},      {0x83, "Thermostat"},        {0x84, "Pre-Charge Disable"},
        {0x85, "Low Water"},          {0x86, "Fixed Speed Run"},   {0x87, "Thermostat NC"},
        {0x8D, "Preset Reference 1"}, {0x8E, "Preset Reference 2"}};
    return texts;
}

// Choices for the H2 parameters. A code a test assigns to an output has a text in the record only
// if it is listed here.
inline const std::vector<Selection>& OutputFunctionTexts()
{
    static const std::vector<Selection> texts = {
        {0x00, "During Run"},       {0x01, "Zero Speed"},      {0x02, "Speed Agree"},
        {0x03, "User Speed Agree"}, {0x04, "Frequency Det 1"}, {0x05, "Frequency Det 2"},
        {0x06, "Drive Ready"},      {0x0E, "Fault"},           {0x0F, "Not Used"},
        {0x10, "Minor Fault"},      {0x13, "Speed Agree 2"},   {0x14, "User Speed Agree 2"},
        {0x15, "Frequency Det 3"},  {0x16, "Frequency Det 4"}, {0x37, "During Frequency Output"},
        {0x80, "Lag Pump 1"},       {0x81, "Lag Pump 2"},      {0x93, "Setpoint Not Met"},
        {0x94, "Loss of Prime"},    {0x96, "High Feedback"},   {0x97, "Low Feedback"},
        {0xA4, "Pre-Charge"}};
    return texts;
}

// Gives the second character, '1' for "P1-01". The size check keeps a number of one character or
// none from being indexed past its end; such a number gets '0'.
inline QChar GroupDigit(const QString& number)
{
    return number.size() > 1 ? number[1] : QChar(u'0');
}

// Fills project drive record DriveNumber with the fixture parameters on
// construction and empties it again on destruction.
class FixtureDrive
{
public:
    // Whatever the record held before is deleted first, so its entries must have been allocated
    // with new, as Add does.
    explicit FixtureDrive(int32_t DriveNumber = 1) : drive_(DriveNumber)
    {
        Drive_Prm_Array& d = DriveRecord(drive_);
        Clear(d);
        for (const ParameterEntry& entry : Parameters())
            Add(entry);
        // Comes after the table is complete, so that no index made for the earlier contents
        // outlives the change.
        InvalidateParameterMirrorIndex(drive_);
    }
    // Deletes the parameters, so references obtained from Add or Prm end with the fixture, and
    // objects that read the record should be destroyed before it.
    ~FixtureDrive()
    {
        Clear(DriveRecord(drive_));
        InvalidateParameterMirrorIndex(drive_);
    }
    // A copy would name the same drive record, and whichever object was destroyed first would
    // empty it under the other.
    FixtureDrive(const FixtureDrive&) = delete;
    FixtureDrive& operator=(const FixtureDrive&) = delete;

    int32_t DriveNumber() const { return drive_; }

    // Adds one more parameter (after the others).
    PRM_Rec& Add(const ParameterEntry& entry)
    {
        Drive_Prm_Array& d = DriveRecord(drive_);
        auto* p = new PRM_Rec();
        p->LinkScriptableFields();
        const QString number = QString::fromLatin1(entry.number);
        p->Parameter_Number = number;
        p->Menu = number[0];
        p->Menu_Sub = GroupDigit(number);
        // Takes the digits after the dash as a decimal number: "09" from "E1-09" gives 9. toInt
        // returns 0 for text that is not a number.
        p->PRMNUM = static_cast<uint16_t>(number.mid(3).toInt());
        p->NAME = number + QStringLiteral(" title");
        p->Visible_Prm = true;
        p->Unit_Multiplier.SetValue(entry.multiplier);
        p->Display_Digits.SetValue(entry.digits);
        p->Display_Type.SetValue(entry.displayType);
        p->Unit_Name.SetValue(QString::fromLatin1(entry.unit));
        // Limits and value are divided by the same multiplier, so all three are counts on one
        // scale: for P1-04 the limits of -600 and 600 become -6000 and 6000. Rounding is needed
        // because a quotient such as 0.3 / 0.1 comes out just under 3 in binary, and cutting it
        // off would lose a count.
        p->Min.SetValue(RoundHalfAway(entry.min / entry.multiplier));
        p->Max.SetValue(RoundHalfAway(entry.max / entry.multiplier));
        p->Actual_Value.SetValue(RoundHalfAway(entry.value / entry.multiplier));
        // Reads back the count just stored, so it must follow that line. Set later changes only
        // the actual value, and the default stays at the table's setting.
        p->default_value.SetValue(p->Actual_Value.loiValue);
        p->Change_Flag = 1;
        if (number.startsWith(u"H1"))
            AddSelections(*p, InputFunctionTexts());
        else if (number.startsWith(u"H2"))
            AddSelections(*p, OutputFunctionTexts());
        // Slots count from 1, so the counter is raised first and then serves as the index. Prm and
        // Clear rely on this and never look at slot 0.
        ++d.Number_of_Parameters;
        d.Parameters[d.Number_of_Parameters] = p;
        return *p;
    }

    // Walks the record in slot order and ignores case, so "B1-03" finds "b1-03". If a number has
    // been added twice, the earlier entry is the one returned.
    PRM_Rec& Prm(const char* number)
    {
        const QString wanted = QString::fromLatin1(number);
        Drive_Prm_Array& d = DriveRecord(drive_);
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
            if (d.Parameters[i]->Parameter_Number.compare(wanted, Qt::CaseInsensitive) == 0)
                return *d.Parameters[i];
        // A mistyped number in a test's settings stops the test here instead of leaving a default
        // in force unnoticed.
        throw std::invalid_argument(std::string("no fixture parameter ") + number);
    }

    // Sets a display value directly in the record (not through the set-value path).
    void Set(const char* number, double displayValue)
    {
        PRM_Rec& p = Prm(number);
        // Converts as Add does, with the multiplier from the record: 55.0 for Q1-01 becomes 550.
        // Digits finer than the multiplier are lost, so 52.34 is stored as 523 and read back as
        // 52.3. The value is not compared with Min and Max here.
        p.Actual_Value.SetValue(RoundHalfAway(displayValue / p.Unit_Multiplier.relValue));
    }
    // Takes the stored count itself: 500 for Q1-01 means 50.0 PSI, where Set would take 50.
    void SetRaw(const char* number, int32_t raw) { Prm(number).Actual_Value.SetValue(raw); }
    double Get(const char* number)
    {
        PRM_Rec& p = Prm(number);
        // The product is a binary fraction and may miss the decimal value by a tiny amount, so
        // compare it with a tolerance when the multiplier is 0.1 or 0.01.
        return p.Actual_Value.loiValue * p.Unit_Multiplier.relValue;
    }

private:
    // Fills the choices from slot 1, like the parameters, and records how many there are. The slot
    // is only a position: among the inputs, code 0x14 sits in slot 2.
    static void AddSelections(PRM_Rec& p, const std::vector<Selection>& texts)
    {
        int32_t k = 0;
        for (const Selection& s : texts) {
            ++k;
            p.Selections.SelectionData[k].SetValue(s.value);
            p.Selections.SelectionStrArray[k].SetValue(QString::fromLatin1(s.text));
        }
        p.Selections.Total_Selections.SetValue(k);
    }
    static void Clear(Drive_Prm_Array& d)
    {
        // The count bounds this loop, so it is reset only afterwards. The walk ends at
        // kMaxParameters even if the count is larger, and each freed slot is set to null so that
        // no dangling pointer stays behind.
        for (int32_t i = 1; i <= std::min(d.Number_of_Parameters, kMaxParameters); ++i) {
            delete d.Parameters[i];
            d.Parameters[i] = nullptr;
        }
        d.Number_of_Parameters = 0;
    }

    int32_t drive_;
};

} // namespace pump_fixture
