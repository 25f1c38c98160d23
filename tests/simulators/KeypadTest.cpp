// The numeric keypad: the entry, its keys, the range check on ENTER, the
// signed display and the key filter, driven through the modal seam.

#include "simulators/Keypad.h"
#include "EditingKeys.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "simulators/KeypadLogic.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// The tests fill this by position, so the order of the members matters: {12.5} sets the value
// alone and keeps the range 0 to 100 with one decimal, while {3, 0, 2500, 0} also sets both limits
// and the decimals.
struct Entry {
    double value = 0;
    double min = 0;
    double max = 100;
    int32_t decimals = 1;
    int32_t displayType = 0;
    int32_t changeDuringRun = 1;
    bool running = false;
};

// Opens the keypad on an entry; Act plays the user while it is shown.
struct KeypadSession {
    modal::ScriptedAnswers answers;
    int shown = 0;
    // KeypadLogic() hands out one shared object, so its state carries over from session to session
    // until the next EnterValue; what boolKeypadAccept says belongs to the latest call.
    TKeypadLogic& keypad = KeypadLogic();
    double result = 0;
    std::function<void(TKeypadLogic&)> act;

    // The handler takes the dialog's place: it gets the logic from the question's payload, lets
    // act press the keys and answers 1 if the logic accepted, 0 if not. It captures this, so the
    // session has to stay where it was built.
    KeypadSession()
    {
        answers.handle(keypad::kQuestionKind, [this](modal::Question& q) {
            // Counted before act runs, so a test can tell a keypad that was refused (0) from one
            // that opened and was cancelled (1).
            ++shown;
            TKeypadLogic* logic = std::any_cast<TKeypadLogic*>(q.payload);
            act(*logic);
            return logic->boolKeypadAccept ? 1 : 0;
        });
    }

    double Open(const Entry& e, std::function<void(TKeypadLogic&)> Act)
    {
        // Has to be set before EnterValue, which calls the handler, and through it act, before it
        // returns.
        act = std::move(Act);
        // EnterValue takes its arguments in another order than Entry holds them: the display type
        // comes last, after the two run flags.
        result = keypad.EnterValue(e.value, e.min, e.max, e.decimals, QStringLiteral("PSI"), QStringLiteral("Title"),
                                   e.changeDuringRun, e.running, e.displayType);
        return result;
    }
};

// One KEYClick for each character, as on the real keys, so the first one replaces the shown value
// and the others append to it.
void Type(TKeypadLogic& k, const QString& keys)
{
    for (QChar c : keys)
        k.KEYClick(QString(c));
}

} // namespace

TEST(Keypad, TheFirstDigitReplacesTheShownValue)
{
    KeypadSession s;
    s.Open({12.5}, [](TKeypadLogic& k) {
        EXPECT_EQ(k.Entry, QStringLiteral("12.5"));
        k.KEYClick(QStringLiteral("7"));
        EXPECT_EQ(k.Entry, QStringLiteral("7"));
        k.KEYClick(QStringLiteral("7"));
        EXPECT_EQ(k.Entry, QStringLiteral("77"));
        k.btnDeleteClick();
        k.btnDeleteClick();
        k.btnDeleteClick(); // an empty entry stays empty
        EXPECT_EQ(k.Entry, QString());
        // Twelve digits are typed and ten are kept: the entry is full at 1234567890, and the final
        // 1 and 2 are ignored.
        Type(k, QStringLiteral("123456789012"));
        EXPECT_EQ(k.Entry, QStringLiteral("1234567890"));
        k.btnClearClick();
        k.KEYClick(QStringLiteral("4"));
        EXPECT_EQ(k.Entry, QStringLiteral("4"));
    });
    EXPECT_EQ(s.shown, 1);
}

