/*
 * Filters a line edit's events so that text is tried against a validator before the field receives
 * it. Typed keys, pastes, the context menu and drops each work out the text that would result and
 * pass it to takes(), which decides and reports refusals. An accepted key or drop goes on to the
 * line edit, while pasteChecked() inserts the text itself. Everything but typed keys is
 * intercepted only when there is a refusal handler.
 */
#include "TypingCheck.h"

#include "LineEditTyping.h"
#include "TypedKey.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QObject>
#include <QValidator>
#include <memory>

namespace controls
{
namespace
{

// Is a child of the line edit and owns the validator, so both go when the edit is destroyed.
class TypingCheckFilter : public QObject
{
public:
    TypingCheckFilter(QLineEdit& edit, QValidator* validator, RefusedInputHandler refused)
        : QObject(&edit), edit_(edit), validator_(validator), refused_(std::move(refused))
    {
        validator_->setParent(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &edit_)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // True swallows the key; false lets the line edit insert the character itself.
            if (TypesCharacter(*key))
                return !takes(key->text(), TextAfterTyping(edit_, key->text()), false);
            if (refused_ && key->matches(QKeySequence::Paste))
                return pasteChecked(QClipboard::Clipboard);
            break;
        }
        case QEvent::ContextMenu:
            if (refused_) {
                showMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // The selection's text, pasted by the middle button where the system has one.
            if (refused_ && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection())
                return pasteChecked(QClipboard::Selection);
            break;
        case QEvent::Drop:
            if (refused_) {
                auto* drop = static_cast<QDropEvent*>(event);
                if (drop->mimeData() && drop->mimeData()->hasText() && !edit_.isReadOnly()) {
                    const QString text = drop->mimeData()->text();
                    QString after = edit_.text();
                    // A drop lands at the pointer rather than at the cursor, so the resulting text
                    // is built here. An accepted drop is left to the line edit to carry out.
                    after.insert(edit_.cursorPositionAt(drop->position().toPoint()), text);
                    if (!takes(text, after, true)) {
                        drop->ignore();
                        return true;
                    }
                }
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Whether the field takes Offered, which leaves it holding After; tells the handler when not.
    bool takes(const QString& offered, QString after, bool pasted) const
    {
        // Where the cursor would stand after the insertion: a selection starting at 2 and three
        // offered characters give 5.
        int position = static_cast<int>((edit_.hasSelectedText() ? edit_.selectionStart() : edit_.cursorPosition()) +
                                        offered.size());
        const bool fits = !pasted || after.size() <= edit_.maxLength();
        // Intermediate passes as well, or a value could not be typed one character at a time. The
        // validator may alter its arguments, but these are local copies.
        if (fits && validator_->validate(after, position) != QValidator::Invalid)
            return true;
        if (refused_)
            refused_({offered, pasted});
        return false;
    }
    // Pastes the clipboard's text when the field takes it; the event is then done.
    bool pasteChecked(QClipboard::Mode mode)
    {
        // True is returned on every path, also when nothing goes in, so the line edit never pastes
        // a second time.
        if (edit_.isReadOnly())
            return true;
        const QString text = QGuiApplication::clipboard()->text(mode);
        if (text.isEmpty() || !takes(text, TextAfterTyping(edit_, text), true))
            return true;
        if (mode == QClipboard::Selection) {
            // insert() replaces selected text; deselecting first keeps that text in the field.
            edit_.deselect();
            edit_.insert(text);
        } else {
            edit_.insert(text); // as QLineEdit::paste does, in place of the selection
        }
        return true;
    }
    // The field's own menu, with its Paste going through the check.
    void showMenu(const QPoint& at)
    {
        // The caller owns this menu. exec() blocks until it closes, so it can be freed on return.
        const std::unique_ptr<QMenu> menu(edit_.createStandardContextMenu());
        // The menu's Paste, by the text QLineEdit gives it (before the shortcut).
        const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* action : menu->actions())
            if (action->text().section(u'\t', 0, 0) == pasteText) {
                // Without this the line edit's own paste would run beside the checked one.
                disconnect(action, nullptr, &edit_, nullptr);
                connect(action, &QAction::triggered, this, [this] { pasteChecked(QClipboard::Clipboard); });
            }
        menu->exec(at);
    }

    QLineEdit& edit_;
    QValidator* validator_;
    RefusedInputHandler refused_;
};

} // namespace

void CheckTyping(QLineEdit& Edit, QValidator* Validator, RefusedInputHandler Refused)
{
    // The filter's parent is the edit, so nobody has to delete it.
    Edit.installEventFilter(new TypingCheckFilter(Edit, Validator, std::move(Refused)));
}

} // namespace controls
