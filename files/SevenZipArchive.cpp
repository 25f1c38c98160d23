#include "SevenZipArchive.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>
#include <unistd.h>

namespace
{

constexpr int kProgramTimeoutMs = 120000;
const QByteArray kSignature("7z\xBC\xAF\x27\x1C", 6);

uint32_t crc32Of(const char* Data, qsizetype Size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < Size; ++i) {
        crc ^= uint8_t(Data[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint32_t littleEndian32(const char* At)
{
    return uint32_t(uint8_t(At[0])) | uint32_t(uint8_t(At[1])) << 8 | uint32_t(uint8_t(At[2])) << 16 |
           uint32_t(uint8_t(At[3])) << 24;
}

struct ProgramRun {
    bool started = false;
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs the 7-Zip program with the password on its standard input.
ProgramRun runProgram(const QString& Program, const QStringList& Arguments, const QByteArray& Password)
{
    ProgramRun run;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    // A new session has no controlling terminal: a password question can only read the input we give.
    process.setChildProcessModifier([] { ::setsid(); });
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    process.start(Program, Arguments);
    if (!process.waitForStarted(10000))
        return run;
    run.started = true;
    process.write(Password + '\n');
    process.closeWriteChannel();
    deadline.start(kProgramTimeoutMs);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

// The program's own error lines, for the message.
QString programErrors(const ProgramRun& Run)
{
    QStringList lines;
    for (const QByteArray& line : (Run.errors + '\n' + Run.output).split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        if (l.startsWith(QStringLiteral("ERROR"), Qt::CaseInsensitive) ||
            l.contains(QStringLiteral("Wrong password"), Qt::CaseInsensitive) ||
            l.startsWith(QStringLiteral("Can not open"), Qt::CaseInsensitive))
            lines << l;
    }
    lines.removeDuplicates();
    return lines.join(u' ');
}

bool checkRun(const ProgramRun& Run, const QString& What, QString& Error)
{
    if (!Run.started) {
        Error = QStringLiteral("The 7-Zip program could not be started.");
        return false;
    }
    if (!Run.finished) {
        Error = What + QStringLiteral(" did not finish.");
        return false;
    }
    if (Run.exitCode != 0) {
        const QString detail = programErrors(Run);
        Error = What + QStringLiteral(" failed") + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail) +
                (detail.endsWith(u'.') || detail.endsWith(u'?') ? QString() : QStringLiteral("."));
        return false;
    }
    return true;
}

bool programFound(QString& Program, QString& Error)
{
    Program = sevenzip::ProgramPath();
    if (Program.isEmpty())
        Error = QStringLiteral("The 7-Zip program (7z) is not installed.");
    return !Program.isEmpty();
}

} // namespace

namespace sevenzip
{

qsizetype FindArchiveStart(const QByteArray& Data, qsizetype Limit)
{
    constexpr qsizetype kStartHeader = 32;
    const qsizetype last = std::min(Limit, Data.size() - kStartHeader);
    for (qsizetype at = Data.indexOf(kSignature); at >= 0 && at <= last; at = Data.indexOf(kSignature, at + 1)) {
        const char* h = Data.constData() + at;
        if (littleEndian32(h + 8) == crc32Of(h + 12, 20))
            return at;
    }
    return -1;
}

QString ProgramPath()
{
    for (const char* name : {"7z", "7za", "7zz"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool IsSafeItemPath(const QString& Path)
{
    if (Path.isEmpty() || Path.startsWith(u'/') || Path.startsWith(u'\\') || Path.contains(QChar(0)))
        return false;
    if (Path.size() >= 2 && Path.at(1) == u':')
        return false; // a drive letter
    for (const QString& part : QString(Path).replace(u'\\', u'/').split(u'/'))
        if (part == QStringLiteral(".."))
            return false;
    return true;
}

bool ListItems(const QString& Archive, const QByteArray& Password, QList<TSevenZipItem>& Items, QString& Error)
{
    Items.clear();
    QString program;
    if (!programFound(program, Error))
        return false;
    const ProgramRun run =
        runProgram(program,
                   {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-t7z"), QStringLiteral("-bd"),
                    QStringLiteral("-sccUTF-8"), QStringLiteral("--"), Archive},
                   Password);
    if (!checkRun(run, QStringLiteral("Reading the archive"), Error))
        return false;
    bool inItems = false;
    TSevenZipItem* item = nullptr;
    for (const QByteArray& raw : run.output.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        if (!inItems) {
            inItems = line == QStringLiteral("----------");
            continue;
        }
        const qsizetype eq = line.indexOf(QStringLiteral(" = "));
        if (eq < 0) {
            if (line.endsWith(QStringLiteral(" =")) && line.startsWith(QStringLiteral("Path")))
                item = &Items.emplace_back(); // an item without a name
            continue;
        }
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 3);
        if (key == QStringLiteral("Path")) {
            item = &Items.emplace_back();
            item->Path = value;
        } else if (!item) {
            continue;
        } else if (key == QStringLiteral("Size")) {
            item->Size = value.toLongLong();
        } else if (key == QStringLiteral("Folder")) {
            item->Folder = value == QStringLiteral("+");
        } else if (key == QStringLiteral("Attributes")) {
            // "A -rw-r--r--": the Unix part tells links and folders apart.
            const QStringList parts = value.split(u' ', Qt::SkipEmptyParts);
            for (const QString& p : parts)
                if (p.size() == 10 && p.at(0) == u'l')
                    item->Link = true;
            if (!parts.isEmpty() && parts.first().contains(u'D'))
                item->Folder = true;
        } else if (key == QStringLiteral("Symbolic Link") || key == QStringLiteral("Hard Link")) {
            item->Link = item->Link || !value.isEmpty();
        }
    }
    return true;
}

bool ExtractItem(const QString& Archive, const QByteArray& Password, const QString& ItemPath, const QString& Folder,
                 QString& Error)
{
    QString program;
    if (!programFound(program, Error))
        return false;
    // "e" leaves the item's folders out; -spd takes the name as it stands, not as a wildcard.
    const ProgramRun run = runProgram(program,
                                      {QStringLiteral("e"), QStringLiteral("-y"), QStringLiteral("-t7z"),
                                       QStringLiteral("-bd"), QStringLiteral("-spd"), QStringLiteral("-sccUTF-8"),
                                       QStringLiteral("-o") + Folder, QStringLiteral("--"), Archive, ItemPath},
                                      Password);
    return checkRun(run, QStringLiteral("Extracting the parameter list"), Error);
}

} // namespace sevenzip
