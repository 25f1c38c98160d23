/*
 * Turns the program's date and time patterns into Qt's notation and writes dates and times with
 * the system locale. The public functions all go through translate, which reads a pattern from
 * left to right, gathers plain text in a buffer and writes it out quoted before the next format
 * token. Patterns that stand for a short date or time are translated by a nested call. For
 * example, "dd/mm/yyyy hh:nn am/pm" becomes "dd'/'MM'/'yyyy' 'hh':'mm' 'ap" when the separators
 * are "/" and ":".
 */
#include "DateTimePatterns.h"

#include "ProgramGlobals.h"

#include <QLocale>
#include <algorithm>

namespace
{

// Short dates and times name no patterns of their own; deeper is a loop.
constexpr int kMaxNesting = 2;

// The program's short formats; the locale's before they are set.
QString shortDatePattern()
{
    return Locale_Short_Date_Format.isEmpty() ? QLocale::system().dateFormat(QLocale::ShortFormat)
                                              : Locale_Short_Date_Format;
}

QString shortTimePattern()
{
    return Locale_Short_Time_Format.isEmpty() ? QLocale::system().timeFormat(QLocale::ShortFormat)
                                              : Locale_Short_Time_Format;
}

// The first separator of a format: neither letter, digit, blank nor quote.
QChar separatorOf(const QString& Format, QChar Default)
{
    // "dd.MM.yyyy" gives "."; a format without such a character gives Default.
    for (const QChar c : Format)
        if (!c.isLetterOrNumber() && !c.isSpace() && c != u'\'' && c != u'"')
            return c;
    return Default;
}

// The user's date and time separators, as the locale's short formats show them.
QChar dateSeparator()
{
    return separatorOf(Locale_Format_Settings.ShortDateFormat, u'/');
}

QChar timeSeparator()
{
    return separatorOf(Locale_Format_Settings.ShortTimeFormat, u':');
}

// A text that Qt's formatter shows as it stands.
QString qtLiteral(const QString& Text)
{
    if (Text.isEmpty())
        return {};
    QString t = Text;
    // Inside quotes Qt reads two apostrophes as one, so "o'clock" becomes "'o''clock'".
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

bool startsWithAt(const QString& Text, qsizetype At, QStringView What)
{
    return QStringView(Text).mid(At).startsWith(What, Qt::CaseInsensitive);
}

// Any "a" outside quotes is an am/pm marker ("am/pm", "a/p", "ampm", Qt's "AP").
bool holdsAmPm(const QString& Pattern)
{
    // Null outside quotes, else the quote character that opened the text; only the same character
    // closes it.
    QChar quote;
    for (const QChar c : Pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'a' || c == u'A') {
            return true;
        }
    }
    return false;
}

QString translate(const QString& Pattern, int Nesting)
{
    // Looks at this level's pattern alone; a nested format gets its own search.
    const bool twelveHours = holdsAmPm(Pattern);
    QString out;
    QString literal;
    // Plain text is gathered and quoted once, because two quoted pieces side by side would form a
    // doubled apostrophe, which Qt shows as a character.
    const auto token = [&](const QString& Qt) {
        out += qtLiteral(literal);
        literal.clear();
        out += Qt;
    };
    const auto nested = [&](const QString& Inner) {
        // The public call starts at 0, so levels 1 and 2 are translated and a deeper one adds
        // nothing. This ends a short date format that itself contains "ddddd".
        if (Nesting < kMaxNesting)
            token(translate(Inner, Nesting + 1));
    };
    // Quoted text, separators and other non-letters leave it alone, so the "mm" in "hh:mm" still
    // follows the hour.
    QChar last; // the last letter read, in upper case: minutes follow an hour
    const qsizetype n = Pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Pattern[i];
        const QChar u = c.toUpper();
        if (c == u'\'' || c == u'"') {
            qsizetype end = Pattern.indexOf(c, i + 1);
            // A quote without its partner runs to the end of the pattern.
            if (end < 0)
                end = n;
            literal += Pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == u'/' || c == u':') {
            literal += c == u'/' ? dateSeparator() : timeSeparator();
            ++i;
            continue;
        }
        if (u == u'A') {
            // "ampm" shows the locale's designators; the others take the case they are written in.
            qsizetype length = 1;
            bool upper = c.isUpper();
            // Taken as a whole, or the "m" after the "a" would be read as a month.
            if (startsWithAt(Pattern, i, u"ampm")) {
                length = 4;
                upper = true;
            } else {
                // An "a" that starts none of these is a marker of length 1.
                for (const QStringView marker : {QStringView(u"am/pm"), QStringView(u"a/p"), QStringView(u"ap")})
                    if (startsWithAt(Pattern, i, marker)) {
                        length = marker.size();
                        break;
                    }
            }
            token(upper ? QStringLiteral("AP") : QStringLiteral("ap"));
            last = u;
            i += length;
            continue;
        }
        // Only the letters A to Z get past this point, so the switch needs no other cases.
        if (c.unicode() > 127 || !c.isLetter()) {
            literal += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        // A run may mix cases: "Dd" counts as two.
        while (end < n && Pattern[end].toUpper() == u)
            ++end;
        const qsizetype count = end - i;
        switch (u.unicode()) {
        case u'D':
            if (count <= 4)
                token(QString(count, u'd'));
            else if (count == 5)
                nested(shortDatePattern());
            else
                token(QLocale::system().dateFormat(QLocale::LongFormat));
            break;
        case u'M':
            // After an hour "mmm" is still minutes and is cut to "mm"; elsewhere it is the month
            // name.
            if (last == u'H')
                token(count == 1 ? QStringLiteral("m") : QStringLiteral("mm"));
            else
                token(QString(std::min<qsizetype>(count, 4), u'M'));
            break;
        case u'N':
            token(count == 1 ? QStringLiteral("m") : QStringLiteral("mm"));
            break;
        case u'Y':
            token(count <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"));
            break;
        case u'H':
            // Qt's "H" counts to 23 even beside an am/pm marker, while "h" follows the marker.
            token(QString(std::min<qsizetype>(count, 2), twelveHours ? u'h' : u'H'));
            break;
        case u'S':
            token(count == 1 ? QStringLiteral("s") : QStringLiteral("ss"));
            break;
        case u'Z':
            token(count == 1 ? QStringLiteral("z") : QStringLiteral("zzz"));
            break;
        case u'C':
            nested(shortDatePattern() + u' ' + shortTimePattern());
            break;
        case u'T':
            if (count == 1)
                nested(shortTimePattern());
            else
                token(QLocale::system().timeFormat(QLocale::LongFormat));
            break;
        default:
            literal += Pattern.mid(i, count);
            break;
        }
        last = u;
        i = end;
    }
    // Text after the last token is still in the buffer.
    out += qtLiteral(literal);
    return out;
}

} // namespace

QString QtDateTimeFormat(const QString& Pattern)
{
    return translate(Pattern, 0);
}

QString FormatDateTimePattern(const QString& Pattern, const QDateTime& When)
{
    return QLocale::system().toString(When, QtDateTimeFormat(Pattern));
}

QString ProgramDateTimeText(const QDateTime& When)
{
    return FormatDateTimePattern(shortDatePattern() + u' ' + shortTimePattern(), When);
}

QString ProgramDateText(const QDate& When)
{
    return QLocale::system().toString(When, QtDateTimeFormat(shortDatePattern()));
}
