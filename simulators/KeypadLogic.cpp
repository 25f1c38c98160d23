/*
 * Holds the state of one number entry and decides what each key does to it. EnterValue sets
 * limits, texts and flags, then asks a modal question with this object as payload; while that
 * runs, the presenter calls the key methods, which leave their outcome in RealNewValue,
 * boolKeypadAccept and CloseRequested. The entry stays text until ENTER parses and checks it
 * against the limits.
 */
#include "KeypadLogic.h"

#include "model/NumberEntry.h"
#include "model/ProgramGlobals.h"
#include "model/SharedHelpers.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <cmath>

// Created at the first call and shared by all callers, so each EnterValue overwrites the state
// left by the one before.
TKeypadLogic& KeypadLogic()
{
    static TKeypadLogic logic;
    return logic;
}

QString TKeypadLogic::Fixed(double Value) const
{
    return FloatToFixedText(intPoint, Value);
}

double TKeypadLogic::RoundedWithinLimits(double Value) const
{
    const double rounded = Read(Fixed(Value));
    // Dividing 0.3 by 0.1 gives slightly less than 3, which floor alone would turn into 2; the
    // added 1e-9 keeps it at 3.
    const double step = std::pow(10.0, -intPoint);
    // A small allowance, so that a limit that is itself a multiple of the step stays as it is.
    if (rounded > DataMax)
        return std::floor(DataMax / step + 1e-9) * step;
    // With a minimum of 0.34 and one decimal, 0.34 rounds to 0.3, below the limit, so the next
    // step up, 0.4, is used.
    if (rounded < DataMin)
        return std::ceil(DataMin / step - 1e-9) * step;
    return rounded;
}

double TKeypadLogic::Read(const QString& Text)
{
    // A text that is not a number reads as far as it goes: 0 here.
    double value = 0;
    int32_t code = 0;
    StrToFloatAnySeparator(Text, value, code);
    return value;
}

double TKeypadLogic::EnterValue(double ActualValue, double MinValue, double MaxValue, int32_t intDecimalPoint,
                                const QString& strExt, const QString& strTitle, int32_t PrmChangeDuringRun,
                                bool RunActive, int32_t DisplayType)
{
    // The object is reused; a request left from the last entry would close the dialog at its first
    // action.
    CloseRequested = false;
    if (PrmChangeDuringRun == 0 && RunActive) {
        ShowInformationMessage(keypad::kRefusalText);
        boolKeypadAccept = false;
        return 0;
    }
    DataMin = MinValue;
    DataMax = MaxValue;
    intPoint = intDecimalPoint < 0 ? 0 : intDecimalPoint;
    // The -/+ key can change this before ENTER, so the returned number counts only with
    // boolKeypadAccept set.
    RealNewValue = ActualValue;
    Entry = FixedWithinLimits(ActualValue);
    ClearOnNextKey = true;
    DecimalCaption = QString(Decimal_Separator);
    boolKeypadAccept = false;
    Title = strTitle;

    // The remainder lets 1212 match as well as 212. In this mode a negative value is shown with a
    // plus: -5 appears as "+5".
    if (DisplayType % 1000 == keypad::kSignedDisplayType) {
        boolPlusSignEnable = true;
        SignCaption = QStringLiteral("+");
        RangeText = QStringLiteral("0 - +") + FixedWithinLimits(DataMax) + u' ' + strExt;
        if (Entry.startsWith(u'-'))
            Entry[0] = u'+';
    } else {
        boolPlusSignEnable = false;
        RangeText = FixedWithinLimits(DataMin) + QStringLiteral(" - ") + FixedWithinLimits(DataMax) + u' ' + strExt;
        SignCaption = QStringLiteral("-/+");
    }
    SignKeyEnabled = MinValue < 0;
    DecimalKeyEnabled = intDecimalPoint > 0;

    modal::Question question;
    question.kind = keypad::kQuestionKind;
    question.title = QStringLiteral("Keypad");
    question.text = strTitle;
    question.payload = this;
    // The answer is ignored because the result comes back through the members.
    modal::ask(question, 0);
    return RealNewValue;
}

