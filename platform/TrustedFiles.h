#pragma once
// Files the program runs or trusts (libraries, their summary, keys, data files)
// are opened once and checked as opened: the folder by a walk from the root,
// one folder at a time, and the file inside that opened folder. What was
// checked is then what is read, through the descriptor, whatever happens to
// the names meanwhile.
//
// A folder is trusted when it and every folder above it belong to this user
// or root, and no one else can write any of them; a folder above it may be
// writable by others when it is sticky (as /tmp is), the folder itself may
// not. A file is trusted when it is a regular file of this user or root that
// no one else can write. Its group may write when the group is its owner's
// own and no other user is in it (PrivateGroup.h); a named user or group of
// its access control list may not.
//
// Once a folder is trusted no other user can change what a path inside it
// names, so a call that takes only a path (dlopen, a database) may be given
// the checked real path; IsMappedFromFile then tells whether what was mapped
// is the very file that was checked.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform
{

enum class TrustVerdict {
    Trusted,
    Missing,            // no such file or folder, or not a regular file
    OutsideFolder,      // a link to a file outside the folder
    WritableByOthers,   // it, or a folder on the way, is writable by others (a shared group too)
    OwnedByAnotherUser, // it, or a folder on the way, belongs to another user
    NotRegularFile,     // a pipe, device, socket or folder under the file's name: never opened for reading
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
    bool refusedForTrust() const
    {
        return Verdict != TrustVerdict::Trusted && Verdict != TrustVerdict::Missing &&
               Verdict != TrustVerdict::NotRegularFile;
    }
    // There, but not taken: refused for trust, or not a regular file.
    bool refused() const { return Verdict != TrustVerdict::Trusted && Verdict != TrustVerdict::Missing; }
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
// folder. FolderLabel names the folder in the reasons. Anything but a regular
// file is refused (NotRegularFile) without being opened for reading.
TrustedHandle OpenTrustedFile(const TrustedHandle& Folder, const QString& Name, const QString& FolderLabel);

// Opens the file at Path: its folder (links resolved) as a trusted folder,
// then the file inside it. FolderLabel names that folder in the reasons.
TrustedHandle OpenTrustedPath(const QString& Path, const QString& FolderLabel);

// The whole content of an opened file, or nothing when it holds more than
// MaxBytes or cannot be read.
std::optional<QByteArray> ReadTrustedFile(const TrustedHandle& File, qint64 MaxBytes);
// The same, with the reason in whyNot when it is not read ("it is larger than 64 MB").
std::optional<QByteArray> ReadTrustedFile(const TrustedHandle& File, qint64 MaxBytes, QString* whyNot);

// Whether the memory at Address is mapped from the very file open as Fd (the
// same file on the same device, as the kernel maps it). False when Address is
// not mapped from a file or Fd cannot be mapped.
bool IsMappedFromFile(const void* Address, int Fd);

// A path that names the opened file of a descriptor itself, for calls that
// only take a path ("/proc/self/fd/N").
QByteArray DescriptorPath(int Fd);

} // namespace platform
