#pragma once
// Rich text as RTF source, for the texts the program keeps in RTF (the
// project information): paragraphs with their alignment, bold, italic,
// underline, font, size and colour, and Unicode characters as escapes, so
// that the source is plain ASCII.

#include <QString>

class QTextDocument;

// The document as RTF source; lines are separated by "\n".
QString DocumentToRtf(const QTextDocument& Document);
// Replaces the document's content with the RTF source; a text that is no RTF
// is taken as plain text. Unknown control words and destinations are skipped;
// the cells of a table row are read as tab-separated text of one paragraph.
void RtfToDocument(const QString& Rtf, QTextDocument& Document);
// A text as RTF source: braces and backslashes escaped, tabs and line breaks as
// control words, characters beyond ASCII as Windows-1252 or Unicode escapes.
QString RtfEscapedText(const QString& Text);
// True when the text starts as RTF source does.
bool IsRtfText(const QString& Text);
