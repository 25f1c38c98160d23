#pragma once
// Files the user names (projects, drive files, exports, backups, logs) are
// reached as the kernel's protected_symlinks rule has it: in a folder that
// others may write (sticky, or writable by its group or by others), a
// symbolic link that is not the user's own is never followed. The path is
// walked one name at a time from opened folders, every link on the way
// judged, so the folder judged is the folder used.
//
// Reading opens without blocking (a named pipe waits for no writer), looks
// at the opened descriptor and takes only a regular file.

#include <QString>
#include <sys/types.h>

class QFile;

namespace platform
{

// A descriptor, closed with the object.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int Fd) : fd_(Fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset(int Fd = -1);

private:
    int fd_ = -1;
};

// Where a path the user named leads: the opened folder (a path descriptor)
// and the name there, which need not exist yet.
struct UserFilePlace {
    UniqueFd Folder;
    QString FolderPath; // its real path
    QString Name;
    // Why the path leads nowhere (a link refused, a folder missing); empty when placed.
    QString Reason;
    int Errno = 0; // the system's error, 0 for a refused link

    bool placed() const { return Folder.valid(); }
    QString path() const;
};

UserFilePlace PlaceUserFile(const QString& FileName);

// Whether a folder with this status is one that others may write: sticky, or
// writable by its group or by others.
bool OthersMayWriteFolder(mode_t FolderMode);

// Why a file the user named was not opened for reading.
struct UserFileRefusal {
    QString Reason;        // "it is a named pipe, not a regular file", "No such file or directory"
    mode_t NotRegular = 0; // the file type (S_IFIFO, S_IFDIR...) of what is there instead of a regular file
    int Errno = 0;
};

// Opens the named file for reading (the descriptor is the caller's), or -1
// with the reason. Never blocks: a pipe, a device or a folder is refused.
int OpenUserFileDescriptor(const QString& FileName, UserFileRefusal& Refusal);

// The same into File, a QFile of that name (its name stays for the messages).
bool OpenUserFile(QFile& File, UserFileRefusal& Refusal);

} // namespace platform
