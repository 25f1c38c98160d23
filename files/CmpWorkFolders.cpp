#include "CmpWorkFolders.h"

#include "platform/Folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QString kPrefix = QStringLiteral("cmpfile-");

// When the process with this id started, in clock ticks after boot (as the
// system counts it); none when no such process runs.
std::optional<qulonglong> processStartTicks(qint64 Pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold spaces and parentheses itself.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    constexpr int kState = 0, kStartTime = 19; // fields 3 and 22 of the line
    if (fields.size() <= kStartTime || fields[kState] == "Z" || fields[kState] == "X")
        return std::nullopt; // ended, not reaped yet
    bool ok = false;
    const qulonglong ticks = fields[kStartTime].toULongLong(&ok);
    return ok ? std::optional(ticks) : std::nullopt;
}

qulonglong ownStartTicks()
{
    static const qulonglong ticks = processStartTicks(::getpid()).value_or(0);
    return ticks;
}

// When this process started; now when the system does not tell.
QDateTime ownStartTime()
{
    QFile stat(QStringLiteral("/proc/stat"));
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (ownStartTicks() == 0 || perSecond <= 0 || !stat.open(QIODevice::ReadOnly))
        return QDateTime::currentDateTime();
    for (const QByteArray& line : stat.readAll().split('\n'))
        if (line.startsWith("btime "))
            return QDateTime::fromSecsSinceEpoch(line.mid(6).trimmed().toLongLong() +
                                                 qint64(ownStartTicks() / qulonglong(perSecond)));
    return QDateTime::currentDateTime();
}

// Whether the process that named a folder has ended.
bool hasEnded(qint64 Pid, qulonglong StartTicks)
{
    if (!QFile::exists(QStringLiteral("/proc/self/stat")))
        return ::kill(pid_t(Pid), 0) != 0 && errno == ESRCH; // no start times to tell a reused id by
    const std::optional<qulonglong> started = processStartTicks(Pid);
    return !started || *started != StartTicks;
}

bool isRealFolder(const QString& Path)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isStale(const QString& Name, const QString& Path)
{
    static const QRegularExpression named(QStringLiteral("^cmpfile-(\\d{1,10})-(\\d{1,20})-[A-Za-z0-9]{6}$"));
    static const QRegularExpression unnamed(QStringLiteral("^cmpfile-[A-Za-z0-9]{6}$"));
    if (const QRegularExpressionMatch m = named.match(Name); m.hasMatch())
        return hasEnded(m.captured(1).toLongLong(), m.captured(2).toULongLong());
    return unnamed.match(Name).hasMatch() && QFileInfo(Path).lastModified() < ownStartTime();
}

} // namespace

QString CmpWorkFolderTemplate(const QString& Folder)
{
    return Folder + u'/' + kPrefix + QStringLiteral("%1-%2-XXXXXX").arg(::getpid()).arg(ownStartTicks());
}

int RemoveStaleCmpWorkFolders(const QString& Folder)
{
    if (Folder.isEmpty())
        return 0;
    int removed = 0;
    const QStringList names =
        QDir(Folder).entryList({kPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = Folder + u'/' + name;
        if (isRealFolder(path) && isStale(name, path) && QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}

int RemoveStaleCmpWorkFolders()
{
    return RemoveStaleCmpWorkFolders(platform::temporaryFilesFolder());
}
