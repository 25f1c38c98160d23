#pragma once
// Where the program's shipped files and its temporary files live.

#include <QString>

namespace platform {

// The folder of the executable, or TVSIM_PROGRAM_FOLDER when set; no trailing separator.
QString programFolder();
// A folder below the system temporary folder that only this user may enter
// (mode 0700), created on first use; empty when it cannot be created.
QString privateTempFolder();

} // namespace platform
