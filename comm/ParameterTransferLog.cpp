/*
 * Builds the transfer report as a rich text document, shows it through the modal seam and converts
 * it for saving. The drive texts have to be filled before the document, which only reads them;
 * ShowParameterTransferLog keeps that order and then hands the log over as the question's payload.
 * Each comparison line carries the length of its first column as a block property, and the plain
 * text conversion uses it to split lines that are too wide. Saving picks the format by the filter
 * index and replaces the chosen extension to match.
 */
#include "ParameterTransferLog.h"

#include "CommErrorLog.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DisplayFormatting.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/AnsiCodec.h"
#include "platform/FileReplacement.h"
#include "platform/ModalSeam.h"
#include "platform/RichTextRtf.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace
{

QTextCharFormat styleFormat(TransferLogStyle style)
{
    QTextCharFormat f;
    const bool arial = style == TransferLogStyle::Category;
    f.setFontFamilies({arial ? QStringLiteral("Arial") : QStringLiteral("Courier New")});
    f.setFontStyleHint(arial ? QFont::SansSerif : QFont::TypeWriter);
    // Only Normal is 8 point; BlueNormal gets 10 like the others.
    f.setFontPointSize(style == TransferLogStyle::Normal ? 8 : 10);
    switch (style) {
    case TransferLogStyle::Category:
        f.setFontWeight(QFont::Bold);
        f.setForeground(Qt::black);
        break;
    case TransferLogStyle::Note:
        f.setFontWeight(QFont::Bold);
        f.setForeground(Qt::red);
        break;
    case TransferLogStyle::BlueNormal:
        f.setForeground(Qt::blue);
        break;
    case TransferLogStyle::BlackBold:
        f.setFontWeight(QFont::Bold);
        f.setFontUnderline(true);
        break;
    case TransferLogStyle::Normal:
        break;
    }
    return f;
}

// On a line of the drive comparison's two columns: the length of the first.
constexpr int kColumnsProperty = QTextFormat::UserProperty + 1;

// Appends text to the document's paragraphs: a new paragraph, or the last one continued.
class LogWriter
{
public:
    explicit LogWriter(QTextDocument& document) : cursor_(&document) { cursor_.movePosition(QTextCursor::End); }

    void paragraph(const QString& text, TransferLogStyle style, const QTextBlockFormat& block = {})
    {
        // An empty QTextDocument already has one block. The first paragraph formats that block
        // instead of inserting another, which would leave a blank line at the top.
        if (first_)
            cursor_.setBlockFormat(block);
        else
            cursor_.insertBlock(block, styleFormat(style));
        first_ = false;
        add(text, style);
    }
    void add(const QString& text, TransferLogStyle style) { cursor_.insertText(text, styleFormat(style)); }
    // A paragraph of the project's and the target's column: the plain text
    // breaks it between the two.
    void columns(const QString& project, const QString& target, TransferLogStyle style)
    {
        QTextBlockFormat block;
        // With the default column width this is 53, the offset at which the target's text begins.
        block.setProperty(kColumnsProperty, static_cast<int>(project.size()));
        paragraph(project + target, style, block);
    }

private:
    QTextCursor cursor_;
    bool first_ = true;
};

// Indexes the catalogue does not know leave the series or version text empty instead of failing.
TransferLogDrive catalogueDrive(int32_t s, int32_t v, int32_t m, int32_t c)
{
    TransferLogDrive d;
    if (const Drive_Series_Rec* series = CatalogueSeries(s))
        d.Series = series->SeriesName;
    if (const Inverter_Flash_Version_Rec* version = CatalogueVersion(s, v))
        d.Version = version->display_name;
    d.Model = CatalogueModelName(s, v, m);
    d.ControlMethod = CatalogueControlMethodName(s, v, c);
    return d;
}

} // namespace

TParameterTransferLog::TParameterTransferLog()
    : siLang1{{"IDS_0", "Project data transfer "},
              {"IDS_1", " to "},
              {"IDS_4", "Project: "},
              {"IDS_6", "Project Information: "},
              {"IDS_7", "Drive Information: "},
              {"IDS_8", "Drive Series: "},
              {"IDS_10", "Software Version: "},
              {"IDS_12", "Model: "},
              {"IDS_14", "Control Method: "},
              {"IDS_16", "Parameters:"}},
      Pinfo(std::make_unique<QTextDocument>())
{
}

TParameterTransferLog::~TParameterTransferLog() = default;

