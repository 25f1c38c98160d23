#pragma once
// What a user is told of a file the program cannot read or write: the file's
// name and the system's reason, as the further text of a message box, so
// that the user knows which file and what to do about it.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

class QFileDevice;

enum class TFileAccess { Read, Write };

// Writes all the bytes, in as many writes as the system takes them (a disk
// that runs full takes a part first and says why at the next write); false
// when a write fails.
bool WriteAllBytes(QFileDevice& File, const QByteArray& Bytes);

// The system's reason of the file's last failure.
QString FileFailureReason(const QFileDevice& File);

// "The file /p/plant.KTVSIMProj cannot be written: Permission denied."
QString FileProblemText(const QString& FileName, TFileAccess Access, const QString& Reason);

// What a path that is there but no regular file is (symbolic links followed):
// "/p/plant.KTVSIMProj is a named pipe, not a regular file."
QString NotRegularFileText(const QString& FileName);
// The same for what an opened descriptor showed (its S_IFMT file type).
QString NotRegularFileText(const QString& FileName, mode_t Type);
// As a reason after the file's name: "it is a named pipe, not a regular file".
QString NotRegularFileReason(mode_t Type);