TEST(Keypad, EnterClampsAboveTheMaximumAndRefusesBelowTheMinimum)
{
    struct Case {
        const char* typed;
        bool accepted;
        double value;
        const char* entryAfterFirstEnter;
    };
    // In range, ENTER leaves the typed text as it is and rounds only the result: 42.25 stays in
    // the entry while 42.3 is returned, the half going away from zero. Out of range, the entry is
    // rewritten with the decimals shown, so 150 becomes 100.0.
    const Case cases[] = {
        {"150", true, 100, "100.0"},
        {"42.25", true, 42.3, "42.25"}, // rounded to the decimals shown
        {"100", true, 100, "100"},
        {"0", true, 0, "0"},
    };
    for (const Case& c : cases) {
        KeypadSession s;
        QString after;
        const double v = s.Open({12.5}, [&](TKeypadLogic& k) {
            Type(k, QString::fromLatin1(c.typed));
            k.EnterbuttonClick();
            after = k.Entry;
        });
        EXPECT_EQ(s.keypad.boolKeypadAccept, c.accepted) << c.typed;
        EXPECT_DOUBLE_EQ(v, c.value) << c.typed;
        EXPECT_EQ(after, QString::fromLatin1(c.entryAfterFirstEnter)) << c.typed;
    }

    // Below the minimum the minimum is shown and the keypad stays open; a
    // second ENTER takes it.
    KeypadSession s;
    const double v = s.Open({12.5}, [](TKeypadLogic& k) {
        Type(k, QStringLiteral("5"));
        // With a minimum of 0 the sign key is disabled, but the method called directly still
        // changes the sign; this brings the entry below the minimum.
        k.btnPlusMinClick();
        EXPECT_EQ(k.Entry, QStringLiteral("-5.0"));
        k.EnterbuttonClick();
        EXPECT_EQ(k.Entry, QStringLiteral("0.0"));
        EXPECT_FALSE(k.boolKeypadAccept);
        EXPECT_FALSE(k.CloseRequested);
        k.EnterbuttonClick();
        EXPECT_TRUE(k.CloseRequested);
    });
    EXPECT_TRUE(s.keypad.boolKeypadAccept);
    EXPECT_DOUBLE_EQ(v, 0);
}

TEST(Keypad, CloseAfterTypingAcceptsNothing)
{
    KeypadSession s;
    s.Open({12.5}, [](TKeypadLogic& k) {
        Type(k, QStringLiteral("99"));
        k.cancel_buttonClick();
    });
    EXPECT_FALSE(s.keypad.boolKeypadAccept);

    // Without anybody to answer (no dialog), nothing is accepted either.
    modal::ScriptedAnswers none;
    KeypadLogic().EnterValue(1, 0, 10, 0, {}, {}, 1, false, 0);
    EXPECT_FALSE(KeypadLogic().boolKeypadAccept);
}

TEST(Keypad, SignedDisplayShowsPlusForNegativeValues)
{
    KeypadSession s;
    // In this display type a negative number is written with a plus: -5 reads +5.0, and the
    // minimum of -600 closes the range as +600.0. The maximum of 600 does not appear in the text.
    const double v = s.Open({-5, -600, 600, 1, 212}, [](TKeypadLogic& k) {
        EXPECT_EQ(k.Entry, QStringLiteral("+5.0"));
        EXPECT_EQ(k.SignCaption, QStringLiteral("+"));
        EXPECT_EQ(k.RangeText, QStringLiteral("0 - +600.0 PSI"));
        EXPECT_TRUE(k.SignKeyEnabled);
        // The sign key toggles the leading "+".
        k.btnPlusMinClick();
        EXPECT_EQ(k.Entry, QStringLiteral("5.0"));
        k.btnPlusMinClick();
        EXPECT_EQ(k.Entry, QStringLiteral("+5.0"));
        k.btnClearClick();
        k.btnPlusMinClick();
        // After Clear the sign key works on zero and writes it with the usual decimals.
        EXPECT_EQ(k.Entry, QStringLiteral("+0.0"));
        k.btnClearClick();
        // SetEntry puts in the whole text at once, past the keys. ENTER turns the sign round
        // again, so +3 is returned as -3.
        k.SetEntry(QStringLiteral("+3"));
        k.EnterbuttonClick();
    });
    EXPECT_TRUE(s.keypad.boolKeypadAccept);
    EXPECT_DOUBLE_EQ(v, -3);

    // Below the minimum in signed mode the minimum is shown with its "+".
    KeypadSession low;
    // Type 1212 shows signs as 212 does. +700 stands for -700, which is below -600, so the first
    // ENTER puts +600.0 in the entry and the second one returns -600.
    low.Open({-5, -600, 600, 1, 1212}, [](TKeypadLogic& k) {
        k.SetEntry(QStringLiteral("+700"));
        k.EnterbuttonClick();
        EXPECT_EQ(k.Entry, QStringLiteral("+600.0"));
        EXPECT_FALSE(k.CloseRequested);
        k.EnterbuttonClick();
    });
    EXPECT_DOUBLE_EQ(low.result, -600);
}

