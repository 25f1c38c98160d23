#include "OwnLockFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

// A run that ends removes its file: one held after that is no longer the lock, and the new one is tried.
constexpr int kAttempts = 4;

// Whether fd is still the file at path.
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat open = {}, named = {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Whether users other than the owner may pass through the folder at path.
bool othersMayEnter(const QByteArray& path)
{
    struct stat st = {};
    return ::stat(path.constData(), &st) != 0 || (st.st_mode & 011) != 0;
}

} // namespace

OwnLock LockOwnFile(const QString& Path, unsigned Mode)
{
    const QByteArray path = QFile::encodeName(Path);
    const QByteArray folder = QFile::encodeName(QFileInfo(Path).absolutePath());
    const QString shown = QDir::toNativeSeparators(Path);
    const auto failed = [&](const QString& why) { return OwnLock{OwnLockTaken::Failed, -1, why}; };
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, Mode);
        if (fd < 0)
            return failed(
                QStringLiteral("%1 cannot be opened: %2").arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
        struct stat st = {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            ::close(fd);
            return failed(QStringLiteral("%1 is no file of this user's own").arg(shown));
        }
        // Closed to others before its lock is believed; while it was open to
        // them, any of them who could enter its folder may have opened it and
        // hold a lock on it since.
        const bool wasOpenToOthers = (st.st_mode & ~Mode & 066) != 0 && othersMayEnter(folder);
        if ((st.st_mode & 07777) != Mode && ::fchmod(fd, Mode) != 0) {
            ::close(fd);
            return failed(QStringLiteral("%1 cannot be closed to others: %2")
                              .arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
        }
        // The lock is what decides, never what the file holds.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            if (busy && wasOpenToOthers) {
                // A lock that may be another user's stands for no run: the file makes way for a new one.
                if (stillNamed(fd, path))
                    ::unlink(path.constData());
                ::close(fd);
                continue;
            }
            ::close(fd);
            if (busy)
                return OwnLock{OwnLockTaken::Busy, -1, {}};
            return failed(QStringLiteral("%1 cannot be locked").arg(shown));
        }
        if (stillNamed(fd, path))
            return OwnLock{OwnLockTaken::Held, fd, {}};
        ::close(fd);
    }
    return failed(QStringLiteral("%1 keeps being replaced").arg(shown));
}

void UnlockOwnFile(const QString& Path, int Fd)
{
    if (Fd < 0)
        return;
    ::unlink(QFile::encodeName(Path).constData());
    ::close(Fd);
}

} // namespace platform
