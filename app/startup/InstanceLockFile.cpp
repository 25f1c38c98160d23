/*
 * Marks the running instance by a locked file that also describes the process. The lock is taken
 * first and the contents are written under it. The descriptor is kept open as proof of the claim
 * until the destructor hands it back with the path.
 */
#include "InstanceLockFile.h"

#include "platform/OwnLockFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <utility>

#include <unistd.h>

namespace
{

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // The offset is given explicitly, so a partial write goes on at the right place whatever
        // the descriptor's own position.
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
    platform::UnlockOwnFile(path_, fd_);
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
    const platform::OwnLock lock = platform::LockOwnFile(path_, 0600);
    if (lock.Taken != platform::OwnLockTaken::Held)
        return false;
    const QByteArray contents = Contents();
    // The old contents go only once the lock is held, so an instance that loses leaves the owner's
    // text intact. If writing fails, fd_ stays -1 and a later call can try again.
    if (::ftruncate(lock.Fd, 0) != 0 || !writeAll(lock.Fd, contents)) {
        ::close(lock.Fd);
        return false;
    }
    ::fdatasync(lock.Fd);
    fd_ = lock.Fd;
    return true;
}
