/*
 * Turns a QTextDocument into RTF and RTF back into a QTextDocument, with bold, italic, underline,
 * font, size, colour and alignment. Writing builds the body first, since fonts and colours get
 * their numbers as runs use them, and then puts the tables in front. Reading is one pass over the
 * characters: braces save and restore a formatting state, control words change it, and its
 * destination decides whether text goes to the document, to a table or nowhere. Input without the
 * RTF opening is taken as plain text.
 */
#include "RichTextRtf.h"

#include "platform/AnsiCodec.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>

namespace
{

// ---- writing

QString escaped(const QString& text)
{
    return RtfEscapedText(text);
}

} // namespace

// Works through the UTF-16 units one by one; the result is pure ASCII, whatever the text holds.
QString RtfEscapedText(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u == u'\t') {
            // The space ends the control word: a tab before "b" gives "\tab b", as "\tabb" would
            // be another word. Readers drop that one space.
            out += QStringLiteral("\\tab ");
        } else if (u == 0x2028 || u == u'\n') {
            out += QStringLiteral("\\line ");
        } else if (u == 0x00A0) {
            out += QStringLiteral("\\~");
        } else if (u >= 0x20 && u < 0x80) {
            out += c;
        } else if (u < 0x20) {
            // other control characters have no place in the text
        } else {
            const QByteArray ansi = platform::toWindows1252(QString(c));
            if (ansi.size() == 1 && ansi[0] != '?')
                out += QStringLiteral("\\'") + QString::number(uint8_t(ansi[0]), 16).rightJustified(2, u'0');
            else
                out += QStringLiteral("\\u") + QString::number(int16_t(u)) + u'?';
        }
    }
    return out;
}

namespace
{

QString fontOf(const QTextCharFormat& f, const QFont& fallback)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return fallback.family();
}

// RTF counts sizes in half points, so 10.5 pt gives 21. A format without a point size takes the
// default font's; that is not positive for a font sized in pixels, and 10 pt is used then. The
// result is at least 2, which is 1 pt.
int halfPointsOf(const QTextCharFormat& f, const QFont& fallback)
{
    double pt = f.fontPointSize();
    if (pt <= 0)
        pt = fallback.pointSizeF() > 0 ? fallback.pointSizeF() : 10;
    return std::max(2, int(std::lround(pt * 2)));
}

} // namespace

