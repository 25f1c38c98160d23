/*
 * Opens a file named by the user without following other users' planted links or waiting on a
 * pipe. PlaceUserFile walks the path from the root one name at a time, resolves links itself and
 * ends with an open descriptor of the real folder plus the last name. OpenUserFileDescriptor opens
 * that name relative to the folder and refuses what is not a regular file; OpenUserFile hands the
 * result to a QFile. A refusal travels back as a reason text, with an errno value where there is
 * one.
 */
#include "UserFileAccess.h"

#include "FileProblem.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform
{

namespace
{

// As the kernel's own limit of links in one path.
constexpr int kMaxLinksInPath = 40;
// A pipe swapped in again and again between the look and the open: given up after this many tries.
constexpr int kMaxReadOpenTries = 3;

QString systemErrorText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

// A user without a passwd entry is shown by number, such as "uid 1001".
QString linkOwnerName(uid_t Uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(Uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("uid %1").arg(Uid);
}

// The names of a path, without empty ones and ".".
QList<QByteArray> pathNamesOf(const QByteArray& Path)
{
    // ".." is kept for the walk to resolve: after a link, the parent is a different folder from
    // the one the text suggests.
    QList<QByteArray> names;
    for (const QByteArray& name : Path.split('/'))
        if (!name.isEmpty() && name != ".")
            names.append(name);
    return names;
}

QString joinedPath(const QList<QByteArray>& Folders, const QByteArray& Name = QByteArray())
{
    QByteArray path;
    for (const QByteArray& folder : Folders)
        path += '/' + folder;
    if (!Name.isEmpty())
        path += '/' + Name;
    return path.isEmpty() ? QStringLiteral("/") : QFile::decodeName(path);
}

UserFilePlace placeFailed(int Error)
{
    UserFilePlace place;
    place.Errno = Error;
    place.Reason = systemErrorText(Error);
    return place;
}

} // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

int UniqueFd::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset(int Fd)
{
    // Fd must not be the descriptor already held: it would be closed and then kept.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = Fd;
}

QString UserFilePlace::path() const
{
    return FolderPath.endsWith(u'/') ? FolderPath + Name : FolderPath + u'/' + Name;
}

// True when any one of the bits is set: 0775, 1777 and even 1755 count, 0755 does not.
bool OthersMayWriteFolder(mode_t FolderMode)
{
    return (FolderMode & (S_ISVTX | S_IWGRP | S_IWOTH)) != 0;
}

UserFilePlace PlaceUserFile(const QString& FileName)
{
    if (FileName.isEmpty())
        return placeFailed(ENOENT);
    QByteArray path = QFile::encodeName(FileName);
    if (!path.startsWith('/'))
        path = QFile::encodeName(QDir::currentPath()) + '/' + path;

    // O_PATH gives a descriptor to start lookups from, without needing read permission on the
    // folder.
    UniqueFd folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return placeFailed(errno);
    QList<QByteArray> walked; // the real path of folder
    QList<QByteArray> pending = pathNamesOf(path);
    int links = 0;
    while (!pending.isEmpty()) {
        const QByteArray name = pending.takeFirst();
        if (name == "..") {
            UniqueFd parent(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!parent.valid())
                return placeFailed(errno);
            folder = std::move(parent);
            // At the root ".." stays at the root, where walked is already empty.
            if (!walked.isEmpty())
                walked.removeLast();
            continue;
        }
        const bool last = pending.isEmpty();
        struct stat st {
        };
        if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only the last name may be missing, as a file still to be created; a missing folder
            // on the way fails.
            if (errno != ENOENT || !last)
                return placeFailed(errno);
            st.st_mode = 0; // a new file
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinksInPath)
                return placeFailed(ELOOP);
            struct stat around {
            };
            if (::fstat(folder.get(), &around) != 0)
                return placeFailed(errno);
            // Judged by the folder that holds the link: in /tmp (1777) a process of uid 1000 is
            // refused a link of uid 1001 but follows its own; in a 0755 folder the link's owner
            // does not matter.
            if (OthersMayWriteFolder(around.st_mode) && st.st_uid != ::geteuid()) {
                UserFilePlace refused;
                refused.Reason = QStringLiteral("%1 is a symbolic link of another user (%2) in a folder that others "
                                                "may write; such a link is never followed")
                                     .arg(QDir::toNativeSeparators(joinedPath(walked, name)), linkOwnerName(st.st_uid));
                return refused;
            }
            char target[PATH_MAX];
            const ssize_t size = ::readlinkat(folder.get(), name.constData(), target, sizeof target);
            if (size < 0)
                return placeFailed(errno);
            // readlinkat cuts a long target without an error, so a completely filled buffer may
            // hold only part of it.
            if (size == 0 || size == ssize_t(sizeof target))
                return placeFailed(ENAMETOOLONG);
            const QByteArray text(target, size);
            if (text.startsWith('/')) {
                UniqueFd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!root.valid())
                    return placeFailed(errno);
                folder = std::move(root);
                walked.clear();
            }
            // The target's names go before the rest. For /a/l/f with l pointing to ../b, pending
            // becomes "..", "b", "f" while folder is still /a, and the walk ends with folder /b
            // and name f.
            pending = pathNamesOf(text) + pending;
            if (pending.isEmpty()) // a link to "/" or "."
                return placeFailed(EISDIR);
            continue;
        }
        // The last name is not opened here, so it may be missing or be a folder; the caller's own
        // open finds that out.
        if (last) {
            UserFilePlace place;
            place.Folder = std::move(folder);
            place.FolderPath = joinedPath(walked);
            place.Name = QFile::decodeName(name);
            return place;
        }
        if (!S_ISDIR(st.st_mode))
            return placeFailed(ENOTDIR);
        // With O_NOFOLLOW, a folder swapped for a link since fstatat makes the open fail instead
        // of leading elsewhere.
        UniqueFd child(::openat(folder.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!child.valid())
            return placeFailed(errno);
        folder = std::move(child);
        walked.append(name);
    }
    return placeFailed(EISDIR); // the path names a folder
}

