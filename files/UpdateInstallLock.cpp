#include "UpdateInstallLock.h"

#include "platform/OwnLockFile.h"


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
    // Only its owner may open it (closed to others before it is locked): no one else can hold it.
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
    fd_ = lock.Fd;
    return Taken::Held;
}
