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
        if (controlsTheLayout(c))
            shown += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

} // namespace platform
