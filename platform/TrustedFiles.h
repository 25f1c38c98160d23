#pragma once
// Files the program runs or trusts (libraries, their summary, keys) are opened
// once and checked as opened: the folder by a walk from the root, one folder
// at a time, and the file inside that opened folder. What was checked is then
// what is read or loaded, through the descriptor, whatever happens to the
// names meanwhile.
//
// A folder is trusted when it and every folder above it belong to this user
// or root, and none of them can be written by group or others; a folder above
// it may be writable by others when it is sticky (as /tmp is), the folder
// itself may not. A file is trusted when it is a regular file of this user or
// root that group and others cannot write.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform
{

enum class TrustVerdict {
    Trusted,
    Missing,            // no such file or folder, or not a regular file
    OutsideFolder,      // a link to a file outside the folder
    WritableByOthers,   // it, or a folder on the way, is writable by group or others
    OwnedByAnotherUser, // it, or a folder on the way, belongs to another user
};

// An opened file or folder and what its check found. Owns the descriptor.
class TrustedHandle
{
public:
    TrustedHandle() = default;
    TrustedHandle(TrustedHandle&& other) noexcept;
    TrustedHandle& operator=(TrustedHandle&& other) noexcept;
    TrustedHandle(const TrustedHandle&) = delete;
    TrustedHandle& operator=(const TrustedHandle&) = delete;
    ~TrustedHandle();

    bool trusted() const { return Verdict == TrustVerdict::Trusted; }
    // There, but refused for its place, permissions or owner.
    bool refusedForTrust() const { return Verdict != TrustVerdict::Trusted && Verdict != TrustVerdict::Missing; }
    // The open descriptor when trusted, else -1.
    int fd() const { return fd_; }
    // Gives the descriptor up to the caller, who closes it.
    int release();

    TrustVerdict Verdict = TrustVerdict::Missing;
    // Why it is not trusted ("the program folder is writable by others").
    QString Reason;
    // The real path of what was opened.
    QString RealPath;

private:
    friend TrustedHandle OpenTrustedFolder(const QString&, const QString&);
    friend TrustedHandle OpenTrustedFile(const TrustedHandle&, const QString&, const QString&);
    int fd_ = -1;
};

// Opens Folder (links resolved) as a trusted folder. Label names it in the
// reasons ("the program folder").
TrustedHandle OpenTrustedFolder(const QString& Folder, const QString& Label);

// Opens the file Name (a plain file name) directly inside an opened trusted
// folder, for reading. A link is followed only to another file of that same
// folder. FolderLabel names the folder in the reasons.
TrustedHandle OpenTrustedFile(const TrustedHandle& Folder, const QString& Name, const QString& FolderLabel);

// The whole content of an opened file, or nothing when it holds more than
// MaxBytes or cannot be read.
std::optional<QByteArray> ReadTrustedFile(const TrustedHandle& File, qint64 MaxBytes);

// A path that names the opened file of a descriptor itself, for calls that
// only take a path ("/proc/self/fd/N").
QByteArray DescriptorPath(int Fd);

} // namespace platform
