/*
 * Builds a file's new contents under a temporary name in the target's folder and puts them in
 * place by a rename. The calls run open, write as often as needed, then commit; cancel or the
 * destructor drops an unfinished file. An open fd_ marks work in progress, and temporaryName_ is
 * what has to be removed if it fails. The first error is kept, stops later writes and makes commit
 * give up.
 */
#include "FileReplacement.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

// Shared by the whole process: a call set here serves each FileReplacement until it is set back.
FileReplacement::SyncCall g_replacementSync = ::fsync;

// Tries at a temporary name before giving up: each one another's file already.
constexpr int kMaxReplacementNames = 100;

mode_t unixModeOf(QFileDevice::Permissions Permissions)
{
    // The Owner and User flags both lead to the owner's bits: ReadOwner, WriteOwner and ReadGroup
    // together give 0640.
    mode_t mode = 0;
    if (Permissions & (QFileDevice::ReadOwner | QFileDevice::ReadUser))
        mode |= S_IRUSR;
    if (Permissions & (QFileDevice::WriteOwner | QFileDevice::WriteUser))
        mode |= S_IWUSR;
    if (Permissions & (QFileDevice::ExeOwner | QFileDevice::ExeUser))
        mode |= S_IXUSR;
    if (Permissions & QFileDevice::ReadGroup)
        mode |= S_IRGRP;
    if (Permissions & QFileDevice::WriteGroup)
        mode |= S_IWGRP;
    if (Permissions & QFileDevice::ExeGroup)
        mode |= S_IXGRP;
    if (Permissions & QFileDevice::ReadOther)
        mode |= S_IROTH;
    if (Permissions & QFileDevice::WriteOther)
        mode |= S_IWOTH;
    if (Permissions & QFileDevice::ExeOther)
        mode |= S_IXOTH;
    return mode;
}

// "plan.KTVSIMProj.x7Gq2a"
QByteArray temporaryNameFor(const QByteArray& Name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = Name + '.';
    // sizeof counts the closing zero byte, and bounded() leaves out its limit, so the index runs
    // from 0 to 61 over the 62 characters.
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name;
}

} // namespace

FileReplacement::SyncCall FileReplacement::setSyncCall(SyncCall Call)
{
    const SyncCall previous = g_replacementSync;
    // Null brings back fsync, so the pointer can be called without a check.
    g_replacementSync = Call ? Call : ::fsync;
    return previous;
}

FileReplacement::FileReplacement(const QString& FileName) : fileName_(FileName)
{
}

// An uncommitted temporary file goes with the object.
FileReplacement::~FileReplacement()
{
    // After a successful commit fd_ is -1 and this does nothing.
    cancel();
}

void FileReplacement::fail(QFileDevice::FileError Error, const QString& Reason)
{
    // Later failures are mostly results of the first, whose reason is the one to show.
    if (error_ != QFileDevice::NoError)
        return;
    error_ = Error;
    reason_ = Reason.isEmpty() ? QStringLiteral("the system gave no reason") : Reason;
}

void FileReplacement::failBySystem(QFileDevice::FileError Error, int Errno)
{
    fail(Error, QString::fromLocal8Bit(std::strerror(Errno)));
}

bool FileReplacement::open(std::optional<QFileDevice::Permissions> Mode)
{
    // A second call keeps the file already begun and does not apply its Mode.
    if (isOpen())
        return true;
    place_ = PlaceUserFile(fileName_);
    if (!place_.placed()) {
        fail(QFileDevice::OpenError, place_.Reason);
        return false;
    }
    // Later steps name files relative to this descriptor, so they stay in the same folder even if
    // its path is renamed meanwhile.
    const int folder = place_.Folder.get();
    const QByteArray name = QFile::encodeName(place_.Name);
    struct stat existing {
    };
    const bool exists = ::fstatat(folder, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        failBySystem(QFileDevice::OpenError, EISDIR);
        return false;
    }
    // A file the user may not write is not replaced behind its back.
    if (exists && S_ISREG(existing.st_mode) && ::faccessat(folder, name.constData(), W_OK, AT_EACCESS) != 0) {
        failBySystem(QFileDevice::OpenError, errno);
        return false;
    }
    // Until it has the old file's mode, no one else may open the new one.
    const mode_t first = exists ? 0600 : 0666;
    // Only a name already taken is worth another try; any other error ends the loop at once, with
    // errno kept for the message below.
    for (int i = 0; i < kMaxReplacementNames && fd_ < 0; ++i) {
        const QByteArray temporary = temporaryNameFor(name);
        // O_EXCL makes the call fail rather than open a file that is already there, and O_CLOEXEC
        // keeps the descriptor from programs started meanwhile.
        fd_ = ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, first);
        if (fd_ >= 0)
            temporaryName_ = temporary;
        else if (errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        failBySystem(QFileDevice::OpenError, errno);
        return false;
    }
    // fchmod is not subject to the umask, as the mode given to openat is. Without Mode a new file
    // keeps 0666 less the umask, such as 0644 under 022.
    if (Mode) {
        if (::fchmod(fd_, unixModeOf(*Mode)) != 0) {
            failBySystem(QFileDevice::PermissionsError, errno);
            cancel();
            return false;
        }
    } else if (exists && S_ISREG(existing.st_mode)) {
        ::fchmod(fd_, existing.st_mode & 07777); // as the old file was, where the system lets us
    }
    return true;
}

