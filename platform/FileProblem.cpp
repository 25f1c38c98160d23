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
        if (n <= 0)
            return false;
        done += static_cast<qsizetype>(n);
    }
    return true;
}

QString FileFailureReason(const QFileDevice& File)
{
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
    if (!text.endsWith(u'.'))
        text += u'.';
    return text;
}

QString NotRegularFileText(const QString& FileName)
{
    struct stat st {
    };
    QString kind = QStringLiteral("is not a regular file");
    if (::stat(QFile::encodeName(FileName).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            kind = QStringLiteral("is a folder, not a regular file");
        else if (S_ISFIFO(st.st_mode))
            kind = QStringLiteral("is a named pipe, not a regular file");
        else if (S_ISSOCK(st.st_mode))
            kind = QStringLiteral("is a socket, not a regular file");
        else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            kind = QStringLiteral("is a device, not a regular file");
    }
    return QDir::toNativeSeparators(FileName) + u' ' + kind + u'.';
}