TEST(Keypad, RangeTextAndKeysFollowTheLimits)
{
    KeypadSession s;
    // No decimals switch off the decimal key, and a minimum of 0 switches off the sign key.
    s.Open({3, 0, 2500, 0}, [](TKeypadLogic& k) {
        EXPECT_EQ(k.RangeText, QStringLiteral("0 - 2500 PSI"));
        EXPECT_EQ(k.SignCaption, QStringLiteral("-/+"));
        EXPECT_FALSE(k.DecimalKeyEnabled);
        EXPECT_FALSE(k.SignKeyEnabled);
        EXPECT_EQ(k.DecimalCaption, QString(Decimal_Separator));
        k.cancel_buttonClick();
    });
    // The same session opens again with other limits; both keys were off a moment ago, so this
    // also shows that EnterValue sets their state anew.
    s.Open({3, -10, 10, 2}, [](TKeypadLogic& k) {
        EXPECT_EQ(k.Entry, QStringLiteral("3.00"));
        EXPECT_TRUE(k.DecimalKeyEnabled);
        EXPECT_TRUE(k.SignKeyEnabled);
        k.btnPlusMinClick();
        EXPECT_EQ(k.Entry, QStringLiteral("-3.00"));
        k.cancel_buttonClick();
    });
}

// Rounded to the digits shown, a value never passes the limits: a maximum of
// 32.767 shown without decimals is 32, in the range, the entry and what ENTER takes.
TEST(Keypad, RoundingToTheShownDigitsStaysWithinTheLimits)
{
    KeypadSession s;
    QString range;
    QString shown;
    QString afterEnter;
    // The limits move inwards to whole numbers: 0.5 becomes 1 and 32.767 becomes 32. Rounding the
    // maximum to the nearest number would offer 33, which is above the limit.
    const double v = s.Open({32.767, 0.5, 32.767, 0}, [&](TKeypadLogic& k) {
        range = k.RangeText;
        shown = k.Entry;
        Type(k, QStringLiteral("40"));
        k.EnterbuttonClick();
        afterEnter = k.Entry;
    });
    EXPECT_EQ(range, QStringLiteral("1 - 32 PSI"));
    EXPECT_EQ(shown, QStringLiteral("32"));
    EXPECT_EQ(afterEnter, QStringLiteral("32"));
    EXPECT_TRUE(s.keypad.boolKeypadAccept);
    EXPECT_DOUBLE_EQ(v, 32);

    // 32.9 rounded by itself would be 33; the highest whole number within 32.767 is 32, and that
    // is returned.
    const double typedAtTheLimit = s.Open({20, 0, 32.767, 0}, [](TKeypadLogic& k) {
        Type(k, QStringLiteral("32.9"));
        k.EnterbuttonClick();
    });
    EXPECT_DOUBLE_EQ(typedAtTheLimit, 32);
}

