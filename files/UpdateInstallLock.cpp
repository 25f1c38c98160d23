#include "UpdateInstallLock.h"

#include "platform/OwnLockFile.h"

#include <sys/stat.h>

QString UpdateInstallLock::PathIn(const QString& Folder)
{
    return Folder + QStringLiteral("/.tvsim-update.lock");
}

UpdateInstallLock::~UpdateInstallLock()
{
    Release();
}

void UpdateInstallLock::Release()
{
    platform::UnlockOwnFile(path_, fd_);
    fd_ = -1;
}

UpdateInstallLock::Taken UpdateInstallLock::Take(const QString& Folder, QString& Why)
{
    if (fd_ >= 0)
        return Taken::Held;
    path_ = PathIn(Folder);
    // Only its owner may open it: no one else can hold it.
    const platform::OwnLock lock = platform::LockOwnFile(path_, 0600);
    switch (lock.Taken) {
    case platform::OwnLockTaken::Held:
        break;
    case platform::OwnLockTaken::Busy:
        return Taken::Busy;
    case platform::OwnLockTaken::Failed:
        Why = QStringLiteral("its lock file ") + lock.Why;
        return Taken::Failed;
    }
    struct stat st = {};
    if (::fstat(lock.Fd, &st) != 0 || ((st.st_mode & 077) != 0 && ::fchmod(lock.Fd, 0600) != 0)) {
        platform::UnlockOwnFile(path_, lock.Fd);
        Why = QStringLiteral("its lock file %1 cannot be closed to others").arg(path_);
        return Taken::Failed;
    }
    fd_ = lock.Fd;
    return Taken::Held;
}