// Each block becomes a \pard paragraph, with \par between blocks and one more after the last. The
// reader takes away the empty block which that closing \par makes.
QString DocumentToRtf(const QTextDocument& Document)
{
    const QFont base = Document.defaultFont();
    QStringList fonts;
    QList<QColor> colors;
    // A font's number is its place in the list, in order of first use, and has to match its \f
    // number in the font table.
    auto fontIndex = [&](const QString& name) {
        qsizetype i = fonts.indexOf(name);
        if (i < 0) {
            fonts << name;
            i = fonts.size() - 1;
        }
        return int(i);
    };
    // Numbers start at 1 because the table begins with an empty entry: the first colour met is
    // \cf1. Text without a foreground of its own gets 0, the automatic colour.
    auto colorIndex = [&](const QTextCharFormat& f) {
        if (f.foreground().style() == Qt::NoBrush)
            return 0;
        const QColor c = f.foreground().color();
        qsizetype i = colors.indexOf(c);
        if (i < 0) {
            colors << c;
            i = colors.size() - 1;
        }
        return int(i) + 1;
    };

    QString body;
    bool first = true;
    for (QTextBlock block = Document.begin(); block.isValid(); block = block.next()) {
        if (!first)
            body += QStringLiteral("\\par\n");
        first = false;
        const Qt::Alignment a = block.blockFormat().alignment();
        body += QStringLiteral("\\pard");
        body += a & Qt::AlignHCenter   ? QStringLiteral("\\qc")
                : a & Qt::AlignRight   ? QStringLiteral("\\qr")
                : a & Qt::AlignJustify ? QStringLiteral("\\qj")
                                       : QStringLiteral("\\ql");
        // Starts empty in each paragraph, so the first run writes its format in full.
        QString state;
        auto put = [&](const QTextCharFormat& f, const QString& text) {
            QString words;
            // The off forms, such as \b0, are written too: the words describe a run completely and
            // nothing carries over from the run before.
            words += f.fontWeight() >= QFont::Bold ? QStringLiteral("\\b") : QStringLiteral("\\b0");
            words += f.fontItalic() ? QStringLiteral("\\i") : QStringLiteral("\\i0");
            words += f.fontUnderline() ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone");
            words += QStringLiteral("\\f") + QString::number(fontIndex(fontOf(f, base)));
            words += QStringLiteral("\\fs") + QString::number(halfPointsOf(f, base));
            words += QStringLiteral("\\cf") + QString::number(colorIndex(f));
            // Neighbouring runs with the same words share one format. The space after the words is
            // their delimiter, not text.
            if (words != state) {
                body += words + u' ';
                state = words;
            }
            body += escaped(text);
        };
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid()) {
                put(fragment.charFormat(), fragment.text());
                any = true;
            }
        }
        // An empty paragraph has no fragments, so the block's own character format is written to
        // keep its font and size.
        if (!any)
            put(block.charFormat(), QString());
    }
    // \deff0 in the header refers to font 0, so the table needs at least one entry.
    if (fonts.isEmpty())
        fonts << base.family();

    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
    // Each font gets a group of its own, since the reader stores a name when its group closes.
    for (qsizetype i = 0; i < fonts.size(); ++i)
        rtf += QStringLiteral("{\\f") + QString::number(i) + QStringLiteral("\\fnil\\fcharset0 ") + escaped(fonts[i]) +
               QStringLiteral(";}");
    // The lone semicolon is entry 0, which shifts the listed colours to 1 and up.
    rtf += QStringLiteral("}\n{\\colortbl ;");
    for (const QColor& c : colors)
        rtf += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    rtf += QStringLiteral("}\n\\viewkind4");
    rtf += body;
    rtf += QStringLiteral("\\par\n}");
    return rtf;
}

bool IsRtfText(const QString& Text)
{
    return Text.trimmed().startsWith(QStringLiteral("{\\rtf"));
}

namespace
{

// ---- reading

enum class Destination { Text, FontTable, FontEntry, ColorTable, Skip };

struct GroupState {
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = -1;
    int halfPoints = 24;
    int color = 0;
    int ucSkip = 1;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Holds references to the RTF and the document, which must both outlive it. run() comes first,
// then dropTrailingBlock(), which uses the flag run() leaves. The tables belong to the reader and
// not to a group, so they must be read before the text that refers to them.
class RtfReader
{
public:
    RtfReader(const QString& rtf, QTextDocument& doc) : rtf_(rtf), doc_(doc), cursor_(&doc) {}

