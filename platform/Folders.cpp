#include "Folders.h"

#include "TrustedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
QString withoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    return path;
}

QString privateTempFolderPath()
{
    return QDir::tempPath() + QStringLiteral("/tvsim-") + QString::number(getuid());
}

// A real folder (no link) of this user that group and others cannot enter.
bool isUsersOwnFolder(const QByteArray& native)
{
    struct stat st {};
    return lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}
} // namespace

QString programFolder()
{
    const QByteArray env = qgetenv("TVSIM_PROGRAM_FOLDER");
    if (!env.isEmpty())
        return withoutTrailingSeparator(QDir::cleanPath(QString::fromLocal8Bit(env)));
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (dir.isEmpty()) {
        const QFileInfo self(QStringLiteral("/proc/self/exe"));
        dir = QFileInfo(self.symLinkTarget()).absolutePath();
    }
    return withoutTrailingSeparator(dir);
}

QString privateTempFolder()
{
    const QString folder = privateTempFolderPath();
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (lstat(native.constData(), &st) != 0) {
        if (mkdir(native.constData(), 0700) != 0)
            return {};
        if (lstat(native.constData(), &st) != 0)
            return {};
    }
    // Someone else's folder or a link in its place is never used, nor one that
    // others could write to: what they left in it would be taken for the user's.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {};
    if ((st.st_mode & 0777) != 0700)
        chmod(native.constData(), 0700);
    return isUsersOwnFolder(native) ? folder : QString();
}

QString temporaryFilesFolder()
{
    const QString temp = privateTempFolder();
    if (!temp.isEmpty())
        return temp;
    const QString inCache = userCacheFolder() + QStringLiteral("/tmp");
    const QByteArray native = QFile::encodeName(inCache);
    if (QDir().mkpath(userCacheFolder()))
        ::mkdir(native.constData(), 0700);
    // The folders above it must be closed to others too, or its name could be made to point elsewhere.
    if (isUsersOwnFolder(native) && OpenTrustedFolder(inCache, QStringLiteral("the temporary folder")).trusted())
        return inCache;
    static const QTemporaryDir fresh(QDir::tempPath() + QStringLiteral("/tvsim-") + QString::number(getuid()) +
                                     QStringLiteral("-XXXXXX"));
    return fresh.isValid() && isUsersOwnFolder(QFile::encodeName(fresh.path())) ? fresh.path() : QString();
}

QString userCacheFolder()
{
    const QString home = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString base =
        !home.isEmpty() && QDir::isAbsolutePath(home) ? home : QDir::homePath() + QStringLiteral("/.cache");
    return withoutTrailingSeparator(QDir::cleanPath(base)) + QStringLiteral("/tvsim");
}

QString privateRuntimeFolder(QString* whyNot)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isUsersOwnFolder(QFile::encodeName(runtime)))
        return withoutTrailingSeparator(QDir::cleanPath(runtime));
    const QString temp = privateTempFolder();
    if (temp.isEmpty() && whyNot) {
        *whyNot =
            QStringLiteral("XDG_RUNTIME_DIR is %1, and %2 is not a folder of this user alone")
                .arg(runtime.isEmpty() ? QStringLiteral("not set") : QStringLiteral("not a folder of this user alone"),
                     privateTempFolderPath());
    }
    return temp;
}

bool LiesInsideFolder(const QString& RealPath, const QString& RealFolder)
{
    return !RealFolder.isEmpty() && RealPath.startsWith(RealFolder.endsWith(u'/') ? RealFolder : RealFolder + u'/');
}

QString RealFileInsideFolder(const QString& Path, const QString& Folder)
{
    const QString real = QFileInfo(Path).canonicalFilePath();
    if (real.isEmpty() || !QFileInfo(real).isFile() || !LiesInsideFolder(real, QFileInfo(Folder).canonicalFilePath()))
        return {};
    return real;
}

} // namespace platform
