/*
 * Tells the user and the log, once per start, about files the trust check refused, and reads data
 * files and pictures under that check. ReadTrustedDataFile goes through OpenTrustedDataFile, which
 * reports a refusal with a dialog, then reads through the descriptor that was checked.
 * ReadTrustedPicture opens its file directly and only logs. Both ways share one set of files
 * already told about, guarded by a mutex.
 */
#include "TrustedFilesReport.h"

#include "Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>

Q_LOGGING_CATEGORY(lcTrustedFiles, "tvsim.files")

namespace platform
{

namespace
{

// Pictures may be read on worker threads: the files told about are guarded.
QMutex& reportedGuard()
{
    static QMutex guard;
    return guard;
}

QSet<QString>& reported()
{
    static QSet<QString> files;
    return files;
}

// The largest picture read.
constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;

// True the first time this start reports the file of this kind.
bool firstReport(const QString& What, const QString& Name)
{
    // The line break keeps kind and name apart in the key: without it "a" with "bc" and "ab" with
    // "c" would be one entry.
    const QString key = What + u'\n' + Name;
    const QMutexLocker lock(&reportedGuard());
    if (reported().contains(key))
        return false;
    reported().insert(key);
    return true;
}

} // namespace

QString ProgramFolderLabel()
{
    return QStringLiteral("the program folder");
}

QString DataFileFolderLabel(const QString& Path, const QString& ProgramFolder)
{
    const QFileInfo folder(QFileInfo(Path).absolutePath());
    const QString real = folder.canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist; without the first test two
    // missing folders would count as the same.
    if (!real.isEmpty() && real == QFileInfo(ProgramFolder).canonicalFilePath())
        return ProgramFolderLabel();
    return QStringLiteral("the folder %1").arg(folder.fileName());
}

QString RefusedFileLine(const QString& What, const QString& Name, const QString& Reason)
{
    return QStringLiteral("%1 %2 refused: %3").arg(What, Name, Reason);
}

QString RefusedFileMessage(const QString& What, const QString& Name, const QString& Reason)
{
    return QStringLiteral("The %1 %2 was not read: %3. Only files in the program folder that no other user can change "
                          "are read.")
        .arg(What, Name, Reason);
}

bool ReportRefusedFile(const QString& What, const QString& Name, const QString& Reason)
{
    // The file is marked before the dialog opens and the lock is free again by then, so the same
    // refusal met meanwhile neither waits nor opens a second dialog.
    if (!firstReport(What, Name))
        return false;
    qCWarning(lcTrustedFiles).noquote() << RefusedFileLine(What, Name, Reason);
    MessageDlg(RefusedFileMessage(What, Name, Reason), TMsgDlgType::mtCustom, mbOK);
    return true;
}

void ForgetReportedFiles()
{
    const QMutexLocker lock(&reportedGuard());
    reported().clear();
}

TrustedHandle OpenTrustedDataFile(const QString& Path, const QString& FolderLabel, const QString& What)
{
    TrustedHandle file = OpenTrustedPath(Path, FolderLabel);
    if (file.refused())
        ReportRefusedFile(What, QFileInfo(Path).fileName(), file.Reason);
    return file;
}

QByteArray ReadTrustedPicture(const QString& Path)
{
    const TrustedHandle file = OpenTrustedPath(Path, QStringLiteral("its folder"));
    QString why;
    const std::optional<QByteArray> bytes =
        file.trusted() ? ReadTrustedFile(file, kMaxPictureBytes, &why) : std::nullopt;
    if (bytes)
        return *bytes;
    // A missing picture stays silent; one that is trusted but too large or unreadable goes on to
    // the log.
    if (!file.trusted() && !file.refused())
        return {};
    const QString what = QStringLiteral("picture");
    const QString name = QDir::toNativeSeparators(Path);
    if (firstReport(what, name))
        qCWarning(lcTrustedFiles).noquote() << RefusedFileLine(what, name, file.trusted() ? why : file.Reason);
    return {};
}

TrustedFileRead ReadTrustedDataFile(const QString& Path, const QString& FolderLabel, const QString& What,
                                    qint64 MaxBytes)
{
    TrustedFileRead read;
    const TrustedHandle file = OpenTrustedDataFile(Path, FolderLabel, What);
    // Refused follows the verdict alone: a trusted file longer than MaxBytes leaves it false, with
    // Content empty.
    read.Refused = file.refused();
    read.Content = ReadTrustedFile(file, MaxBytes, &read.Reason);
    return read;
}

} // namespace platform
