// tvsim-rtfgen: makes one of the program's rich-text pages (the revision
// history, the simulator information pages) or documents (the drive series'
// quick start guides) from its readable source.
//
//   tvsim-rtfgen --output OUT.rtf SOURCE.txt
//   tvsim-rtfgen --output OUT.pdf SOURCE.txt
//
// Source lines: "= text" the title, "== text" a heading, "- text" an item of
// a list, any other text a paragraph; an empty line ends a paragraph and lines
// starting with "#" are left out. The RTF is written by the program's own RTF
// writer, so that the program reads it back as it was made; a PDF is the same
// text laid out on numbered A4 pages.

#include "platform/RichTextRtf.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

namespace
{

int fail(const QString& text)
{
    std::fprintf(stderr, "tvsim-rtfgen: %s\n", qPrintable(text));
    return 1;
}

QTextCharFormat textFormat(double points, bool bold, const QColor& colour)
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setForeground(colour);
    return f;
}

class PageWriter
{
public:
    explicit PageWriter(QTextDocument& document) : cursor_(&document) {}

    void paragraph(const QString& text, const QTextCharFormat& format)
    {
        if (first_)
            cursor_.setBlockCharFormat(format);
        else
            cursor_.insertBlock(QTextBlockFormat(), format);
        first_ = false;
        cursor_.insertText(text, format);
    }
    void space() { paragraph(QString(), textFormat(6, false, Qt::black)); }

private:
    QTextCursor cursor_;
    bool first_ = true;
};

QByteArray pdfOf(QTextDocument& document, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("tvsim"));
    // The document keeps margins of its own on every page (2 cm) and numbers the pages.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    document.print(&writer);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 || args[1] != QStringLiteral("--output"))
        return fail(QStringLiteral("usage: tvsim-rtfgen --output OUT.rtf|OUT.pdf SOURCE.txt"));

    QFile source(args[3]);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1").arg(args[3]));
    const QStringList lines = QString::fromUtf8(source.readAll()).split(u'\n');

    const QColor ink(0x20, 0x36, 0x4d);
    const QColor accent(0x1f, 0x5f, 0xa8);
    QTextDocument document;
    PageWriter out(document);
    QString pending;
    auto flush = [&] {
        if (!pending.isEmpty())
            out.paragraph(pending, textFormat(10, false, ink));
        pending.clear();
    };
    QString title;
    int number = 0;
    for (const QString& raw : lines) {
        ++number;
        const QString line = raw.trimmed();
        if (line.startsWith(u'#'))
            continue;
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (line.startsWith(QStringLiteral("== "))) {
            flush();
            out.space();
            out.paragraph(line.mid(3).trimmed(), textFormat(12, true, accent));
        } else if (line.startsWith(QStringLiteral("= "))) {
            flush();
            title = line.mid(2).trimmed();
            out.paragraph(title, textFormat(16, true, accent));
        } else if (line.startsWith(QStringLiteral("- "))) {
            flush();
            out.paragraph(QStringLiteral("\u2022  ") + line.mid(2).trimmed(), textFormat(10, false, ink));
        } else if (line.startsWith(u'=')) {
            return fail(QStringLiteral("%1:%2: a heading needs a blank after its marks").arg(args[3]).arg(number));
        } else {
            pending += (pending.isEmpty() ? QString() : QStringLiteral(" ")) + line;
        }
    }
    flush();

    QSaveFile output(args[2]);
    if (!output.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1").arg(args[2]));
    const bool pdf = args[2].endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    output.write(pdf ? pdfOf(document, title) : DocumentToRtf(document).toLatin1());
    if (!output.commit())
        return fail(QStringLiteral("cannot write %1").arg(args[2]));
    return 0;
}
