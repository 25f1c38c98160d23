/*
 * Judges files of an update by name inside an already opened folder: whether one may be touched,
 * and what size and SHA-256 it has. Both functions first look at the name itself without following
 * a link, then open the file through OpenTrustedFile, and both give up at once when the folder is
 * not trusted.
 */
#include "UpdateInstallationFiles.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr size_t kReadChunkBytes = 1024 * 1024;

// What the name itself is, links not followed; false when nothing has it.
bool statName(const platform::TrustedHandle& folder, const QString& name, struct stat& st)
{
    return ::fstatat(folder.fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

QString UpdateFileRefusal(const platform::TrustedHandle& Folder, const QString& Name)
{
    struct stat st = {};
    if (!Folder.trusted())
        return Folder.Reason;
    // A name that nothing has is no refusal, since a staged or aside copy may simply not exist.
    // errno must be read before another call changes it.
    if (!statName(Folder, Name, st))
        return errno == ENOENT ? QString() : QStringLiteral("%1 cannot be examined").arg(Name);
    const platform::TrustedHandle file = platform::OpenTrustedFile(Folder, Name, kUpdateFolderLabel);
    if (file.trusted())
        return QString();
    if (file.refusedForTrust())
        return QStringLiteral("%1: %2").arg(Name, file.Reason);
    return S_ISREG(st.st_mode) ? QStringLiteral("%1 cannot be read").arg(Name)
                               : QStringLiteral("%1 is no regular file").arg(Name);
}

std::optional<UpdateFileDigest> DigestOfUpdateFile(const platform::TrustedHandle& Folder, const QString& Name)
{
    struct stat st = {};
    if (!Folder.trusted() || !statName(Folder, Name, st) || !S_ISREG(st.st_mode))
        return std::nullopt;
    const platform::TrustedHandle file = platform::OpenTrustedFile(Folder, Name, kUpdateFolderLabel);
    if (!file.trusted())
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(qsizetype(kReadChunkBytes), Qt::Uninitialized);
    UpdateFileDigest digest;
    digest.Size = 0;
    for (;;) {
        // The bytes counted so far are also the next offset, so an interrupted read is repeated at
        // the same place, and 0 means the end.
        const ssize_t n = ::pread(file.fd(), chunk.data(), kReadChunkBytes, off_t(digest.Size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        hash.addData(QByteArrayView(chunk.constData(), n));
        digest.Size += n;
    }
    digest.Sha256 = hash.result();
    return digest;
}
