#pragma once
// Where the drive data library cache file lives. Beside the libraries in the
// program folder; when that folder cannot be written (a program installed for
// all users), in the user's cache folder instead (or where the temporary files
// go, when others could write or replace that one). The user's copy is read
// first, and a cache that can be written nowhere is reported.

#include <QString>
#include <QStringList>
#include <cstdint>

// The cache file's name for a language ("DATALIB_CMTIVERA_EN.DAT").
QString DriveDllCacheFileName(int32_t LanguageId);
// The cache file of a language in the program folder.
QString DriveDllCacheFilePath(int32_t LanguageId);
// The cache file of a language in the user's cache folder (platform::privateCacheFolder).
QString DriveDllUserCacheFilePath(int32_t LanguageId);
// The cache files in the order they are tried: the user's, then the program folder's.
QStringList DriveDllCacheFilesToRead(int32_t LanguageId);

// Writes the cache of the table: into the program folder when it can be
// written and no one else can change it (and then drops an older copy of the
// user's), else into the user's cache folder, created for this user alone.
// The file written, or empty when neither could be, with both reasons on the
// database diagnostics and the log.
QString WriteDriveDllCache(int32_t LanguageId, const QString& Fingerprint, int32_t RegionCode);