QString TParameterTransferLog::ProposedFileName() const
{
    // Uses the versions of both drives, so the log has to be filled first. MakeValidFileName
    // changes the name in place.
    QString name = text(0) + Project.Version + text(1) + Target.Version;
    MakeValidFileName(name);
    return name;
}

QString FitTransferLogColumn(const QString& Text, int Width)
{
    // Both branches return Width plus 3 characters, 53 by default, so in the fixed-pitch font the
    // second column starts at the same place on every line.
    if (Text.size() < Width)
        return Text.leftJustified(Width) + QStringLiteral("   ");
    return Text.left(Width) + QStringLiteral("...");
}

void FillTransferLogDrives(TParameterTransferLog& Log, int32_t Drive_Record, int32_t intScanDriveSeriesIndex,
                           int32_t intScanFlashSeriesIndex, int32_t intScanModelSeriesIndex,
                           int32_t intScanFromControlModeIndex)
{
    // Emptied before the check, so a refused drive number does not leave the texts of an earlier
    // filling.
    Log.Project = {};
    Log.Target = {};
    if (Drive_Record <= 0 || !IsValidDriveNumber(Drive_Record))
        return;
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    Log.Project = catalogueDrive(d.Active_Drive_Series_Index, d.Active_Flash_Series_Index, d.Active_Model_Series_Index,
                                 d.Active_Control_Method_Index);
    Log.Target = catalogueDrive(intScanDriveSeriesIndex, intScanFlashSeriesIndex, intScanModelSeriesIndex,
                                intScanFromControlModeIndex);
}

void FillTransferLogDocument(TParameterTransferLog& Log, const CommErrorLog& Errors, int32_t Drive_Record)
{
    QTextDocument& doc = *Log.Pinfo;
    // The writer needs an empty document: its first paragraph goes into the block that is already
    // there.
    doc.clear();
    LogWriter w(doc);
    const TransferLogDrive& p = Log.Project;
    const TransferLogDrive& t = Log.Target;
    w.paragraph(Log.text(4) + p.Series + u' ' + p.Model + QStringLiteral(" (#") + p.Version + u')' + Log.text(1) +
                    t.Series + u' ' + t.Model + QStringLiteral(" (#") + t.Version + u')',
                TransferLogStyle::Category);
    w.paragraph(QString(), TransferLogStyle::Normal);
    // The caption stands in both columns and counts towards their width: "Model: " takes 7 of the
    // 50 characters and leaves 43 for the name.
    const auto driveLine = [&w](const QString& caption, const QString& project, const QString& target) {
        w.columns(FitTransferLogColumn(caption + project), FitTransferLogColumn(caption + target),
                  TransferLogStyle::Normal);
    };
    w.columns(FitTransferLogColumn(Log.text(6)), FitTransferLogColumn(Log.text(7)), TransferLogStyle::Normal);
    driveLine(Log.text(8), p.Series, t.Series);
    driveLine(Log.text(10), p.Version, t.Version);
    driveLine(Log.text(12), p.Model, t.Model);
    driveLine(Log.text(14), p.ControlMethod, t.ControlMethod);
    w.paragraph(QString(), TransferLogStyle::Normal);
    w.paragraph(Log.text(16), TransferLogStyle::BlackBold);
    w.paragraph(QString(), TransferLogStyle::Normal);

    // Entries are numbered from 1, and the limit keeps the index inside the table even if the
    // counter has gone past it.
    const int32_t count = std::min(Errors.intPrmCountError, CommErrorLog::kMaxEntries);
    for (int32_t e = 1; e <= count; ++e) {
        const PrmErrorEntry& entry = Errors.PrmErrorIndex[e];
        // Stays empty when the record has no such parameter. The entry still gets its paragraph,
        // then with the error text alone.
        QString parameter;
        if (IsValidDriveNumber(Drive_Record) &&
            IsParameterAssigned(DriveRecord(Drive_Record).Parameters, entry.Parameter_Index)) {
            parameter_info info;
            // The value shown is the project's current one, formatted with its unit, not a value
            // from the target drive.
            FormatParameterInfo(Drive_Record, *DriveRecord(Drive_Record).Parameters[entry.Parameter_Index],
                                Parameter_Value_Type::Current_Value, 0, TScriptableValueMode::svmValue, info);
            parameter = info.Prm_Number + u' ' + info.Prm_Title + QStringLiteral(" (") + info.Prm_Value +
                        info.Prm_Unit + QStringLiteral(") ");
        }
        w.paragraph(parameter, TransferLogStyle::BlueNormal);
        // Continues the paragraph just begun, so that each log entry is one paragraph in two
        // styles.
        w.add(u'[' + CommErrorLog::GetErrorfromLog(entry.Error_Code) + u']', TransferLogStyle::Note);
    }
}

