/*
 * Turns parsed definition-file lines into changes to a drive's parameter and monitor records. A
 * parameter comes from the shared Definition_Parameter_Case, which must hold a completely read
 * line: its menu is hidden, its record edited or a new one appended, and a selection list may then
 * be built from Custom_Selection_Cases. Monitors come together from Custom_Monitor_Cases:
 * parameter references are resolved first, the record is edited or added, then its visibility and
 * unit are settled, and a new one moves to its sorted place. The references are looked up in the
 * drive's parameters, so those must be applied before the monitors.
 */
#include "DefinitionFileApply.h"

#include "DefinitionFileLines.h"
#include "DefinitionFileLoader.h"

#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DriveFileRecords.h"
#include "model/DrvDatabase.h"

namespace definition_apply
{
namespace
{

// An existing record's line starts with its optional fields set to the keep mark, and the tags
// overwrite some of them. A field that still equals the mark was not stated and must not reach the
// record.
bool kept(const TOptionalInteger& v)
{
    return v.loiValue == kDefinitionKeep;
}

// The text form of the same test. An empty text is compared like any other, so the mark and not
// emptiness decides whether a text was stated.
bool kept(const QString& text)
{
    return text == kDefinitionKeepText;
}

// The group fields of a record from its number: letter, digit, and the
// number's fourth and fifth characters (0 when they are no decimal number).
template <typename Record> void groupFieldsFromNumber(Record& r, const QString& number)
{
    // For "A1-02" this gives Menu 'A', Menu_Sub '1' and PRMNUM 2. The character at position 2 is
    // skipped, and a number that is too short gets '-' in the place it lacks.
    r.Menu = number.size() >= 1 ? number.at(0) : QChar(u'-');
    r.Menu_Sub = number.size() >= 2 ? number.at(1) : QChar(u'-');
    const QString digits = number.mid(3, 2);
    // The digits are compared with '0' to '9' directly, so "A1-0x" or a number cut short gives 0
    // rather than a partial value.
    const bool decimal = digits.size() == 2 && digits.at(0) >= u'0' && digits.at(0) <= u'9' && digits.at(1) >= u'0' &&
                         digits.at(1) <= u'9';
    r.PRMNUM = decimal ? static_cast<uint16_t>(digits.toInt()) : 0;
}

// Tells applyToExisting whether the file brings its own entries for a list id. The entries are
// counted from 1.
bool listedInFile(int32_t selectId)
{
    for (int32_t n = 1; n <= Custom_Selection_Count; ++n)
        if (Custom_Selection_Cases[n].Selection_ID.loiValue == selectId)
            return true;
    return false;
}

// Rebuilds the selection list of one parameter through the database object. When DDB is null the
// list stays as it was.
void rebuildFromDatabase(int32_t drive, Drive_Prm_Array& d, int32_t index)
{
    if (DDB)
        DDB->Create_Parameter_Select_ListDB(drive, d, index, TScriptableValueMode::svmValue, false);
}

// Switches off the parameters whose number starts with the same two characters, in either letter
// case. "A1-00" therefore hides "A1-01" and "a1-02" but not "A2-01".
void hideMenu(Drive_Prm_Array& d, const QString& number)
{
    // A shorter number names no menu. Its prefix could match far more parameters than one menu
    // holds.
    if (number.size() < 2)
        return;
    const QString menu = number.left(2);
    // The count is capped at the array size, and empty slots are skipped in the loop, so neither
    // can lead to a read of a missing record.
    for (int32_t i = 1; i <= std::min(d.Number_of_Parameters, kMaxParameters); ++i) {
        PRM_Rec* p = d.Parameters[i];
        if (!p || p->Parameter_Number.left(2).compare(menu, Qt::CaseInsensitive) != 0)
            continue;
        p->Visible_Prm = p->Enabled_Prm = p->Refresh_Prm = false;
        p->Control_Display = QStringLiteral("000000000");
    }
}

// Returns true when the parameter's list is to be built from the file's entries.
bool applyToExisting(const Parameter_Data_Case& c, int32_t drive, Drive_Prm_Array& d, int32_t index)
{
    PRM_Rec& p = *d.Parameters[index];
    // The title has its own mark for "leave the name", separate from the keep text of the other
    // fields.
    if (c.Parameter_Title != kDefinitionSameName)
        p.NAME = c.Parameter_Title;
    if (!kept(c.ControlDisplayType))
        p.Control_Display = c.ControlDisplayType;
    if (!kept(c.PrmAddr_Value))
        p.ADDRESS = c.PrmAddr_Value.loiValue;
    if (!kept(c.Default_Value))
        Set_Optional_Attribute(p.default_value, c.Default_Value);
    if (!kept(c.Display_Flag)) {
        // A flag above 0, such as 1 for ON or 2 for READONLY, raises all three switches. A flag of
        // 0 is stored, but the switches keep their state.
        if (c.Display_Flag.loiValue > 0)
            p.Visible_Prm = p.Enabled_Prm = p.Refresh_Prm = true;
        Set_Optional_Attribute(p.Display_Flag, c.Display_Flag);
    }
    // Pairs each record field with the field of the line that feeds it, so that one loop gives all
    // five the same keep test.
    for (const auto& [field, value] : {std::pair{&p.Display_Type, &c.Display_Type},
                                       {&p.Max, &c.Max},
                                       {&p.Min, &c.Min},
                                       {&p.Previous_Value, &c.Previous_Value},
                                       {&p.Display_Digits, &c.UnitDigit}})
        if (!kept(*value))
            Set_Optional_Attribute(*field, *value);
    if (!kept(c.Unit_Text))
        p.Unit_Name.SetValue(c.Unit_Text);
    if (!kept(c.Edit_Type))
        p.Edit_Type = c.Edit_Type.loiValue;
    // The exact comparison of doubles works because an unstated coefficient is a plain copy of
    // this constant, not a computed value.
    if (c.UnitCoef != kDefinitionKeepCoef)
        p.Unit_Multiplier.SetValue(c.UnitCoef);
    if (!kept(c.Change_Flag))
        p.Change_Flag = c.Change_Flag.loiValue;
    if (!kept(c.Offline_Edit))
        p.Offline_Edit = c.Offline_Edit.loiValue;

    // Stays false while the list is left alone or comes from the database. It tells
    // Apply_Definition_Parameter whether to call listFromFile afterwards.
    bool fromFile = false;
    if (!kept(c.Select_Id)) {
        // A parameter that already has a list id takes its new list from the database, and only
        // when the call reports true. One without an id looks in the file first and turns to the
        // database if no entry there carries the id.
        if (p.Select_Id.Value() > 0) {
            if (Set_Optional_Attribute(p.Select_Id, c.Select_Id))
                rebuildFromDatabase(drive, d, index);
        } else {
            Set_Optional_Attribute(p.Select_Id, c.Select_Id);
            if (!listedInFile(p.Select_Id.Value()))
                rebuildFromDatabase(drive, d, index);
            else
                fromFile = p.Select_Id.Value() > 0;
        }
    }
    // Unit_Id has to be written before the unit is applied, because ApplyUnitToParameter receives
    // the drive and the index but not the id. The left operand keeps an unstated unit from being
    // written.
    if (!kept(c.Unit_Id) && Set_Optional_Attribute(p.Unit_Id, c.Unit_Id))
        ApplyUnitToParameter(d, index, TScriptableValueMode::svmValue);
    // A stated default also becomes the parameter's present value. Without one the present value
    // is left alone.
    if (!kept(c.Default_Value))
        p.Actual_Value.SetValue(c.Default_Value.loiValue);
    return fromFile;
}

// Appends a record and hands its position back through index. On false the array was full, and
// neither the count nor index has changed.
bool addParameter(const Parameter_Data_Case& c, int32_t drive, Drive_Prm_Array& d, int32_t& index)
{
    if (d.Number_of_Parameters >= kMaxParameters)
        return false;
    // The count is raised first because the slots are counted from 1: with 10 parameters the new
    // one goes to slot 11. The record must be in its slot before ResetParameterRecord, which is
    // told only the drive and the index.
    index = ++d.Number_of_Parameters;
    d.Parameters[index] = new PRM_Rec;
    ResetParameterRecord(drive, index);
    PRM_Rec& p = *d.Parameters[index];
    p.LinkScriptableFields();
    // Raised before use, so each added parameter gets a number one above the last one given out.
    p.ID = ++Definition_New_Parameter_Counter;
    p.NAME = c.Parameter_Title;
    p.ADDRESS = c.PrmAddr_Value.loiValue;
    p.Parameter_Number = c.Parameter_Number;
    groupFieldsFromNumber(p, c.Parameter_Number);
    // A field without a value counts as 0, whatever number it still carries.
    const auto value = [](const TOptionalInteger& v) { return v.blnHasValue ? v.loiValue : 0; };
    p.default_value.SetValue(value(c.Default_Value));
    p.Display_Flag.SetValue(value(c.Display_Flag));
    p.Display_Type.SetValue(value(c.Display_Type));
    p.Max.SetValue(value(c.Max));
    p.Min.SetValue(value(c.Min));
    p.Previous_Value.SetValue(value(c.Default_Value));
    p.Select_Id.SetValue(value(c.Select_Id));
    p.Unit_Id.SetValue(value(c.Unit_Id));
    // The digits, unit text and coefficient of the line are used only when no unit could be
    // applied from Unit_Id, which is why the id is set just above.
    if (!ApplyUnitToParameter(d, index, TScriptableValueMode::svmValue)) {
        p.Display_Digits.SetValue(value(c.UnitDigit));
        p.Unit_Name.SetValue(c.Unit_Text);
        p.Unit_Multiplier.SetValue(c.UnitCoef);
    }
    p.Control_Display = c.ControlDisplayType;
    p.Visible_Prm = p.Enabled_Prm = p.Refresh_Prm = true;
    p.Category_ID = 0;
    p.Category_Name = c.Parameter_Number;
    p.NAME_ENG.clear();
    p.ADDRESS_NEW = p.ADDRESS;
    p.Size = 2;
    p.Edit_Type = value(c.Edit_Type);
    p.Change_Flag = value(c.Change_Flag);
    p.Offline_Edit = value(c.Offline_Edit);
    p.User_Constant = value(c.User_Constant);
    p.Display_Type.SetValue(value(c.Display_Type));
    p.Limit_Check = 0;
    p.Display_Monitor = 0;
    p.MotorType = 1;
    p.HelpId.clear();
    p.FixedID = p.Checked = p.Check_Dependent = p.Access_Level = 0;
    // A new parameter starts with its present and previous values equal to its default, so it
    // shows no change.
    p.Actual_Value.SetValue(p.default_value.Value());
    p.Previous_Value.SetValue(p.default_value.Value());
    p.Temp_Value = p.TempValue_Raw = p.Drive_Value = p.Dependent_Counter = p.Edited = 0;
    p.Parameter_Name_ID = p.Display_Status_Access = 0;
    p.Selections.Total_Selections.SetValue(0);
    p.Script_Available = false;
    p.Script.clear();
    p.Parameter_Modified_By_Script = false;
    p.Tree_Node_Top_Level_ID = 1;
    p.Tree_Node_Group_ID = p.Tree_Node_Subgroup_ID = -1;
    p.Value_Modified_From_Default = p.Value_Modified = false;
    p.Edit_field = nullptr;
    p.Combo_field = nullptr;
    p.Unit_field = nullptr;
    p.PrmDependency = 0;
    p.Conversion_Record_ID = 0;
    return true;
}

// The list of the file's entries with the parameter's list id, in file order.
void listFromFile(PRM_Rec& p)
{
    const int32_t id = p.Select_Id.Value();
    SelectionPrm& s = p.Selections;
    int32_t total = 0;
    // Both limits start at 0, so the resulting range always includes 0. Entry values 1, 2 and 5
    // give Min 0 and Max 5, while -1 and 3 give Min -1 and Max 3.
    int32_t low = 0, high = 0;
    for (int32_t n = 1; n <= Custom_Selection_Count && total < kMaxSelections; ++n) {
        const Parameter_Selection_Data_Case& e = Custom_Selection_Cases[n];
        if (e.Selection_ID.loiValue != id)
            continue;
        ++total;
        // The three list fields point at the Refresh_Prm flag of this very record. The pointers
        // hold only as long as the record stays at its address.
        s.SelectionStrArray[total].blnDirty = &p.Refresh_Prm;
        s.ControlDisplay[total].blnDirty = &p.Refresh_Prm;
        s.SelectionData[total].blnDirty = &p.Refresh_Prm;
        s.SelectionStrArray[total].SetValue(e.Selection_Text);
        s.ControlDisplay[total].SetValue(e.ControlDisplayType);
        s.SelectionData[total].SetValue(e.Selection_Value.loiValue);
        s.ActionType[total] = 0;
        low = std::min(low, e.Selection_Value.loiValue);
        high = std::max(high, e.Selection_Value.loiValue);
    }
    s.Total_Selections.SetValue(total);
    s.SelectionEditType = 0;
    // With no matching entry the list is empty, and the limits the parameter had are kept.
    if (total > 0) {
        p.Min.SetValue(low);
        p.Max.SetValue(high);
    }
}

// ---- monitors

int32_t parameterIndexOf(const Drive_Prm_Array& d, const QString& number)
{
    // An empty tag means no reference. Without this test it would match a parameter whose number
    // is empty. The result 0 stands for "none", as the slots start at 1.
    if (number.isEmpty())
        return 0;
    for (int32_t i = 1; i <= std::min(d.Number_of_Parameters, kMaxParameters); ++i)
        if (d.Parameters[i] && d.Parameters[i]->Parameter_Number.compare(number, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

// Turns the parameter numbers written in a monitor line into values the record can hold. The unit
// reference becomes the parameter's ID, while the maximum and minimum references become positions
// in the parameter array.
void resolveParameterReferences(const Drive_Prm_Array& d, Monitor_Data_Case& m)
{
    // The line reader leaves -1 or the keep mark in these fields. Clearing them makes 0 the result
    // for a reference that cannot be resolved.
    m.PrmUnitIDVal.SetValue(0);
    m.PrmMaxIDVal.SetValue(0);
    m.PrmMinIDVal.SetValue(0);
    const int32_t unit = parameterIndexOf(d, m.PrmUnitID);
    if (unit >= 1) {
        m.PrmUnitIDVal.SetValue(d.Parameters[unit]->ID);
    } else if (!m.PrmUnitID.isEmpty()) {
        // A unit text that is no parameter number may still be a plain decimal id, so "12" gives
        // 12. Any other text leaves 0.
        bool ok = false;
        const int32_t id = m.PrmUnitID.toInt(&ok, 10);
        if (ok)
            m.PrmUnitIDVal.SetValue(id);
    }
    m.PrmMaxIDVal.SetValue(parameterIndexOf(d, m.PrmMaxTag));
    m.PrmMinIDVal.SetValue(parameterIndexOf(d, m.PrmMinTag));
}

// Writes the stated fields of a line to monitor j. The references in m must already have been
// resolved, because their values are copied here without a keep test.
void applyToExistingMonitor(const Monitor_Data_Case& m, Drive_Prm_Array& d, int32_t j)
{
    // Later monitors with the same number get an all-zero mask, which shownInAControlMethod counts
    // as not shown. Monitor j remains the one that carries the number.
    for (int32_t k = j + 1; k <= d.Number_of_Monitors; ++k)
        if (d.Monitors[k] && d.Monitors[k]->Monitor_Number.compare(m.Monitor_Number, Qt::CaseInsensitive) == 0)
            d.Monitors[k]->Control_Display = QStringLiteral("0000000");
    MON_Rec& r = *d.Monitors[j];
    groupFieldsFromNumber(r, m.Monitor_Number);
    if (m.Monitor_Title != kDefinitionSameName)
        r.NAME = m.Monitor_Title;
    if (!kept(m.ControlDisplayType))
        r.Control_Display = m.ControlDisplayType;
    for (const auto& [field, value] : {std::pair{&r.ADDRESS, &m.MonAddr_Value},
                                       {&r.Display_Type, &m.Display_Type},
                                       {&r.Max, &m.Max},
                                       {&r.Min, &m.Min},
                                       {&r.Bit_Position, &m.BitPosition},
                                       {&r.Group_Id, &m.GroupID}})
        if (!kept(*value))
            *field = value->loiValue;
    if (!kept(m.Unit_Id))
        r.Unit_Id.SetValue(m.Unit_Id.loiValue);
    if (!kept(m.Unit_Text))
        r.Unit_Name = m.Unit_Text;
    // The label and its English counterpart are set together, so both show the text of the file.
    if (!kept(m.BitNameOn))
        r.On_Label = r.On_Bit_Name_Eng = m.BitNameOn;
    if (!kept(m.BitNameOff))
        r.Off_Label = r.Off_Bit_Name_Eng = m.BitNameOff;
    r.ParameterUnitID = m.PrmUnitIDVal.loiValue;
    if (!kept(m.PrmMinTag))
        r.MinTag = m.PrmMinTag;
    r.MinPRMIndex = m.PrmMinIDVal.loiValue;
    if (!kept(m.PrmMaxTag))
        r.MaxTag = m.PrmMaxTag;
    r.MaxPRMIndex = m.PrmMaxIDVal.loiValue;
    if (!kept(m.PrmMaxActualTag))
        r.MaxActualTag = m.PrmMaxActualTag;
    if (m.UnitCoef != kDefinitionKeepCoef)
        r.Unit_Multiplier.SetValue(m.UnitCoef);
    if (m.UnitDigit != kDefinitionKeep)
        r.Display_Digits.SetValue(m.UnitDigit);
}

// Appends a monitor and returns its slot in j. It is still at the end and not yet visible by its
// number; settleMonitor and then placeMonitor must follow.
bool addMonitor(const Monitor_Data_Case& m, int32_t drive, Drive_Prm_Array& d, int32_t& j)
{
    if (d.Number_of_Monitors >= kMaxMonitors)
        return false;
    j = ++d.Number_of_Monitors;
    d.Monitors[j] = new MON_Rec;
    ResetMonitorRecord(drive, j);
    MON_Rec& r = *d.Monitors[j];
    const auto value = [](const TOptionalInteger& v) { return v.blnHasValue ? v.loiValue : 0; };
    r.NAME = m.Monitor_Title;
    // A new line without an address carries -1, which becomes 0 here.
    r.ADDRESS = std::max(0, m.MonAddr_Value.loiValue);
    r.Monitor_Number = m.Monitor_Number;
    groupFieldsFromNumber(r, m.Monitor_Number);
    r.Display_Type = value(m.Display_Type);
    r.Max = value(m.Max);
    r.Min = value(m.Min);
    r.MinTag = m.PrmMinTag;
    r.MaxTag = m.PrmMaxTag;
    r.MaxActualTag = m.PrmMaxActualTag;
    r.Previous_Value = 0;
    r.Unit_Id.SetValue(value(m.Unit_Id));
    r.Unit_Name = m.Unit_Text;
    r.Unit_Multiplier.SetValue(m.UnitCoef);
    r.Display_Digits.SetValue(m.UnitDigit);
    r.Control_Display = m.ControlDisplayType;
    r.Group_Id = value(m.GroupID);
    r.Bit_Position = value(m.BitPosition);
    r.On_Label = r.On_Bit_Name_Eng = m.BitNameOn;
    r.Off_Label = r.Off_Bit_Name_Eng = m.BitNameOff;
    r.MinPRMIndex = r.MaxPRMIndex = r.MaxPRMActualIndex = 0;
    r.ParameterUnitID = m.PrmUnitIDVal.loiValue;
    r.Category_ID = 0;
    r.Category_Name = m.Monitor_Number;
    r.NAME_ENG.clear();
    r.ADDRESS_NEW = r.ADDRESS;
    r.Size = 2;
    r.Edit_Type = value(m.Edit_Type);
    r.HelpId.clear();
    r.FixedID = 0;
    r.Monitor_Name_ID = 0;
    // With both limits 0 and no tag to supply them, the range would be empty. Display type 6, the
    // BIT keyword, then gets 0 to 1 and the others 0 to 1000. Otherwise the tags are looked up as
    // parameter positions.
    if (r.Min == 0 && r.Max == 0 && r.MinTag.isEmpty() && r.MaxTag.isEmpty() && r.MaxActualTag.isEmpty()) {
        r.Max = r.Display_Type == 6 ? 1 : 1000;
    } else {
        if (r.MinPRMIndex == 0)
            r.MinPRMIndex = parameterIndexOf(d, r.MinTag);
        if (r.MaxPRMIndex == 0)
            r.MaxPRMIndex = parameterIndexOf(d, r.MaxTag);
        if (r.MaxPRMActualIndex == 0)
            r.MaxPRMActualIndex = parameterIndexOf(d, r.MaxActualTag);
    }
    return true;
}

// Accepts numbers such as "U1-01" or "UA-10". "U0-01", "u1-01" and "U1-1" fail on the second
// character, the letter case and the length.
bool shownMonitorNumber(const QString& n)
{
    return n.size() == 5 && n.at(0) == u'U' && QStringView(u"123456789ABCDEF").contains(n.at(1)) && n.at(2) == u'-' &&
           n.at(3) >= u'0' && n.at(3) <= u'9' && n.at(4) >= u'0' && n.at(4) <= u'9';
}

// One character from '3' to '9' or one letter is enough. "0030000" and "00F0000" count as shown,
// "0000000" and "0120000" do not.
bool shownInAControlMethod(const QString& mask)
{
    for (const QChar c : mask)
        if ((c >= u'3' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return true;
    return false;
}

// Derives the group fields, the visibility and the unit from the record as it now stands, so it
// must run after all stated fields are written.
void settleMonitor(MON_Rec& r)
{
    r.Refresh_Mon = false;
    r.Actual_Value = 0;
    if (shownMonitorNumber(r.Monitor_Number) && shownInAControlMethod(r.Control_Display)) {
        r.Menu = r.Monitor_Number.at(0);
        r.Menu_Sub = r.Monitor_Number.at(1);
        r.PRMNUM = static_cast<uint16_t>(r.Monitor_Number.mid(3, 2).toInt());
        r.Visible_Mon = r.Enabled_Mon = r.Refresh_Mon = true;
    } else {
        r.Menu = r.Menu_Sub = u'-';
        r.PRMNUM = 0;
        r.Visible_Mon = r.Enabled_Mon = false;
    }
    // A hidden monitor, or one whose unit id is 0, keeps the unit text, digits and coefficient it
    // already has.
    if (!r.Visible_Mon || !r.Enabled_Mon || r.Unit_Id.Value() == 0)
        return;
    for (int32_t u = 1; u <= Units_Series_Count; ++u)
        if (Units_Series[u] && Units_Series[u]->UnitID == r.Unit_Id.Value()) {
            // A unit found by id takes precedence over the text, digits and coefficient that the
            // line may have given.
            r.Unit_Name = Units_Series[u]->UnitName;
            r.Display_Digits.SetValue(Units_Series[u]->UnitDigit);
            r.Unit_Multiplier.SetValue(Units_Series[u]->UnitCoef);
            break;
        }
}

// The new monitor j moves before the first monitor whose number sorts after its own.
void placeMonitor(Drive_Prm_Array& d, int32_t j)
{
    // Numbers are compared with letter case here. An equal number does not stop the search, so the
    // new monitor lands behind it.
    const QString number = d.Monitors[j]->Monitor_Number;
    for (int32_t k = 1; k < j; ++k) {
        if (!d.Monitors[k] || d.Monitors[k]->Monitor_Number.compare(number, Qt::CaseSensitive) <= 0)
            continue;
        // The contents of the records move, not the pointers in the array. With U1-01, U1-03,
        // U1-05 and the new U1-02 in slot 4, k is 2: slots 4 and 3 take over from 3 and 2, then
        // slot 2 gets the copy. The copy is needed because slot j is overwritten first.
        const MON_Rec moved = *d.Monitors[j];
        for (int32_t i = j; i > k; --i)
            *d.Monitors[i] = *d.Monitors[i - 1];
        *d.Monitors[k] = moved;
        return;
    }
}

} // namespace
} // namespace definition_apply

// Expects Definition_Parameter_Case to come from a successful Read_Definition_Parameter_Line for
// the same drive, since the position stored in it is used here. A drive number out of range does
// nothing.
void Apply_Definition_Parameter(Drive_network& Network, int32_t Drive_Record)
{
    using namespace definition_apply;
    if (Drive_Record < 1 || Drive_Record > kMaxDrives)
        return;
    Drive_Prm_Array& d = Network.Drive_network_Data[Drive_Record];
    const Parameter_Data_Case& c = Definition_Parameter_Case;
    // The value 0 comes from an MNU: tag that switches the menu off. The other fields of such a
    // line are then ignored, and a number the drive lacks is not added.
    if (c.MenuActionType.loiValue == 0) {
        hideMenu(d, c.Parameter_Number);
        return;
    }
    int32_t index = c.ActivePrmIndex;
    bool fromFile = false;
    // The position is checked again before use. A line marked as existing whose position no longer
    // fits is dropped, not added as new.
    if (c.boolPrmExistingParameter && index >= 1 && index <= d.Number_of_Parameters && d.Parameters[index]) {
        fromFile = applyToExisting(c, Drive_Record, d, index);
    } else if (!c.boolPrmExistingParameter) {
        if (!addParameter(c, Drive_Record, d, index))
            return;
        fromFile = true;
    } else {
        return;
    }
    PRM_Rec& p = *d.Parameters[index];
    if (fromFile && p.Select_Id.Value() > 0)
        listFromFile(p);
}

// Returns false only for a drive number out of range. Having no monitors to apply, or definitions
// meant for another drive, counts as success.
bool Apply_Custom_Definitions(int32_t Drive_Record)
{
    using namespace definition_apply;
    if (Drive_Record < 1 || Drive_Record > kMaxDrives)
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    if (Custom_Monitor_Count == 0 || !Custom_Definitions_Serve_Drive(d))
        return true;
    for (int32_t n = 1; n <= Custom_Monitor_Count; ++n) {
        // Works on a copy, because resolving the references writes to it and the collected entry
        // should keep what the file stated.
        Monitor_Data_Case m = Custom_Monitor_Cases[n];
        resolveParameterReferences(d, m);
        int32_t j = 0;
        if (m.boolMonExistingMonitor) {
            // The position found while reading can be out of date, since placeMonitor shifts the
            // monitors behind each insertion. The number is therefore searched again, and the old
            // position serves only when the search finds nothing.
            j = m.ActiveMonIndex;
            for (int32_t k = 1; k <= d.Number_of_Monitors; ++k)
                if (d.Monitors[k] &&
                    d.Monitors[k]->Monitor_Number.compare(m.Monitor_Number, Qt::CaseInsensitive) == 0) {
                    j = k;
                    break;
                }
            if (j < 1 || j > d.Number_of_Monitors || !d.Monitors[j])
                continue;
            applyToExistingMonitor(m, d, j);
            settleMonitor(*d.Monitors[j]);
        } else {
            if (!addMonitor(m, Drive_Record, d, j))
                continue;
            // Has to come before placeMonitor. After the move, slot j may hold a different
            // monitor.
            settleMonitor(*d.Monitors[j]);
            placeMonitor(d, j);
        }
    }
    return true;
}
