#include "UpdateJournal.h"

#include "UpdateInformation.h"
#include "UpdateInstallationFiles.h"
#include "platform/TrustedFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QByteArray kJournalHeading = "tvsim update journal 1";
const QString kJournalName = QStringLiteral(".tvsim-update.journal");
constexpr qsizetype kMaxJournalBytes = 1024 * 1024;

QByteArray journalNative(const QString& path)
{
    return QFile::encodeName(path);
}

bool writeJournalBytes(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray journalText(const QList<UpdateJournalEntry>& entries)
{
    QByteArray text = kJournalHeading + '\n';
    for (const UpdateJournalEntry& e : entries)
        text += "file " + e.Name.toUtf8() + ' ' + QByteArray::number(qint64(e.Size)) + ' ' + e.Sha256.toHex() + ' ' +
                (e.HadOld ? '1' : '0') + '\n';
    return text;
}

// The entries and stage of a journal's text; false when it is not one.
bool parseJournal(const QByteArray& text, QList<UpdateJournalEntry>& entries, UpdateJournal::Stage& stage)
{
    QList<QByteArray> lines = text.split('\n');
    // A line not ended was cut short by a kill while it was appended: it was not recorded.
    lines.removeLast();
    if (lines.isEmpty() || lines.front() != kJournalHeading)
        return false;
    static const QRegularExpression sha(QStringLiteral("^[0-9a-f]{64}$"));
    entries.clear();
    stage = UpdateJournal::Stage::Begun;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        if (words.size() == 5 && words[0] == "file" && stage == UpdateJournal::Stage::Begun) {
            UpdateJournalEntry e;
            e.Name = QString::fromUtf8(words[1]);
            bool number = false;
            e.Size = words[2].toLongLong(&number);
            if (!IsPlainUpdateFileName(e.Name) || !number || e.Size < 0 ||
                !sha.match(QString::fromLatin1(words[3])).hasMatch() || (words[4] != "0" && words[4] != "1"))
                return false;
            e.Sha256 = QByteArray::fromHex(words[3]);
            e.HadOld = words[4] == "1";
            entries << e;
        } else if (lines[i] == "staged" && stage == UpdateJournal::Stage::Begun) {
            stage = UpdateJournal::Stage::Staged;
        } else if (lines[i] == "back") {
            stage = UpdateJournal::Stage::Back;
        } else {
            return false;
        }
    }
    return !entries.isEmpty();
}

// Takes the lock of an open file description without waiting; it ends when
// the description is closed, however the run ends. Busy when another holds it.
bool lockOpenFile(int fd, bool& busy)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    busy = errno == EAGAIN || errno == EACCES;
    return false;
}

