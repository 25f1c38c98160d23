// Rich text source as the program reads it (the project information): read
// into a document, written back and read again; the second reading gives the
// same text as the first, but for the control characters that the writer
// leaves out (all but tabs and line breaks).

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "platform/RichTextRtf.h"

#include <QTextDocument>

namespace fuzz
{

namespace
{

QString writtenText(QString text)
{
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; });
    return text;
}

} // namespace

void RtfText(const uint8_t* data, std::size_t size)
{
    const QString source = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument first;
    RtfToDocument(source, first);
    const QString written = DocumentToRtf(first);
    Require(IsRtfText(written));
    QTextDocument second;
    RtfToDocument(written, second);
    Require(second.toPlainText() == writtenText(first.toPlainText()));
}

} // namespace fuzz