// On success the caller owns the descriptor and must close it; on failure the result is -1 and
// Refusal says why.
int OpenUserFileDescriptor(const QString& FileName, UserFileRefusal& Refusal)
{
    Refusal = UserFileRefusal();
    for (int attempt = 0; attempt < kMaxReadOpenTries; ++attempt) {
        const UserFilePlace place = PlaceUserFile(FileName);
        if (!place.placed()) {
            Refusal.Reason = place.Reason;
            Refusal.Errno = place.Errno;
            return -1;
        }
        // Non-blocking: a pipe opens at once, without waiting for a writer, and is refused below.
        // The links on the way are followed above: one that appears meanwhile is not.
        const QByteArray name = QFile::encodeName(place.Name);
        const int fd =
            ::openat(place.Folder.get(), name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            // The whole walk starts again, so the new link meets the same owner test as any other.
            // After three such tries the call fails with ELOOP.
            if (errno == ELOOP)
                continue; // made a link since it was looked at: judged again
            Refusal.Errno = errno;
            Refusal.Reason = systemErrorText(errno);
            return -1;
        }
        struct stat st {
        };
        // Asks about the opened file, not its name, which may stand for something else by now.
        if (::fstat(fd, &st) != 0) {
            Refusal.Errno = errno;
            Refusal.Reason = systemErrorText(errno);
            ::close(fd);
            return -1;
        }
        if (!S_ISREG(st.st_mode)) {
            Refusal.NotRegular = st.st_mode & S_IFMT;
            Refusal.Reason = NotRegularFileReason(Refusal.NotRegular);
            ::close(fd);
            return -1;
        }
        // Non-blocking mode served only the open; the caller gets a descriptor that reads in the
        // usual way.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        return fd;
    }
    Refusal.Errno = ELOOP;
    Refusal.Reason = systemErrorText(ELOOP);
    return -1;
}

bool OpenUserFile(QFile& File, UserFileRefusal& Refusal)
{
    const int fd = OpenUserFileDescriptor(File.fileName(), Refusal);
    if (fd < 0)
        return false;
    // AutoCloseHandle passes the descriptor to File, which closes it when it is closed itself.
    // File must have its name set and not be open yet.
    if (!File.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        Refusal.Reason = File.errorString();
        return false;
    }
    return true;
}

} // namespace platform
