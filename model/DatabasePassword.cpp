/*
 * Reads the password setting anew on each call and returns it as UTF-8.
 */
#include "DatabasePassword.h"

#include "uReg.h"

QByteArray DatabasePassword()
{
    TReg reg;
    reg.setPath(kSetupKeyPath);
    const QString value = reg.ReadString(QStringLiteral("PRG"), QStringLiteral("DB_PASSWORD"),
                                         QString::fromLatin1(kDefaultDatabasePassword));
    // A setting that is present but empty also gives the default.
    return (value.isEmpty() ? QString::fromLatin1(kDefaultDatabasePassword) : value).toUtf8();
}
