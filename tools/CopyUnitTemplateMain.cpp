// tvsim-icfgen: makes the copy-unit templates of a series from its description.
//
//   tvsim-icfgen --output-dir DIR SOURCE.txt...
//
// A description holds "key = value" lines ('#' starts a comment): series (the
// series name), code (its four-character copy-unit code), versions (software
// versions, separated by commas or spaces) and comment. Each version becomes
// DIR/<series>_<version>U.icf: "!CU", the file version 2, the block check,
// the identity (model and control method 0, the code, the version), the
// entry area and the comment. The entry area holds the table's marker
// FFFFFFFFh at 20, empty entries from 24 to 620, the block check at 622 and
// the end mark 050Dh/0001h at 624; its words are stored low byte first.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <array>
#include <cstdio>

namespace
{

constexpr int kIdentity = 10;
constexpr int kBlock = 1242;
constexpr int kComment = 401;

void putWord(QByteArray& b, int offset, uint16_t value)
{
    b[offset] = static_cast<char>(value & 0xFF);
    b[offset + 1] = static_cast<char>(value >> 8);
}

QByteArray templateBlock(const QByteArray& code, uint16_t version)
{
    QByteArray block(kBlock, '\0');
    for (int i = 0; i < 4; ++i)
        block[4 + i] = code[i];
    putWord(block, 8, version);
    const int area = kIdentity;
    for (int i = area + 20; i < area + 620; ++i)
        block[i] = '\xFF';
    putWord(block, area + 624, 0x050D);
    putWord(block, area + 626, 0x0001);
    uint8_t check = 0;
    for (int i = area + 22; i <= area + 621; ++i)
        check ^= static_cast<uint8_t>(block[i]);
    putWord(block, area + 622, check);
    return block;
}

bool fail(const QString& text)
{
    std::fprintf(stderr, "tvsim-icfgen: %s\n", qPrintable(text));
    return false;
}

bool makeTemplates(const QString& source, const QDir& output)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return fail(source + QStringLiteral(": cannot be read"));
    QHash<QString, QString> values;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            return fail(QStringLiteral("%1:%2: \"key = value\" expected").arg(source).arg(n + 1));
        values.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    const QString series = values.value(QStringLiteral("series"));
    const QByteArray code = values.value(QStringLiteral("code")).toLatin1();
    if (!QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(series).hasMatch())
        return fail(source + QStringLiteral(": a plain series name expected"));
    if (code.size() != 4)
        return fail(source + QStringLiteral(": a four-character code expected"));
    QByteArray comment = values.value(QStringLiteral("comment")).toLatin1().left(kComment - 1);
    comment = comment.leftJustified(kComment, '\0');
    const QStringList versions = values.value(QStringLiteral("versions"))
                                     .split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    if (versions.isEmpty())
        return fail(source + QStringLiteral(": no versions"));
    for (const QString& text : versions) {
        bool ok = false;
        const uint version = text.toUInt(&ok);
        if (!ok || version > 0xFFFF)
            return fail(source + QStringLiteral(": bad version ") + text);
        const QByteArray block = templateBlock(code, static_cast<uint16_t>(version));
        QByteArray header("!CU\x02\0\0", 6);
        putWord(header, 4, static_cast<uint8_t>(block[kIdentity + 622]));
        QSaveFile out(output.filePath(series + u'_' + QString::number(version) + QStringLiteral("U.icf")));
        const QByteArray bytes = header + block + comment;
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            return fail(out.fileName() + QStringLiteral(": cannot be written"));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QString outputDir;
    QStringList sources;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--output-dir") && i + 1 < argc)
            outputDir = QString::fromLocal8Bit(argv[++i]);
        else
            sources << arg;
    }
    if (outputDir.isEmpty() || sources.isEmpty()) {
        std::fprintf(stderr, "usage: tvsim-icfgen --output-dir DIR SOURCE.txt...\n");
        return 2;
    }
    const QDir output(outputDir);
    if (!output.exists() && !QDir().mkpath(outputDir)) {
        fail(outputDir + QStringLiteral(": cannot be made"));
        return 1;
    }
    for (const QString& source : sources)
        if (!makeTemplates(source, output))
            return 1;
    return 0;
}
