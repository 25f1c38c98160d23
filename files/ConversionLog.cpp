/*
 * Collects styled runs in one rich-text document and derives the plain text from it. AddParagraph
 * and AddRun append at the document's end, and paragraphs_ counts what was begun, because an empty
 * QTextDocument still has one block and so can't show by itself that nothing was written. Saving
 * as RTF converts the document directly. Saving as text takes the block texts from Lines and sends
 * them through WrappedLines and wrapInto, where the tabs that separate a line's fields decide
 * where it may break.
 */
#include "ConversionLog.h"

#include "platform/AnsiCodec.h"
#include "platform/FileReplacement.h"
#include "platform/RichTextRtf.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace
{

constexpr double kPointSize = 8.0;
constexpr int kTabStop = 8;                // columns, in the plain text
constexpr double kTabWidth = 200.0 / 15.0; // 200 twips, in pixels at 96 dpi

const QString kCourier = QStringLiteral("Courier New");
const QString kArial = QStringLiteral("Arial");

// A tab adds at least one blank: "ab" and a tab reach column 8, eight characters and a tab reach
// column 16. Columns count from the start of Text, so an indent has to be passed in with it.
QString expandedTabs(const QString& Text)
{
    QString out;
    for (const QChar c : Text) {
        if (c == u'\t') {
            do
                out += u' ';
            while (out.size() % kTabStop != 0);
        } else {
            out += c;
        }
    }
    return out;
}

QString withoutTrailingBlanks(QString Text)
{
    while (Text.endsWith(u' '))
        Text.chop(1);
    return Text;
}

// The arrow between a converted line's source and target parameter.
const QString kArrowField = QStringLiteral(" -> ");

// Where a line that is too wide breaks: at the arrow of a converted line, so
// that its source and its target each keep a line; else after the last field
// (the log separates fields by tabs) that fits; -1 when no field fits.
qsizetype fieldBreak(const QString& Indent, const QString& Rest, int Width)
{
    qsizetype last = -1;
    qsizetype arrow = -1;
    qsizetype fieldStart = 0;
    // A tab at index 0 ends the search, so the result is never 0 and a cut always leaves something
    // on the line.
    for (qsizetype tab = Rest.indexOf(u'\t'); tab > 0; tab = Rest.indexOf(u'\t', tab + 1)) {
        // The expanded width does not shrink from one tab to the next, so the first field that is
        // too wide ends the search.
        if (withoutTrailingBlanks(expandedTabs(Indent + Rest.left(tab))).size() > Width)
            break;
        last = tab;
        // The arrow must fill the field between two tabs. The " -> " between the old and new value
        // stands inside a longer field and is not taken for it.
        if (QStringView(Rest).mid(fieldStart, tab - fieldStart) == kArrowField)
            arrow = tab;
        fieldStart = tab + 1;
    }
    // The arrow wins even when later fields would fit too.
    return arrow >= 0 ? arrow : last;
}

// The plain-text lines of one paragraph, at most Width characters each. A
// field, a parameter's number or name, breaks only when it is wider than a
// line: at a blank, or anywhere in a word that is. Continuation lines are
// indented by one tab stop.
void wrapInto(const QString& Line, int Width, QStringList& Out)
{
    // A width of 16 or less gets no indent, so the indent stays narrower than the line and each
    // round has room for text.
    const QString continuation = Width > 2 * kTabStop ? QString(kTabStop, u' ') : QString();
    QString indent;
    QString rest = Line;
    for (;;) {
        const QString shown = withoutTrailingBlanks(expandedTabs(indent + rest));
        if (shown.size() <= Width) {
            Out << shown;
            return;
        }
        if (const qsizetype cut = fieldBreak(indent, rest, Width); cut > 0) {
            Out << withoutTrailingBlanks(expandedTabs(indent + rest.left(cut)));
            rest = rest.mid(cut + 1);
        } else {
            // The search starts at index Width, so a word that ends exactly at the edge stays
            // whole. A blank within the indent would give a line without text, hence the hard cut
            // at Width.
            qsizetype at = shown.lastIndexOf(u' ', Width);
            if (at <= indent.size())
                at = Width;
            Out << withoutTrailingBlanks(shown.left(at));
            // The rest comes from the expanded text, so it has no tabs left and later rounds break
            // at blanks alone.
            rest = shown.mid(at);
        }
        // A tab left in front would stop fieldBreak at once, and blanks would deepen the indent.
        while (rest.startsWith(u' ') || rest.startsWith(u'\t'))
            rest.remove(0, 1);
        if (rest.isEmpty())
            return;
        indent = continuation;
    }
}

} // namespace

