#pragma once
// SQLite opens a database by its name. A database that was checked as opened
// (platform/TrustedFiles.h) is opened through that very descriptor instead:
// while OpenThroughDescriptor runs, the open of that name on this thread gets
// a copy of the checked descriptor.

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace sqlite_checked_open
{

// Puts the descriptor hand-over in place (once); call before threads open databases.
void Install();

// sqlite3_open_v2 of RealPath (the checked file's real path) read-only, its
// file being the one open as CheckedFd. When SQLite took an open descriptor
// of its own for that name, the name must still be that file. On failure *db
// is null and Why says why.
int OpenThroughDescriptor(const QString& RealPath, int CheckedFd, sqlite3** Db, QString* Why);

} // namespace sqlite_checked_open
