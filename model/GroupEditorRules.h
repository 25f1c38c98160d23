#pragma once
// The parameter group editor's rules, apart from its widgets: which controls
// a parameter gets, which keys its fields take, how the time fields compose
// a time of day, which parameters a drive write sends, and the copy of a
// drive's parameter records that a failed write puts back.

#include "DriveRecords.h"
#include "NumberEntry.h"
#include "ParameterWriteList.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <vector>

enum class TEditorControlKind {
    ValueEdit,        // a value edit with its time fields
    SelectionList,    // the parameter's selections
    UserConstantList, // the drive's user-constant choices
};
TEditorControlKind EditorControlKindOf(const PRM_Rec& P);

// The display types (modulo 1000) a value edit shows as a time of day: 10
// and 11 in a time field, 12 to 14 in hour and minute fields.
bool IsTimeDisplayType(int32_t DisplayType);

// Which control's value a save of the group editor takes, and how it reads it.
enum class TEditorValueRoute {
    ApplicationInitialization, // fixed id 200: the chosen application, once the user agrees to initialize
    SelectionInitialization,   // fixed ids 20000, 20001: the chosen entry, written at once, as it initializes
    ValueEdit,                 // the value edit's text, read as its display type shows a value
    TimeFields,                // the time of day the time fields compose
    SelectionList,             // the chosen entry of the parameter's selections (edit type 2)
    UserConstantList,          // the chosen user constant (edit type 3)
    EditableList,              // a list that takes a typed value: the text read as a number, else the entry it names
    FixedList,                 // the chosen entry of a list without typing
};
TEditorValueRoute EditorValueRouteOf(const PRM_Rec& P);

enum class TEditorKeyFilter { None, Keylock, Keylock_Hex, Keylock_Plus_Negative };
// The key filter of a value edit by display type (modulo 1000).
TEditorKeyFilter EditorKeyFilterOf(int32_t DisplayType);
// Whether a filter lets a typed character through (Enter is handled apart).
bool EditorKeyAccepted(TEditorKeyFilter Filter, QChar Key);
// What a value field of a filter lets form as a number for a parameter: its
// sign ("-", or "+" for the signed display) only where its minimum is below zero.
TNumberEntryRules EditorNumberRules(TEditorKeyFilter Filter, const PRM_Rec& P);

// A time field left with fewer than two characters: empty gives "00", one digit gets a leading "0".
QString PadTimeField(const QString& Text);

// The time of day (hours x 100 + minutes) that the hour field, the minute
// field and the AM/PM list compose for a display type. When the composed
// hours reach 2400 the minutes are reset: MinuteText becomes "00".
struct TComposedTime {
    int32_t Value = 0;
    bool MinutesReset = false;
};
TComposedTime ComposeTimeOfDay(int32_t DisplayType, bool HasAmPm, bool Pm, const QString& HourText,
                               const QString& MinuteText, bool HasMinuteField);

// The write list of a drive write: the edited parameter (committed to RAM
// when its fixed id is 1, 40 or 50), then every shown, writable parameter
// that the save marked for the drive (Refresh_Prm2), in index order.
std::vector<write_prm_array> BuildEditorWriteList(const Drive_Prm_Array& Drive, int32_t EditedIndex);

// A copy of every parameter record of a drive, taken before a drive write.
class TParameterRecordSnapshot
{
public:
    explicit TParameterRecordSnapshot(const Drive_Prm_Array& Drive);
    // Puts the records back, all of them or all but the listed indexes.
    void Restore(Drive_Prm_Array& Drive, const std::vector<int32_t>& Keep = {}) const;

private:
    std::vector<PRM_Rec> records_; // entry i-1 is parameter i
};
