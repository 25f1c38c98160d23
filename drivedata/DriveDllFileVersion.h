#pragma once
// The file version of a drive data library, read from the version record in
// the library file (see model/DriveDllInterface.h) without loading the library,
// and the texts the library cache makes of it.

#include <QString>
#include <cstdint>

// The two 32-bit version words of an opened file (its descriptor stays
// open); both 0xFFFFFFFF when the file has no version record (or is no
// readable library file).
void ReadDllFileVersion(int Fd, uint32_t& MostSignificant, uint32_t& LeastSignificant);

// "a.b.c.d" from the four 16-bit halves, or "-" when the high half of the
// most significant word is 0xFFFF (no version record).
QString DllFileVersionText(uint32_t MostSignificant, uint32_t LeastSignificant);

// The version text of a library file in the program folder; "-" for one that
// OpenDriveDllFile refuses; read from the file opened for the check.
QString DllFileVersionOf(const QString& FileName);

// The fingerprint piece of a library: its file name followed by its version text.
QString DllFingerprintPiece(const QString& FileName);