bool IsTransferLogColumnLine(const QTextBlock& Block)
{
    // The property is set only by the writer's columns(), so its mere presence identifies such a
    // line.
    return Block.blockFormat().hasProperty(kColumnsProperty);
}

QString TransferLogFileName(const QString& ChosenFileName, int32_t FilterIndex)
{
    const QFileInfo chosen(ChosenFileName);
    // Only the part after the last dot is replaced, together with that dot: "a.b.rtf" with filter
    // 2 becomes "a.b.txt". A name without an extension just gets one added.
    const QString base = chosen.suffix().isEmpty()
                             ? ChosenFileName
                             : ChosenFileName.left(ChosenFileName.size() - chosen.suffix().size() - 1);
    return base + (FilterIndex == 2 ? QStringLiteral(".txt") : QStringLiteral(".rtf"));
}

QStringList TransferLogPlainLines(const QTextDocument& Document, int Width)
{
    QStringList lines;
    for (QTextBlock b = Document.begin(); b.isValid(); b = b.next()) {
        QString rest = b.text();
        while (rest.endsWith(u' '))
            rest.chop(1);
        // A blank paragraph is written here, because the wrapping loop below adds nothing for
        // empty text.
        if (rest.isEmpty())
            lines << QString();
        // Two columns too wide for a line: each keeps a line of its own.
        const int column = b.blockFormat().intProperty(kColumnsProperty);
        // The length counts without trailing spaces. With the first column 53 wide and a Width of
        // 80, a target text of 20 characters gives 73 and stays on one line; one of 40 gives 93
        // and is split at 53.
        if (rest.size() > Width && column > 0 && column <= Width) {
            QString left = rest.left(column);
            while (left.endsWith(u' '))
                left.chop(1);
            lines << left;
            rest = rest.mid(column);
        }
        while (!rest.isEmpty()) {
            if (rest.size() <= Width) {
                lines << rest;
                break;
            }
            // The search includes the position just after a full line: with a Width of 10,
            // "abcdefghij klm" breaks at the space at index 10 and keeps all ten letters together.
            // If no space is found past the start, the text is cut hard at Width, so each round
            // shortens the rest and the loop ends.
            int cut = rest.lastIndexOf(u' ', Width);
            const bool atSpace = cut > 0;
            if (!atSpace)
                cut = Width;
            QString line = rest.left(cut);
            while (line.endsWith(u' '))
                line.chop(1);
            lines << line;
            rest = rest.mid(atSpace ? cut + 1 : cut);
            while (rest.startsWith(u' '))
                rest.remove(0, 1);
        }
    }
    return lines;
}

QString SaveTransferLog(const QTextDocument& Document, const QString& ChosenFileName, int32_t FilterIndex, QString* Why)
{
    // An empty name writes nothing and leaves Why untouched.
    if (ChosenFileName.isEmpty())
        return {};
    const QString file = TransferLogFileName(ChosenFileName, FilterIndex);
    // The RTF must hold only Latin-1 characters by now, since toLatin1 cannot keep others.
    const QByteArray bytes =
        FilterIndex == 2 ? platform::ansiText(TransferLogPlainLines(Document)) : DocumentToRtf(Document).toLatin1();
    // The name returned has the replaced extension and can differ from the chosen one, so callers
    // should go on with this one.
    return platform::ReplaceFileContents(file, bytes, Why) ? file : QString();
}

void ShowParameterTransferLog(const CommErrorLog& Errors, int32_t Drive_Record, int32_t intScanDriveSeriesIndex,
                              int32_t intScanFlashSeriesIndex, int32_t intScanModelSeriesIndex,
                              int32_t intScanFromControlModeIndex)
{
    // Held by a shared pointer because the question's payload shares it with the window that
    // answers.
    auto log = std::make_shared<TParameterTransferLog>();
    FillTransferLogDrives(*log, Drive_Record, intScanDriveSeriesIndex, intScanFlashSeriesIndex, intScanModelSeriesIndex,
                          intScanFromControlModeIndex);
    // Needs the drive texts from the call above for its header and comparison lines.
    FillTransferLogDocument(*log, Errors, Drive_Record);
    modal::Question q;
    q.kind = kParameterTransferLogKind;
    q.title = QStringLiteral("Project Transfer Information");
    q.payload = log;
    modal::ask(q, 0);
}
