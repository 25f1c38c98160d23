/*
 * Converts between Unicode text and Windows-1252 bytes, and between such bytes and lists of lines.
 * Both directions share one table for the bytes 0x80 to 0x9F; outside that range byte and code
 * point are equal.
 */
#include "AnsiCodec.h"

namespace platform {

namespace {
// Code points of the bytes 0x80..0x9F; 0 where Windows-1252 leaves the byte undefined
// (those bytes map to the C1 control of the same value).
constexpr char16_t kHighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString fromWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char ch : bytes) {
        // A plain char may be signed: 0xE9 would then be negative and miss its code point.
        const auto b = static_cast<unsigned char>(ch);
        // 0x80 becomes U+20AC; 0x81 has a 0 in the table and stays U+0081, which toWindows1252
        // turns back into 0x81.
        if (b >= 0x80 && b <= 0x9F && kHighTable[b - 0x80] != 0)
            text += QChar(kHighTable[b - 0x80]);
        else
            text += QChar(b);
    }
    return text;
}

QByteArray toWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += static_cast<char>(u);
            continue;
        }
        char out = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHighTable[i] == u || (kHighTable[i] == 0 && u == 0x80 + i)) {
                out = static_cast<char>(0x80 + i);
                break;
            }
        }
        bytes += out;
    }
    return bytes;
}

QStringList ansiLines(const QByteArray& bytes)
{
    QStringList lines;
    const QString text = fromWindows1252(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR LF is one line end: "a\r\n\r\nb" gives "a", "" and "b".
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // A closing line end adds no empty line: "a\r\n" is one line, and empty input gives none.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QByteArray ansiText(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += toWindows1252(line);
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace platform
