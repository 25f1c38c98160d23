/*
 * Refuses an address on its length, first character, forbidden characters or the shape around its
 * @.
 */
#include "MailAddress.h"

namespace platform
{

bool IsPlainMailAddress(const QString& Address)
{
    if (Address.isEmpty() || Address.size() > 254 || Address.startsWith(u'-') || Address.startsWith(u'.'))
        return false;
    static const QString forbidden = QStringLiteral(" ,;:<>()[]\\\"'?&%=/|`$*!#{}^~");
    for (QChar c : Address)
        if (c.unicode() < 0x21 || c.unicode() == 0x7F || forbidden.contains(c) || c.isSpace())
            return false;
    const qsizetype at = Address.indexOf(u'@');
    // An @ at 0 leaves no local part, -1 means none at all, and a@b@c fails because its first and
    // last @ differ.
    if (at < 1 || at != Address.lastIndexOf(u'@'))
        return false;
    const QStringView domain = QStringView(Address).mid(at + 1);
    return !domain.isEmpty() && !domain.startsWith(u'.') && !domain.endsWith(u'.') && !domain.contains(u"..");
}

} // namespace platform