TEST(Keypad, KeyFilterOfTheEntry)
{
    using A = TKeypadLogic::TKeyAction;
    struct Case {
        double min, max;
        int32_t decimals;
        int32_t displayType;
        QChar key;
        A action;
    };
    // The rows come in pairs that differ in one condition. The thousand separator is dropped at a
    // maximum of 1000 and passes at 1000.5, so the maximum has to be above 1000. The signed
    // display swaps the signs: plus passes and minus is dropped.
    const Case cases[] = {
        {0, 100, 1, 0, u'7', A::Pass},
        {0, 100, 1, 0, QChar(13), A::Enter},
        {0, 100, 1, 0, QChar(8), A::Pass},
        {0, 100, 1, 0, QChar(3), A::Pass},
        {0, 100, 1, 0, QChar(22), A::Pass},
        {0, 100, 1, 0, u'a', A::Drop},
        {0, 100, 1, 0, u'-', A::Drop}, // minimum of 0: no sign
        {-5, 100, 1, 0, u'-', A::Pass},
        {-5, 100, 1, 0, u'+', A::Drop},
        {-5, 100, 1, 212, u'+', A::Pass}, // signed mode types "+"
        {-5, 100, 1, 212, u'-', A::Drop},
        {0, 100, 0, 0, Decimal_Separator, A::Drop}, // no decimals
        {0, 100, 1, 0, Decimal_Separator, A::Pass},
        {0, 1000, 1, 0, Thousand_Separator, A::Drop},
        {0, 1000.5, 1, 0, Thousand_Separator, A::Pass},
    };
    for (const Case& c : cases) {
        KeypadSession s;
        A action = A::Drop;
        s.Open({0, c.min, c.max, c.decimals, c.displayType}, [&](TKeypadLogic& k) {
            // The filter judges by the limits, decimals and display type of the open entry, so it
            // is asked from within the session.
            action = k.VALUE_ENTRYKeyPress(c.key);
            k.cancel_buttonClick();
        });
        EXPECT_EQ(action, c.action) << int(c.key.unicode()) << " min " << c.min << " max " << c.max;
    }
}

TEST(Keypad, RefusesAParameterThatMayNotChangeWhileRunning)
{
    KeypadSession s;
    // The refusal is a message and not a keypad question, so the handler of the session does not
    // take it; the default answer does.
    s.answers.setDefaultAnswer(mrOk);
    Entry e{10};
    e.changeDuringRun = 0;
    e.running = true;
    const double v = s.Open(e, [](TKeypadLogic& k) { k.EnterbuttonClick(); });
    EXPECT_EQ(s.shown, 0);
    EXPECT_FALSE(s.keypad.boolKeypadAccept);
    // A refusal returns 0 and not the 10 passed in, so a caller has to look at boolKeypadAccept
    // before using the result.
    EXPECT_DOUBLE_EQ(v, 0);
    // An assertion, as front() on the next line needs at least one question.
    ASSERT_EQ(s.answers.count(messages::kMessageDialogKind), 1);
    EXPECT_EQ(s.answers.asked().front().text, keypad::kRefusalText);

    // Stopped, or allowed while running: the keypad opens.
    for (const auto& [flag, running] : {std::pair{0, false}, std::pair{1, true}}) {
        // Built while s still exists: the newer handler takes over, which its own count of 1
        // confirms. Refusal needs both conditions, a flag of 0 and a running drive; each round
        // lacks one of them.
        KeypadSession open;
        Entry ok{10};
        ok.changeDuringRun = flag;
        ok.running = running;
        open.Open(ok, [](TKeypadLogic& k) { k.EnterbuttonClick(); });
        EXPECT_EQ(open.shown, 1);
        EXPECT_TRUE(open.keypad.boolKeypadAccept);
    }
}

