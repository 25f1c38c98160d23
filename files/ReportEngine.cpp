/*
 * Turns a report template into pages of placed objects. PrepareReport copies each template page,
 * lets a callback change the copy and hands it to a PageLayouter, which appends its finished pages
 * to the one shared TPreparedReport. For each band the layouter first makes an instance with
 * variables resolved, callbacks run and heights measured, and only then decides whether it fits
 * the page. Page numbers are filled in by a last pass, because the total is not known while pages
 * are still being added.
 */
#include "ReportEngine.h"

#include "ReportPainter.h"

#include <QTextDocument>
#include <algorithm>

namespace
{

// Blanks and punctuation are not name characters, so "[see note]" in a memo stays ordinary text.
bool isVariableChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

const QString kPageVariable = QStringLiteral("Page#");
const QString kTotalPagesVariable = QStringLiteral("TotalPages#");

// The name of the variable that is the whole text ("[value]"), else empty.
QString soleVariableOf(const QString& Text)
{
    // "[]" has no name and is turned away by the size. "[a][b]" passes this test, but its inner
    // text "a][b" holds brackets and fails the check below.
    if (Text.size() < 3 || Text.front() != u'[' || Text.back() != u']')
        return {};
    const QString name = Text.mid(1, Text.size() - 2);
    return std::all_of(name.begin(), name.end(), isVariableChar) ? name : QString();
}

TReportTextRuns runsOf(const TReportObject& o)
{
    // Callers take an empty result as nothing to measure. PrepareReport calls this again after it
    // has changed a text, since runs do not follow the text by themselves.
    if (o.style.html)
        return ParseReportMarkup(o.text);
    if (o.text.isEmpty())
        return {};
    return {TReportTextRun::plain(o.text)};
}

// Lays out the pages of one template page.
class PageLayouter
{
public:
    PageLayouter(TReport& report, TReportPage page, const QHash<QString, int32_t>& dataSets, TPreparedReport& out)
        : report_(report), page_(std::move(page)), dataSets_(dataSets), out_(out)
    {
        const double design = page_.designWidth();
        // Only widths and left edges are scaled. With a design width of 200 and a printable width
        // of 190 the factor is 0.95; a design width of 0 keeps 1.0 and avoids the division.
        scaleX_ = page_.fitWidth && design > 0 ? page_.printableWidth() / design : 1.0;
        for (const TReportBand& b : page_.bands)
            if (b.kind == TReportBandKind::PageFooter)
                footerHeight_ += b.height;
    }

    void run()
    {
        // The first page is started before any record is looked at, so a report without records
        // still gets its title, headers and footers.
        startPage(true);
        for (const TReportBand& b : page_.bands) {
            if (b.kind != TReportBandKind::MasterData)
                continue;
            // A band without a data set prints once, as record 0. A named set without a count
            // prints nothing.
            const int32_t records = b.dataSet.isEmpty() ? 1 : dataSets_.value(b.dataSet, 0);
            for (int32_t r = 0; r < records; ++r)
                place(b, r);
        }
        for (const TReportBand& b : page_.bands)
            if (b.kind == TReportBandKind::ReportSummary)
                place(b, lastRecord_);
        // Page breaks close the earlier pages; the last one has to be closed here to get its
        // footers.
        finishPage();
    }

private:
    // Needs a page pushed by startPage. The reference holds only until the next page is pushed, as
    // the vector may move its pages.
    TPreparedPage& current() { return out_.pages.back(); }
    double bodyBottom() const { return page_.sizeMm().height() - page_.margins.bottom() - footerHeight_; }

    // Bands are added with append and not place, so headers cannot start another page themselves.
    void startPage(bool first)
    {
        TPreparedPage p;
        p.name = page_.name;
        p.size = page_.sizeMm();
        p.paper = page_.paper;
        p.orientation = page_.orientation;
        out_.pages.push_back(std::move(p));
        top_ = page_.margins.top();
        if (first)
            for (const TReportBand& b : page_.bands)
                if (b.kind == TReportBandKind::ReportTitle)
                    append(instance(b, 0));
        // The outer loop sets the order: page headers come above column headers, whatever their
        // order in the template.
        for (TReportBandKind kind : {TReportBandKind::PageHeader, TReportBandKind::ColumnHeader})
            for (const TReportBand& b : page_.bands)
                if (b.kind == kind)
                    append(instance(b, lastRecord_));
        // Title and headers do not count as content. The first body band therefore stays on this
        // page even when it is too tall, and no page with headers alone is left behind.
        freshPage_ = true;
    }

