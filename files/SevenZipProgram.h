#pragma once
// One run of the 7-Zip program. The password goes to it on its standard
// input, never on its command line. It runs in a session of its own, without
// a controlling terminal, so that it asks nobody but that input. When the wait
// ends early (deadline, too much output, the event loop told to quit) its
// whole process group is killed, and the system kills it when this program
// dies, so that no 7-Zip outlives the program.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

class TCancellableWait;

struct TSevenZipRun {
    bool Started = false;
    // Ended by itself before the deadline, with its output within the limit.
    bool Finished = false;
    // Stopped because its standard output passed the limit.
    bool OverLimit = false;
    // Stopped because the user cancelled the wait.
    bool Cancelled = false;
    int ExitCode = -1;
    // Its standard output; emptied when it passed the limit.
    QByteArray Output;
    // The start of its error output.
    QByteArray Errors;
};

namespace sevenzip
{

// Runs Program with Arguments and Password (and a line end) on its standard
// input until it ends, Deadline passes, more than OutputLimit bytes come on
// its standard output or the user cancels Wait (when there is one). The
// user's input waits meanwhile, unless Wait shows, which then takes it.
TSevenZipRun RunProgram(const QString& Program, const QStringList& Arguments, const QByteArray& Password,
                        qint64 OutputLimit, QDeadlineTimer Deadline, TCancellableWait* Wait = nullptr);

} // namespace sevenzip