    void run()
    {
        doc_.clear();
        cursor_ = QTextCursor(&doc_);
        GroupState state;
        std::vector<GroupState> stack;
        qsizetype i = 0;
        int skipChars = 0; // characters still to skip after a \u escape
        const qsizetype n = rtf_.size();
        while (i < n) {
            const QChar c = rtf_[i];
            if (c == u'{') {
                // A nested group starts with its parent's state, a skipped destination included,
                // and its own changes end at its closing brace. Braces also end the skipping of
                // fallback characters.
                stack.push_back(state);
                ++i;
                skipChars = 0;
                continue;
            }
            if (c == u'}') {
                // Must come before the parent's state is restored: only the state being closed
                // tells that a font entry ends here.
                flushFontName(state);
                if (stack.empty())
                    break; // the end of the document
                state = stack.back();
                stack.pop_back();
                ++i;
                skipChars = 0;
                continue;
            }
            // Bare line ends only lay out the source. Paragraphs come from \par or from a
            // backslash before a line end.
            if (c == u'\r' || c == u'\n') {
                ++i;
                continue;
            }
            if (c != u'\\') {
                if (skipChars > 0)
                    --skipChars;
                else
                    text(state, QString(c));
                ++i;
                continue;
            }
            // A control word or symbol.
            ++i;
            if (i >= n)
                break;
            const QChar s = rtf_[i];
            // A symbol is one non-letter after the backslash. Unlike a word it has no number and
            // no delimiter space, so a space after it is text.
            if (!s.isLetter()) {
                ++i;
                if (s == u'\'') {
                    // Two hex digits must follow: \'e4 is byte 0xE4, "ä". An escape cut off by the
                    // end of the input inserts nothing, and i then lies past n, which ends the
                    // loop. The whole escape counts as one fallback character.
                    const bool ok = i + 2 <= n;
                    const int byte = ok ? rtf_.mid(i, 2).toInt(nullptr, 16) : 0;
                    i += 2;
                    if (skipChars > 0)
                        --skipChars;
                    else if (ok)
                        text(state, platform::fromWindows1252(QByteArray(1, char(byte))));
                } else if (s == u'*') {
                    // \* marks a destination that a reader may pass over. The state restored at
                    // the closing brace ends the skipping.
                    state.destination = Destination::Skip;
                } else if (skipChars > 0) {
                    --skipChars;
                } else if (s == u'\\' || s == u'{' || s == u'}') {
                    text(state, QString(s));
                } else if (s == u'~') {
                    text(state, QString(QChar(0x00A0)));
                } else if (s == u'_') {
                    // U+2011 is the non-breaking hyphen.
                    text(state, QString(QChar(0x2011)));
                } else if (s == u'\r' || s == u'\n') {
                    paragraph(state);
                }
                continue;
            }
            const qsizetype wordStart = i;
            while (i < n && rtf_[i].isLetter())
                ++i;
            const QString word = rtf_.mid(wordStart, i - wordStart);
            bool hasParameter = false;
            int parameter = 0;
            const qsizetype numberStart = i;
            if (i < n && (rtf_[i] == u'-' || rtf_[i].isDigit())) {
                ++i;
                while (i < n && rtf_[i].isDigit())
                    ++i;
                parameter = rtf_.mid(numberStart, i - numberStart).toInt(&hasParameter);
            }
            if (i < n && rtf_[i] == u' ')
                ++i; // the delimiter belongs to the word
            if (skipChars > 0 && word != QStringLiteral("u")) {
                --skipChars;
                continue;
            }
            controlWord(state, word, hasParameter, parameter, skipChars);
        }
        applyAlignment(state.alignment);
    }

private:
    // Stores a finished font entry: "Arial;" becomes "Arial" under the number of the last \f. In
    // other destinations it does nothing, so it can be called at each closing brace.
    void flushFontName(GroupState& state)
    {
        if (state.destination == Destination::FontEntry && !fontName_.isEmpty()) {
            QString name = fontName_.trimmed();
            if (name.endsWith(u';'))
                name.chop(1);
            if (fontNumber_ >= 0)
                fonts_.insert(fontNumber_, name.trimmed());
            fontName_.clear();
        }
    }

