#include "GroupEditorRules.h"

#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SharedHelpers.h"

#include <algorithm>

TEditorControlKind EditorControlKindOf(const PRM_Rec& P)
{
    switch (P.Edit_Type % 1000) {
    case 1:
        return TEditorControlKind::ValueEdit;
    case 2:
        return TEditorControlKind::SelectionList;
    case 3:
        return TEditorControlKind::UserConstantList;
    default:
        return P.Select_Id.Value() < 1 ? TEditorControlKind::ValueEdit : TEditorControlKind::SelectionList;
    }
}

bool IsTimeDisplayType(int32_t DisplayType)
{
    const int32_t type = DisplayType % 1000;
    return type >= 10 && type <= 14;
}

TEditorValueRoute EditorValueRouteOf(const PRM_Rec& P)
{
    if (P.FixedID == 200)
        return TEditorValueRoute::ApplicationInitialization;
    if (P.FixedID == 20000 || P.FixedID == 20001)
        return TEditorValueRoute::SelectionInitialization;
    const TEditorValueRoute edit =
        IsTimeDisplayType(P.Display_Type.Value()) ? TEditorValueRoute::TimeFields : TEditorValueRoute::ValueEdit;
    switch (P.Edit_Type % 1000) {
    case 1:
        return edit;
    case 2:
        return TEditorValueRoute::SelectionList;
    case 3:
        return TEditorValueRoute::UserConstantList;
    default:
        break;
    }
    if (P.Select_Id.Value() == 0)
        return edit;
    return P.Selections.SelectionEditType == 1 ? TEditorValueRoute::EditableList : TEditorValueRoute::FixedList;
}

TEditorKeyFilter EditorKeyFilterOf(int32_t DisplayType)
{
    switch (DisplayType % 1000) {
    case 5:
        return TEditorKeyFilter::Keylock_Hex;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        return TEditorKeyFilter::None;
    case 212:
        return TEditorKeyFilter::Keylock_Plus_Negative;
    default:
        return TEditorKeyFilter::Keylock;
    }
}

namespace
{

// What a filter's field lets form as a number, its sign wherever it has one.
TNumberEntryRules filterNumberRules(TEditorKeyFilter Filter)
{
    TNumberEntryRules rules;
    rules.Hexadecimal = Filter == TEditorKeyFilter::Keylock_Hex;
    rules.Sign = Filter == TEditorKeyFilter::Keylock_Plus_Negative ? QChar(u'+') : QChar(u'-');
    return rules;
}

} // namespace

bool EditorKeyAccepted(TEditorKeyFilter Filter, QChar Key)
{
    const char16_t c = Key.unicode();
    return Filter == TEditorKeyFilter::None || c == 3 || c == 8 || c == 22 ||
           FormsNumber(filterNumberRules(Filter), QString(Key));
}

TNumberEntryRules EditorNumberRules(TEditorKeyFilter Filter, const PRM_Rec& P)
{
    TNumberEntryRules rules = filterNumberRules(Filter);
    if (P.Min.Value() >= 0)
        rules.Sign = QChar();
    return rules;
}

QString PadTimeField(const QString& Text)
{
    if (Text.isEmpty())
        return QStringLiteral("00");
    if (Text.size() == 1)
        return u'0' + Text;
    return Text;
}

TComposedTime ComposeTimeOfDay(int32_t DisplayType, bool HasAmPm, bool Pm, const QString& HourText,
                               const QString& MinuteText, bool HasMinuteField)
{
    const int32_t type = DisplayType % 1000;
    TComposedTime t;
    if (HasAmPm && (type == 11 || type == 13 || type == 14) && Pm)
        t.Value = 1200;
    int32_t hour = 0;
    if (!TryStrToInt(HourText, hour))
        hour = 0;
    if (type == 10 || type == 12 || type == 14)
        t.Value += hour * 100;
    else if ((type == 11 || type == 13) && hour < 12)
        t.Value += hour * 100;
    if (HasMinuteField && type >= 12 && type <= 14) {
        if (t.Value < 2400) {
            int32_t minutes = 0;
            if (TryStrToInt(MinuteText, minutes))
                t.Value += minutes;
        } else {
            t.Value = 2400;
            t.MinutesReset = true;
        }
    }
    return t;
}

std::vector<write_prm_array> BuildEditorWriteList(const Drive_Prm_Array& Drive, int32_t EditedIndex)
{
    std::vector<write_prm_array> list;
    if (IsParameterAssigned(Drive.Parameters, EditedIndex)) {
        const int32_t f = Drive.Parameters[EditedIndex]->FixedID;
        const bool toRam = f == 1 || f == 40 || f == 50;
        list.push_back({EditedIndex, toRam ? PrmWriteInCommand::ERAM : PrmWriteInCommand::ENone});
    }
    for (int32_t i = 1; i <= Drive.Number_of_Parameters && i <= kMaxParameters; ++i) {
        const PRM_Rec* p = Drive.Parameters[i];
        if (p && p->Visible_Prm && p->Display_Flag.Value() != 2 && p->Offline_Edit != 2 && p->Refresh_Prm2)
            list.push_back({i, PrmWriteInCommand::ENone});
    }
    return list;
}

TParameterRecordSnapshot::TParameterRecordSnapshot(const Drive_Prm_Array& Drive)
{
    const int32_t n = std::min(Drive.Number_of_Parameters, kMaxParameters);
    records_.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int32_t i = 1; i <= n; ++i)
        records_.push_back(Drive.Parameters[i] ? *Drive.Parameters[i] : PRM_Rec());
}

void TParameterRecordSnapshot::Restore(Drive_Prm_Array& Drive, const std::vector<int32_t>& Keep) const
{
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(records_.size()), Drive.Number_of_Parameters);
    for (int32_t i = 1; i <= n; ++i) {
        if (!Drive.Parameters[i] || std::find(Keep.begin(), Keep.end(), i) != Keep.end())
            continue;
        *Drive.Parameters[i] = records_[static_cast<size_t>(i - 1)];
    }
}
