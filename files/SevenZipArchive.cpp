/*
 * Reads 7z archives by running the 7-Zip program and interpreting what it prints. ListItems and
 * ReadItem take the same path: find the program, run it through RunProgram with the password, let
 * checkRun turn a bad run into a message, then use the output, parsed as a listing or taken as the
 * item's bytes. ReadItem needs an item from a listing, because it compares the data's length with
 * the listed size. DuplicatePath and ItemsSelectedBy work on a list already read and share
 * ItemKey's notion of equal paths.
 */
#include "SevenZipArchive.h"
#include "SevenZipProgram.h"

#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace
{

const QByteArray kSignature("7z\xBC\xAF\x27\x1C", 6);

// The reflected CRC-32, worked out bit by bit without a table: the register starts as all ones and
// is inverted at the end, so no data gives 0.
uint32_t crc32Of(const char* Data, qsizetype Size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < Size; ++i) {
        crc ^= uint8_t(Data[i]);
        // The subtraction makes a mask of all ones when the lowest bit is set and zero otherwise,
        // so the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint32_t littleEndian32(const char* At)
{
    // The casts to uint8_t matter where char is signed: a byte of 0xBC would otherwise widen to
    // 0xFFFFFFBC and overwrite the higher bytes.
    return uint32_t(uint8_t(At[0])) | uint32_t(uint8_t(At[1])) << 8 | uint32_t(uint8_t(At[2])) << 16 |
           uint32_t(uint8_t(At[3])) << 24;
}

// Where the program's messages come: with -so its output is the item's data.
enum class Messages { InErrorsAndOutput, InErrorsOnly };

// The program's own error lines, for the message.
QString programErrors(const TSevenZipRun& Run, Messages Where)
{
    QStringList lines;
    // An item's data may itself hold a line starting with "ERROR", so with InErrorsOnly the output
    // is left out. The line end put between the two keeps the last error line from running into
    // the first output line.
    const QByteArray text = Where == Messages::InErrorsOnly ? Run.Errors : Run.Errors + '\n' + Run.Output;
    for (const QByteArray& line : text.split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        if (l.startsWith(QStringLiteral("ERROR"), Qt::CaseInsensitive) ||
            l.contains(QStringLiteral("Wrong password"), Qt::CaseInsensitive) ||
            l.startsWith(QStringLiteral("Can not open"), Qt::CaseInsensitive))
            lines << l;
    }
    lines.removeDuplicates();
    return lines.join(u' ');
}

bool checkRun(const TSevenZipRun& Run, Messages Where, const QString& What, const QString& OverLimit, QString& Error)
{
    // The order of these tests decides the message. A wait cancelled before the start also has
    // Started false, and a run stopped over its limit also has Finished false, so the more exact
    // reason is tested first.
    if (Run.Cancelled) {
        Error = What + QStringLiteral(" was cancelled.");
        return false;
    }
    if (!Run.Started) {
        Error = QStringLiteral("The 7-Zip program could not be started.");
        return false;
    }
    if (Run.OverLimit) {
        Error = OverLimit;
        return false;
    }
    if (!Run.Finished) {
        Error = What + QStringLiteral(" did not finish in time.");
        return false;
    }
    if (Run.ExitCode != 0) {
        const QString detail = programErrors(Run, Where);
        // A full stop is added unless the detail brings its own ending: "ERROR: Wrong password?"
        // stays as it is, and an empty detail gives "Reading the archive failed."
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
    // A start needs a whole 32-byte header after it. Data shorter than that makes this negative,
    // and the loop takes no candidate.
    const qsizetype last = std::min(Limit, Data.size() - kStartHeader);
    for (qsizetype at = Data.indexOf(kSignature); at >= 0 && at <= last; at = Data.indexOf(kSignature, at + 1)) {
        const char* h = Data.constData() + at;
        // The checksum stored at offset 8 covers the 20 bytes from offset 12 to the header's end.
        // Signature bytes that turn up by chance fail here, and the search goes on one byte
        // further.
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
    // Whole parts are compared, so "a..b" passes while "a\..\b" is refused.
    for (const QString& part : QString(Path).replace(u'\\', u'/').split(u'/'))
        if (part == QStringLiteral(".."))
            return false;
    return true;
}

bool ListItems(const QString& Archive, const QByteArray& Password, QList<TSevenZipItem>& Items, QString& Error,
               qint64 ListingLimit, QDeadlineTimer Deadline, TCancellableWait* Wait)
{
    Items.clear();
    QString program;
    if (!programFound(program, Error))
        return false;
    const TSevenZipRun run =
        RunProgram(program,
                   {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-t7z"), QStringLiteral("-bd"),
                    QStringLiteral("-sccUTF-8"), QStringLiteral("--"), Archive},
                   Password, ListingLimit, Deadline, Wait);
    if (!checkRun(run, Messages::InErrorsAndOutput, QStringLiteral("Reading the archive"),
                  QStringLiteral("The archive lists more items than a drive file holds (over %1 bytes of listing).")
                      .arg(ListingLimit),
                  Error))
        return false;
    // The lines before the row of dashes describe the archive itself, with a Path of its own that
    // must not become an item.
    bool inItems = false;
    // Points at the newest element of Items. Adding an element may move the list's storage, so the
    // pointer is replaced with each addition.
    TSevenZipItem* item = nullptr;
    for (const QByteArray& raw : run.Output.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        if (!inItems) {
            inItems = line == QStringLiteral("----------");
            continue;
        }
        // The first separator splits the line, so a name may contain another: "Path = a = b" gives
        // the value "a = b".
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
            // A Unix mode is ten characters long and starts with "l" for a link, as in "A
            // lrwxrwxrwx".
            for (const QString& p : parts)
                if (p.size() == 10 && p.at(0) == u'l')
                    item->Link = true;
            if (!parts.isEmpty() && parts.first().contains(u'D'))
                item->Folder = true;
        } else if (key == QStringLiteral("Symbolic Link") || key == QStringLiteral("Hard Link")) {
            // Keeps a link already found in the attributes when this value is empty.
            item->Link = item->Link || !value.isEmpty();
        }
    }
    return true;
}

QString ItemKey(const QString& Path)
{
    // For example, ".\Cars//A1.DAT" becomes "cars/a1.dat". A ".." part is kept.
    QStringList parts = QString(Path).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts.join(u'/').toCaseFolded();
}

QString DuplicatePath(const QList<TSevenZipItem>& Items)
{
    QSet<QString> seen;
    for (const TSevenZipItem& item : Items) {
        const QString key = ItemKey(item.Path);
        // The path returned is the later item's, in its own spelling.
        if (seen.contains(key))
            return item.Path;
        seen.insert(key);
    }
    return {};
}

qsizetype ItemsSelectedBy(const QList<TSevenZipItem>& Items, const QString& Path)
{
    const QString key = ItemKey(Path);
    // The slash keeps neighbours out: "cars" takes "cars/a" but not "cars2".
    const QString inside = key + u'/';
    return std::count_if(Items.begin(), Items.end(), [&](const TSevenZipItem& item) {
        const QString k = ItemKey(item.Path);
        return k == key || k.startsWith(inside);
    });
}

bool ReadItem(const QString& Archive, const QByteArray& Password, const TSevenZipItem& Item, qint64 Limit,
              QDeadlineTimer Deadline, QByteArray& Data, QString& Error, TCancellableWait* Wait)
{
    Data.clear();
    QString program;
    if (!programFound(program, Error))
        return false;
    // -so writes the item to the pipe we count; -spd takes the name as it stands, not as a wildcard.
    const TSevenZipRun run =
        RunProgram(program,
                   {QStringLiteral("e"), QStringLiteral("-so"), QStringLiteral("-t7z"), QStringLiteral("-bd"),
                    QStringLiteral("-spd"), QStringLiteral("-sccUTF-8"), QStringLiteral("--"), Archive, Item.Path},
                   Password, Limit, Deadline, Wait);
    if (!checkRun(run, Messages::InErrorsOnly, QStringLiteral("Extracting \"%1\"").arg(Item.Path),
                  QStringLiteral("The item \"%1\" is larger than %2 bytes.").arg(Item.Path).arg(Limit), Error))
        return false;
    // A run that ended well can still give another number of bytes, for example when the path
    // takes several items and their data come one after another. Data is filled after this test,
    // so it stays empty on failure.
    if (run.Output.size() != Item.Size) {
        Error = QStringLiteral("The item \"%1\" does not have the size the archive lists (%2 bytes).")
                    .arg(Item.Path)
                    .arg(Item.Size);
        return false;
    }
    Data = run.Output;
    return true;
}

} // namespace sevenzip
