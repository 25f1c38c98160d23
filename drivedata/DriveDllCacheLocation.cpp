#include "DriveDllCacheLocation.h"

#include "DriveDllBinding.h"
#include "DriveDllCache.h"
#include "DriveDllCacheFile.h"
#include "DriveDllFileCheck.h"
#include "model/DatabaseMessages.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// The user's cache folder, made when missing; empty (with the reason) when it cannot be.
QString userCacheFolderMade(QString& whyNot)
{
    const QString folder = platform::userCacheFolder();
    if (QFileInfo(folder).isDir())
        return folder;
    if (!QDir().mkpath(folder)) {
        whyNot = QStringLiteral("the folder cannot be made");
        return {};
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

} // namespace

QString DriveDllCacheFileName(int32_t LanguageId)
{
    return QStringLiteral("DATALIB_CMTIVERA") + DllLanguageSuffix(LanguageId) + QStringLiteral(".DAT");
}

QString DriveDllCacheFilePath(int32_t LanguageId)
{
    return QDir(DriveDllFolder()).filePath(DriveDllCacheFileName(LanguageId));
}

QString DriveDllUserCacheFilePath(int32_t LanguageId)
{
    return QDir(platform::userCacheFolder()).filePath(DriveDllCacheFileName(LanguageId));
}

QStringList DriveDllCacheFilesToRead(int32_t LanguageId)
{
    return {DriveDllUserCacheFilePath(LanguageId), DriveDllCacheFilePath(LanguageId)};
}

QString WriteDriveDllCache(int32_t LanguageId, const QString& Fingerprint, int32_t RegionCode)
{
    const QString inProgramFolder = DriveDllCacheFilePath(LanguageId);
    // Beside the libraries only where it would be read again: in a folder no one else can change.
    const platform::TrustedHandle folder = OpenDriveDllFolder();
    QString programFolderWhyNot = folder.trusted() ? QStringLiteral("the folder cannot be written") : folder.Reason;
    if (folder.trusted() && QFileInfo(DriveDllFolder()).isWritable() &&
        WriteDriveDllCacheFile(inProgramFolder, Fingerprint, RegionCode, &programFolderWhyNot)) {
        QFile::remove(DriveDllUserCacheFilePath(LanguageId));
        return inProgramFolder;
    }
    const QString inUserCache = DriveDllUserCacheFilePath(LanguageId);
    QString userWhyNot;
    if (!userCacheFolderMade(userWhyNot).isEmpty() &&
        WriteDriveDllCacheFile(inUserCache, Fingerprint, RegionCode, &userWhyNot))
        return inUserCache;
    const QString line = QStringLiteral("The drive data library cache could not be written to %1 (%2) nor to %3 (%4); "
                                        "the next start reads the libraries again.")
                             .arg(QDir::toNativeSeparators(inProgramFolder), programFolderWhyNot,
                                  QDir::toNativeSeparators(inUserCache), userWhyNot);
    DatabaseDiagnostic(line);
    return {};
}