    // Applies one word to the state, the tables or the document. The order of the branches
    // matters: table and destination words are tested first, then everything outside running text
    // is dropped, so the formatting and character words further down act on running text only.
    // Unknown words have no effect.
    void controlWord(GroupState& state, const QString& word, bool hasParameter, int parameter, int& skipChars)
    {
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParameter || parameter != 0;
        if (word == QStringLiteral("fonttbl")) {
            state.destination = Destination::FontTable;
        } else if (word == QStringLiteral("colortbl")) {
            state.destination = Destination::ColorTable;
            // A later table replaces an earlier one. The pending colour starts black, so a
            // component that is not given counts as 0.
            colors_.clear();
            pendingColor_ = QColor(Qt::black);
            colorGiven_ = false;
        } else if (word == QStringLiteral("f")) {
            // Inside the font table \f opens an entry; in running text it selects one.
            if (state.destination == Destination::FontTable || state.destination == Destination::FontEntry) {
                state.destination = Destination::FontEntry;
                fontNumber_ = parameter;
                fontName_.clear();
            } else {
                state.font = parameter;
            }
        } else if (state.destination == Destination::ColorTable &&
                   (word == QStringLiteral("red") || word == QStringLiteral("green") ||
                    word == QStringLiteral("blue"))) {
            const int v = std::clamp(parameter, 0, 255);
            if (word == QStringLiteral("red"))
                pendingColor_.setRed(v);
            else if (word == QStringLiteral("green"))
                pendingColor_.setGreen(v);
            else
                pendingColor_.setBlue(v);
            colorGiven_ = true;
        } else if (isSkippedDestination(word)) {
            state.destination = Destination::Skip;
        } else if (state.destination != Destination::Text) {
            // font-table and other destination words carry nothing we show
        } else if (word == QStringLiteral("par") || word == QStringLiteral("sect") || word == QStringLiteral("row")) {
            paragraph(state);
        } else if (word == QStringLiteral("line")) {
            text(state, QString(QChar(0x2028)));
        } else if (word == QStringLiteral("tab") || word == QStringLiteral("cell")) {
            text(state, QStringLiteral("\t"));
        } else if (word == QStringLiteral("b")) {
            state.bold = on;
        } else if (word == QStringLiteral("i")) {
            state.italic = on;
        } else if (word == QStringLiteral("ul")) {
            state.underline = on;
        } else if (word == QStringLiteral("ulnone")) {
            state.underline = false;
        } else if (word == QStringLiteral("fs")) {
            // A missing, zero or negative size leaves the current one in force.
            if (hasParameter && parameter > 0)
                state.halfPoints = parameter;
        } else if (word == QStringLiteral("cf")) {
            state.color = parameter;
        } else if (word == QStringLiteral("plain")) {
            // Repeats the defaults of GroupState and must stay in step with them. Alignment is
            // left alone, as it belongs to the paragraph and \pard resets it.
            state.bold = state.italic = state.underline = false;
            state.font = -1;
            state.halfPoints = 24;
            state.color = 0;
        } else if (word == QStringLiteral("pard")) {
            state.alignment = Qt::AlignLeft;
        } else if (word == QStringLiteral("ql")) {
            state.alignment = Qt::AlignLeft;
        } else if (word == QStringLiteral("qc")) {
            state.alignment = Qt::AlignHCenter;
        } else if (word == QStringLiteral("qr")) {
            state.alignment = Qt::AlignRight;
        } else if (word == QStringLiteral("qj")) {
            state.alignment = Qt::AlignJustify;
        } else if (word == QStringLiteral("uc")) {
            state.ucSkip = std::max(0, parameter);
        } else if (word == QStringLiteral("u")) {
            // RTF writes units above 32767 as negative numbers: -3 + 65536 = 65533, which is
            // U+FFFD. Zero and numbers out of range insert nothing, but their fallback characters
            // are skipped all the same.
            int code = parameter;
            if (code < 0)
                code += 65536;
            if (code > 0 && code <= 0xFFFF)
                text(state, QString(QChar(char16_t(code))));
            skipChars = state.ucSkip;
        } else if (word == QStringLiteral("emdash")) {
            text(state, QString(QChar(0x2014)));
        } else if (word == QStringLiteral("endash")) {
            text(state, QString(QChar(0x2013)));
        } else if (word == QStringLiteral("bullet")) {
            text(state, QString(QChar(0x2022)));
        } else if (word == QStringLiteral("lquote")) {
            text(state, QString(QChar(0x2018)));
        } else if (word == QStringLiteral("rquote")) {
            text(state, QString(QChar(0x2019)));
        } else if (word == QStringLiteral("ldblquote")) {
            text(state, QString(QChar(0x201C)));
        } else if (word == QStringLiteral("rdblquote")) {
            text(state, QString(QChar(0x201D)));
        }
    }

    static bool isSkippedDestination(const QString& word)
    {
        // Destinations whose content is not body text. One that is neither listed here nor marked
        // with \* would have its content inserted as text.
        static const QStringList skipped = {QStringLiteral("stylesheet"),
                                            QStringLiteral("info"),
                                            QStringLiteral("pict"),
                                            QStringLiteral("object"),
                                            QStringLiteral("header"),
                                            QStringLiteral("footer"),
                                            QStringLiteral("headerl"),
                                            QStringLiteral("headerr"),
                                            QStringLiteral("footerl"),
                                            QStringLiteral("footerr"),
                                            QStringLiteral("footnote"),
                                            QStringLiteral("listtable"),
                                            QStringLiteral("listoverridetable"),
                                            QStringLiteral("rsidtbl"),
                                            QStringLiteral("generator"),
                                            QStringLiteral("themedata"),
                                            QStringLiteral("colorschememapping"),
                                            QStringLiteral("latentstyles"),
                                            QStringLiteral("datastore"),
                                            QStringLiteral("xmlnstbl"),
                                            QStringLiteral("fldinst"),
                                            QStringLiteral("bkmkstart"),
                                            QStringLiteral("bkmkend"),
                                            QStringLiteral("filetbl"),
                                            QStringLiteral("revtbl"),
                                            QStringLiteral("pntext"),
                                            QStringLiteral("pntxta"),
                                            QStringLiteral("pntxtb")};
        return skipped.contains(word);
    }

