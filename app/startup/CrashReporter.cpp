/*
 * Leaves a text report with a backtrace on one of two paths that share the on/off flag and the
 * folder. A report for an exception is built with Qt strings in ordinary code. A fatal signal is
 * handled with stack buffers, raw writes and a path prepared earlier, because the heap may be
 * unusable by then. So the path is filled before the handlers go in, and filled again when the
 * folder changes while reporting is on.
 */
#include "CrashReporter.h"

#include "model/ProgramGlobals.h"
#include "platform/FileReplacement.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <array>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool g_enabled = false;
QString g_folder;
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};
// The signal handler may not allocate: its file name is made beforehand.
char g_signalReportPath[1024] = {};
bool g_signalsInstalled = false;

QString reportFolder()
{
    return g_folder.isEmpty() ? Temp_Folder : g_folder;
}

// write() may take only part of the text, so the loop goes on from the first unwritten byte. An
// error ends it quietly, since a signal handler has nobody to tell.
void writeAll(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void onFatalSignal(int sig)
{
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and mode 0600 lets only the
    // user read a newly created report.
    const int fd = ::open(g_signalReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeAll(fd, "tvsim crash report\nFatal signal: ");
        char number[16];
        int len = 0;
        int s = sig;
        char digits[16];
        // The digits come out lowest first: 12 gives '2' then '1', and the loop below turns them
        // round. It replaces number formatting that might allocate.
        do {
            digits[len++] = static_cast<char>('0' + s % 10);
            s /= 10;
        } while (s > 0 && len < 15);
        for (int i = 0; i < len; ++i)
            number[i] = digits[len - 1 - i];
        number[len] = '\0';
        writeAll(fd, number);
        writeAll(fd, "\nBacktrace:\n");
        void* frames[64];
        const int count = backtrace(frames, 64);
        // Writes straight to the descriptor, whereas backtrace_symbols() returns its lines in
        // malloc'ed memory.
        backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // With the default action back in place, raising the signal again ends the process with the
    // status the signal would have given it.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installSignalHandlers(bool install)
{
    // Switching off without having been on leaves the signals' present handling alone.
    if (install == g_signalsInstalled)
        return;
    for (int sig : kFatalSignals)
        std::signal(sig, install ? onFatalSignal : SIG_DFL);
    g_signalsInstalled = install;
}

void prepareSignalReportPath()
{
    const QByteArray path = QFile::encodeName(reportFolder() + QStringLiteral("/tvsim-crash-") +
                                              QString::number(QCoreApplication::applicationPid()) +
                                              QStringLiteral("-signal.txt"));
    // A longer path is cut to 1023 bytes, which leaves room for the terminator.
    const size_t n = std::min(sizeof(g_signalReportPath) - 1, static_cast<size_t>(path.size()));
    std::memcpy(g_signalReportPath, path.constData(), n);
    g_signalReportPath[n] = '\0';
}

} // namespace

void SetCrashReportingEnabled(bool enabled)
{
    g_enabled = enabled;
    if (enabled) {
        // The first backtrace() call may load a library: do it now, not in a signal handler.
        void* frames[2];
        backtrace(frames, 2);
        prepareSignalReportPath();
    }
    installSignalHandlers(enabled);
}

bool CrashReportingEnabled()
{
    return g_enabled;
}

void SetCrashReportFolder(const QString& folder)
{
    g_folder = folder;
    if (g_enabled)
        prepareSignalReportPath();
}

QString WriteCrashReport(const QString& what)
{
    if (!g_enabled || reportFolder().isEmpty())
        return {};
    const QDateTime now = QDateTime::currentDateTime();
    const QString path = reportFolder() + QStringLiteral("/tvsim-crash-") +
                         now.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'-' +
                         QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".txt");
    QByteArray text;
    text += "tvsim crash report\n";
    text += "Program: " + QCoreApplication::applicationName().toUtf8() + ' ' +
            QCoreApplication::applicationVersion().toUtf8() + '\n';
    text += "Time: " + now.toString(Qt::ISODate).toUtf8() + '\n';
    text += "Exception: " + what.toUtf8() + '\n';
    text += "Backtrace:\n";
    void* frames[64];
    const int count = backtrace(frames, 64);
    if (char** symbols = backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i)
            text += QByteArray("  ") + symbols[i] + '\n';
        // One free releases the array and its strings together.
        std::free(symbols);
    }
    if (!platform::ReplaceFileContents(path, text, nullptr, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {};
    return path;
}
