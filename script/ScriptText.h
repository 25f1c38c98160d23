#pragma once
// How the dependency script text is cut into lines and tokens.
//  - Lines end with CR LF (a lone LF does not end a line); blanks and control
//    characters around the remaining text are dropped whenever a line is taken.
//  - Tokens are separated by blanks (a tab does not separate). A token that
//    begins with "(" runs to its matching ")" and stands for the trimmed text
//    inside; an unmatched "(" gives an empty token and drops the rest.

#include <QString>

namespace script_text {

// Drops characters up to the blank (code 32 and below) at both ends.
QString trimmed(const QString& text);

// Takes the first line off Rest (Rest trimmed first); false when Rest is empty.
bool takeLine(QString& Rest, QString& Line);

struct Token {
    QString text;
    bool group = false; // a parenthesised group
};

// Reads the tokens of one line, left to right.
class TokenCursor {
public:
    explicit TokenCursor(QString text) : text_(std::move(text)) {}
    // The next token; false at the end of the line.
    bool next(Token& token);
    // The text not read yet, without leading blanks.
    QString rest() const;
    bool atEnd() const;

private:
    QString text_;
    qsizetype pos_ = 0;
};

} // namespace script_text
