#include "TrustedFilesReport.h"

#include "Messages.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcTrustedFiles, "tvsim.files")

namespace platform
{

namespace
{

QSet<QString>& reported()
{
    static QSet<QString> files;
    return files;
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
    const QString key = What + u'\n' + Name;
    if (reported().contains(key))
        return false;
    reported().insert(key);
    qCWarning(lcTrustedFiles).noquote() << RefusedFileLine(What, Name, Reason);
    MessageDlg(RefusedFileMessage(What, Name, Reason), TMsgDlgType::mtCustom, mbOK);
    return true;
}

void ForgetReportedFiles()
{
    reported().clear();
}

TrustedHandle OpenTrustedDataFile(const QString& Path, const QString& FolderLabel, const QString& What)
{
    TrustedHandle file = OpenTrustedPath(Path, FolderLabel);
    if (file.refused())
        ReportRefusedFile(What, QFileInfo(Path).fileName(), file.Reason);
    return file;
}

TrustedFileRead ReadTrustedDataFile(const QString& Path, const QString& FolderLabel, const QString& What,
                                    qint64 MaxBytes)
{
    TrustedFileRead read;
    const TrustedHandle file = OpenTrustedDataFile(Path, FolderLabel, What);
    read.Refused = file.refused();
    read.Content = ReadTrustedFile(file, MaxBytes, &read.Reason);
    return read;
}

} // namespace platform
