/*
 * Cuts script text into lines and lines into tokens. takeLine consumes the text from the front,
 * and TokenCursor then walks through one line, where a parenthesised group counts as a single
 * token.
 */
#include "ScriptText.h"

namespace script_text {

namespace {
bool isTrimmed(QChar c)
{
    return c.unicode() <= 32;
}
} // namespace

QString trimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text[start]))
        ++start;
    while (end > start && isTrimmed(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Trimming first skips blank lines and indentation. Only CR LF ends a line; the last one needs no
// ending.
bool takeLine(QString& Rest, QString& Line)
{
    Rest = trimmed(Rest);
    if (Rest.isEmpty())
        return false;
    const qsizetype end = Rest.indexOf(QStringLiteral("\r\n"));
    if (end < 0) {
        Line = Rest;
        Rest.clear();
    } else {
        Line = Rest.left(end);
        Rest.remove(0, end + 2);
    }
    return true;
}

bool TokenCursor::next(Token& token)
{
    while (pos_ < text_.size() && text_[pos_] == u' ')
        ++pos_;
    if (pos_ >= text_.size())
        return false;
    token = Token{};
    if (text_[pos_] == u'(') {
        // Counts nesting to find the matching parenthesis: "(a (b) c) d" gives the group "a (b)
        // c", then "d".
        int depth = 0;
        for (qsizetype i = pos_; i < text_.size(); ++i) {
            if (text_[i] == u'(') {
                ++depth;
            } else if (text_[i] == u')' && --depth == 0) {
                token.text = trimmed(text_.mid(pos_ + 1, i - pos_ - 1));
                token.group = true;
                pos_ = i + 1;
                return true;
            }
        }
        // No match: an empty token, and the rest of the line is dropped.
        pos_ = text_.size();
        return true;
    }
    const qsizetype start = pos_;
    while (pos_ < text_.size() && text_[pos_] != u' ')
        ++pos_;
    token.text = text_.mid(start, pos_ - start);
    return true;
}

// Skips leading spaces without moving the cursor, so atEnd can look ahead.
QString TokenCursor::rest() const
{
    qsizetype p = pos_;
    while (p < text_.size() && text_[p] == u' ')
        ++p;
    return text_.mid(p);
}

bool TokenCursor::atEnd() const
{
    return rest().isEmpty();
}

} // namespace script_text