bool FileReplacement::write(const QByteArray& Bytes)
{
    // Writing on after a failure would leave a gap in the contents.
    if (error_ != QFileDevice::NoError || !isOpen())
        return false;
    qsizetype done = 0;
    while (done < Bytes.size()) {
        const ssize_t n = ::write(fd_, Bytes.constData() + done, size_t(Bytes.size() - done));
        // A signal came before any byte was taken, so the same bytes are offered again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failBySystem(QFileDevice::WriteError, errno);
            return false;
        }
        if (n == 0) {
            fail(QFileDevice::WriteError, QStringLiteral("the system took only a part of it"));
            return false;
        }
        // The system may take only a part; the next round goes on behind it.
        done += n;
    }
    return true;
}

bool FileReplacement::commit()
{
    if (!isOpen()) {
        fail(QFileDevice::OpenError, QStringLiteral("it was not opened for writing"));
        return false;
    }
    // A disk that runs full may say so only here (space taken on the way to the disk).
    if (error_ == QFileDevice::NoError && g_replacementSync(fd_) != 0 && errno != EINVAL)
        failBySystem(QFileDevice::WriteError, errno);
    // A failed write ends here too, without a sync. EINVAL from the sync is let pass, since fsync
    // gives it for files that cannot be synced.
    if (error_ != QFileDevice::NoError) {
        cancel();
        return false;
    }
    const int fd = fd_;
    // Given up before the close, whatever its result: the number may soon belong to another file,
    // which a later cancel() would close.
    fd_ = -1;
    if (::close(fd) != 0) {
        failBySystem(QFileDevice::WriteError, errno);
        // cancel() would do nothing now that fd_ is -1, so the file is removed directly.
        removeTemporaryFile();
        return false;
    }
    // The name itself is replaced: should it have become a link meanwhile, the link goes, not what it names.
    const int folder = place_.Folder.get();
    // Both names are in one folder, so the rename is a single step: a reader finds either the old
    // contents or the new.
    if (::renameat(folder, temporaryName_.constData(), folder, QFile::encodeName(place_.Name).constData()) != 0) {
        failBySystem(QFileDevice::RenameError, errno);
        removeTemporaryFile();
        return false;
    }
    // The temporary name no longer exists, so nothing is left to remove.
    temporaryName_.clear();
    return true;
}

void FileReplacement::cancel()
{
    if (!isOpen())
        return;
    ::close(fd_);
    fd_ = -1;
    removeTemporaryFile();
}

void FileReplacement::removeTemporaryFile()
{
    // The name means something only relative to the placed folder. The result is not looked at,
    // and the reason already kept stays.
    if (!temporaryName_.isEmpty() && place_.placed())
        ::unlinkat(place_.Folder.get(), temporaryName_.constData(), 0);
    temporaryName_.clear();
}

void IgnoreFileSizeSignal()
{
    struct sigaction ignore {
    };
    // Programs started later inherit an ignored signal.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool ReplaceFileContents(const QString& FileName, const QByteArray& Bytes, QString* Why,
                         std::optional<QFileDevice::Permissions> Mode)
{
    FileReplacement file(FileName);
    // The chain stops at the first failure, and the destructor then removes what is left of the
    // temporary file. Why is written on failure only.
    if (file.open(Mode) && file.write(Bytes) && file.commit())
        return true;
    if (Why)
        *Why = file.reason();
    return false;
}

} // namespace platform
