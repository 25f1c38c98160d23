/*
 * Keeps a message box readable for text of any length. setBoundedTexts cuts each text first and
 * then adds wrap places to what is left, and it keeps the whole text for the details if either
 * step changed it. The two event handlers move the box back onto its screen.
 */
#include "MessageBoxFit.h"

#include "controls/WindowPlacement.h"

#include <QShowEvent>
#include <QStringList>
#include <algorithm>

ShownMessageText BoundedMessageText(const QString& Text)
{
    // The character limit is the first end, and the 20th line break can only move it forward. With
    // 25 lines of 10 characters, that break is at index 219, so 219 characters and "…" are shown.
    qsizetype end = std::min<qsizetype>(Text.size(), kMaxShownMessageCharacters);
    qsizetype lineBreak = -1;
    for (int line = 0; line < kMaxShownMessageLines; ++line) {
        lineBreak = Text.indexOf(u'\n', lineBreak + 1);
        if (lineBreak < 0 || lineBreak >= end)
            break;
        if (line == kMaxShownMessageLines - 1)
            end = lineBreak;
    }
    if (end >= Text.size())
        return {Text, false};
    // A character of a pair is not split.
    if (end > 0 && Text[end - 1].isHighSurrogate())
        --end;
    QString shown = Text.left(end);
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    return {shown + u'…', true};
}

QString WithWrapPlaces(const QString& Text)
{
    QString out;
    out.reserve(Text.size());
    int run = 0;
    for (const QChar c : Text) {
        // A space restarts the count. A run of 200 plain letters gets two places, after 80 and
        // 160.
        if (c.isSpace()) {
            run = 0;
        } else if (run == kMaxUnbrokenMessageRun && !c.isLowSurrogate()) {
            out += QChar(0x200B);
            run = 0;
        }
        out += c;
        if (!c.isSpace())
            ++run;
    }
    return out;
}

void ScreenBoundMessageBox::setBoundedTexts(const QString& Text, const QString& Informative)
{
    QStringList details;
    // Shows a text bounded and wrappable; the details hold it as it is when the box changed it.
    const auto shown = [&details](const QString& whole) {
        const ShownMessageText bounded = BoundedMessageText(whole);
        const QString wrappable = WithWrapPlaces(bounded.shown);
        // Each wrap place adds a character, so a different size shows that one was added.
        if (bounded.cut || wrappable.size() != bounded.shown.size())
            details << whole;
        return wrappable;
    };
    setText(shown(Text));
    setInformativeText(shown(Informative));
    setDetailedText(details.join(QStringLiteral("\n\n")));
}

void ScreenBoundMessageBox::showEvent(QShowEvent* event)
{
    // The box takes its size as it shows.
    QMessageBox::showEvent(event);
    controls::KeepInsideScreen(this);
}

void ScreenBoundMessageBox::resizeEvent(QResizeEvent* event)
{
    QMessageBox::resizeEvent(event);
    // Sizes set before the box shows are left to showEvent.
    if (isVisible())
        controls::KeepInsideScreen(this);
}
