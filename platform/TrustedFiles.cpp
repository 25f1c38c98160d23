/*
 * Opens folders and files by descriptor and judges from owner and write permissions whether their
 * content may be relied on. A folder is reached from the root one step at a time, each step judged
 * before the next is entered; the resulting handle then serves to look up a file by name, and the
 * file's handle to read it. Judging and reading use the same descriptor, so a name that is pointed
 * elsewhere in between does not change what is read. A refusal travels in the handle as a verdict,
 * in many cases with a reason to show.
 */
#include "TrustedFiles.h"

#include "AccessControlList.h"
#include "PrivateGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

// Links followed from one name of a folder to another before giving up.
constexpr int kMaxLinks = 8;

// Root is accepted beside the effective user because root can change the files anyway.
bool ownedByUserOrRoot(const struct stat& st)
{
    return st.st_uid == geteuid() || st.st_uid == 0;
}

// Why others than the owner can write what fd opens, seen through its group
// and its access control list; empty when nobody else can.
QString othersWriting(const struct stat& st, int fd)
{
    if ((st.st_mode & S_IWOTH) != 0)
        return QStringLiteral(" is writable by others");
    // With an access control list the group bits of the mode show the list's mask, so a cleared
    // write bit here also rules out writing by users and groups named in the list.
    if ((st.st_mode & S_IWGRP) == 0)
        return QString();
    QString why;
    // Only when the list adds no writers of its own does the owning group decide. If the owner is
    // neither this user nor root, group write is refused without asking who belongs to the group.
    switch (WritersListedFor(fd, st.st_uid)) {
    case ListedWriters::Nobody:
        break;
    case ListedWriters::Others:
        why = QStringLiteral("its access control list lets others write");
        break;
    case ListedWriters::NoList:
    case ListedWriters::OwningGroup:
        // The owner's own group (a user-private group) lets nobody else write.
        why = ownedByUserOrRoot(st) ? ForeignGroupReason(st.st_gid, st.st_uid) : QStringLiteral("its group can write");
        break;
    }
    return why.isEmpty() ? QString() : QStringLiteral(" is writable by others (%1)").arg(why);
}

// Whether st (of what fd opens) may be trusted; strict allows no write by others even when sticky.
bool judged(const struct stat& st, int fd, bool strict, const QString& what, TrustedHandle& handle)
{
    // In a sticky folder others may add entries but not rename or remove those of somebody else. A
    // folder on the way with mode 1777 therefore passes this test, while the target folder and the
    // file are judged strictly.
    if (strict || (st.st_mode & S_ISVTX) == 0) {
        if (const QString why = othersWriting(st, fd); !why.isEmpty()) {
            handle.Verdict = TrustVerdict::WritableByOthers;
            handle.Reason = what + why;
            return false;
        }
    }
    // An owner can grant himself write permission at any time, so a foreign owner is refused even
    // when the mode allows no writing now.
    if (!ownedByUserOrRoot(st)) {
        handle.Verdict = TrustVerdict::OwnedByAnotherUser;
        handle.Reason = what + QStringLiteral(" is owned by another user (uid %1)").arg(st.st_uid);
        return false;
    }
    return true;
}

// Keeps a lookup inside the folder: a slash or ".." would lead out of it, and "." would name the
// folder itself.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != QStringLiteral(".") && name != QStringLiteral("..");
}

// The file a mapping of this process comes from, as /proc/self/maps names it.
struct MappedFile {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned long long inode = 0;
    bool operator==(const MappedFile&) const = default;
};

// Searches the mappings for the range holding the address; the end is exclusive, so 1000-3000
// holds 2fff but not 3000. Inode 0 marks a mapping without a file and yields no result.
std::optional<MappedFile> mappedFileAt(uintptr_t address)
{
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return std::nullopt;
    std::optional<MappedFile> found;
    char line[4096 + 256];
    while (!found && std::fgets(line, sizeof line, maps)) {
        unsigned long long start = 0, end = 0, offset = 0;
        char perms[8] = {};
        MappedFile file;
        if (std::sscanf(line, "%llx-%llx %7s %llx %x:%x %llu", &start, &end, perms, &offset, &file.major, &file.minor,
                        &file.inode) == 7 &&
            address >= start && address < end && file.inode != 0)
            found = file;
        // A line longer than the buffer: skip the rest of it.
        while (!std::strchr(line, '\n') && std::fgets(line, sizeof line, maps))
            ;
    }
    std::fclose(maps);
    return found;
}

// Resolves links and ".." in the path; empty when a part does not exist or cannot be reached. With
// a null buffer realpath allocates the result, which has to be freed here.
QByteArray realPathOf(const QString& path)
{
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real)
        return {};
    QByteArray result(real);
    std::free(real);
    return result;
}

} // namespace

