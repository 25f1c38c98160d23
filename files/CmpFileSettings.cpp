/*
 * Looks up three text settings anew on each call, through one helper that falls back to a built-in
 * text.
 */
#include "CmpFileSettings.h"

#include "model/uReg.h"

namespace
{

QByteArray setting(const char* Name, const char* Default)
{
    TReg reg;
    reg.setPath(kSetupKeyPath);
    const QString value =
        reg.ReadString(QStringLiteral("PRG"), QString::fromLatin1(Name), QString::fromLatin1(Default));
    // A set value goes out as UTF-8 untrimmed, so blanks around it count.
    return value.isEmpty() ? QByteArray(Default) : value.toUtf8();
}

} // namespace

QByteArray CmpHeaderKey1()
{
    return setting("CMP_HEADER_KEY1", kDefaultCmpHeaderKey1);
}

QByteArray CmpHeaderKey2()
{
    return setting("CMP_HEADER_KEY2", kDefaultCmpHeaderKey2);
}

QByteArray CmpArchivePassword()
{
    return setting("CMP_ARCHIVE_PASSWORD", kDefaultCmpArchivePassword);
}