// The dialog: keys, the entry's key filter and closing, from inside its modal loop.
TEST(KeypadDialog, KeysTypeAndEnterCloses)
{
    // No scripted answers here: once constructed, the dialog itself presents the question that
    // EnterValue asks.
    TKeypad dialog;
    bool checked = false;
    // Queued, because EnterValue blocks in the modal loop and the keys can only be pressed from
    // inside it. A direct call would run now, before the dialog is shown.
    QMetaObject::invokeMethod(
        &dialog,
        [&] {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.VALUE_ENTRY->text(), QStringLiteral("12.5"));
            EXPECT_EQ(dialog.Range_Label->text(), QStringLiteral("0.0 - 100.0 PSI"));
            EXPECT_FALSE(dialog.btnPlusMin->isEnabled());
            // The object names do not follow the digits on the keys: SpeedButton2 is 8, and
            // further down Quantity_pre5 is 3.
            dialog.findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();  // "8"
            dialog.findChild<QToolButton*>(QStringLiteral("Quantity_pre1"))->click(); // "1"
            EXPECT_EQ(dialog.VALUE_ENTRY->text(), QStringLiteral("81"));
            dialog.Enterbutton->click();
            // Shows that the queued steps ran to their end; otherwise the checks inside them could
            // be left out unnoticed.
            checked = true;
        },
        Qt::QueuedConnection);
    TKeypadLogic& k = KeypadLogic();
    const double v = k.EnterValue(12.5, 0, 100, 1, QStringLiteral("PSI"), QStringLiteral("P1-11 title"), 1, false, 0);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(k.boolKeypadAccept);
    EXPECT_DOUBLE_EQ(v, 81);
    EXPECT_EQ(dialog.Title->text(), QStringLiteral("P1-11 title"));
}

// The entry as a user types into it: Escape is Close, the editing keys do
// their work, and the filter drops only the characters it refuses.
TEST(KeypadDialog, EscapeClosesAndTheEditingKeysWorkInTheEntry)
{
    using editing_keys::press;
    const editing_keys::EditingKey selectAll = {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, u"\x01"};
    struct Case {
        const char* name;
        std::function<void(QLineEdit*)> keys;
        bool accepted;
        double value;
    };
    const Case cases[] = {
        {"Escape", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Escape); }, false, 0},
        {"Ctrl+A, then a new value",
         [&](QLineEdit* e) {
             press(e, selectAll);
             QTest::keyClicks(e, QStringLiteral("42"));
             QTest::keyClick(e, Qt::Key_Return);
         },
         true, 42},
        {"Backspace, a letter and a digit",
         [](QLineEdit* e) {
             // The cursor goes behind the text first, so four Backspaces take away the four
             // characters of 12.5. The filter then drops the x, and 9 is left.
             QTest::keyClick(e, Qt::Key_End);
             for (int i = 0; i < 4; ++i)
                 QTest::keyClick(e, Qt::Key_Backspace);
             QTest::keyClicks(e, QStringLiteral("x9"));
             QTest::keyClick(e, Qt::Key_Return);
         },
         true, 9},
    };
    TKeypad dialog;
    TKeypadLogic& k = KeypadLogic();
    for (const Case& c : cases) {
        bool stayedOpen = false;
        QStringList failing;
        QMetaObject::invokeMethod(
            &dialog,
            [&] {
                // Runs before the keys of the case, so it must leave the entry fit for them: the
                // Backspace case removes four characters and no more.
                failing = editing_keys::FailingEditingKeys(dialog.VALUE_ENTRY, QStringLiteral("12.5"));
                c.keys(dialog.VALUE_ENTRY);
                stayedOpen = dialog.isVisible();
                // If the keys did not close the dialog, it is cancelled here; otherwise EnterValue
                // would not return and the test would hang instead of failing.
                if (stayedOpen)
                    dialog.cancel_button->click();
            },
            Qt::QueuedConnection);
        const double v = k.EnterValue(12.5, 0, 100, 1, QStringLiteral("PSI"), QStringLiteral("Title"), 1, false, 0);
        EXPECT_EQ(failing, QStringList()) << c.name;
        EXPECT_FALSE(stayedOpen) << c.name;
        EXPECT_EQ(k.boolKeypadAccept, c.accepted) << c.name;
        // A cancelled entry is judged by its flag alone; the 0 in the Escape row is a filler.
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.name;
        }
    }
}

