#pragma once
// The text a line edit would hold once a typed text goes in where the cursor
// is (in place of the selection), so that a key filter can judge the whole
// text rather than the key alone.

#include <QLineEdit>
#include <QString>

namespace controls
{

inline QString TextAfterTyping(const QLineEdit& Edit, const QString& Typed)
{
    QString text = Edit.text();
    if (Edit.hasSelectedText()) {
        const qsizetype start = Edit.selectionStart();
        return text.replace(start, Edit.selectedText().size(), Typed);
    }
    return text.insert(Edit.cursorPosition(), Typed);
}

} // namespace controls
