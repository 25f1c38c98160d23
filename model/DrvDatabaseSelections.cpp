// Selection lists of parameters, from the version's working table or from the
// drive data library, with a definition file's selection lines, and the texts
// of parameter sub-categories.

#include "DrvDatabase.h"
#include "CatalogueLookups.h"

#include "DatabaseMessages.h"
#include "DefinitionFileTables.h"
#include "DriveDllTable.h"
#include "ParameterLookup.h"
#include "SharedHelpers.h"
#include "SqlIdentifier.h"

#include <QVarLengthArray>

namespace
{

// A selection value of plain digits (decimal, or hexadecimal for a
// hexadecimal parameter) short enough for no overflow, read from its bytes;
// false for any other text, which TryStrToInt reads.
bool plainSelectionValue(QByteArrayView text, bool hexadecimal, int32_t& value)
{
    if (text.isEmpty() || text.size() > (hexadecimal ? 7 : 9))
        return false;
    int32_t v = 0;
    for (const char c : text) {
        int32_t digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hexadecimal && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hexadecimal && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        v = v * (hexadecimal ? 16 : 10) + digit;
    }
    value = v;
    return true;
}

void clearSelections(PRM_Rec& p, TScriptableValueMode m)
{
    const int32_t total = std::min(p.Selections.Total_Selections.GetValueByMode(m), kMaxSelections);
    for (int32_t k = 1; k <= total; ++k) {
        p.Selections.SelectionStrArray[k].SetValueByMode(m, QString());
        p.Selections.ControlDisplay[k].SetValueByMode(m, QString());
        p.Selections.SelectionData[k].SetValueByMode(m, 0);
    }
}

void setEntry(PRM_Rec& p, TScriptableValueMode m, int32_t k, const QString& text, const QString& visibility,
              int32_t value)
{
    p.Selections.SelectionStrArray[k].SetValueByMode(m, text);
    p.Selections.ControlDisplay[k].SetValueByMode(m, visibility);
    p.Selections.SelectionData[k].SetValueByMode(m, value);
}

// A definition file's selection lines for this parameter.
void applySelectionLines(PRM_Rec& p, TScriptableValueMode m, int32_t& count)
{
    for (int32_t n = 1; n <= Custom_Selection_Count; ++n) {
        const Parameter_Selection_Data_Case& line = Custom_Selection_Cases[n];
        const int32_t action = line.ActionType.loiValue;
        const int32_t value = line.Selection_Value.loiValue;
        const bool forThis = p.Parameter_Number.compare(line.PrmNumber, Qt::CaseInsensitive) == 0;
        int32_t found = 0;
        for (int32_t k = 1; k <= count && !found; ++k)
            if (p.Selections.SelectionData[k].GetValueByMode(m) == value)
                found = k;
        if (action == 1) {
            if (p.Select_Id.Value() <= 0 || !forThis)
                continue;
            if (found) {
                if (!line.Selection_Text.isEmpty())
                    p.Selections.SelectionStrArray[found].SetValueByMode(m, line.Selection_Text);
                if (!line.ControlDisplayType.isEmpty())
                    p.Selections.ControlDisplay[found].SetValueByMode(m, line.ControlDisplayType);
            } else if (count < kMaxSelections) {
                int32_t at = count + 1;
                for (int32_t k = 1; k <= count; ++k)
                    if (p.Selections.SelectionData[k].GetValueByMode(m) >= value) {
                        at = k;
                        break;
                    }
                for (int32_t k = count; k >= at; --k)
                    setEntry(p, m, k + 1, p.Selections.SelectionStrArray[k].GetValueByMode(m),
                             p.Selections.ControlDisplay[k].GetValueByMode(m),
                             p.Selections.SelectionData[k].GetValueByMode(m));
                setEntry(p, m, at, line.Selection_Text, line.ControlDisplayType, value);
                ++count;
                for (int32_t k = 1; k <= count; ++k)
                    p.Selections.ActionType[k] = 0;
            }
            return; // one add-or-rename line per list
        }
        if ((action == 2 || action == 3) && forThis && found) {
            if (action == 2) {
                if (!line.Selection_Text.isEmpty())
                    p.Selections.SelectionStrArray[found].SetValueByMode(m, line.Selection_Text);
                if (!line.ControlDisplayType.isEmpty())
                    p.Selections.ControlDisplay[found].SetValueByMode(m, line.ControlDisplayType);
            } else {
                p.Selections.ControlDisplay[found].SetValueByMode(m, QStringLiteral("000000000"));
            }
        }
    }
}

} // namespace

