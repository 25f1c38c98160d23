#pragma once
// The lock file of the running instance: a regular file of the user's own
// that the instance holds locked (flock) for as long as it runs, so the mark
// goes away when the process ends, however it ends. It names the process as
// QLockFile does (its id, program and host on lines of their own) for people
// and tools; a file that no process holds is stale, whatever it holds (empty,
// as a crash while it was written leaves it, or naming a process that is
// gone), and is taken over.

#include <QByteArray>
#include <QString>

class InstanceLockFile
{
public:
    explicit InstanceLockFile(QString Path);
    // Removes the file while still holding it, then lets go.
    ~InstanceLockFile();
    InstanceLockFile(const InstanceLockFile&) = delete;
    InstanceLockFile& operator=(const InstanceLockFile&) = delete;

    // True when this process holds the lock now; false while another process
    // holds it, or when the file cannot be opened as a regular file of this user.
    bool tryLock();
    bool isLocked() const { return fd_ >= 0; }

    // What the file holds for this process.
    static QByteArray Contents();

private:
    QString path_;
    int fd_ = -1;
};
