/*
 * Turns numbers into display texts and texts into numbers, and does small jobs on strings,
 * character sets and byte buffers. FloatToFixedText formats with a point and then puts in the
 * separator of Program_Format_Settings; StrToFloatAnySeparator goes the other way, turning the
 * decimal separator into a point before a strict scan. Failure is told by a return value or a
 * code, and the two number readers leave the caller's value untouched then.
 */
#include "SharedHelpers.h"

#include "ProgramGlobals.h"
#include "platform/AnsiCodec.h"

#include <cmath>
#include <cstring>
#include <limits>

TFormatSettings Program_Format_Settings;

int32_t RoundHalfAway(long double X)
{
    // NaN fails both range tests below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(X))
        return 0;
    const long double whole = std::trunc(X);
    // Twice the fraction, truncated, is -1, 0 or 1: 2.5 gives 2 + 1 = 3, 2.4 gives 2 + 0 = 2, and
    // -2.5 gives -2 - 1 = -3.
    const long double result = whole + std::trunc(2.0L * (X - whole));
    if (result >= static_cast<long double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (result <= static_cast<long double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(result);
}

void FloatToFixedText(int32_t Digits, QString& Text, double X)
{
    if (!std::isfinite(X)) {
        Text = QStringLiteral("0");
        return;
    }
    // Digits outside 0..18 are moved to the nearest bound, not refused.
    if (Digits < 0)
        Digits = 0;
    if (Digits > 18)
        Digits = 18;
    QString s = QString::number(X, 'f', Digits);
    // A value that rounds to zero shows without a sign.
    if (s.startsWith(u'-')) {
        // With 2 digits, -0.004 is formatted as "-0.00" and loses its sign, while "-0.01" has a
        // digit other than 0 and keeps it.
        bool allZero = true;
        for (QChar c : s)
            if (c.isDigit() && c != u'0')
                allZero = false;
        if (allZero)
            s.remove(0, 1);
    }
    // QString::number writes a point whatever the locale, so the program's separator is put in
    // here.
    if (Program_Format_Settings.DecimalSeparator != u'.')
        s.replace(u'.', Program_Format_Settings.DecimalSeparator);
    Text = s;
}

QString FloatToFixedText(int32_t Digits, double X)
{
    QString text;
    FloatToFixedText(Digits, text, X);
    return text;
}

namespace {
// Reads a real number the way the run-time library does: leading blanks, an
// optional sign, digits with an optional "." and an optional exponent. The
// whole text must be read.
bool readReal(const QString& s, double& value, int32_t& code)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    const qsizetype start = i;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 leaves just 0 to 9.
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // Digits are counted on both sides of the point, so ".5" and "5." pass and "." alone fails.
    if (digits == 0) {
        code = static_cast<int32_t>(i + 1);
        return false;
    }
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        // A mark without digits is an error, not an end of the number: "1e+" gives code 4, one
        // past its last character.
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        qsizetype expDigits = 0;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128) {
            ++j;
            ++expDigits;
        }
        if (expDigits == 0) {
            code = static_cast<int32_t>(j + 1);
            return false;
        }
        i = j;
    }
    if (i < n) {
        code = static_cast<int32_t>(i + 1);
        return false;
    }
    bool ok = false;
    // Blanks before start are left out. A well-formed number too large for a double fails here and
    // gives code 1.
    value = s.mid(start).toDouble(&ok);
    code = ok ? 0 : 1;
    return ok;
}
} // namespace

void StrToFloatAnySeparator(const QString& Text, double& Value, int32_t& Code)
{
    QString copy;
    copy.reserve(Text.size());
    for (QChar c : Text) {
        // Dropped wherever it stands, without a check of the grouping: with "," for thousands,
        // "1,23,4" reads as 1234.
        if (c == Thousand_Separator)
            continue;
        copy += (c == Decimal_Separator) ? QChar(u'.') : c;
    }
    // Read into a local first, so a failed conversion does not reach Value.
    double v = 0;
    if (readReal(copy, v, Code))
        Value = v;
}

