/*
 * Turns Enter, Return and Space on a label into a call of the given function, through an event
 * filter that is the label's child and so is destroyed with it, together with the function it
 * holds.
 */
#include "KeyboardLink.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

namespace controls
{

namespace
{

class LinkKeys : public QObject
{
public:
    LinkKeys(QLabel* label, std::function<void()> press) : QObject(label), press_(std::move(press)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool pressKey =
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        // Enter on the keypad arrives with KeypadModifier set, so that modifier is let through;
        // with Ctrl, Shift or Alt the event passes on unhandled.
        if (!pressKey || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* label = static_cast<QLabel*>(watched);
        // Holding the key down presses once: the auto-repeats are swallowed without a call.
        if (!key->isAutoRepeat() && label->isEnabled() && press_)
            press_();
        return true;
    }

private:
    std::function<void()> press_;
};

} // namespace

void MakeKeyboardLink(QLabel* label, std::function<void()> press)
{
    label->setFocusPolicy(Qt::TabFocus);
    label->setProperty("keyboardLink", true);
    // A style sheet may have looked at the label already (a font or palette set): it looks again.
    label->style()->unpolish(label);
    label->style()->polish(label);
    label->installEventFilter(new LinkKeys(label, std::move(press)));
}

} // namespace controls
