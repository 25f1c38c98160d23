#include "FileReplacement.h"

#include "FileProblem.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform
{

FileReplacement::FileReplacement(const QString& FileName) : fileName_(FileName), file_(FileName) {}

// An uncommitted temporary file goes with the QSaveFile.
FileReplacement::~FileReplacement() = default;

void FileReplacement::fail(QFileDevice::FileError Error, const QString& Reason)
{
    if (error_ != QFileDevice::NoError)
        return;
    error_ = Error;
    reason_ = Reason.isEmpty() ? QStringLiteral("the system gave no reason") : Reason;
}

bool FileReplacement::open(std::optional<QFileDevice::Permissions> Mode)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(QFileDevice::OpenError, file_.errorString());
        return false;
    }
    if (Mode && !file_.setPermissions(*Mode)) {
        fail(QFileDevice::PermissionsError, file_.errorString());
        cancel();
        return false;
    }
    return true;
}

bool FileReplacement::write(const QByteArray& Bytes)
{
    if (error_ != QFileDevice::NoError || !file_.isOpen())
        return false;
    if (WriteAllBytes(file_, Bytes))
        return true;
    fail(QFileDevice::WriteError, FileFailureReason(file_));
    return false;
}

bool FileReplacement::commit()
{
    if (!file_.isOpen()) {
        fail(QFileDevice::OpenError, QStringLiteral("it was not opened for writing"));
        return false;
    }
    if (error_ == QFileDevice::NoError && !file_.flush())
        fail(QFileDevice::WriteError, FileFailureReason(file_));
    // A disk that runs full may say so only here (space taken on the way to the disk).
    if (error_ == QFileDevice::NoError && ::fsync(file_.handle()) != 0 && errno != EINVAL)
        fail(QFileDevice::WriteError, QString::fromLocal8Bit(std::strerror(errno)));
    if (error_ != QFileDevice::NoError) {
        cancel();
        return false;
    }
    if (!file_.commit()) {
        fail(file_.error() == QFileDevice::NoError ? QFileDevice::RenameError : file_.error(), file_.errorString());
        return false;
    }
    return true;
}

void FileReplacement::cancel()
{
    if (!file_.isOpen())
        return;
    file_.cancelWriting();
    file_.commit(); // removes the temporary file
}

bool ReplaceFileContents(const QString& FileName, const QByteArray& Bytes, QString* Why,
                         std::optional<QFileDevice::Permissions> Mode)
{
    FileReplacement file(FileName);
    if (file.open(Mode) && file.write(Bytes) && file.commit())
        return true;
    if (Why)
        *Why = file.reason();
    return false;
}

} // namespace platform