// The entry takes what forms a number of its kind: the sign in front only
// (where the value may be below zero), one decimal separator, from typing
// and from the decimal key alike; a text that is no number (pasted) keeps
// the keypad open with a message, and nothing is taken.
TEST(KeypadDialog, TheEntryTakesOnlyANumberOfItsKind)
{
    using editing_keys::press;
    const editing_keys::EditingKey selectAll = {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, u"\x01"};
    const QString separator(Decimal_Separator);
    const struct {
        const char* name;
        double min;
        int32_t displayType;
        QString typed;
        QString shown;
    } cases[] = {
        {"no sign where the value cannot be below zero", 0, 0, "1-5", "15"},
        {"the sign in front only", -100, 0, "-1-2", "-12"},
        {"the signed display's plus in front only", -100, keypad::kSignedDisplayType, "+2+5", "+25"},
        {"one decimal separator", 0, 0, "1" + separator + "2" + separator + "5", "1" + separator + "25"},
    };
    TKeypad dialog;
    TKeypadLogic& k = KeypadLogic();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        QMetaObject::invokeMethod(
            &dialog,
            [&] {
                // The old 12.5 is still in the entry, selected, when the first key arrives. The
                // filter has to judge a leading sign by the text that will be left after the
                // replacement, or it would refuse the minus of -1-2.
                press(dialog.VALUE_ENTRY, selectAll);
                QTest::keyClicks(dialog.VALUE_ENTRY, c.typed);
                shown = dialog.VALUE_ENTRY->text();
                dialog.cancel_button->click();
            },
            Qt::QueuedConnection);
        // Two decimals leave room for the 1.25 of the last case; the result is not used, as each
        // round ends with Close.
        k.EnterValue(12.5, c.min, 100, 2, QStringLiteral("PSI"), QStringLiteral("Title"), 1, false, c.displayType);
        EXPECT_EQ(shown, c.shown);
    }

    // The decimal key adds no second separator; a pasted text that is no number is named and not taken.
    modal::ScriptedAnswers answers; // the keypad shows itself, the message is kept
    // The scripted answers now receive the questions in place of the dialog, so the keypad
    // question is passed on to it by hand. The message about the bad number is thus recorded and
    // opens no box that would wait for a click.
    answers.handle(keypad::kQuestionKind, [&dialog](modal::Question& q) {
        TKeypadLogic* logic = std::any_cast<TKeypadLogic*>(q.payload);
        dialog.Present(*logic);
        return logic->boolKeypadAccept ? 1 : 0;
    });
    QString afterKeys;
    bool openAfterEnter = false;
    QMetaObject::invokeMethod(
        &dialog,
        [&] {
            dialog.findChild<QToolButton*>(QStringLiteral("Quantity_pre1"))->click(); // "1"
            dialog.DecimalKey->click();
            dialog.DecimalKey->click();
            dialog.findChild<QToolButton*>(QStringLiteral("Quantity_pre2"))->click(); // "2"
            afterKeys = dialog.VALUE_ENTRY->text();
            press(dialog.VALUE_ENTRY, selectAll);
            // insert() changes the text without key presses, as pasting does, so the key filter
            // does not get to see the minus and 1-5 reaches ENTER whole.
            dialog.VALUE_ENTRY->insert(QStringLiteral("1-5"));
            QTest::keyClick(dialog.VALUE_ENTRY, Qt::Key_Return);
            openAfterEnter = dialog.isVisible();
            // The refused text is still in the entry; it is cleared so that the 3 stands alone and
            // can be accepted.
            dialog.btnClear->click();
            dialog.findChild<QToolButton*>(QStringLiteral("Quantity_pre5"))->click(); // "3"
            dialog.Enterbutton->click();
        },
        Qt::QueuedConnection);
    const double v = k.EnterValue(12.5, 0, 100, 1, QStringLiteral("PSI"), QStringLiteral("Title"), 1, false, 0);
    EXPECT_EQ(afterKeys, "1" + separator + "2");
    EXPECT_TRUE(openAfterEnter);
    ASSERT_EQ(answers.count(messages::kMessageDialogKind), 1);
    // The message is asked while the keypad question is still open, so it is the last one in the
    // list.
    EXPECT_EQ(answers.asked().back().text, QStringLiteral("\"1-5\" is not a number."));
    EXPECT_EQ(answers.asked().back().comment, QStringLiteral("The keypad takes a number in the range 0.0 - 100.0 PSI."));
    EXPECT_TRUE(k.boolKeypadAccept);
    EXPECT_DOUBLE_EQ(v, 3);
}