    // Sends text where the current destination wants it. Characters arrive one at a time, which
    // the test for a single semicolon below depends on.
    void text(GroupState& state, const QString& t)
    {
        if (state.destination == Destination::FontEntry || state.destination == Destination::FontTable) {
            // Text in the font table but outside an entry is dropped.
            if (state.destination == Destination::FontEntry)
                fontName_ += t;
            return;
        }
        if (state.destination == Destination::ColorTable) {
            if (t == QStringLiteral(";")) {
                // Each semicolon closes an entry, even one without components, which is stored as
                // an invalid colour to keep the numbering: ";\red255\green0\blue0;" gives an
                // invalid entry 0 and red as entry 1.
                colors_ << (colorGiven_ ? pendingColor_ : QColor());
                pendingColor_ = QColor(Qt::black);
                colorGiven_ = false;
            }
            return;
        }
        if (state.destination != Destination::Text)
            return;
        // The format is built in full for each insertion, so nothing is taken over from the text
        // before the cursor.
        QTextCharFormat f;
        f.setFontWeight(state.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(state.italic);
        f.setFontUnderline(state.underline);
        f.setFontPointSize(state.halfPoints / 2.0);
        // A font number that is not in the table leaves the family to the document's default.
        if (const auto it = fonts_.constFind(state.font); it != fonts_.constEnd())
            f.setFontFamilies({*it});
        // Entry 0 of the colour table is the automatic colour.
        if (state.color > 0 && state.color < colors_.size() && colors_[state.color].isValid())
            f.setForeground(colors_[state.color]);
        cursor_.insertText(t, f);
        // Text has arrived after the last \par, so the block it opened is a real paragraph.
        pendingBlock_ = false;
    }

    void applyAlignment(Qt::Alignment a)
    {
        QTextBlockFormat b = cursor_.blockFormat();
        b.setAlignment(a);
        cursor_.setBlockFormat(b);
    }

    void paragraph(GroupState& state)
    {
        if (state.destination != Destination::Text)
            return;
        // The alignment in force at \par applies to the paragraph that ends there, so it is set
        // before the cursor moves into the new block.
        applyAlignment(state.alignment);
        pendingBlock_ = true;
        cursor_.insertBlock();
    }

    const QString& rtf_;
    QTextDocument& doc_;
    QTextCursor cursor_;
    QHash<int, QString> fonts_;
    // Number of the font entry being read, -1 until one has been opened; a name without a number
    // is not stored.
    int fontNumber_ = -1;
    QString fontName_;
    QList<QColor> colors_;
    QColor pendingColor_{Qt::black};
    // Tells an entry that was given as black from one that was left empty.
    bool colorGiven_ = false;
    // True from a \par until text follows it.
    bool pendingBlock_ = false;

public:
    // A document that ends with \par has an empty last block that is no paragraph of its own.
    void dropTrailingBlock()
    {
        if (!pendingBlock_)
            return;
        QTextBlock last = doc_.lastBlock();
        // A block's length includes its separator, so 1 means empty. With no block before it, it
        // is the document's only one and stays.
        if (last.length() <= 1 && last.previous().isValid()) {
            QTextCursor c(&doc_);
            c.movePosition(QTextCursor::End);
            // Deletes the separator in front of the empty block, which joins it to the paragraph
            // above.
            c.deletePreviousChar();
        }
    }
};

} // namespace

void RtfToDocument(const QString& Rtf, QTextDocument& Document)
{
    if (!IsRtfText(Rtf)) {
        Document.setPlainText(Rtf);
        return;
    }
    RtfReader reader(Rtf, Document);
    reader.run();
    // Only after the whole input has been read is it known that no text follows the last \par.
    reader.dropTrailingBlock();
}
