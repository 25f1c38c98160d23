/*
 * Writes the report flow to a single sheet: each flow row becomes a sheet row, and the left edges
 * of the objects decide the columns. Texts that read as numbers are stored as numbers with a
 * matching format, the rest as strings or rich strings. The first library error stops the filling,
 * but the workbook is closed all the same. The file is first built under a scratch name, read
 * back, and only then put in place of the target.
 */
#include "ReportExport.h"
#include "ReportFlow.h"
#include "platform/FileReplacement.h"
#include "platform/Folders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <optional>
#include <xlsxwriter.h>

namespace
{

constexpr double kPixelsPerMm = 96.0 / 25.4;
constexpr double kPointsPerMm = 72.0 / 25.4;

// A column of 40 mm is 151.2 pixels and so 20.9 characters wide; a very narrow one still gets a
// full character.
double columnWidth(double mm)
{
    // Excel counts widths in characters of its default font: about 7 pixels each and 5 of padding.
    return std::max(1.0, (mm * kPixelsPerMm - 5.0) / 7.0);
}

// The library takes colors as 0xRRGGBB, so the alpha byte is cut off.
uint32_t xlsxRgb(const QColor& c)
{
    return static_cast<uint32_t>(c.rgb() & 0xFFFFFF);
}

// A number as the report shows it: "-12.50" or "12.50 PSI" (a unit after one
// blank). The cell holds the value, and its number format shows the same
// decimals and unit, so that the sheet sorts and sums what it shows. A value
// of the signed display ("+12.50 PSI" for -12.50) holds its signed value, its
// format showing a value below zero with the "+".
struct TCellNumber {
    double value = 0.0;
    QString format;
};

// An empty result means that the text is to be written as a string. The text kind picks the
// pattern: the strict one for a text that was not declared a number, the looser ones for real
// values.
std::optional<TCellNumber> cellNumberOf(const QString& text, TReportTextKind kind)
{
    if (kind == TReportTextKind::Text)
        return std::nullopt;
    // No leading zeros and no more digits than a double keeps, so that the cell shows the text again. A text
    // that merely looks like a number takes a short unit only; a value's own unit may be any text.
    static const QRegularExpression guessed(
        QStringLiteral(R"(^(-?(?:0|[1-9][0-9]{0,14})(?:\.([0-9]{1,10}))?)(?: ([^\s\d:"\\=+\-.,;][^\s"\\]{0,15}))?$)"));
    // In all three patterns group 1 is the number, group 2 its decimals and group 3 the unit. The
    // unit may hold no quote or backslash, because it is put between quotes in the number format.
    static const QRegularExpression value(
        QStringLiteral(R"(^(-?(?:0|[1-9][0-9]{0,14})(?:\.([0-9]{1,10}))?)(?: ([^"\\]{1,32}))?$)"));
    // The "+" stays outside group 1, so the captured number has no sign. A text with a leading "-"
    // does not match and remains a string.
    static const QRegularExpression plusValue(
        QStringLiteral(R"(^\+?((?:0|[1-9][0-9]{0,14})(?:\.([0-9]{1,10}))?)(?: ([^"\\]{1,32}))?$)"));
    const QRegularExpressionMatch m = (kind == TReportTextKind::Any      ? guessed
                                       : kind == TReportTextKind::Number ? value
                                                                         : plusValue)
                                          .match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString digits = m.captured(1);
    // The pattern limits the digits on each side of the point, this limits their sum:
    // "123456789012.3456" has 16 digits and stays a text.
    if (std::count_if(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }) > 15)
        return std::nullopt;
    TCellNumber cell;
    bool ok = false;
    // This conversion expects a point as the decimal separator whatever the user's locale, just as
    // the patterns do.
    cell.value = digits.toDouble(&ok);
    const bool plus = kind == TReportTextKind::PlusNegativeNumber && text.startsWith(u'+');
    // "-0.0" and "+0.0" would show without their sign
    if (!ok || (cell.value == 0.0 && (text.startsWith(u'-') || plus)))
        return std::nullopt;
    // "+12.50 PSI" is stored as -12.5, so that sums and sorting see the real sign.
    if (plus)
        cell.value = -cell.value;
    // The length is 0 when there are no decimals. "12.50 PSI" has two, which gives the format
    // 0.00" PSI" and keeps the trailing zero visible.
    const qsizetype decimals = m.capturedLength(2);
    QString shown = decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    if (m.capturedLength(3) > 0)
        shown += QStringLiteral("\" ") + m.captured(3) + u'"';
    // A second section gives the look of a value below zero: here the "+" of the signed display.
    cell.format = kind == TReportTextKind::PlusNegativeNumber ? shown + QStringLiteral(";\"+\"") + shown : shown;
    return cell;
}

