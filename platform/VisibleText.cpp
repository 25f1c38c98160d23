/*
 * Copies a text character by character and replaces control, format, line separator and paragraph
 * separator characters by their hexadecimal code.
 */
#include "VisibleText.h"

namespace platform {

namespace {

bool controlsTheLayout(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:       // line breaks, tabs, escapes
    case QChar::Other_Format:        // direction overrides and isolates, invisible joiners
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString VisibleText(const QString& Text)
{
    QString shown;
    shown.reserve(Text.size());
    for (const QChar c : Text) {
        if (!controlsTheLayout(c)) {
            shown += c;
            continue;
        }
        const bool small = c.unicode() <= 0xFF;
        shown += (small ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
                 QStringLiteral("%1").arg(c.unicode(), small ? 2 : 4, 16, QChar(u'0')).toUpper();
    }
    return shown;
}

} // namespace platform
