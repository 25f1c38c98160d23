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

// The folder for the user's copy: the user's cache folder, or where the
// program's temporary files go when another user could write or replace it;
// the cache folder itself, to name it, when neither serves.
QString userCopyFolder()
{
    const QString folder = platform::privateCacheFolder();
    return folder.isEmpty() ? platform::userCacheFolder() : folder;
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
    return QDir(userCopyFolder()).filePath(DriveDllCacheFileName(LanguageId));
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
    QString userWhyNot;
    const QString userFolder = platform::privateCacheFolder(&userWhyNot);
    const QString inUserCache = QDir(userFolder.isEmpty() ? platform::userCacheFolder() : userFolder)
                                    .filePath(DriveDllCacheFileName(LanguageId));
    if (folder.trusted() && QFileInfo(DriveDllFolder()).isWritable() &&
        WriteDriveDllCacheFile(inProgramFolder, Fingerprint, RegionCode, &programFolderWhyNot)) {
        if (!userFolder.isEmpty())
            QFile::remove(inUserCache);
        return inProgramFolder;
    }
    if (!userFolder.isEmpty() && WriteDriveDllCacheFile(inUserCache, Fingerprint, RegionCode, &userWhyNot))
        return inUserCache;
    const QString line = QStringLiteral("The drive data library cache could not be written to %1 (%2) nor to %3 (%4); "
                                        "the next start reads the libraries again.")
                             .arg(QDir::toNativeSeparators(inProgramFolder), programFolderWhyNot,
                                  QDir::toNativeSeparators(inUserCache), userWhyNot);
    DatabaseDiagnostic(line);
    return {};
}
