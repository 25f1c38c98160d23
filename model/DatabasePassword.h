#pragma once
// The password of the drive database files: one setting for every file. It is
// never logged, shown or written into a message.

#include <QByteArray>
#include <QString>

// Our own default; the drive databases that the build makes use it.
inline constexpr char kDefaultDatabasePassword[] = "TVPSD";

// The setting "PRG"/"DB_PASSWORD" under the setup key, or the default.
QByteArray DatabasePassword();
