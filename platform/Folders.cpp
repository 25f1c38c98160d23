#include "Folders.h"

#include "TrustedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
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

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Why the folder at native is no folder of this user alone; empty when it is one.
QString notUsersOwnFolder(const QByteArray& native)
{
    struct stat st {};
    if (lstat(native.constData(), &st) != 0)
        return systemError();
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a link");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    if (st.st_uid != getuid())
        return QStringLiteral("it belongs to another user (uid %1)").arg(st.st_uid);
    if ((st.st_mode & 077) != 0)
        return QStringLiteral("other users may enter it");
    return QString();
}

// The folder Name below the user's cache folder, made for this user alone;
// empty, with the reason, when it cannot serve. The folders above it must be
// closed to others too, or its name could be made to point elsewhere.
QString folderInCache(const QString& name, QString& whyNot)
{
    const QString folder = userCacheFolder() + u'/' + name;
    const QByteArray native = QFile::encodeName(folder);
    if (!QDir().mkpath(userCacheFolder())) {
        whyNot = QStringLiteral("%1 cannot be made").arg(userCacheFolder());
        return {};
    }
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        whyNot = QStringLiteral("%1 cannot be made: %2").arg(folder, systemError());
        return {};
    }
    if (const QString why = notUsersOwnFolder(native); !why.isEmpty()) {
        whyNot = QStringLiteral("%1 is not used: %2").arg(folder, why);
        return {};
    }
    const TrustedHandle trusted = OpenTrustedFolder(folder, QStringLiteral("it"));
    if (!trusted.trusted()) {
        whyNot = QStringLiteral("%1 is not used: %2").arg(folder, trusted.Reason);
        return {};
    }
    return folder;
}

// Sockets have room for about 108 bytes of path; the runtime folder leaves room for a name.
constexpr qsizetype kMaxRuntimeFolderBytes = 72;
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

QString privateTempFolder(QString* whyNot)
{
    const QString folder = privateTempFolderPath();
    const QByteArray native = QFile::encodeName(folder);
    const auto refuse = [&](const QString& why) {
        if (whyNot)
            *whyNot = QStringLiteral("%1 is not used: %2").arg(folder, why);
        return QString();
    };
    struct stat st {};
    if (lstat(native.constData(), &st) != 0) {
        if (mkdir(native.constData(), 0700) != 0 || lstat(native.constData(), &st) != 0)
            return refuse(QStringLiteral("it cannot be made: %1").arg(systemError()));
    }
    // Someone else's folder or a link in its place is never used, nor one that
    // others could write to: what they left in it would be taken for the user's.
    if (S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return refuse(QStringLiteral("other users may write to it"));
    if (S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0777) != 0700)
        chmod(native.constData(), 0700);
    if (const QString why = notUsersOwnFolder(native); !why.isEmpty())
        return refuse(why);
    return folder;
}

QString temporaryFilesFolder(QString* whyNot)
{
    QString privateWhyNot;
    const QString temp = privateTempFolder(&privateWhyNot);
    if (!temp.isEmpty())
        return temp;
    QString cacheWhyNot;
    const QString inCache = folderInCache(QStringLiteral("tmp"), cacheWhyNot);
    if (!inCache.isEmpty())
        return inCache;
    static const QTemporaryDir fresh(privateTempFolderPath() + QStringLiteral("-XXXXXX"));
    if (fresh.isValid() && isUsersOwnFolder(QFile::encodeName(fresh.path())))
        return fresh.path();
    if (whyNot)
        *whyNot = QStringLiteral("%1; %2; and no new folder can be made in %3")
                      .arg(privateWhyNot, cacheWhyNot, QDir::tempPath());
    return QString();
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
    QString tempWhyNot;
    const QString temp = privateTempFolder(&tempWhyNot);
    if (!temp.isEmpty())
        return temp;
    // One per machine: a home folder may be shared by several.
    QString cacheWhyNot;
    const QString inCache = folderInCache(QStringLiteral("run-") + QSysInfo::machineHostName(), cacheWhyNot);
    if (!inCache.isEmpty() && QFile::encodeName(inCache).size() <= kMaxRuntimeFolderBytes)
        return inCache;
    if (!inCache.isEmpty())
        cacheWhyNot = QStringLiteral("%1 is too long a path for a socket").arg(inCache);
    if (whyNot)
        *whyNot = QStringLiteral("XDG_RUNTIME_DIR is %1; %2; %3")
                      .arg(runtime.isEmpty() ? QStringLiteral("not set")
                                             : QStringLiteral("not a folder of this user alone"),
                           tempWhyNot, cacheWhyNot);
    return QString();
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