// Turns the items of the flow into cells of one workbook. The formats it caches belong to the
// workbook and are gone once that is closed, so the writer must not be used after that.
class XlsxWriter
{
public:
    explicit XlsxWriter(lxw_workbook* book) : book_(book) {}

    // Returns one shared format for all cells that look alike, instead of adding a new one to the
    // workbook for each cell. A format handed out here must therefore not be changed by the
    // caller.
    lxw_format* cellFormat(const TReportObject& o, bool bold, bool italic, bool underline, const QColor& color,
                           const QString& numberFormat = {})
    {
        const TReportTextStyle& s = o.style;
        // The key has to name everything that is set on the format below; a property left out
        // would let cells that differ in it share the wrong format. Flags are packed as bits, so
        // bold with underline gives 5. The number format holds free text and comes last, where it
        // cannot be taken for another field.
        const QString key =
            QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|")
                .arg(s.fontFamily)
                .arg(s.fontSize)
                .arg(int(bold) * 4 + int(italic) * 2 + int(underline))
                .arg(color.isValid() ? color.name() : QString())
                .arg(s.fill.isValid() ? s.fill.name() : QString())
                .arg(int(s.horizontal))
                .arg(int(s.vertical))
                .arg(int(s.wordWrap))
                .arg(int(o.frame.left) * 8 + int(o.frame.top) * 4 + int(o.frame.right) * 2 + int(o.frame.bottom)) +
            numberFormat;
        // An unknown key yields a null pointer, which leads on to building the format.
        if (lxw_format* f = formats_.value(key))
            return f;
        lxw_format* f = workbook_add_format(book_);
        if (!numberFormat.isEmpty()) {
            const QByteArray code = numberFormat.toUtf8();
            format_set_num_format(f, code.constData());
        }
        const QByteArray family = s.fontFamily.toUtf8();
        format_set_font_name(f, family.constData());
        format_set_font_size(f, s.fontSize);
        if (bold)
            format_set_bold(f);
        if (italic)
            format_set_italic(f);
        if (underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (color.isValid())
            format_set_font_color(f, xlsxRgb(color));
        // The background color shows only together with a fill pattern, hence the solid one.
        if (s.fill.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, xlsxRgb(s.fill));
        }
        // Horizontal and vertical alignment are kept separately by the library, so the second call
        // does not undo the first.
        format_set_align(f, s.horizontal & Qt::AlignHCenter ? LXW_ALIGN_CENTER
                            : s.horizontal & Qt::AlignRight ? LXW_ALIGN_RIGHT
                                                            : LXW_ALIGN_LEFT);
        format_set_align(f, s.vertical & Qt::AlignVCenter  ? LXW_ALIGN_VERTICAL_CENTER
                            : s.vertical & Qt::AlignBottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                           : LXW_ALIGN_VERTICAL_TOP);
        if (s.wordWrap)
            format_set_text_wrap(f);
        // The frame's width is not carried over: each side that is present becomes a thin line.
        if (o.frame.left)
            format_set_left(f, LXW_BORDER_THIN);
        if (o.frame.top)
            format_set_top(f, LXW_BORDER_THIN);
        if (o.frame.right)
            format_set_right(f, LXW_BORDER_THIN);
        if (o.frame.bottom)
            format_set_bottom(f, LXW_BORDER_THIN);
        formats_.insert(key, f);
        return f;
    }