bool TryStrToInt(const QString& Text, int32_t& Value)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n && Text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (Text[i] == u'+' || Text[i] == u'-')) {
        negative = Text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && Text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && Text[i] == u'0' && (Text[i + 1] == u'x' || Text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A sign or a prefix with no digit after it is refused.
    if (i >= n)
        return false;
    // The 64-bit sum is tested after each digit, so it cannot overflow. The decimal limit is one
    // above the largest Integer to let "-2147483648" through; without the minus the last range
    // test refuses it.
    int64_t v = 0;
    for (; i < n; ++i) {
        const char16_t c = Text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        v = v * base + digit;
        // Hexadecimal texts may give the full 32-bit pattern.
        if (v > (base == 16 ? int64_t(0xFFFFFFFF) : int64_t(0x80000000)))
            return false;
    }
    // The upper half of the 32-bit patterns becomes negative: "$FFFFFFFF" gives -1.
    if (base == 16 && v > 0x7FFFFFFF)
        v = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
        return false;
    Value = static_cast<int32_t>(v);
    return true;
}

bool WideCharInSet(QChar C, const TCharSet& Set)
{
    // The range test comes first because a bitset throws for a position beyond its size.
    return C.unicode() <= 255 && Set.test(C.unicode());
}

TCharSet CharSetOf(const char* chars)
{
    TCharSet set;
    // Without the unsigned cast, a character above 127 could turn negative and become a huge bit
    // position.
    for (const char* p = chars; *p; ++p)
        set.set(static_cast<unsigned char>(*p));
    return set;
}

// Text is consumed: it ends as the part after the last delimiter. "a;b;c" split at ";" gives a and
// b and leaves "c"; with bit 1 set, c is an item too. The result tells whether there is any item.
bool SplitText(const QString& Delimiter, QString& Text, THvsStringArray& Items, int32_t Options)
{
    const bool keepRest = Options & 1;
    const bool skipEmpty = Options & 2;
    const bool trim = Options & 4;
    Items.clear();
    // An empty delimiter is found at position 0 without shortening Text, so the loop below would
    // not end.
    if (Delimiter.isEmpty())
        return false;

    // Blanks are kept where the text starts or ends with the delimiter: with a tab as delimiter, a
    // leading tab marks an empty item and must stay.
    auto trimOutside = [&](QString& t) {
        if (!trim)
            return;
        if (!t.startsWith(Delimiter)) {
            qsizetype k = 0;
            while (k < t.size() && t[k].isSpace())
                ++k;
            t.remove(0, k);
        }
        if (!t.endsWith(Delimiter)) {
            qsizetype k = t.size();
            while (k > 0 && t[k - 1].isSpace())
                --k;
            t.truncate(k);
        }
    };
    auto add = [&](QString item) {
        if (trim)
            item = item.trimmed();
        if (skipEmpty && item.isEmpty())
            return;
        Items.append(item);
    };

    trimOutside(Text);
    while (!Text.isEmpty()) {
        const qsizetype pos = Text.indexOf(Delimiter);
        if (pos < 0)
            break;
        add(Text.left(pos));
        Text = Text.mid(pos + Delimiter.size());
        trimOutside(Text);
    }
    if (keepRest)
        add(Text);
    return !Items.isEmpty();
}

void WideCharArrayToString(const char16_t* Chars, int32_t HighIndex, QString& Text)
{
    Text.clear();
    if (!Chars)
        return;
    // HighIndex is the last index, not a count, so -1 gives an empty text.
    for (int32_t i = 0; i <= HighIndex; ++i) {
        if (Chars[i] == 0)
            break;
        Text += QChar(Chars[i]);
    }
}

bool IsValidIPv4Text(const QString& Text)
{
    int dots = 0;
    int digits = 0;
    int value = 0;
    for (QChar c : Text) {
        if (c == u'.') {
            // A dot closes a part, so the part is checked here; the last one has no dot after it
            // and is checked in the return.
            if (digits < 1 || digits > 3 || value > 255)
                return false;
            if (++dots > 3)
                return false;
            digits = 0;
            value = 0;
        } else if (c >= u'0' && c <= u'9') {
            if (++digits > 3)
                return false;
            value = value * 10 + (c.unicode() - u'0');
        } else {
            return false;
        }
    }
    return dots == 3 && digits >= 1 && digits <= 3 && value < 256;
}

bool CopyWordFromBytes(QByteArray& Buffer, const QByteArray& Source, int32_t& Pos, bool Swap)
{
    if (Pos < 1 || Pos > Source.size())
        return false;
    const auto high = static_cast<char>(Source[Pos - 1]);
    ++Pos;
    // With a single byte left, Pos has already moved past it, but Buffer gets nothing: only whole
    // words are appended.
    if (Pos > Source.size())
        return false;
    const auto low = static_cast<char>(Source[Pos - 1]);
    ++Pos;
    if (Swap) {
        Buffer += low;
        Buffer += high;
    } else {
        Buffer += high;
        Buffer += low;
    }
    return true;
}

char* StringToNewPAnsiChar(const QString& Text)
{
    const QByteArray bytes = platform::toWindows1252(Text);
    // One byte more than the text, for the terminator that memcpy does not bring.
    char* copy = new char[static_cast<std::size_t>(bytes.size()) + 1];
    std::memcpy(copy, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    copy[bytes.size()] = '\0';
    return copy;
}
