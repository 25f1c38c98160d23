#include "InstanceLockFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// An instance that ends removes its file: one held after that is no longer the lock, and the new one is tried.
constexpr int kAttempts = 4;

// Whether fd is still the file at path.
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat open = {}, named = {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

InstanceLockFile::InstanceLockFile(QString Path) : path_(std::move(Path))
{
}

InstanceLockFile::~InstanceLockFile()
{
    if (fd_ < 0)
        return;
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

QByteArray InstanceLockFile::Contents()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QFileInfo(program).fileName().toUtf8() +
           '\n' + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

bool InstanceLockFile::tryLock()
{
    if (fd_ >= 0)
        return true;
    const QByteArray path = QFile::encodeName(path_);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        struct stat st = {};
        // The lock is what decides, never what the file holds.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        if (!stillNamed(fd, path)) {
            ::close(fd);
            continue;
        }
        const QByteArray contents = Contents();
        if (::ftruncate(fd, 0) != 0 || !writeAll(fd, contents)) {
            ::close(fd);
            return false;
        }
        ::fdatasync(fd);
        fd_ = fd;
        return true;
    }
    return false;
}
