/*
 * Splits marked-up report texts into runs that each have one style. ParseReportMarkup walks the
 * text once, asks readTag and readEntity at "<" and "&", and gathers characters until a tag may
 * change the style. What these two refuse goes into the text as it stands, so no input is an
 * error. ReportMarkupColor resolves the colours of font tags, and ReportMarkupPlainText is the
 * parser with the styles dropped.
 */
#include "ReportMarkup.h"

#include <QHash>

namespace
{

// Counters rather than flags let tags of one kind nest: after two opening b tags, one closing tag
// leaves the count at 1 and the text still bold. The last colour in the vector is the one in
// force.
struct MarkupState {
    int bold = 0;
    int italic = 0;
    int underline = 0;
    std::vector<QColor> colors;
};

// A tag at Text[Start] ("<"), or false when what follows is no tag of ours.
struct MarkupTag {
    QString name;
    bool closing = false;
    QString color;
    qsizetype end = 0; // index after ">"
};

bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

void skipBlanks(const QString& t, qsizetype& i)
{
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t'))
        ++i;
}

// Returns false at the first thing that does not fit, possibly with some fields already filled in.
// The tag therefore counts only when the result is true, and the caller passes a fresh one each
// time.
bool readTag(const QString& t, qsizetype start, MarkupTag& tag)
{
    qsizetype i = start + 1;
    if (i < t.size() && t[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < t.size() && isNameChar(t[i]))
        ++i;
    tag.name = t.mid(nameStart, i - nameStart).toLower();
    // The name is read to its end before it is compared, so "br" is refused and not taken for "b".
    if (tag.name != u"b" && tag.name != u"i" && tag.name != u"u" && tag.name != u"font")
        return false;
    skipBlanks(t, i);
    if (!tag.closing && tag.name == u"font") {
        // One attribute: color="value", color='value' or color=value.
        const qsizetype attrStart = i;
        while (i < t.size() && isNameChar(t[i]))
            ++i;
        if (t.mid(attrStart, i - attrStart).compare(u"color", Qt::CaseInsensitive) != 0)
            return false;
        skipBlanks(t, i);
        if (i >= t.size() || t[i] != u'=')
            return false;
        ++i;
        skipBlanks(t, i);
        if (i >= t.size())
            return false;
        if (t[i] == u'"' || t[i] == u'\'') {
            const QChar quote = t[i];
            // Within quotes the value runs to the matching quote, blanks and ">" included; without
            // that quote there is no tag.
            const qsizetype close = t.indexOf(quote, i + 1);
            if (close < 0)
                return false;
            tag.color = t.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const qsizetype valueStart = i;
            while (i < t.size() && t[i] != u'>' && t[i] != u' ')
                ++i;
            tag.color = t.mid(valueStart, i - valueStart);
        }
        skipBlanks(t, i);
    }
    // Anything left before ">" makes this no tag, for example a second attribute after the colour.
    if (i >= t.size() || t[i] != u'>')
        return false;
    tag.end = i + 1;
    return true;
}

// The character of an entity at Text[Start] ("&"), with its length; false for none.
bool readEntity(const QString& t, qsizetype start, QChar& c, qsizetype& length)
{
    static const std::pair<const char16_t*, char16_t> entities[] = {
        {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&nbsp;", 0x00A0}};
    for (const auto& [name, value] : entities) {
        const QStringView n(name);
        if (QStringView(t).mid(start, n.size()).compare(n, Qt::CaseInsensitive) == 0) {
            c = QChar(value);
            length = n.size();
            return true;
        }
    }
    return false;
}

} // namespace

QColor ReportMarkupColor(const QString& Value)
{
    static const QHash<QString, QColor> names = {
        {QStringLiteral("black"), QColor(0, 0, 0)},      {QStringLiteral("white"), QColor(255, 255, 255)},
        {QStringLiteral("red"), QColor(255, 0, 0)},      {QStringLiteral("green"), QColor(0, 128, 0)},
        {QStringLiteral("blue"), QColor(0, 0, 255)},     {QStringLiteral("navy"), QColor(0, 0, 128)},
        {QStringLiteral("maroon"), QColor(128, 0, 0)},   {QStringLiteral("gray"), QColor(128, 128, 128)},
        {QStringLiteral("grey"), QColor(128, 128, 128)}, {QStringLiteral("silver"), QColor(192, 192, 192)},
        {QStringLiteral("yellow"), QColor(255, 255, 0)}, {QStringLiteral("orange"), QColor(255, 165, 0)},
        {QStringLiteral("purple"), QColor(128, 0, 128)}, {QStringLiteral("teal"), QColor(0, 128, 128)},
        {QStringLiteral("olive"), QColor(128, 128, 0)},  {QStringLiteral("lime"), QColor(0, 255, 0)},
        {QStringLiteral("aqua"), QColor(0, 255, 255)},   {QStringLiteral("fuchsia"), QColor(255, 0, 255)}};
    const QString v = Value.trimmed().toLower();
    if (v.startsWith(u'#')) {
        const QStringView hex = QStringView(v).mid(1);
        // QColor also reads longer hex forms, such as one with alpha, so the length is checked
        // here: "#f00" passes, "#80ff0000" gives an invalid colour.
        if (hex.size() != 3 && hex.size() != 6)
            return {};
        for (QChar c : hex)
            if (!c.isDigit() && !(c >= u'a' && c <= u'f'))
                return {};
        return QColor(v);
    }
    return names.value(v);
}

TReportTextRuns ParseReportMarkup(const QString& Text)
{
    TReportTextRuns runs;
    if (!Text.contains(u'<') && !Text.contains(u'&')) {
        if (!Text.isEmpty())
            runs.push_back(TReportTextRun::plain(Text));
        return runs;
    }
    MarkupState state;
    QString pending;
    // Ends the pending text as a run in the current style, so it must be called before the state
    // changes. Two bold pieces "a" and "b" with nothing between their tags become one run "ab",
    // since the empty text between them adds no run and the second piece matches the last run.
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        TReportTextRun run;
        run.bold = state.bold > 0;
        run.italic = state.italic > 0;
        run.underline = state.underline > 0;
        if (!state.colors.empty())
            run.color = state.colors.back();
        if (!runs.empty()) {
            TReportTextRun& last = runs.back();
            if (last.bold == run.bold && last.italic == run.italic && last.underline == run.underline &&
                last.color == run.color) {
                last.text += pending;
                pending.clear();
                return;
            }
        }
        run.text = pending;
        runs.push_back(std::move(run));
        pending.clear();
    };
    for (qsizetype i = 0; i < Text.size();) {
        const QChar c = Text[i];
        if (c == u'<') {
            MarkupTag tag;
            if (readTag(Text, i, tag)) {
                flush();
                int* counter = tag.name == u"b"   ? &state.bold
                               : tag.name == u"i" ? &state.italic
                               : tag.name == u"u" ? &state.underline
                                                  : nullptr;
                // A closing tag with no opening one leaves the count at 0; below zero, the next
                // opening tag would have no effect.
                if (counter) {
                    *counter = tag.closing ? std::max(0, *counter - 1) : *counter + 1;
                } else if (tag.closing) {
                    if (!state.colors.empty())
                        state.colors.pop_back();
                } else {
                    // A colour we cannot read keeps the colour around it.
                    const QColor color = ReportMarkupColor(tag.color);
                    // An entry is pushed even for an unreadable colour, so that its closing tag
                    // removes this entry and not the one around it. With nothing around it the
                    // entry is invalid, which stands for the memo's own colour.
                    state.colors.push_back(color.isValid()        ? color
                                           : state.colors.empty() ? QColor()
                                                                  : state.colors.back());
                }
                i = tag.end;
                continue;
            }
        } else if (c == u'&') {
            QChar decoded;
            qsizetype length = 0;
            if (readEntity(Text, i, decoded, length)) {
                // The decoded character is not scanned again: "&amp;lt;" shows as "&lt;" and
                // starts no tag.
                pending += decoded;
                i += length;
                continue;
            }
        }
        pending += c;
        ++i;
    }
    flush();
    return runs;
}

// The "&" has to be escaped too, or a text that already holds "&lt;" would be decoded on reading.
// Going character by character keeps the "&" of an added entity from being escaped again.
QString ReportMarkupEscape(const QString& Text)
{
    QString out;
    out.reserve(Text.size());
    for (QChar c : Text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

QString ReportMarkupPlainText(const QString& Text)
{
    QString out;
    for (const TReportTextRun& run : ParseReportMarkup(Text))
        out += run.text;
    return out;
}
