#pragma once
// A stand-in for the 7-Zip program, for what the real one cannot be made to
// do on cue (hang, flood its output, start a helper of its own): a shell
// script named 7z, first on the path while the object lives. "%DIR%" in the
// script stands for the script's folder. Also: whether a process still runs,
// by its id.

#include "ProjectFileTestSupport.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>
#include <algorithm>
#include <csignal>

namespace fake7z
{

class FakeSevenZip
{
public:
    explicit FakeSevenZip(const QByteArray& Script) : dir_(testing_support::scratchFolder() + "/fake7z-XXXXXX")
    {
        QFile script(dir_.filePath("7z"));
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\n" + QByteArray(Script).replace("%DIR%", QFile::encodeName(dir_.path())));
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + oldPath_);
    }
    ~FakeSevenZip() { qputenv("PATH", oldPath_); }
    FakeSevenZip(const FakeSevenZip&) = delete;
    FakeSevenZip& operator=(const FakeSevenZip&) = delete;

    QString file(const QString& Name) const { return dir_.filePath(Name); }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_ = qgetenv("PATH");
};

// The process ids a script wrote, one a line.
inline QList<qint64> pidsIn(const QString& Path)
{
    QList<qint64> pids;
    for (const QByteArray& line : project_test::fileBytes(Path).split('\n'))
        if (const qint64 pid = line.trimmed().toLongLong(); pid > 0)
            pids << pid;
    return pids;
}

// Running: not ended and not a zombie waiting to be reaped.
inline bool running(qint64 Pid)
{
    const QByteArray stat = project_test::fileBytes(QStringLiteral("/proc/%1/stat").arg(Pid));
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && stat.size() > close + 2 && stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}

// Waits a little for the processes to end (a killed process takes a moment).
inline bool allEnd(const QList<qint64>& Pids, int TimeoutMs = 3000)
{
    return QTest::qWaitFor([&] { return std::none_of(Pids.begin(), Pids.end(), running); }, TimeoutMs);
}

// Ends what a failed test left running: only the given processes of the test's own script.
inline void endAll(const QList<qint64>& Pids)
{
    for (qint64 pid : Pids)
        if (running(pid))
            ::kill(pid_t(pid), SIGKILL);
}

} // namespace fake7z