    // The format of one part of a rich string, which carries font properties only; alignment, fill
    // and borders belong to the cell. The "run|" prefix keeps these entries apart from the cell
    // formats in the same cache.
    lxw_format* runFormat(const TReportObject& o, const TReportTextRun& r)
    {
        const TReportTextStyle& s = o.style;
        const QColor color = r.color.isValid() ? r.color : s.color;
        const QString key =
            QStringLiteral("run|%1|%2|%3|%4")
                .arg(s.fontFamily)
                .arg(s.fontSize)
                .arg(int(s.bold || r.bold) * 4 + int(s.italic || r.italic) * 2 + int(s.underline || r.underline))
                .arg(color.name());
        if (lxw_format* f = formats_.value(key))
            return f;
        lxw_format* f = workbook_add_format(book_);
        const QByteArray family = s.fontFamily.toUtf8();
        format_set_font_name(f, family.constData());
        format_set_font_size(f, s.fontSize);
        if (s.bold || r.bold)
            format_set_bold(f);
        if (s.italic || r.italic)
            format_set_italic(f);
        if (s.underline || r.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        format_set_font_color(f, xlsxRgb(color));
        formats_.insert(key, f);
        return f;
    }

    // The text of a memo: one format when its runs share one, else a rich string.
    lxw_error text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const TPreparedItem& item)
    {
        const TReportObject& o = item.object;
        // Leaving out empty runs lets a memo with a single run of real text take the simple path
        // below, where it can also become a number.
        std::vector<TReportTextRun> runs;
        for (const TReportTextRun& r : item.runs)
            if (!r.text.isEmpty())
                runs.push_back(r);
        // Without text a cell is written only if it has a fill or a frame to show.
        if (runs.empty())
            return o.style.fill.isValid() || o.frame.any()
                       ? worksheet_write_blank(
                             sheet, row, col,
                             cellFormat(o, o.style.bold, o.style.italic, o.style.underline, o.style.color))
                       : LXW_NO_ERROR;
        // The pair is replaced first, so that one Windows line end does not become two breaks.
        auto cleaned = [](QString t) {
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            t.replace(u'\r', u'\n');
            return t.toUtf8();
        };
        if (runs.size() == 1) {
            const TReportTextRun& r = runs.front();
            const bool bold = o.style.bold || r.bold, italic = o.style.italic || r.italic,
                       underline = o.style.underline || r.underline;
            const QColor color = r.color.isValid() ? r.color : o.style.color;
            // A number cell has one format for its whole content, so only a text of a single run
            // is tried as a number.
            if (const std::optional<TCellNumber> number = cellNumberOf(r.text, item.textKind))
                return worksheet_write_number(sheet, row, col, number->value,
                                              cellFormat(o, bold, italic, underline, color, number->format));
            // Written as a string, a text is never read as a formula.
            const QByteArray t = cleaned(r.text);
            return worksheet_write_string(sheet, row, col, t.constData(),
                                          cellFormat(o, bold, italic, underline, color));
        }
        // Owns the UTF-8 bytes the tuples point to, and so has to live until the rich string is
        // written.
        std::vector<QByteArray> texts;
        // Sized in advance, because the list keeps pointers to its elements and growing it would
        // move them.
        std::vector<lxw_rich_string_tuple> tuples(runs.size());
        std::vector<lxw_rich_string_tuple*> list;
        texts.reserve(runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            texts.push_back(cleaned(runs[i].text));
            tuples[i].format = runFormat(o, runs[i]);
            tuples[i].string = const_cast<char*>(texts.back().constData());
            list.push_back(&tuples[i]);
        }
        // The library finds the end of the list by this null pointer.
        list.push_back(nullptr);
        // The format given here applies to the cell as a whole; each run brings its own font.
        return worksheet_write_rich_string(
            sheet, row, col, list.data(),
            cellFormat(o, o.style.bold, o.style.italic, o.style.underline, o.style.color));
    }

    lxw_error picture(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const TReportObject& o)
    {
        if (o.picture.isNull())
            return LXW_NO_ERROR;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        o.picture.save(&buffer, "PNG");
        // When the vector grows, the byte arrays move but their data on the heap stays put, so
        // pointers to earlier pictures remain valid.
        pictures_.push_back(png);
        // Fitted into the rectangle at 96 pixels per inch: a picture of 300 by 200 in a square of
        // 25.4 mm is brought to 96 by 64, a scale of 0.32 both ways.
        const QSizeF target = QSizeF(o.picture.size()).scaled(o.rect.size() * kPixelsPerMm, Qt::KeepAspectRatio);
        lxw_image_options options = {};
        options.x_scale = target.width() / o.picture.width();
        options.y_scale = target.height() / o.picture.height();
        // The picture moves along with its cell but is not stretched when rows or columns are
        // resized.
        options.object_position = LXW_OBJECT_MOVE_DONT_SIZE;
        const QByteArray& data = pictures_.back();
        return worksheet_insert_image_buffer_opt(sheet, row, col,
                                                 reinterpret_cast<const unsigned char*>(data.constData()),
                                                 static_cast<size_t>(data.size()), &options);
    }

private:
    lxw_workbook* book_;
    QHash<QString, lxw_format*> formats_;
    std::vector<QByteArray> pictures_; // kept until the workbook is closed
};

// An object without a document gives an empty text, which text() then treats like an empty memo.
QString richPlainText(const TReportObject& o)
{
    return o.richText ? o.richText->toPlainText() : QString();
}

} // namespace

