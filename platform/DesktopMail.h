#pragma once
// Hands one message to the desktop's mail program through xdg-email (from
// xdg-utils), which opens the user's mail program with a filled compose
// window. The program is started with an argument list, never through a
// shell: --utf8, then --subject, --body and --attach for each text given,
// then the recipient's address as the last argument.

#include <QString>
#include <QStringList>

namespace platform
{

struct DesktopMailMessage {
    QString subject;
    QString body;
    QString attachment; // a file path
    QString recipient;  // one plain address, checked by the caller
};

struct DesktopMailOutcome {
    enum class Kind {
        Finished,     // the mail command ended with exitCode
        NotFound,     // no xdg-email on the PATH
        NotStarted,   // it is there but could not be run
        Crashed,      // it ended abnormally
        StillRunning, // the mail program keeps it running (its window is open)
    };
    Kind kind = Kind::NotFound;
    int exitCode = 0;
};

inline const QString kDesktopMailCommand = QStringLiteral("xdg-email");

QStringList DesktopMailArguments(const DesktopMailMessage& Message);
// The mail command's full path on the PATH; empty when there is none.
QString DesktopMailProgram();
// Runs the mail command and waits up to WaitMs for it to end, letting the
// program paint meanwhile (no user input reaches it). A command still running
// then is left to run on.
DesktopMailOutcome RunDesktopMail(const DesktopMailMessage& Message, int WaitMs = 30000);

} // namespace platform
