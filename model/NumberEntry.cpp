/*
 * Checks number text character by character, letting unfinished input pass, and words the message
 * for text that is no number.
 */
#include "NumberEntry.h"

#include "model/ProgramGlobals.h"

namespace
{
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
} // namespace

bool FormsNumber(const TNumberEntryRules& Rules, const QString& Text)
{
    // Sign and separator rules do not apply to hexadecimal text.
    if (Rules.Hexadecimal) {
        for (const QChar c : Text)
            if (!isHexDigit(c))
                return false;
        return true;
    }
    qsizetype i = 0;
    if (!Rules.Sign.isNull() && Text.startsWith(Rules.Sign))
        ++i;
    bool decimal = false;
    for (; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c >= u'0' && c <= u'9')
            continue;
        // With a comma for thousands and a point for decimals, 1,234.5 passes while 1.2,3 fails at
        // the comma.
        if (c == Decimal_Separator && Rules.Decimals && !decimal)
            decimal = true;
        else if (c == Thousand_Separator && Rules.Thousands && !decimal)
            continue;
        else
            return false;
    }
    return true;
}

QString NotANumberText(const QString& Typed, bool Hexadecimal)
{
    if (Typed.trimmed().isEmpty())
        return QStringLiteral("No value is entered.");
    // Both arguments are filled in one pass, so a typed %2 is shown as typed.
    return QStringLiteral("\"%1\" is not a %2.")
        .arg(Typed, Hexadecimal ? QStringLiteral("hexadecimal number") : QStringLiteral("number"));
}
