#include "FileProblem.h"

#include <QDir>
#include <QFileDevice>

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