TrustedHandle::TrustedHandle(TrustedHandle&& other) noexcept
    : Verdict(other.Verdict), Reason(std::move(other.Reason)), RealPath(std::move(other.RealPath)), fd_(other.fd_)
{
    // Otherwise both destructors would close the same number, which might by then belong to
    // another file.
    other.fd_ = -1;
}

TrustedHandle& TrustedHandle::operator=(TrustedHandle&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        Verdict = other.Verdict;
        Reason = std::move(other.Reason);
        RealPath = std::move(other.RealPath);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

TrustedHandle::~TrustedHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Passes the duty to close the descriptor to the caller; the destructor then finds -1 and leaves
// it alone.
int TrustedHandle::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

TrustedHandle OpenTrustedFolder(const QString& Folder, const QString& Label)
{
    TrustedHandle handle;
    // Links are resolved beforehand because the walk below refuses to enter any. A link put in
    // place of a folder after this point makes the walk fail.
    const QByteArray real = realPathOf(Folder);
    if (real.isEmpty() || !real.startsWith('/')) {
        handle.Reason = Label + QStringLiteral(" cannot be found");
        return handle;
    }
    handle.RealPath = QFile::decodeName(real);
    // "/home/u" splits into "", "home" and "u". The walk skips the empty part, judges "/" and
    // "/home" as folders above, and then "/home/u" as the target.
    const QList<QByteArray> parts = real.split('/');
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    QByteArray walked = "/";
    qsizetype next = 0;
    for (;;) {
        while (next < parts.size() && parts[next].isEmpty())
            ++next;
        const bool last = next == parts.size();
        struct stat st = {};
        // A failed open of the previous round also ends up here, as a negative descriptor.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
            handle.Verdict = TrustVerdict::Missing;
            handle.Reason = Label + QStringLiteral(" cannot be opened");
            break;
        }
        const QString what =
            last ? Label : QStringLiteral("the folder %1 above %2").arg(QFile::decodeName(walked), Label);
        if (!judged(st, fd, last, what, handle))
            break;
        if (last) {
            handle.Verdict = TrustVerdict::Trusted;
            handle.fd_ = fd;
            return handle;
        }
        // Never through a link: the folder checked is the one entered.
        const int child = ::openat(fd, parts[next].constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = child;
        walked += (walked.endsWith('/') ? "" : "/") + parts[next];
        ++next;
    }
    // Reached by refusals only; on success the handle has taken over the descriptor.
    if (fd >= 0)
        ::close(fd);
    return handle;
}

TrustedHandle OpenTrustedFile(const TrustedHandle& Folder, const QString& Name, const QString& FolderLabel)
{
    TrustedHandle handle;
    // The folder's refusal is passed on only when the file exists, so that a missing file is not
    // reported as a problem of the folder.
    if (!Folder.trusted()) {
        // A file that is not there is missing, whatever the folder.
        if (Folder.RealPath.isEmpty() || !isPlainName(Name) || !QFileInfo::exists(Folder.RealPath + u'/' + Name))
            return handle;
        handle.Verdict = Folder.Verdict;
        handle.Reason = Folder.Reason;
        return handle;
    }
    QString name = Name;
    // Hop 0 looks at the name itself, so with a limit of 8 there are up to nine lookups and eight
    // links followed. A circle of links ends here without a descriptor.
    for (int hop = 0; hop <= kMaxLinks && isPlainName(name); ++hop) {
        const QByteArray native = QFile::encodeName(name);
        // A path descriptor opens nothing: a pipe waits for no writer, a device is not touched.
        const int pathFd = ::openat(Folder.fd(), native.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (pathFd < 0)
            return handle;
        struct stat st = {};
        const bool known = ::fstat(pathFd, &st) == 0;
        if (known && S_ISREG(st.st_mode)) {
            // Opened for reading through the path descriptor: the very file looked at.
            const int fd = ::open(DescriptorPath(pathFd).constData(), O_RDONLY | O_CLOEXEC);
            ::close(pathFd);
            struct stat opened = {};
            // Device and inode together identify a file; both must match what the path descriptor
            // showed.
            if (fd < 0 || ::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
                if (fd >= 0)
                    ::close(fd);
                return handle;
            }
            // Strict, since the sticky bit says nothing about who may write into a file.
            if (!judged(opened, fd, true, QStringLiteral("the file"), handle)) {
                ::close(fd);
                return handle;
            }
            handle.Verdict = TrustVerdict::Trusted;
            handle.RealPath = Folder.RealPath + u'/' + name;
            handle.fd_ = fd;
            return handle;
        }
        ::close(pathFd);
        if (!known)
            return handle;
        if (!S_ISLNK(st.st_mode)) {
            handle.Verdict = TrustVerdict::NotRegularFile;
            handle.Reason = QStringLiteral("it is not a regular file");
            return handle;
        }
        // A link: followed to another name of the same folder only.
        char target[PATH_MAX];
        const ssize_t size = ::readlinkat(Folder.fd(), native.constData(), target, sizeof target);
        // A target that fills the whole buffer may have been cut off, so it is not used. The
        // length is needed below because readlinkat adds no terminating zero.
        if (size <= 0 || size == ssize_t(sizeof target))
            return handle;
        const QString text = QFile::decodeName(QByteArray(target, size));
        // In the folder /etc/x the target "../x/b" becomes "/etc/x/b"; its path equals the folder,
        // and the next round looks up "b". The comparison is one of text and follows no further
        // links.
        const QFileInfo resolved(QDir::cleanPath(QDir::isAbsolutePath(text) ? text : Folder.RealPath + u'/' + text));
        if (resolved.path() != Folder.RealPath) {
            // Serves the message only. It is empty for a link that leads nowhere, and the target's
            // own path is shown instead.
            const QString real = QFileInfo(Folder.RealPath + u'/' + Name).canonicalFilePath();
            handle.Verdict = TrustVerdict::OutsideFolder;
            handle.Reason =
                QStringLiteral("it lies outside %1 (%2)").arg(FolderLabel, real.isEmpty() ? resolved.filePath() : real);
            return handle;
        }
        name = resolved.fileName();
    }
    return handle;
}

// The folder's handle is a temporary that lives until the file has been opened; the returned
// handle has a descriptor of its own.
TrustedHandle OpenTrustedPath(const QString& Path, const QString& FolderLabel)
{
    const QFileInfo info(Path);
    return OpenTrustedFile(OpenTrustedFolder(info.absolutePath(), FolderLabel), info.fileName(), FolderLabel);
}

std::optional<QByteArray> ReadTrustedFile(const TrustedHandle& File, qint64 MaxBytes)
{
    return ReadTrustedFile(File, MaxBytes, nullptr);
}

std::optional<QByteArray> ReadTrustedFile(const TrustedHandle& File, qint64 MaxBytes, QString* whyNot)
{
    // Fills the reason if the caller wants one. After a successful read whyNot is left as it was.
    const auto refuse = [whyNot](const QString& why) -> std::optional<QByteArray> {
        if (whyNot)
            *whyNot = why;
        return std::nullopt;
    };
    if (!File.trusted())
        return refuse(File.Reason.isEmpty() ? QStringLiteral("it cannot be found") : File.Reason);
    const QString tooLarge = QStringLiteral("it is larger than the %1 bytes such a file may hold").arg(MaxBytes);
    struct stat st = {};
    if (::fstat(File.fd(), &st) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (st.st_size > MaxBytes)
        return refuse(tooLarge);
    QByteArray content;
    // The spare byte leaves room for the read that finds the end: a file of 10 bytes fills 10 of
    // 11, and the next read returns 0.
    content.resize(qsizetype(st.st_size) + 1);
    qsizetype have = 0;
    for (;;) {
        // Reading at a given offset leaves the descriptor's position alone, so the same handle can
        // be read again from the start.
        const ssize_t n = ::pread(File.fd(), content.data() + have, size_t(content.size() - have), off_t(have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuse(QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        have += n;
        // Checked again during reading because the file may grow after its size was taken.
        if (have > MaxBytes)
            return refuse(tooLarge);
        // The one byte beyond the limit is what reveals a file that is too large. With a limit of
        // 100 and a stated size of 10 the buffer grows through 11, 22, 44, 88 and 101, and the
        // 101st byte refuses the file.
        if (have == content.size())
            content.resize(qMin<qint64>(content.size() * 2, MaxBytes + 1));
    }
    content.resize(have);
    return content;
}

// Opening this path reaches the file behind the descriptor whatever its name is now. It holds only
// in this process and while the descriptor is open.
QByteArray DescriptorPath(int Fd)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(Fd);
}

bool IsMappedFromFile(const void* Address, int Fd)
{
    if (!Address || Fd < 0)
        return false;
    // The descriptor's file mapped for a moment, so that both are named the way the kernel names mappings.
    void* own = ::mmap(nullptr, 1, PROT_READ, MAP_PRIVATE, Fd, 0);
    if (own == MAP_FAILED)
        return false;
    // Has to be looked up before the mapping is removed, as its line is gone from the list
    // afterwards.
    const std::optional<MappedFile> checked = mappedFileAt(reinterpret_cast<uintptr_t>(own));
    ::munmap(own, 1);
    const std::optional<MappedFile> loaded = mappedFileAt(reinterpret_cast<uintptr_t>(Address));
    // Two failed lookups would compare equal as empty results, so both must have found a file.
    return checked && loaded && *checked == *loaded;
}

} // namespace platform
