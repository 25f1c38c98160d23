#pragma once
// Keeps a secret that must live in the settings (a proxy password) out of
// plain sight: it is sealed with AES-256-GCM under a random key of this user,
// held in a file only the user may read, beside the settings file. A settings
// file copied elsewhere carries no readable secret.
//
// Sealed texts start with "protected:"; a text without that mark is an old
// plain value and is read as it stands.

#include <QString>
#include <optional>

namespace platform
{

// The text to store for a secret; nothing when the user's key cannot be had.
// An empty secret stays empty.
std::optional<QString> ProtectForUser(const QString& secret);
// The secret of a stored text: a plain text as it is; a sealed one opened
// with the user's key, or empty when it cannot be opened.
QString UnprotectForUser(const QString& stored);
bool IsProtectedText(const QString& stored);

// The file of this user's key (beside the settings file).
QString UserKeyFileName();

} // namespace platform
