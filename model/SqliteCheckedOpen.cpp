/*
 * Replaces the "open" system call of SQLite's default VFS with a wrapper that can answer with a
 * copy of a descriptor already held. OpenThroughDescriptor leaves name and descriptor in a
 * thread-local record, calls sqlite3_open_v2 and clears the record; the wrapper, running inside
 * that call on the same thread, uses it once. Opens that match no record go to the call that was
 * there before.
 */
#include "SqliteCheckedOpen.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace sqlite_checked_open
{
namespace
{

using OpenCall = int (*)(const char*, int, int);

// The open this thread hands a checked descriptor to.
struct Pending {
    const char* path = nullptr;
    int fd = -1;
    bool handedOver = false;
};
thread_local Pending* pending = nullptr;

OpenCall systemOpen = nullptr;

int openOrHandOver(const char* path, int flags, int mode)
{
    Pending* p = pending;
    // The name must match exactly, so a journal or other side file passes through to the system.
    if (p && !p->handedOver && std::strcmp(path, p->path) == 0 && (flags & O_ACCMODE) == O_RDONLY) {
        p->handedOver = true;
        // SQLite keeps descriptors 0 to 2 free.
        return ::fcntl(p->fd, F_DUPFD_CLOEXEC, 3);
    }
    return systemOpen(path, flags, mode);
}

// Inode numbers are unique only within one device, so both must match.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

void Install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        // The system call hooks exist from VFS version 3 on; without them systemOpen stays null
        // and OpenThroughDescriptor refuses the file.
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
            return;
        systemOpen = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
        if (systemOpen)
            vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openOrHandOver));
    });
}

int OpenThroughDescriptor(const QString& RealPath, int CheckedFd, sqlite3** Db, QString* Why)
{
    Install();
    *Db = nullptr;
    Why->clear();
    struct stat checked = {};
    if (CheckedFd < 0 || ::fstat(CheckedFd, &checked) != 0) {
        *Why = QStringLiteral("the checked file is not open");
        return SQLITE_CANTOPEN;
    }
    const QByteArray name = QFile::encodeName(RealPath);
    Pending hand{name.constData(), CheckedFd, false};
    pending = &hand;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    pending = nullptr;
    if (rc == SQLITE_OK && !hand.handedOver) {
        // SQLite took a descriptor it held for the same file: found by the name, which must still be the file checked.
        struct stat now = {};
        if (!systemOpen || ::stat(name.constData(), &now) != 0 || !sameFile(now, checked)) {
            *Why = QStringLiteral("the file changed while it was opened");
            rc = SQLITE_CANTOPEN;
        }
    }
    if (rc != SQLITE_OK) {
        if (Why->isEmpty())
            *Why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        // SQLite usually leaves a handle even after a failed open, so it is closed here, once its
        // message is copied.
        sqlite3_close_v2(db);
        return rc;
    }
    *Db = db;
    return SQLITE_OK;
}

} // namespace sqlite_checked_open