bool TDDB::Create_Parameter_Select_List(int32_t Drive_Record, int32_t Prm_Index, TScriptableValueMode Mode,
                                        bool boolInitialBuild)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d);
    if (v && v->boolExternalDLLUsed)
        return Create_Parameter_Select_ListDLL(Drive_Record, d, Prm_Index, Mode, boolInitialBuild);
    return Create_Parameter_Select_ListDB(Drive_Record, d, Prm_Index, Mode, boolInitialBuild);
}

bool TDDB::Create_Parameter_Select_ListDB(int32_t, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                          TScriptableValueMode Mode, bool boolInitialBuild)
{
    if (!IsParameterAssigned(Drive.Parameters, ParameterIndex))
        return false;
    PRM_Rec& p = *Drive.Parameters[ParameterIndex];
    const int32_t selectId = p.Select_Id.GetValueByMode(Mode);
    if (selectId <= 0)
        return false;
    const QString table = Drive.ParamSelectTableName;
    if (!IsSafeSqlIdentifier(table) || !MAINDB.isOpen()) {
        DatabaseDiagnostic(QStringLiteral(">> %1: no selection table (%2)").arg(p.Parameter_Number, table));
        return false;
    }
    clearSelections(p, Mode);

    // Rows in the order of their Val text read as a hexadecimal number; the
    // columns by their place in the query.
    if (table != selectionTable_) {
        selectionQuery_ =
            QStringLiteral(
                "SELECT \"ActionType\", \"Val\", \"SelectName\", \"ControlDisp\" FROM %1 WHERE \"SelectID\" = ?1 "
                "ORDER BY \"SelectID\", HEXVAL(\"Val\"), rowid")
                .arg(QuotedSqlIdentifier(table));
        selectionTable_ = table;
    }
    enum { ActionType, Val, SelectName, ControlDisp };
    SqlStatement* rows = MAINDB.cached(selectionQuery_);
    rows->bind(1, selectId);
    const bool hexadecimal = p.Display_Type.Value() % 1000 == 5;
    // The entries are gathered first, so that each array of the list grows
    // once to its length.
    struct Entry {
        QString text;
        QString visibility;
        int32_t value;
    };
    QVarLengthArray<Entry, 16> entries;
    p.Selections.SelectionEditType = 0;
    while (rows->next()) {
        int64_t action = 0;
        if (!rows->int64At(ActionType, action) || action < INT32_MIN || action > INT32_MAX)
            action = 0;
        if (action == 200 || action == 201) {
            p.Selections.SelectionEditType = 1;
            continue;
        }
        int32_t value = 0;
        if (!plainSelectionValue(rows->utf8At(Val), hexadecimal, value)) {
            const QString text = rows->textAt(Val).trimmed();
            if (!TryStrToInt(hexadecimal ? u'$' + text : text, value)) {
                DatabaseDiagnostic(QStringLiteral(">> %1: selection value \"%2\" is not a number (%3)")
                                       .arg(p.Parameter_Number, text, table));
                continue;
            }
        }
        if (p.Limit_Check != 1 && (value < p.Min.Value() || value > p.Max.Value()))
            continue;
        if (entries.size() >= kMaxSelections)
            break;
        entries.append({rows->textAt(SelectName), rows->textAt(ControlDisp), value});
    }
    int32_t count = static_cast<int32_t>(entries.size());
    for (int32_t k = count; k >= 1; --k) {
        const Entry& e = entries[k - 1];
        setEntry(p, Mode, k, e.text, e.visibility, e.value);
    }
    const bool failed = rows->failed();
    const QString why = rows->errorText();
    rows->reset();
    if (failed) {
        DatabaseDiagnostic(QStringLiteral(">> %1: %2 (%3)").arg(p.Parameter_Number, why, table));
        p.Selections.Total_Selections.SetValueByMode(Mode, count);
        return false;
    }
    // Only the definition file of the drive's own version changes its lists.
    if (!boolInitialBuild && DefinitionFileLoader().ServeDrive(Drive))
        applySelectionLines(p, Mode, count);
    p.Selections.Total_Selections.SetValueByMode(Mode, count);
    return true;
}

