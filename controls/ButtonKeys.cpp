/*
 * Watches the key presses of the whole application through one event filter and turns a plain
 * Enter on a focused, enabled, visible push or tool button into a click. The application owns the
 * filter, and a property on it keeps a second call from installing another.
 */
#include "ButtonKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace controls
{

namespace
{

class EnterPressesFocusedButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, so that one is ignored; with Ctrl, Shift
        // or Alt the key goes its normal way.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) ||
            !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        // A held key clicks once: its repeats are swallowed too, or they would reach the dialog's
        // default button.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void InstallEnterPressesFocusedButton(QCoreApplication& app)
{
    static const char* const kInstalled = "enterPressesFocusedButton";
    if (app.property(kInstalled).toBool())
        return;
    app.setProperty(kInstalled, true);
    app.installEventFilter(new EnterPressesFocusedButton(&app));
}

} // namespace controls
