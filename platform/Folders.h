#pragma once
// Where the program's shipped files and its temporary files live.

#include <QString>

namespace platform {

// The folder of the executable, or TVSIM_PROGRAM_FOLDER when set; no trailing separator.
QString programFolder();
// A folder below the system temporary folder that only this user may enter
// (tvsim-<uid>, mode 0700), created on first use; empty when it cannot be
// created, or when what is found there is another user's, no folder, or could
// be written by others, with the folder and the reason in whyNot. Any user can
// make that name first: use temporaryFilesFolder or privateRuntimeFolder.
QString privateTempFolder(QString* whyNot = nullptr);
// The folder for the program's temporary files (pictures for reports, mail
// attachments, work copies, update downloads): the private temporary folder;
// when that is refused (another user holds it), tmp in the user's cache
// folder, made for this user alone; when neither serves, a new folder of this
// user alone below the system temporary folder, removed when the program ends.
// Never a folder others can write, nor the program folder; empty only when
// none can be made, with each folder tried and why in whyNot.
QString temporaryFilesFolder(QString* whyNot = nullptr);
// The program's folder in the user's cache folder: tvsim below XDG_CACHE_HOME
// when that is an absolute path, else below ~/.cache. Not created here.
QString userCacheFolder();
// The folder for the program's cached files: the user's cache folder, made
// for this user alone when missing; when what is there is not the user's own
// or others could write it (another user's, open to others, a link of another
// user's or to another user's folder), the folder for temporary files. Empty
// when it cannot be made, or when neither serves, with the reasons in whyNot.
QString privateCacheFolder(QString* whyNot = nullptr);
// The folder for the program's per-user sockets and lock files: XDG_RUNTIME_DIR
// when it is a folder of this user that nobody else may enter, else the private
// temporary folder, else run-<host name> in the user's cache folder (a digest
// of the host name when that is too long), made for this user alone; never a
// shared one, and each only when its path leaves room for a socket's name.
// Empty when none serves, with each folder and the reason in whyNot.
QString privateRuntimeFolder(QString* whyNot = nullptr);

// Whether RealPath lies below RealFolder (both real paths, links resolved).
bool LiesInsideFolder(const QString& RealPath, const QString& RealFolder);
// The real path of the regular file Path when it lies inside Folder, links
// resolved on both; empty otherwise.
QString RealFileInsideFolder(const QString& Path, const QString& Folder);

} // namespace platform
