#pragma once
// The editing and moving keys a user presses in a text field, sent to the
// real field as the desktop sends them, and what each of them did not do;
// and a value typed over a field's text.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

namespace editing_keys
{

struct EditingKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char16_t* text; // as the desktop delivers it
};

// Types Text over what the field holds, key by key as the user does, and
// leaves the field (its editingFinished, as the focus leaving it sends).
inline void TypeOver(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    emit edit->editingFinished();
}

inline void press(QLineEdit* edit, const EditingKey& k)
{
    QTest::sendKeyEvent(QTest::Click, edit, k.key, QString::fromUtf16(k.text), k.modifiers);
}

// Ctrl+A (as the desktop sends it and as other sources do), Home, End,
// Ctrl+C, Ctrl+X and Ctrl+V in the field, which holds Text first: the names
// of the keys that did not do their work. The field ends holding Text.
inline QStringList FailingEditingKeys(QLineEdit* edit, const QString& text)
{
    // Ctrl with a letter comes as a control character from the desktop and as
    // the letter from other sources; both are editing commands.
    const EditingKey selectAll[] = {{"Ctrl+A", Qt::Key_A, Qt::ControlModifier, u"\x01"},
                                    {"Ctrl+A (letter)", Qt::Key_A, Qt::ControlModifier, u"a"}};
    const EditingKey copy = {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, u"\x03"};
    const EditingKey cut = {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, u"\x18"};
    const EditingKey paste = {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, u"\x16"};
    QStringList failing;
    edit->setText(text);
    for (const EditingKey& k : selectAll) {
        edit->deselect();
        press(edit, k);
        if (edit->selectedText() != text)
            failing << QString::fromLatin1(k.name);
    }
    QTest::keyClick(edit, Qt::Key_Home);
    if (edit->cursorPosition() != 0)
        failing << QStringLiteral("Home");
    QTest::keyClick(edit, Qt::Key_End);
    if (edit->cursorPosition() != text.size())
        failing << QStringLiteral("End");

    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    edit->selectAll();
    press(edit, copy);
    if (clipboard->text() != text)
        failing << QString::fromLatin1(copy.name);
    press(edit, cut);
    if (!edit->text().isEmpty())
        failing << QString::fromLatin1(cut.name);
    press(edit, paste);
    if (edit->text() != text)
        failing << QString::fromLatin1(paste.name);
    edit->setText(text);
    return failing;
}

} // namespace editing_keys
