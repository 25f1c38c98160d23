/*
 * Makes a label act as a link: a left click and the keyboard handler set up in the constructor
 * both end in Click(), which emits clicked() or hands the URL to the one opener that all links
 * share. Entering the label saves its text colour and cursor, and leaving restores them.
 */
#include "uLink.h"
#include "KeyboardLink.h"

#include <QMouseEvent>

namespace
{
TLink::Opener& linkOpener()
{
    static TLink::Opener opener;
    return opener;
}
} // namespace

TLink::TLink(QWidget* AOwner) : QLabel(AOwner)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setTextColor(Qt::blue);
    resize(50, sizeHint().height());
    controls::MakeKeyboardLink(this, [this] { Click(); });
}

TLink::TLink(const QString& Caption, QWidget* AOwner) : TLink(AOwner)
{
    setText(Caption);
}

void TLink::setTextColor(const QColor& Color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Color);
    setPalette(p);
}

void TLink::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    PrevColor = palette().color(QPalette::WindowText);
    PrevCursor = cursor();
    setTextColor(FHoverColor);
    setCursor(Qt::PointingHandCursor);
}

void TLink::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    // The saved colour is invalid until the first enter, so a leave without one keeps the current
    // colour.
    if (PrevColor.isValid())
        setTextColor(PrevColor);
    setCursor(PrevCursor);
}

void TLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

void TLink::Click()
{
    if (FLink.isEmpty()) {
        emit clicked();
        return;
    }
    if (linkOpener())
        linkOpener()(FLink);
}

void TLink::SetOpener(Opener opener)
{
    linkOpener() = std::move(opener);
}
