/*
 * Turns an action's text, or a caption of the button's own, into the face of a ribbon button.
 * Binding an action, setting a caption, changing the size and a change of the action all end in
 * applyCaption, which works the shown text out afresh. It has to run after QToolButton has handled
 * the action, because the base class puts its own text on the button.
 */
#include "RibbonButton.h"

#include <QAction>
#include <QActionEvent>
#include <QKeySequence>
#include <algorithm>
#include <cstdlib>

namespace controls
{

namespace
{
constexpr int kSmallIcon = 16;
constexpr int kLargeMinimumWidth = 58;
} // namespace

QString RibbonCaptionOf(const QAction& action)
{
    // The text is trimmed again at the end for a blank before the ellipsis: "Save &As ..." becomes
    // "Save &As".
    QString caption = action.text().trimmed();
    for (const QString& ellipsis : {QStringLiteral("..."), QStringLiteral("\u2026")})
        if (caption.endsWith(ellipsis))
            caption.chop(ellipsis.size());
    return caption.trimmed();
}

QString TwoLineRibbonCaption(const QString& caption)
{
    const QString text = caption.trimmed();
    int best = -1;
    // The comparison is strict, so of two equally near blanks the left one wins. "Save as file"
    // has 12 characters and blanks at 4 and 7; 7 lies nearer to 6, which gives "Save as" over
    // "file".
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == u' ' && (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)))
            best = i;
    if (best < 0)
        return text;
    return text.left(best) + u'\n' + text.mid(best + 1);
}

RibbonButton::RibbonButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setLarge(true);
}

void RibbonButton::showAction(QAction* action)
{
    setDefaultAction(action);
    applyCaption();
}

void RibbonButton::setCaption(const QString& caption)
{
    ownCaption_ = caption;
    applyCaption();
}

void RibbonButton::setLarge(bool large)
{
    large_ = large;
    setProperty("ribbonSize", large ? QStringLiteral("large") : QStringLiteral("small"));
    setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    setIconSize(large ? QSize(kLargeIconSize, kLargeIconSize) : QSize(kSmallIcon, kSmallIcon));
    setSizePolicy(large ? QSizePolicy::Minimum : QSizePolicy::MinimumExpanding,
                  large ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    applyCaption();
}

QSize RibbonButton::sizeHint() const
{
    const QSize hint = QToolButton::sizeHint();
    return {large_ ? std::max(hint.width(), kLargeMinimumWidth) : hint.width(), hint.height()};
}

QSize RibbonButton::minimumSizeHint() const
{
    // The minimum width equals the hint, so a layout cannot squeeze the caption.
    return {sizeHint().width(), QToolButton::minimumSizeHint().height()};
}

void RibbonButton::actionEvent(QActionEvent* event)
{
    QToolButton::actionEvent(event);
    // The tool button takes its action's text without the access letter again: show the caption once more.
    if (event->type() == QEvent::ActionChanged && event->action() == defaultAction())
        applyCaption();
}

void RibbonButton::applyCaption()
{
    const QAction* action = defaultAction();
    const QString caption = action ? RibbonCaptionOf(*action) : ownCaption_;
    const QString shown = large_ ? TwoLineRibbonCaption(caption) : caption;
    // setText derives a shortcut from the letter after "&", so the clearing below must come after
    // it.
    if (text() != shown)
        setText(shown);
    // The button's own shortcut would make Alt and its letter ambiguous with the ribbon's.
    if (!shortcut().isEmpty())
        setShortcut(QKeySequence());
}

} // namespace controls