    void finishPage()
    {
        // Footers begin where the body has to end and stack downwards through the height reserved
        // for them.
        double y = bodyBottom();
        for (const TReportBand& b : page_.bands) {
            if (b.kind != TReportBandKind::PageFooter)
                continue;
            TPreparedBand band = instance(b, lastRecord_);
            moveBand(band, y);
            y += band.height;
            current().bands.push_back(std::move(band));
        }
    }

    // A band that does not fit goes on a new page, unless the page holds nothing else yet.
    void place(const TReportBand& b, int32_t record)
    {
        // The instance comes before the fit test because stretching can change its height. Its
        // callbacks have thus already run when the old page gets its footers.
        TPreparedBand band = instance(b, record);
        // The small tolerance keeps a band that ends exactly at the limit from being pushed on by
        // rounding.
        if (!freshPage_ && top_ + band.height > bodyBottom() + 1e-6) {
            finishPage();
            startPage(false);
        }
        append(std::move(band));
        freshPage_ = false;
        // Set after a possible page break, so the old page's footers are made with the last record
        // that stands on that page.
        if (b.kind == TReportBandKind::MasterData)
            lastRecord_ = record;
    }

    void append(TPreparedBand band)
    {
        moveBand(band, top_);
        top_ += band.height;
        current().bands.push_back(std::move(band));
    }

    // Item rectangles count from the band's top until this call. The shift is added to them, so a
    // band may be moved only once.
    static void moveBand(TPreparedBand& band, double top)
    {
        band.top = top;
        for (TPreparedItem& item : band.items)
            item.object.rect.translate(0, top);
    }

    TPreparedBand instance(const TReportBand& b, int32_t record)
    {
        TPreparedBand band;
        band.kind = b.kind;
        band.name = b.name;
        band.height = b.height;
        band.record = b.kind == TReportBandKind::MasterData ? record : -1;
        band.items.reserve(b.objects.size());
        for (const TReportObject& source : b.objects) {
            TPreparedItem item;
            // The callbacks below change the object, while the template must serve the next record
            // unchanged, so the work is done on a copy.
            item.object = source.kind == TReportObjectKind::RichText ? CloneReportObject(source) : source;
            TReportObject& o = item.object;
            if (o.kind == TReportObjectKind::Memo && report_.OnGetTextKind) {
                // A memo without a variable takes its text before it prints: it is asked by its own name.
                const QString variable = soleVariableOf(o.text);
                // Asked before the variables are resolved, while the name can still be read. A
                // mixed text such as "Sum: [x]" is not asked about and stays Any.
                if (!variable.isEmpty())
                    item.textKind = report_.OnGetTextKind(variable, record);
                else if (!o.text.contains(u'['))
                    item.textKind = report_.OnGetTextKind(o.name, record);
            }
            if (o.kind == TReportObjectKind::Memo && o.text.contains(u'['))
                o.text = ResolveReportVariables(o.text, [&](const QString& name) {
                    QString value;
                    // The callback comes first and can thus supply even "Page#" itself.
                    if (report_.OnGetValue && report_.OnGetValue(name, record, value))
                        return value;
                    if (name == kPageVariable || name == kTotalPagesVariable) {
                        item.pageVariables = true;
                        // The name is put back in its brackets for PrepareReport to replace once
                        // all pages exist.
                        return QString(u'[' + name + u']');
                    }
                    return QString();
                });
            if (report_.OnBeforePrint)
                report_.OnBeforePrint(o);
            // Tested after the callback, which may hide the object. A hidden object is dropped and
            // does not stretch its band.
            if (!o.visible)
                continue;
            // Done before measuring, as the final width decides where lines wrap. With a left
            // margin of 10 and a factor of 0.95, a left edge of 20 becomes 29.
            o.rect = QRectF(page_.margins.left() + o.rect.left() * scaleX_, o.rect.top(), o.rect.width() * scaleX_,
                            o.rect.height());
            if (o.kind == TReportObjectKind::Memo) {
                item.runs = runsOf(o);
                // The band only grows. With a height of 5, a memo at top 1 that measures 12 makes
                // it 13.
                if (b.stretch && o.style.wordWrap && !item.runs.empty())
                    band.height =
                        std::max(band.height, o.rect.top() + MeasureReportMemoHeight(o, item.runs, o.rect.width()));
            } else if (o.kind == TReportObjectKind::RichText && b.stretch && o.richText) {
                band.height =
                    std::max(band.height, o.rect.top() + MeasureReportRichTextHeight(*o.richText, o.rect.width()));
            }
            band.items.push_back(std::move(item));
        }
        // Objects of a stretched band reach down to its new bottom.
        if (b.stretch && band.height > b.height)
            for (TPreparedItem& item : band.items)
                if (item.object.rect.bottom() >= b.height - 1e-6)
                    item.object.rect.setBottom(band.height);
        return band;
    }

