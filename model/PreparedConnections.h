#pragma once
// Read-only database connections opened ahead on worker threads. Opening an
// encrypted file derives its key (SQLCipher's own key derivation, as strong as
// ever), which is the slow part of the start-up; the threads do it while the
// windows are created. SqlConnection::open takes a prepared connection for
// the same file and key instead of opening its own, waiting for it if needed.

#include "platform/TrustedFiles.h"

#include <QByteArray>
#include <QStringList>

class SqlConnection;

namespace PreparedConnections
{

// Starts opening these files read-only with this key (at most a few threads).
void Start(const QStringList& paths, const QByteArray& key);

// Moves the prepared connection for this checked file and key into `into`,
// waiting for its thread; false when none was prepared for the very file
// (same device and inode) or it could not be opened (the caller then opens
// the file itself and reports its own error).
bool Take(const platform::TrustedHandle& file, const QByteArray& key, SqlConnection& into);

// Waits for the threads and closes every connection not taken.
void Discard();

} // namespace PreparedConnections