bool ExportReportXlsx(const TPreparedReport& Report, const QString& FileName, const TReportExportOptions& Options,
                      QString& Error)
{
    const std::vector<TReportFlowRow> rows = ReportFlowRows(Report);
    const std::vector<double> columns = ReportFlowColumns(rows);

    // The workbook writes a scratch file by its name in the program's private
    // folder (beside the target, in a folder others may write, a link could
    // take the name meanwhile); its bytes then replace the target.
    const QString privateFolder = platform::temporaryFilesFolder(&Error);
    if (privateFolder.isEmpty())
        return false;
    QTemporaryFile scratch(privateFolder + QStringLiteral("/export-XXXXXX.xlsx"));
    if (!scratch.open()) {
        Error = scratch.errorString();
        return false;
    }
    // Only the name is taken: the workbook makes its file anew, with the usual permissions.
    scratch.setAutoRemove(false);
    const QString scratchName = scratch.fileName();
    scratch.close();
    // With automatic removal off, the ways out after the workbook is closed delete the scratch
    // file themselves.
    QFile::remove(scratchName);
    const QByteArray scratchPath = QFile::encodeName(scratchName);

    lxw_workbook_options bookOptions = {};
    bookOptions.use_zip64 = LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(scratchPath.constData(), &bookOptions);
    if (!book) {
        Error = QStringLiteral("the workbook could not be started");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Report");
    XlsxWriter writer(book);
    lxw_error error = LXW_NO_ERROR;
    for (size_t c = 0; c < columns.size() && !error; ++c) {
        // Only left edges are known, so a column reaches to the next one, and the last gets 40 mm.
        // Edges at 10, 50 and 120 give widths of 40, 70 and 40 mm.
        const double right = c + 1 < columns.size() ? columns[c + 1] : columns[c] + 40.0;
        error = worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                     columnWidth(right - columns[c]), nullptr);
    }
    lxw_row_t row = 0;
    for (const TReportFlowRow& r : rows) {
        if (error)
            break;
        // Rows count from 0, so an index equal to the maximum is already one too many. This way
        // out has to close the workbook itself, since that is what releases it.
        if (row >= LXW_ROW_MAX) {
            Error = QStringLiteral("the report has more rows than a sheet holds");
            workbook_close(book);
            QFile::remove(scratchName);
            return false;
        }
        // Row heights are in points: 5 mm are 14.2. The minimum of 1 keeps a flat row from getting
        // height 0, which would hide it.
        error = worksheet_set_row(sheet, row, std::max(1.0, r.height * kPointsPerMm), nullptr);
        for (const TPreparedItem* item : r.items) {
            if (error)
                break;
            const lxw_col_t col = static_cast<lxw_col_t>(ReportFlowColumnOf(columns, item->object.rect.left()));
            switch (item->object.kind) {
            case TReportObjectKind::Memo:
                error = writer.text(sheet, row, col, *item);
                break;
            case TReportObjectKind::RichText: {
                // The rich text goes out as a copy of the item with one plain run. It so passes
                // through text() like a memo, with the object's own fill, frame and font, while
                // the formatting inside the document is dropped.
                TPreparedItem plain = *item;
                plain.runs = {TReportTextRun::plain(richPlainText(item->object))};
                error = writer.text(sheet, row, col, plain);
                break;
            }
            case TReportObjectKind::Picture:
                error = writer.picture(sheet, row, col, item->object);
                break;
            case TReportObjectKind::Shape:
                break;
            }
        }
        ++row;
    }
    // Closing writes the file and frees the workbook with its sheet and formats, so it has to
    // happen after an error too, and none of them may be used afterwards.
    const lxw_error closed = workbook_close(book);
    if (Options.Progress)
        Options.Progress->ExportPage(static_cast<int32_t>(Report.pages.size()));
    if (error || closed) {
        // An error from filling the sheet came first and is reported in preference to one from
        // closing.
        Error = QString::fromUtf8(lxw_strerror(error ? error : closed));
        QFile::remove(scratchName);
        return false;
    }
    QFile written(scratchName);
    const bool read = written.open(QIODevice::ReadOnly);
    const QByteArray bytes = read ? written.readAll() : QByteArray();
    // readAll() returns what it got without reporting a failure, so the file's error state is
    // checked as well.
    if (!read || written.error() != QFileDevice::NoError) {
        Error = written.errorString();
        QFile::remove(scratchName);
        return false;
    }
    written.close();
    QFile::remove(scratchName);
    return platform::ReplaceFileContents(FileName, bytes, &Error);
}