void TKeypadLogic::KEYClick(const QString& Caption)
{
    if (ClearOnNextKey) {
        Entry.clear();
        ClearOnNextKey = false;
    }
    // A number has one decimal separator.
    if (Caption == DecimalCaption && Entry.contains(Decimal_Separator))
        return;
    // Further characters are ignored once the entry is full.
    if (Entry.size() < keypad::kMaxEntryLength)
        Entry += Caption;
}

void TKeypadLogic::btnClearClick()
{
    Entry.clear();
    ClearOnNextKey = false;
}

void TKeypadLogic::btnDeleteClick()
{
    Entry.chop(1);
}

void TKeypadLogic::btnPlusMinClick()
{
    // The ordinary mode negates the number, so "12" becomes "-12". The signed mode below toggles a
    // leading plus and leaves RealNewValue to ENTER.
    if (!boolPlusSignEnable) {
        RealNewValue = -Read(Entry);
        Entry = Fixed(RealNewValue);
        return;
    }
    if (Entry.isEmpty())
        Entry = u'+' + Fixed(Read(Entry));
    else if (Entry.startsWith(u'+'))
        Entry.remove(0, 1);
    else
        Entry = u'+' + Fixed(Read(Entry));
}

void TKeypadLogic::EnterbuttonClick()
{
    QString text = Entry;
    // Turns the shown plus back into a minus for parsing, so "+5" is read as -5.
    if (boolPlusSignEnable && text.startsWith(u'+'))
        text[0] = u'-';
    double value = 0;
    int32_t code = 0;
    StrToFloatAnySeparator(text, value, code);
    if (code != 0) {
        // Nothing is taken from an entry that is no number: the keypad stays open and says so.
        MessageDlgDetailed(NotANumberText(Entry, false),
                           QStringLiteral("The keypad takes a number in the range %1.").arg(RangeText.trimmed()),
                           TMsgDlgType::mtWarning, mbOK);
        return;
    }
    if (value > DataMax) {
        // An entry above the maximum is taken as the maximum.
        Entry = FixedWithinLimits(DataMax);
        // Read back from the shown text, so the value returned equals the one displayed.
        RealNewValue = Read(Entry);
        boolKeypadAccept = true;
        CloseRequested = true;
        return;
    }
    // Unlike an entry above the maximum, this one keeps the dialog open. With limits from -10 in
    // signed mode, "+12" changes to "+10".
    if (value < DataMin) {
        // The minimum is shown; a second ENTER takes it.
        Entry = FixedWithinLimits(DataMin);
        if (boolPlusSignEnable && Entry.startsWith(u'-'))
            Entry[0] = u'+';
        return;
    }
    RealNewValue = RoundedWithinLimits(value);
    boolKeypadAccept = true;
    CloseRequested = true;
}

void TKeypadLogic::cancel_buttonClick()
{
    boolKeypadAccept = false;
    CloseRequested = true;
}

TKeypadLogic::TKeyAction TKeypadLogic::VALUE_ENTRYKeyPress(QChar Key) const
{
    const char16_t c = Key.unicode();
    if (c == 13)
        return TKeyAction::Enter;
    // Apart from the listed control codes, a character passes if it could form a number under the
    // current rules.
    if (c == 3 || c == 8 || c == 22 || FormsNumber(EntryRules(), QString(Key)))
        return TKeyAction::Pass;
    return TKeyAction::Drop;
}

// Depends on the limits and mode set by EnterValue, so it must be called after them. A maximum of
// exactly 1000 allows no thousand separators.
TNumberEntryRules TKeypadLogic::EntryRules() const
{
    TNumberEntryRules rules;
    if (DataMin < 0)
        rules.Sign = boolPlusSignEnable ? QChar(u'+') : QChar(u'-');
    rules.Decimals = intPoint >= 1;
    rules.Thousands = DataMax > 1000;
    return rules;
}
