#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    const QString folder = QDir::tempPath() + QStringLiteral("/tvsim-") + QString::number(getuid());
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (lstat(native.constData(), &st) != 0) {
        if (mkdir(native.constData(), 0700) != 0)
            return {};
        if (lstat(native.constData(), &st) != 0)
            return {};
    }
    // Someone else's folder or a link in its place is never used.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return {};
    if ((st.st_mode & 0777) != 0700)
        chmod(native.constData(), 0700);
    return folder;
}

} // namespace platform
