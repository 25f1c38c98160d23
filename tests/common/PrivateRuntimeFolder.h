#pragma once
// A runtime folder of the test's own (mode 700, in a temporary folder whose
// path leaves room for sockets, whatever TMPDIR is) that is XDG_RUNTIME_DIR
// while the object lives.

#include "ShortTemporaryFolder.h"
#include "TestSupport.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>

class PrivateRuntimeFolder
{
public:
    PrivateRuntimeFolder()
        : path_(base_.path() + QStringLiteral("/run")),
          made_(base_.isValid() && ::mkdir(QFile::encodeName(path_).constData(), 0700) == 0),
          variable_("XDG_RUNTIME_DIR", QFile::encodeName(path_))
    {
    }

    // Whether the folder could be made.
    bool made() const { return made_; }
    const QString& path() const { return path_; }
    // The temporary folder it lies in, the test's own too.
    QString base() const { return base_.path(); }

private:
    ShortTemporaryFolder base_;
    QString path_;
    bool made_;
    testing_support::ScopedEnvironmentVariable variable_;
};
