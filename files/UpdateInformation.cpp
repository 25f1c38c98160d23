/*
 * Turns the text of an update information file into an UpdateInformation, or gives nothing and the
 * reason. ParseUpdateInformation goes through the lines once, carrying the current section and the
 * file entry being filled from line to line. The version and the entries are judged only after the
 * last line, because settings may come in any order and a missing one shows only then. The name
 * and version checks it relies on can also be called by themselves.
 */
#include "UpdateInformation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <climits>
#include <unistd.h>

namespace
{

bool isSectionHeader(const QString& trimmed)
{
    return trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

std::optional<UpdateInformation> refuse(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

// The names the key file goes by: its own, and each name its links lead
// through to the real file. Replacing any of them would replace the key.
QStringList keyFileNames(const QString& keyFile)
{
    // Hop 0 is the key file's own name and hops 1 to 8 are link targets, so links that go round in
    // a circle still end the loop.
    QStringList names;
    QFileInfo link(keyFile);
    for (int hop = 0; hop <= 8 && !link.fileName().isEmpty(); ++hop) {
        names << link.fileName();
        char target[PATH_MAX];
        // readlink fails on a file that is no link, which ends the chain. It writes no closing
        // zero, so the length goes on to QByteArray, and a result that fills the buffer may be cut
        // short and is not used.
        const ssize_t size = ::readlink(QFile::encodeName(link.absoluteFilePath()).constData(), target, sizeof target);
        if (size <= 0 || size == ssize_t(sizeof target))
            break;
        // One link at a time: a relative target is read from the link's own folder.
        link = QFileInfo(QDir(link.absolutePath()).absoluteFilePath(QFile::decodeName(QByteArray(target, size))));
    }
    const QString real = QFileInfo(keyFile).canonicalFilePath();
    if (!real.isEmpty())
        names << QFileInfo(real).fileName();
    return names;
}

// Blank lines at both ends of a text go; the lines between stay as they are.
QString withoutOuterBlankLines(QStringList lines)
{
    while (!lines.isEmpty() && lines.front().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

} // namespace

bool IsPlainUpdateFileName(const QString& name)
{
    // One character and up to 127 more. As the first may not be a dot, ".." and the hidden names
    // an installation uses for its own copies are ruled out.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_+\\-][A-Za-z0-9._+\\-]{0,127}$"));
    return plain.match(name).hasMatch();
}

bool IsUpdateKeyFileName(const QString& name, const QString& keyFile)
{
    // The last part of any path form, without the trailing dots and blanks another system drops.
    QString last = QString(name).replace(u'\\', u'/').section(u'/', -1);
    // "x\TVSIM-UPDATE-KEY.PEM. " has become "TVSIM-UPDATE-KEY.PEM. " here; the blank and then the
    // dot go, and the comparison below matches in spite of the capitals.
    while (last.endsWith(u'.') || last.endsWith(u' '))
        last.chop(1);
    if (last.compare(kUpdateKeyFileName, Qt::CaseInsensitive) == 0)
        return true;
    if (keyFile.isEmpty())
        return false;
    for (const QString& key : keyFileNames(keyFile))
        if (last.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVersionNumber ParseUpdateVersion(const QString& text)
{
    // Nine digits at most keep each number within an int. The whole text must match, because
    // fromString would read "1.2.0-beta" as 1.2.0 and drop the rest.
    static const QRegularExpression dotted(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    const QString t = text.trimmed();
    return dotted.match(t).hasMatch() ? QVersionNumber::fromString(t) : QVersionNumber();
}

bool IsNewerUpdateVersion(const QVersionNumber& offered, const QVersionNumber& own)
{
    // Without normalized() compare would put 1.2.0 above 1.2 for its extra number, and an equal
    // version would count as newer.
    return QVersionNumber::compare(offered.normalized(), own.normalized()) > 0;
}

std::optional<UpdateInformation> ParseUpdateInformation(const QByteArray& text, QString* error, const QString& keyFile)
{
    if (text.size() > kUpdateInformationMaxBytes)
        return refuse(error, QStringLiteral("the update information is too large"));
    UpdateInformation info;
    QString section;
    QString versionText;
    bool sawUpdate = false;
    QStringList whatsNew;
    TWebUpdateFile* file = nullptr;
    QSet<QString> names;

    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (isSectionHeader(trimmed)) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            // Each header ends the entry before it, so settings in an unknown section never land
            // in the last file. It also drops the pointer before append can move the list's
            // elements.
            file = nullptr;
            if (section.compare(QStringLiteral("Update"), Qt::CaseInsensitive) == 0) {
                sawUpdate = true;
            } else if (section.startsWith(QStringLiteral("File"), Qt::CaseInsensitive)) {
                bool numbered = false;
                // Only the presence of a number counts: [Files] opens no entry, while two [File1]
                // sections open two.
                section.mid(4).toUInt(&numbered);
                if (numbered) {
                    info.Files.append(TWebUpdateFile{});
                    file = &info.Files.back();
                }
            }
            continue;
        }
        // This comes before the skipping of blanks and comments, so the text keeps its empty lines
        // and those starting with '#' or ';'.
        if (section.compare(QStringLiteral("WhatsNew"), Qt::CaseInsensitive) == 0) {
            whatsNew << line;
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        // The first '=' divides, so "Description=a=b" has the value "a=b". A line without one, or
        // with nothing before it, refuses the whole file, in unknown sections too.
        const qsizetype eq = trimmed.indexOf(u'=');
        if (eq <= 0)
            return refuse(error, QStringLiteral("the line \"%1\" is not a setting").arg(trimmed.left(80)));
        const QString key = trimmed.left(eq).trimmed();
        const QString value = trimmed.mid(eq + 1).trimmed();
        if (section.compare(QStringLiteral("Update"), Qt::CaseInsensitive) == 0) {
            if (key.compare(QStringLiteral("Version"), Qt::CaseInsensitive) == 0)
                versionText = value;
        } else if (file) {
            if (key.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0) {
                file->Name = value;
            } else if (key.compare(QStringLiteral("Description"), Qt::CaseInsensitive) == 0) {
                file->Description = value;
            } else if (key.compare(QStringLiteral("Size"), Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const qlonglong size = value.toLongLong(&ok);
                if (!ok || size < 0)
                    return refuse(error, QStringLiteral("the size \"%1\" is not a number of bytes").arg(value));
                file->Size = size;
            } else if (key.compare(QStringLiteral("SHA256"), Qt::CaseInsensitive) == 0) {
                static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
                if (!hex.match(value).hasMatch())
                    return refuse(
                        error, QStringLiteral("the SHA-256 \"%1\" is not 64 hexadecimal digits").arg(value.left(80)));
                // fromHex skips characters that are not hexadecimal; the check above is what makes
                // this 32 bytes.
                file->Sha256 = QByteArray::fromHex(value.toLatin1());
            }
        }
    }

    if (!sawUpdate)
        return refuse(error, QStringLiteral("the [Update] section is missing"));
    info.Version = ParseUpdateVersion(versionText);
    if (info.Version.isNull())
        return refuse(error, QStringLiteral("the version \"%1\" is not a version number").arg(versionText));
    for (const TWebUpdateFile& f : std::as_const(info.Files)) {
        if (IsUpdateKeyFileName(f.Name, keyFile))
            return refuse(
                error, QStringLiteral("%1 is the program's update key, which no update replaces").arg(f.Name.left(80)));
        if (!IsPlainUpdateFileName(f.Name))
            return refuse(error, QStringLiteral("the file name \"%1\" is not a plain file name").arg(f.Name.left(80)));
        if (f.Name.endsWith(QStringLiteral(".sig"), Qt::CaseInsensitive) ||
            f.Name.endsWith(QStringLiteral(".part"), Qt::CaseInsensitive))
            return refuse(error,
                          QStringLiteral("the file name %1 is kept for signatures and partial downloads").arg(f.Name));
        if (f.Size < 0)
            return refuse(error, QStringLiteral("the size of %1 is not stated").arg(f.Name));
        if (f.Sha256.isEmpty())
            return refuse(error, QStringLiteral("the SHA-256 of %1 is not stated").arg(f.Name));
        // Two entries of one name would share the same staged and kept-aside names during
        // installation.
        if (names.contains(f.Name))
            return refuse(error, QStringLiteral("the file %1 is listed twice").arg(f.Name));
        names.insert(f.Name);
    }
    info.WhatsNew = withoutOuterBlankLines(whatsNew);
    return info;
}
