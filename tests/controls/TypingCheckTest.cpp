// The typing check of a line edit: a typed character that its validator finds
// Invalid is dropped, every other key does its work, and a pasted text or one
// the program sets stays as it is; with a refusal handler a pasted text goes
// through the same check, by key and by the field's menu, and the handler
// hears of what was refused.

#include "controls/TypingCheck.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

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

TEST(TypingCheck, WithAHandlerAPasteGoesThroughTheCheckAndARefusalIsTold)
{
    QLineEdit edit;
    edit.setMaxLength(4);
    std::vector<controls::TRefusedInput> refused;
    controls::CheckTyping(edit, signedDigits(), [&refused](const controls::TRefusedInput& r) { refused.push_back(r); });
    edit.show();
    edit.setText(QStringLiteral("12"));
    edit.selectAll();
    QClipboard* clipboard = QApplication::clipboard();
    const struct {
        const char* pasted;
        const char* after;
        bool refused;
    } cases[] = {
        {"1-5", "12", true},
        {"12345", "12", true}, // longer than the field takes
        {"-34", "-34", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        refused.clear();
        edit.selectAll();
        clipboard->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.after));
        ASSERT_EQ(refused.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(refused[0].Offered, QString::fromLatin1(c.pasted));
            EXPECT_TRUE(refused[0].Pasted);
        }
    }
    refused.clear();
    QTest::keyClicks(&edit, QStringLiteral("x"));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].Offered, QStringLiteral("x"));
    EXPECT_FALSE(refused[0].Pasted);
    EXPECT_EQ(edit.text(), QStringLiteral("-34"));

    // The field's menu: its Paste goes through the check too.
    refused.clear();
    edit.selectAll();
    clipboard->setText(QStringLiteral("9a"));
    QTimer::singleShot(0, &edit, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("&Paste")))
                a->trigger();
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&edit, &menuEvent);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].Offered, QStringLiteral("9a"));
    EXPECT_EQ(edit.text(), QStringLiteral("-34"));
}

} // namespace
