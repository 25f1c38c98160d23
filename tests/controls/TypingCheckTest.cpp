// The typing check of a line edit: a typed character that its validator finds
// Invalid is dropped, every other key does its work, and a pasted text or one
// the program sets stays as it is.

#include "controls/TypingCheck.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Digits, with at most one "-" in front.
QValidator* signedDigits()
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")));
}

TEST(TypingCheck, DropsWhatTheValidatorRefusesAndNothingElse)
{
    QLineEdit edit;
    controls::CheckTyping(edit, signedDigits());
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("1-2a3"));
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    // A sign typed in front, where the text it makes is still allowed.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClicks(&edit, QStringLiteral("-"));
    EXPECT_EQ(edit.text(), QStringLiteral("-123"));
    // A selection is replaced by what is typed, and judged so.
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("-123"));
    QTest::keyClicks(&edit, QStringLiteral("7"));
    EXPECT_EQ(edit.text(), QStringLiteral("7"));
    // The editing keys and Enter do their work.
    QSignalSpy entered(&edit, &QLineEdit::returnPressed);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QString());
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(entered.count(), 1);
}

TEST(TypingCheck, APastedTextOrOneTheProgramSetsStays)
{
    QLineEdit edit;
    controls::CheckTyping(edit, signedDigits());
    edit.insert(QStringLiteral("1-5"));
    EXPECT_EQ(edit.text(), QStringLiteral("1-5"));
    edit.setText(QStringLiteral("ab"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
}

} // namespace