bool TDDB::Create_Parameter_Select_ListDLL(int32_t, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                           TScriptableValueMode Mode, bool)
{
    if (!IsParameterAssigned(Drive.Parameters, ParameterIndex))
        return false;
    PRM_Rec& p = *Drive.Parameters[ParameterIndex];
    clearSelections(p, Mode);
    int32_t n = 0;
    if (CallDriveDll(DriveDllFunctions.SelVal_GetValueCount, p.ID, &n) != 0)
        return false;
    p.Select_Id.SetValue(1);
    int32_t count = 0;
    p.Selections.SelectionEditType = 0;
    int32_t v = 0;
    const Inverter_Flash_Version_Rec* version = ActiveVersionOf(Drive);
    const int32_t language = version ? version->loiDisplayLanguageID : -1;
    for (int32_t i = 0; i < n; ++i) {
        if (p.Limit_Check == 0 && (v <= p.Max.Value() || v >= p.Min.Value()))
            p.Limit_Check = 1;
        if (p.Limit_Check != 1 && (v < p.Min.Value() || v > p.Max.Value()))
            continue;
        QString mask = QStringLiteral("33333333");
        QString text;
        if (!Get_DLL_Selection_Value_Text(p.ID, i, language, mask, text, v) || count >= kMaxSelections)
            continue;
        ++count;
        setEntry(p, Mode, count, text, mask, v);
    }
    p.Selections.Total_Selections.SetValueByMode(Mode, count);
    return true;
}

bool TDDB::Get_DLL_Selection_Value_Text(int32_t Id, int32_t Index, int32_t Language, QString& Mask, QString& Text,
                                        int32_t& Value)
{
    const TDriveDllFunctions& f = DriveDllFunctions;
    Value = -1;
    if (CallDriveDll(f.SelVal_GetValue, Id, Index, &Value) != 0)
        return false;
    if (CallDriveDllText(f.SelVal_GetDispAll, Id, Value, 30, Mask) != 0)
        return false;
    int32_t messageId = 0;
    if (CallDriveDll(f.SelVal_GetInvMessageID, Id, Value, &messageId) != 0)
        return false;
    Text.clear();
    if (CallDriveDllText(f.GetResourceString, messageId, Language, TVSIM_DLL_NAME_TEXT_BYTES, Text) != 0)
        return false;
    return !Text.isEmpty();
}

bool TDDB::Get_Sub_Catergory_List(int32_t, int32_t INVID, int32_t SV, const QString& TREE_ID, QString& SubCategory)
{
    if (!MAINDB.isOpen()) {
        SubCategory = TREE_ID;
        return true;
    }
    SqlStatement* series = MAINDB.cached(QStringLiteral(
        "SELECT \"DefLang\" FROM \"StrCategory_Main\" WHERE \"InvID\" = ?1 AND \"CategoryNameID\" = ?2 COLLATE NOCASE "
        "ORDER BY rowid LIMIT 2"));
    series->bind(1, INVID).bind(2, TREE_ID);
    QStringList found;
    while (series->next())
        found << series->text(QStringLiteral("DefLang"));
    series->reset();
    if (found.size() == 1) {
        SubCategory = found.front();
        return true;
    }
    SqlStatement* version = MAINDB.cached(QStringLiteral(
        "SELECT \"DefLang\" FROM \"StrCategory_Main\" WHERE \"InvID\" = ?1 AND \"Version\" = ?2 AND \"CategoryNameID\" "
        "= ?3 COLLATE NOCASE ORDER BY rowid LIMIT 1"));
    version->bind(1, INVID).bind(2, SV).bind(3, TREE_ID);
    SubCategory = version->next() ? version->text(QStringLiteral("DefLang")) : TREE_ID;
    version->reset();
    return true;
}
