#pragma once
// A temporary folder of the test's own with a short path, whatever TMPDIR is:
// a socket's path has room for 107 bytes, and a folder for sockets made inside
// it must leave room for their names. It lies in /tmp, removed when it goes.

#include <QTemporaryDir>

class ShortTemporaryFolder : public QTemporaryDir
{
public:
    ShortTemporaryFolder() : QTemporaryDir(QStringLiteral("/tmp/tvt-XXXXXX")) {}
};
