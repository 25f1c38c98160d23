#pragma once
// What a folder holds, to show that something left it as it was.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace testing_support
{

inline QByteArray sha256(const QByteArray& Bytes)
{
    return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256);
}

// Every name in a folder (hidden ones too) with its mode and the start of its SHA-256.
inline QStringList folderListing(const QString& Folder)
{
    QStringList lines;
    for (const QString& name :
         QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = Folder + u'/' + name;
        struct stat st = {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        lines << QStringLiteral("%1 %2 %3")
                     .arg(name)
                     .arg(st.st_mode, 0, 8)
                     .arg(QString::fromLatin1(sha256(bytes).toHex().left(12)));
    }
    return lines;
}

} // namespace testing_support
