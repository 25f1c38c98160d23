#pragma once
// The files an update's installation touches in the program folder, taken
// only under the rules of the files the program trusts (platform/TrustedFiles.h):
// regular files of this user or root that others cannot write, in an opened
// trusted folder.

#include "platform/TrustedFiles.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// How the reasons of the checks name the program folder.
inline const QString kUpdateFolderLabel = QStringLiteral("the program folder");

// Why the file Name of the opened program folder may not be renamed or
// removed (another user's, writable by others, a link out of the folder, no
// regular file);
// empty when it may, or when nothing has that name.
QString UpdateFileRefusal(const platform::TrustedHandle& Folder, const QString& Name);

struct UpdateFileDigest {
    int64_t Size = -1;
    QByteArray Sha256;
};

// The size and SHA-256 of the file Name of the opened folder, read through the
// checked descriptor; nothing when it is not a trusted regular file there (a
// link is none).
std::optional<UpdateFileDigest> DigestOfUpdateFile(const platform::TrustedHandle& Folder, const QString& Name);
