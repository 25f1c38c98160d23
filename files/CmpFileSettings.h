#pragma once
// The secrets of Ctrlmate drive files: the two key texts of the header
// scrambler and the password of the archive that holds the parameter list.
// Each is a setting of section "PRG" under the setup key, with the program's
// own value as default. None of them is ever logged, shown or put into a
// message or a command line.

#include <QByteArray>

inline constexpr char kDefaultCmpHeaderKey1[] = "Korvane-Hdr"; // 11 characters
inline constexpr char kDefaultCmpHeaderKey2[] = "TivCmp-09";   // 9 characters
inline constexpr char kDefaultCmpArchivePassword[] = "CmEdtPrm#2007";

// "CMP_HEADER_KEY1", "CMP_HEADER_KEY2" and "CMP_ARCHIVE_PASSWORD"; an empty value counts as unset.
QByteArray CmpHeaderKey1();
QByteArray CmpHeaderKey2();
QByteArray CmpArchivePassword();