TConversionLog::TConversionLog() : document_(std::make_unique<QTextDocument>())
{
    QFont font(kCourier);
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(kPointSize);
    document_->setDefaultFont(font);
    QTextOption option = document_->defaultTextOption();
    option.setTabStopDistance(kTabWidth);
    document_->setDefaultTextOption(option);
}

// Defined here because the header only declares QTextDocument, and unique_ptr needs the complete
// type to delete it.
TConversionLog::~TConversionLog() = default;

QTextCharFormat TConversionLog::StyleFormat(TConversionLogStyle Style)
{
    // Starts as the Normal format; a case changes only what differs from it.
    QTextCharFormat f;
    f.setFontFamilies({kCourier});
    f.setFontStyleHint(QFont::TypeWriter);
    f.setFontPointSize(kPointSize);
    f.setForeground(QColor(Qt::black));
    switch (Style) {
    case TConversionLogStyle::Normal:
    case TConversionLogStyle::Hyperlink:
        break;
    case TConversionLogStyle::Heading:
        f.setFontWeight(QFont::Bold);
        f.setForeground(QColor(Qt::blue));
        break;
    case TConversionLogStyle::Subheading:
        f.setFontWeight(QFont::Bold);
        f.setForeground(QColor(0, 0, 128));
        break;
    case TConversionLogStyle::Keywords:
        f.setFontItalic(true);
        f.setForeground(QColor(128, 0, 0));
        break;
    case TConversionLogStyle::Jump1:
    case TConversionLogStyle::Jump2:
        f.setFontUnderline(true);
        f.setForeground(QColor(0, 128, 0));
        break;
    case TConversionLogStyle::Category:
        f.setFontFamilies({kArial});
        f.setFontStyleHint(QFont::SansSerif);
        f.setFontWeight(QFont::Bold);
        break;
    case TConversionLogStyle::Note:
        f.setFontWeight(QFont::Bold);
        f.setForeground(QColor(Qt::red));
        break;
    case TConversionLogStyle::GrayNormal:
        f.setForeground(QColor(Qt::gray));
        break;
    case TConversionLogStyle::BlueNormal:
        f.setForeground(QColor(Qt::blue));
        break;
    case TConversionLogStyle::FontStyle:
        f.setFontFamilies({kArial});
        f.setFontStyleHint(QFont::SansSerif);
        f.setForeground(QColor(Qt::red));
        break;
    }
    return f;
}

void TConversionLog::Clear()
{
    document_->clear();
    paragraphs_ = 0;
}

void TConversionLog::AddParagraph(const QString& Text, TConversionLogStyle Style)
{
    QTextCursor cursor(document_.get());
    cursor.movePosition(QTextCursor::End);
    // The first paragraph uses the block that the empty document already has; a new block here
    // would put a blank line on top.
    if (paragraphs_ > 0)
        cursor.insertBlock();
    ++paragraphs_;
    cursor.insertText(Text, StyleFormat(Style));
}

void TConversionLog::AddRun(const QString& Text, TConversionLogStyle Style)
{
    if (paragraphs_ == 0) {
        AddParagraph(Text, Style);
        return;
    }
    QTextCursor cursor(document_.get());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(Text, StyleFormat(Style));
}

QStringList TConversionLog::Lines() const
{
    QStringList lines;
    if (paragraphs_ == 0)
        return lines;
    for (QTextBlock b = document_->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

QStringList TConversionLog::WrappedLines(int Width) const
{
    QStringList out;
    // With a width of 0 the hard cut in wrapInto would take nothing off the line and its loop
    // would not end.
    for (const QString& line : Lines())
        wrapInto(line, std::max(Width, 1), out);
    return out;
}

bool TConversionLog::SaveAsRtf(const QString& FileName, QString* Why) const
{
    return platform::ReplaceFileContents(FileName, DocumentToRtf(*document_).toLatin1(), Why);
}

bool TConversionLog::SaveAsText(const QString& FileName, QString* Why) const
{
    return platform::ReplaceFileContents(FileName, platform::ansiText(WrappedLines(80)), Why);
}
