#pragma once
// A lock file of this user's own: a regular file (never a link, a pipe or
// another user's file) that a run holds locked (flock) for as long as it runs,
// so that the lock ends with the run however it ends. A run that ends removes
// the file while it still holds it; one that finds the file replaced after
// taking its lock tries the new one. A file found open to others is closed to
// them first; a lock on it then may be theirs, so it is replaced by a new one.

#include <QString>

namespace platform
{

enum class OwnLockTaken {
    Held,   // this run holds it now; the descriptor is the caller's
    Busy,   // another run holds it
    Failed, // it cannot be made or opened as a file of this user's own
};

struct OwnLock {
    OwnLockTaken Taken = OwnLockTaken::Failed;
    int Fd = -1; // when held
    QString Why; // when failed
};

// Opens the lock file at Path, making it (mode Mode) when it is not there or
// giving it that mode, and locks it without waiting.
OwnLock LockOwnFile(const QString& Path, unsigned Mode);

// Removes the lock file at Path while holding it as Fd, then closes Fd.
void UnlockOwnFile(const QString& Path, int Fd);

} // namespace platform
