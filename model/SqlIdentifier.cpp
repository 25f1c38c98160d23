/*
 * Tests a name against an ASCII whitelist and wraps it in double quotes; embedded quotes are not
 * doubled, so the test comes first.
 */
#include "SqlIdentifier.h"

bool IsSafeSqlIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 128)
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

QString QuotedSqlIdentifier(const QString& name)
{
    return u'"' + name + u'"';
}
