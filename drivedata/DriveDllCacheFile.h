#pragma once
// The drive data library cache file: an XML summary of DLLFlash_Version_Table
// with the fingerprint of the libraries it was made from ("CS"), the
// fingerprint of its own text ("FS") and the region code ("RG").

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

// The upper-case hexadecimal MD5 of a text taken one byte per character,
// a character outside ASCII counting as "?".
QString MD5HexOfText(const QString& Text);

// The serialised cache document of the table entries 1..DLLFlash_Version_Count,
// FS included.
QByteArray DriveDllCacheDocument(const QString& Fingerprint, int32_t RegionCode);

// Writes that document to Path (through a temporary file, mode 0644); false
// when it could not be written, with the reason in whyNot when given.
bool WriteDriveDllCacheFile(const QString& Path, const QString& Fingerprint, int32_t RegionCode,
                            QString* whyNot = nullptr);

// Fills DLLFlash_Version_Table from the cache file when the file is valid for
// these libraries and this region and its own fingerprint holds; advance is
// called once per entry read. The file is read only when neither it, nor its
// folder, nor a folder above can be changed by anyone but this user or root
// (platform/TrustedFiles.h): its fingerprints are no seal. Any fault (no file,
// a file others could change, a foreign or damaged file, a file too large)
// empties the table and gives false.
bool ReadDriveDllCacheFile(const QString& Path, const QString& Fingerprint, int32_t RegionCode,
                           const std::function<void()>& advance = {});

// Files above this size are not read as a cache.
constexpr int64_t kMaxDriveDllCacheBytes = 64 * 1024 * 1024;