    TReport& report_;
    // The layouter's own copy, already changed by the page callback.
    TReportPage page_;
    const QHash<QString, int32_t>& dataSets_;
    TPreparedReport& out_;
    double scaleX_ = 1.0;
    double footerHeight_ = 0.0;
    // Where the next band goes, in millimetres from the top of the paper.
    double top_ = 0.0;
    bool freshPage_ = true;
    int32_t lastRecord_ = 0;
};

} // namespace

QString ResolveReportVariables(const QString& Text, const std::function<QString(const QString& Name)>& Value)
{
    QString out;
    out.reserve(Text.size());
    qsizetype i = 0;
    while (i < Text.size()) {
        const qsizetype open = Text.indexOf(u'[', i);
        if (open < 0)
            break;
        qsizetype close = open + 1;
        while (close < Text.size() && isVariableChar(Text[close]))
            ++close;
        // Not a variable: the text is copied up to and including the bracket, and the search goes
        // on right after it. "[[a]" thus gives "[" followed by the value of a.
        if (close == open + 1 || close >= Text.size() || Text[close] != u']') {
            out += QStringView(Text).mid(i, open + 1 - i);
            i = open + 1;
            continue;
        }
        out += QStringView(Text).mid(i, open - i);
        // The value goes straight to the output and is not searched again, so brackets inside it
        // stay as they are.
        out += Value(Text.mid(open + 1, close - open - 1));
        i = close + 1;
    }
    out += QStringView(Text).mid(i);
    return out;
}

bool TReport::LoadFromFile(const QString& FileName)
{
    // Read into a local template first; the pages prepared earlier are dropped even when loading
    // fails.
    TReportTemplate t;
    prepared_ = {};
    if (!LoadReportTemplate(FileName, t, LastError)) {
        template_ = {};
        loaded_ = false;
        return false;
    }
    SetTemplate(std::move(t));
    return true;
}

void TReport::SetTemplate(TReportTemplate Template)
{
    template_ = std::move(Template);
    loaded_ = true;
    LastError.clear();
}

void TReport::SetDataSetCount(const QString& Name, int32_t Count)
{
    // A negative count becomes 0, and a repeated name replaces its earlier count.
    dataSets_.insert(Name, std::max(0, Count));
}

bool TReport::PrepareReport()
{
    prepared_ = {};
    if (!loaded_) {
        LastError = QStringLiteral("no report template is loaded");
        return false;
    }
    for (const TReportPage& source : template_.pages) {
        // Callback changes go into a copy, so each preparation starts from the same template.
        TReportPage page = source;
        if (OnBeforePrintPage)
            OnBeforePrintPage(page);
        // Set after the callback so that it wins, and before the layouter is built, whose
        // constructor already reads the page's widths.
        if (ForcedOrientation)
            page.orientation = *ForcedOrientation;
        PageLayouter(*this, std::move(page), dataSets_, prepared_).run();
    }
    // The page numbers stand once every page does.
    const QString total = QString::number(prepared_.pages.size());
    for (size_t p = 0; p < prepared_.pages.size(); ++p)
        for (TPreparedBand& band : prepared_.pages[p].bands)
            for (TPreparedItem& item : band.items)
                if (item.pageVariables) {
                    // Numbers run from 1 through the whole report, not anew for each template
                    // page. The runs are rebuilt because they still hold the old text; band
                    // heights stay as measured.
                    item.object.text.replace(u'[' + kPageVariable + u']', QString::number(p + 1));
                    item.object.text.replace(u'[' + kTotalPagesVariable + u']', total);
                    item.runs = runsOf(item.object);
                }
    return true;
}
