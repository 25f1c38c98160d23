#include "CommandLink.h"
#include "KeyboardLink.h"

#include <QEvent>

namespace controls
{

CommandLink::CommandLink(const QString& Caption, QWidget* parent) : QLabel(parent), caption_(Caption)
{
    showCaption();
    MakeKeyboardLink(this, [this] { emit linkActivated(QStringLiteral("command")); });
}

void CommandLink::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        showCaption();
}

void CommandLink::showCaption()
{
    // A rich-text anchor keeps its link colour when disabled: plain text takes the disabled one.
    if (isEnabled()) {
        setTextFormat(Qt::RichText);
        setText(QStringLiteral("<a href=\"command\">%1</a>").arg(caption_.toHtmlEscaped()));
    } else {
        setTextFormat(Qt::PlainText);
        setText(caption_);
    }
}

} // namespace controls
