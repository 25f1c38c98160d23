/*
 * Writes bytes completely to an open device and words the messages about files that cannot be
 * used. The three texts about non-regular files share notRegularKind, so that a path, a known type
 * and a bare reason read alike.
 */
#include "FileProblem.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#include <sys/stat.h>

bool WriteAllBytes(QFileDevice& File, const QByteArray& Bytes)
{
    qsizetype done = 0;
    while (done < Bytes.size()) {
        const qint64 n = File.write(Bytes.constData() + done, Bytes.size() - done);
        // Zero counts as a failure too, or the loop could run forever. After a short write the
        // rest follows: of 10 bytes with 6 taken, the next call offers 4 from offset 6.
        if (n <= 0)
            return false;
        done += static_cast<qsizetype>(n);
    }
    return true;
}

QString FileFailureReason(const QFileDevice& File)
{
    // A write that took nothing may leave no error set, so the text is given here.
    return File.error() == QFileDevice::NoError ? QStringLiteral("the system took only a part of it")
                                                : File.errorString();
}

QString FileProblemText(const QString& FileName, TFileAccess Access, const QString& Reason)
{
    QString text = QStringLiteral("The file %1 cannot be %2")
                       .arg(QDir::toNativeSeparators(FileName),
                            Access == TFileAccess::Read ? QStringLiteral("read") : QStringLiteral("written"));
    if (!Reason.isEmpty())
        text += QStringLiteral(": ") + Reason;
    // A reason that already ends with a full stop gets no second one.
    if (!text.endsWith(u'.'))
        text += u'.';
    return text;
}

namespace
{

// "is a named pipe, not a regular file"
QString notRegularKind(mode_t Type)
{
    // Type must be masked with S_IFMT; with permission bits left in, no case would match.
    switch (Type) {
    case S_IFDIR:
        return QStringLiteral("is a folder, not a regular file");
    case S_IFIFO:
        return QStringLiteral("is a named pipe, not a regular file");
    case S_IFSOCK:
        return QStringLiteral("is a socket, not a regular file");
    case S_IFCHR:
    case S_IFBLK:
        return QStringLiteral("is a device, not a regular file");
    default:
        return QStringLiteral("is not a regular file");
    }
}

} // namespace

QString NotRegularFileText(const QString& FileName)
{
    struct stat st {
    };
    // When stat fails the type is 0, which gives the general "is not a regular file".
    const mode_t type = ::stat(QFile::encodeName(FileName).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    return NotRegularFileText(FileName, type);
}

QString NotRegularFileText(const QString& FileName, mode_t Type)
{
    return QDir::toNativeSeparators(FileName) + u' ' + notRegularKind(Type) + u'.';
}

QString NotRegularFileReason(mode_t Type)
{
    return QStringLiteral("it ") + notRegularKind(Type);
}