// Whether another open file description holds a write lock on fd's file: asks
// without taking one, so read access is enough. Only those who may write the
// file can hold one; anyone who may read it can hold a read lock.
bool writeLockedElsewhere(int fd)
{
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Opens and locks a regular file without following a link or waiting on a
// pipe; -1, with busy set when another run holds its lock.
int openLocked(const QString& path, int flags, bool& busy)
{
    busy = false;
    const int fd = ::open(journalNative(path).constData(), flags | O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !lockOpenFile(fd, busy)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether fd is still the file at path (not removed or replaced meanwhile).
bool stillAt(int fd, const QString& path)
{
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && ::lstat(journalNative(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Removes the half-written journal of a run killed while it wrote one; false
// while a running one writes it (one of an earlier version of the program,
// which held no install lock). Called with the install lock held.
bool removeStaleDraft(const QString& draft)
{
    const int fd = ::open(journalNative(draft).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return true;
    const bool written = writeLockedElsewhere(fd);
    if (!written)
        ::unlink(journalNative(draft).constData());
    ::close(fd);
    return !written;
}

} // namespace

bool SyncFolder(const QString& Folder)
{
    const int fd = ::open(journalNative(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

QString UpdateJournal::PathIn(const QString& Folder)
{
    return Folder + QStringLiteral("/.tvsim-update.journal");
}

UpdateJournal::~UpdateJournal()
{
    release();
}

void UpdateJournal::release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    install_.Release();
}

bool UpdateJournal::Begin(const QString& Folder, const QList<UpdateJournalEntry>& Entries, QString& Why)
{
    release();
    folder_ = Folder;
    entries_ = Entries;
    stage_ = Stage::Begun;
    const QString path = PathIn(Folder);
    const QString draft = path + QStringLiteral(".new");
    const auto fail = [&](const QString& why) {
        release();
        Why = why;
        return false;
    };
    QString noLock;
    switch (install_.Take(Folder, noLock)) {
    case UpdateInstallLock::Taken::Held:
        break;
    case UpdateInstallLock::Taken::Busy:
        return fail(QStringLiteral("another update is being installed"));
    case UpdateInstallLock::Taken::Failed:
        return fail(QStringLiteral("the program folder cannot take the installation: %1").arg(noLock));
    }
    if (!removeStaleDraft(draft))
        return fail(QStringLiteral("another update is being installed"));
    bool busy = false;
    fd_ = openLocked(draft, O_CREAT | O_EXCL, busy);
    // Readable by all whatever the umask, so that other users' starts can see it is held.
    if (fd_ < 0 || ::fchmod(fd_, 0644) != 0)
        return fail(QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(draft)));
    // Complete and synced before it takes its name, which it takes only when no other journal has it.
    if (!writeJournalBytes(fd_, journalText(Entries)) || ::fsync(fd_) != 0 ||
        ::link(journalNative(draft).constData(), journalNative(path).constData()) != 0) {
        ::unlink(journalNative(draft).constData());
        return fail(QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(path)));
    }
    ::unlink(journalNative(draft).constData());
    if (!SyncFolder(Folder)) {
        ::unlink(journalNative(path).constData());
        return fail(QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(path)));
    }
    return true;
}

UpdateJournal::Found UpdateJournal::TakeOver(const QString& Folder, QString& Why)
{
    release();
    folder_ = Folder;
    entries_.clear();
    stage_ = Stage::Begun;
    const QString path = PathIn(Folder);
    struct stat named = {};
    if (::lstat(journalNative(path).constData(), &named) != 0)
        return Found::None;
    const platform::TrustedHandle folder = platform::OpenTrustedFolder(Folder, kUpdateFolderLabel);
    if (!folder.trusted()) {
        Why = folder.Reason;
        return Found::Refused;
    }
    const platform::TrustedHandle file = platform::OpenTrustedFile(folder, kJournalName, kUpdateFolderLabel);
    if (file.refusedForTrust()) {
        Why = QString(file.Reason).replace(QStringLiteral("the file"), QStringLiteral("the journal"));
        return Found::Refused;
    }
    if (!file.trusted() || S_ISLNK(named.st_mode)) {
        Why = S_ISREG(named.st_mode) ? QStringLiteral("this user cannot read it, so it tells nothing of an update")
                                     : QStringLiteral("it is not a regular file, so it is no journal of an update");
        return Found::LeftAlone;
    }
    // Opened anew for writing: the same file as the one checked.
    fd_ = ::open(platform::DescriptorPath(file.fd()).constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        // Another user's installation under way holds it with a write lock; a read lock is anyone's.
        if (writeLockedElsewhere(file.fd()))
            return Found::Busy;
        struct stat st = {};
        const bool others = ::fstat(file.fd(), &st) == 0 && st.st_uid != ::geteuid();
        Why = others ? QStringLiteral("it is another user's, and only that user can finish or undo the installation "
                                      "it describes")
                     : QStringLiteral("this user cannot change it, so the installation it describes can be neither "
                                      "finished nor undone");
        return Found::LeftAlone;
    }
    // An installation under way holds the install lock, which no one else can.
    QString noLock;
    switch (install_.Take(Folder, noLock)) {
    case UpdateInstallLock::Taken::Held:
        break;
    case UpdateInstallLock::Taken::Busy:
        release();
        return Found::Busy;
    case UpdateInstallLock::Taken::Failed:
        release();
        Why = QStringLiteral("the installation it describes can be neither finished nor undone: %1").arg(noLock);
        return Found::LeftAlone;
    }
    // Held for other users' starts to see; a read lock of anyone's may stand in
    // the way, and is no installation. A write lock is one of a running earlier
    // version of the program, which knew no install lock.
    bool busy = false;
    if ((!lockOpenFile(fd_, busy) && writeLockedElsewhere(fd_)) ||
        !removeStaleDraft(path + QStringLiteral(".new"))) {
        release();
        return Found::Busy;
    }
    // A run that held it may have finished and removed it before the lock came.
    if (!stillAt(fd_, path)) {
        release();
        return Found::None;
    }
    const std::optional<QByteArray> text = platform::ReadTrustedFile(file, kMaxJournalBytes);
    if (!text || !parseJournal(*text, entries_, stage_)) {
        release();
        Why = QStringLiteral("%1 is not a journal of an update").arg(QDir::toNativeSeparators(path));
        return Found::NotAJournal;
    }
    return Found::Taken;
}

bool UpdateJournal::Mark(Stage Reached)
{
    if (fd_ < 0)
        return false;
    const QByteArray line = Reached == Stage::Staged ? "staged\n" : Reached == Stage::Back ? "back\n" : "";
    if (line.isEmpty() || ::lseek(fd_, 0, SEEK_END) < 0 || !writeJournalBytes(fd_, line) || ::fdatasync(fd_) != 0)
        return false;
    stage_ = Reached;
    return true;
}

bool UpdateJournal::Remove()
{
    if (fd_ < 0)
        return false;
    const bool removed = ::unlink(journalNative(PathIn(folder_)).constData()) == 0;
    release();
    return SyncFolder(folder_) && removed;
}
