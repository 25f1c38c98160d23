#pragma once
// What the numeric keypad does, without its dialog: the entry, its range and
// its keys, the check on ENTER and the key filter of the entry. EnterValue
// shows the dialog through the modal seam (question kind "keypad", the logic
// as its payload), so tests drive the keys instead of a person.

#include "model/NumberEntry.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <functional>

namespace keypad
{
inline const QString kQuestionKind = QStringLiteral("keypad");
inline const QString kRefusalText =
    QStringLiteral("This parameter can only be modified when the drive is not running. To stop the drive go to the "
                   "programming simulator and stop the drive.");
// Characters the entry holds at most.
constexpr int32_t kMaxEntryLength = 10;
// Display type of a signed display ("+" for a negative value).
constexpr int32_t kSignedDisplayType = 212;
} // namespace keypad

class TKeypadLogic
{
public:
    // Takes a number in display units. The result is valid only when
    // boolKeypadAccept is set afterwards.
    double EnterValue(double ActualValue, double MinValue, double MaxValue, int32_t intDecimalPoint,
                      const QString& strExt, const QString& strTitle, int32_t PrmChangeDuringRun, bool RunActive,
                      int32_t DisplayType);

    // The keys. KEYClick takes the key's caption (a digit or the decimal separator).
    void KEYClick(const QString& Caption);
    void btnClearClick();
    void btnDeleteClick();
    void btnPlusMinClick();
    void EnterbuttonClick();
    void cancel_buttonClick();

    // What the entry lets form as a number: the sign only in front and only
    // where the minimum is below zero, one decimal separator where the value
    // has decimals, thousand separators before it where the maximum is above 1000.
    TNumberEntryRules EntryRules() const;
    // The key filter of the entry: what a typed character alone does.
    enum class TKeyAction { Pass, Drop, Enter };
    TKeyAction VALUE_ENTRYKeyPress(QChar Key) const;
    // Typing into the entry (the dialog reports its text).
    void SetEntry(const QString& Text) { Entry = Text; }

    bool boolKeypadAccept = false;
    double DataMin = 0;
    double DataMax = 0;
    int32_t intPoint = 0;
    double RealNewValue = 0;
    bool boolPlusSignEnable = false;

    // What the dialog shows.
    QString Title;
    QString RangeText;
    QString Entry;
    QString DecimalCaption;
    QString SignCaption = QStringLiteral("-/+");
    bool SignKeyEnabled = false;
    bool DecimalKeyEnabled = false;
    // The first digit key clears the entry before it types.
    bool ClearOnNextKey = false;
    // Set by ENTER with a value and by Close: the dialog closes.
    bool CloseRequested = false;

private:
    QString Fixed(double Value) const;
    // The value rounded to the digits shown, never past the limits: a maximum
    // of 32.767 shown without decimals is 32, not 33.
    double RoundedWithinLimits(double Value) const;
    QString FixedWithinLimits(double Value) const { return Fixed(RoundedWithinLimits(Value)); }
    static double Read(const QString& Text);
};

// The one keypad of the program.
TKeypadLogic& KeypadLogic();
