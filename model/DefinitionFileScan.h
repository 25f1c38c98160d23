#pragma once
// At start-up every definition file beside the program is read once for the
// catalogue: its header becomes an external software version and its control
// and initialization modes are collected.

#include <QString>

inline const QString kDefinitionFileExtension = QStringLiteral("KCMTVPFls");

// True when every file found was read without error.
bool Scan_External_Definition_Files();
// Appends the modes of the file just read and registers it; false when the
// modes would pass the limit of 100 (the file is then not registered).
bool Append_External_Definition_Cases(const QString& FileName);
