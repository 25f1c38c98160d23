#pragma once
// Rewrites a file as a whole: the new contents go to a temporary file beside
// it, which is synced to disk and only then renamed over the old one. A write
// cut short (a full disk, a file-size limit, a failed sync) renames nothing:
// the old file stays whole, and the system's reason is kept for the message
// that names the file.
//
// The path is followed as UserFileAccess.h says: a link of the user's own
// leads to the file it names, which is replaced; another user's link in a
// folder that others may write is refused, and named with its owner.

#include "UserFileAccess.h"

#include <QFileDevice>
#include <QString>
#include <optional>

namespace platform
{

class FileReplacement
{
public:
    explicit FileReplacement(const QString& FileName);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the temporary file; Mode, when given, is the file's mode whatever
    // the umask or the file it replaces allowed.
    bool open(std::optional<QFileDevice::Permissions> Mode = std::nullopt);
    // All the bytes, or false (the first failure kept, later writes refused).
    // A writer that streams into a device of its own (a picture, a PDF) and
    // may not look at each write's count writes into a QBuffer instead and
    // hands the bytes over here.
    bool write(const QByteArray& Bytes);
    // Syncs the temporary file and renames it over the file; false, with the
    // old file whole and the temporary one removed, after any failure.
    bool commit();
    // Drops what was written; the file stays as it was.
    void cancel();

    bool isOpen() const { return fd_ >= 0; }
    const QString& fileName() const { return fileName_; }
    // The kind and the system's reason of the first failure.
    QFileDevice::FileError error() const { return error_; }
    const QString& reason() const { return reason_; }

    // The call that syncs a file to the disk (fsync). A test puts one in its
    // place that fails, as a disk does; the previous call is returned.
    using SyncCall = int (*)(int Fd);
    static SyncCall setSyncCall(SyncCall Call);

private:
    void fail(QFileDevice::FileError Error, const QString& Reason);
    void failBySystem(QFileDevice::FileError Error, int Errno);
    void removeTemporaryFile();

    QString fileName_;
    UserFilePlace place_;
    QByteArray temporaryName_;
    int fd_ = -1;
    QFileDevice::FileError error_ = QFileDevice::NoError;
    QString reason_;
};

// A write past the process's file-size limit then fails with EFBIG ("File
// too large"), named as any failed write, instead of ending the program by
// SIGXFSZ with the file half written. Called first thing at the start.
void IgnoreFileSizeSignal();

// Bytes as the whole new contents of the file, written as above; false, with
// the reason in Why, when the old file was kept.
bool ReplaceFileContents(const QString& FileName, const QByteArray& Bytes, QString* Why = nullptr,
                         std::optional<QFileDevice::Permissions> Mode = std::nullopt);

} // namespace platform
