#include "Folders.h"

#include "TrustedFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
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
    return lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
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
    if (st.st_uid != geteuid())
        return QStringLiteral("it belongs to another user (uid %1)").arg(st.st_uid);
    if ((st.st_mode & 077) != 0)
        return QStringLiteral("other users may enter it");
    return QString();
}

// Why the cache folder is no folder of this user's own that no one else can
// write or replace; empty when it is one. A link serves only when it is the
// user's own and leads to such a folder.
QString notUsersOwnCacheFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (lstat(native.constData(), &st) != 0)
        return systemError();
    if (S_ISLNK(st.st_mode)) {
        if (st.st_uid != geteuid())
            return QStringLiteral("it is a link of another user (uid %1)").arg(st.st_uid);
        if (stat(native.constData(), &st) != 0)
            return QStringLiteral("it is a link to nothing");
    }
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    if (st.st_uid != geteuid())
        return QStringLiteral("it belongs to another user (uid %1)").arg(st.st_uid);
    const TrustedHandle trusted = OpenTrustedFolder(folder, QStringLiteral("it"));
    if (!trusted.trusted())
        return trusted.Reason;
    return QString();
}

// The user's cache folder, made for this user alone when missing; empty, with
// the reason, when it cannot be made or, with refused set, when what is there
// is not the user's own or others could write it.
QString cacheFolderMade(QString& whyNot, bool& refused)
{
    refused = false;
    const QString folder = userCacheFolder();
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (lstat(native.constData(), &st) != 0 &&
        (!QDir().mkpath(QFileInfo(folder).path()) || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST))) {
        whyNot = QStringLiteral("%1 cannot be made: %2").arg(folder, systemError());
        return {};
    }
    if (const QString why = notUsersOwnCacheFolder(folder); !why.isEmpty()) {
        refused = true;
        whyNot = QStringLiteral("%1 is not used: %2").arg(folder, why);
        return {};
    }
    return folder;
}

// The folder Name below the user's cache folder, made for this user alone;
// empty, with the reason, when it cannot serve. The folders above it must be
// closed to others too, or its name could be made to point elsewhere.
QString folderInCache(const QString& name, QString& whyNot)
{
    bool refused = false;
    const QString cache = cacheFolderMade(whyNot, refused);
    if (cache.isEmpty())
        return {};
    const QString folder = cache + u'/' + name;
    const QByteArray native = QFile::encodeName(folder);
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

// A local socket's path has room for 106 bytes; the runtime folder leaves room
// for the program's socket name (30 bytes with its slash).
constexpr qsizetype kMaxRuntimeFolderBytes = 76;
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
    if (S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return refuse(QStringLiteral("other users may write to it"));
    if (S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777) != 0700)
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

QString privateCacheFolder(QString* whyNot)
{
    QString cacheWhyNot;
    bool refused = false;
    const QString cache = cacheFolderMade(cacheWhyNot, refused);
    if (!cache.isEmpty() || !refused) {
        if (whyNot)
            *whyNot = cacheWhyNot;
        return cache;
    }
    QString tempWhyNot;
    const QString temp = temporaryFilesFolder(&tempWhyNot);
    if (temp.isEmpty() && whyNot)
        *whyNot = QStringLiteral("%1; %2").arg(cacheWhyNot, tempWhyNot);
    return temp;
}

QString privateRuntimeFolder(QString* whyNot)
{
    const auto fitsSocket = [](const QString& folder) {
        return QFile::encodeName(folder).size() <= kMaxRuntimeFolderBytes;
    };
    const auto tooLong = [](const QString& folder) {
        return QStringLiteral("%1 is too long a path for a socket").arg(folder);
    };
    const QString runtime = withoutTrailingSeparator(QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    const bool runtimeOwn = !runtime.isEmpty() && QDir::isAbsolutePath(runtime) &&
                            isUsersOwnFolder(QFile::encodeName(runtime));
    if (runtimeOwn && fitsSocket(runtime))
        return runtime;
    QString tempWhyNot;
    if (fitsSocket(privateTempFolderPath())) {
        const QString temp = privateTempFolder(&tempWhyNot);
        if (!temp.isEmpty())
            return temp;
    } else {
        tempWhyNot = tooLong(privateTempFolderPath());
    }
    // One per machine: a home folder may be shared by several. A long host
    // name is shortened to a digest of it.
    const QString host = QSysInfo::machineHostName();
    QString name = QStringLiteral("run-") + host;
    if (!fitsSocket(userCacheFolder() + u'/' + name))
        name = QStringLiteral("run-") +
               QString::fromLatin1(QCryptographicHash::hash(host.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    QString cacheWhyNot;
    QString inCache;
    if (fitsSocket(userCacheFolder() + u'/' + name))
        inCache = folderInCache(name, cacheWhyNot);
    else
        cacheWhyNot = tooLong(userCacheFolder() + u'/' + name);
    if (!inCache.isEmpty())
        return inCache;
    if (whyNot)
        *whyNot = QStringLiteral("XDG_RUNTIME_DIR is %1; %2; %3")
                      .arg(runtime.isEmpty() ? QStringLiteral("not set")
                           : runtimeOwn      ? QStringLiteral("too long a path for a socket")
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
