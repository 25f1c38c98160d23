/*
 * Finishes an interrupted update and, if that put another file at the running program's path,
 * executes the program again from there. The outcome travels to the new start in an environment
 * variable, because execv keeps the environment but nothing in memory. A start that finds the
 * variable does not restart again, which rules out a loop.
 */
#include "UpdateRecoveryAtStart.h"

#include "platform/Folders.h"

#include <QByteArray>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Carries what the recovery did to the start that follows it: the outcome's number, a blank, the message.
constexpr char kCarriedOutcome[] = "TVSIM_RECOVERED_UPDATE";

// Inode numbers are unique only within one device, so both are compared.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const char* path)
{
    struct stat st = {};
    if (::stat(path, &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

// The path of the running program's file, while that file is still at it.
QByteArray runningProgramPath()
{
    char path[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path);
    // A result that fills the buffer may be cut short, so it counts as no path.
    if (size <= 0 || size == ssize_t(sizeof path))
        return {};
    const QByteArray result(path, size);
    return result.endsWith(" (deleted)") ? QByteArray() : result;
}

std::optional<TInterruptedUpdate> takeCarriedOutcome()
{
    if (!qEnvironmentVariableIsSet(kCarriedOutcome))
        return std::nullopt;
    const QByteArray carried = qgetenv(kCarriedOutcome);
    // Removed at once, so that processes started later do not inherit it.
    qunsetenv(kCarriedOutcome);
    const qsizetype blank = carried.indexOf(' ');
    bool number = false;
    const int outcome = carried.left(blank).toInt(&number);
    // Unreadable text still yields a value rather than nullopt, so the start counts as a restarted
    // one.
    if (blank < 0 || !number || outcome < 0 || outcome > int(TInterruptedUpdate::Outcome::LeftAlone))
        return TInterruptedUpdate{};
    return TInterruptedUpdate{TInterruptedUpdate::Outcome(outcome), QString::fromUtf8(carried.mid(blank + 1))};
}

void say(const QString& text)
{
    std::fprintf(stderr, "tvsim: %s\n", text.toLocal8Bit().constData());
}

} // namespace

TInterruptedUpdate RecoverInterruptedUpdateAtStart(char* argv[])
{
    const std::optional<TInterruptedUpdate> carried = takeCarriedOutcome();
    // Both are taken before the recovery, since the link in /proc follows the running file when it
    // is renamed.
    const QByteArray program = runningProgramPath();
    const std::optional<FileIdentity> running = identityOf("/proc/self/exe");

    const TInterruptedUpdate recovered = FinishInterruptedUpdate(platform::programFolder());
    if (!recovered.Message.isEmpty())
        say(recovered.Message);
    if (carried)
        return recovered.Result == TInterruptedUpdate::Outcome::None ? *carried : recovered;

    // Started once more only when the recovery renamed the running program's own file.
    if (recovered.Result == TInterruptedUpdate::Outcome::None || program.isEmpty() || !running ||
        identityOf(program.constData()) == running)
        return recovered;
    say(QStringLiteral("the program's own file was replaced: it starts again"));
    qputenv(kCarriedOutcome, QByteArray::number(int(recovered.Result)) + ' ' + recovered.Message.toUtf8());
    // execv discards unwritten stdio buffers, so they are flushed first.
    std::fflush(nullptr);
    ::execv(program.constData(), argv);
    // Reached only when execv failed. errno is saved before the next calls can change it.
    const int error = errno;
    qunsetenv(kCarriedOutcome);
    say(QStringLiteral("%1 could not be started again: %2")
            .arg(QString::fromLocal8Bit(program), QString::fromLocal8Bit(std::strerror(error))));
    return recovered;
}
