/*
 * Runs one socat process that joins two pseudo-terminals, reached through links in a temporary
 * folder, from start() until stop() or the destructor.
 */
#include "SocatPair.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QtCore/qtestsupport_core.h>

#include <csignal>
#include <sys/prctl.h>

namespace emu
{

bool SocatPair::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
}

SocatPair::SocatPair() = default;

SocatPair::~SocatPair()
{
    stop();
}

void SocatPair::stop()
{
    // Asks politely first and kills only after two seconds without an end; with no process running
    // it does nothing.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(2000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
}

bool SocatPair::start()
{
    if (!dir_.isValid() || !available())
        return false;
    const QString options = QStringLiteral(",raw,echo=0,link=");
    process_.setProgram(QStandardPaths::findExecutable(QStringLiteral("socat")));
    // Raw mode without echo passes bytes unchanged, and link= gives each terminal a fixed name in
    // the folder.
    process_.setArguments({QStringLiteral("pty") + options + endA(), QStringLiteral("pty") + options + endB()});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // socat shares the test's standard error: it must not outlive a test that
    // ends without its destructors, or whoever reads that stream waits for ever.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start();
    if (!process_.waitForStarted(3000))
        return false;
    // A started process has not necessarily made its links yet, so both are polled for up to five
    // seconds, less if socat ends early.
    const auto linked = [this] { return QFileInfo::exists(endA()) && QFileInfo::exists(endB()); };
    (void)QTest::qWaitFor([&] { return linked() || process_.state() == QProcess::NotRunning; }, 5000);
    return linked();
}

} // namespace emu
