#pragma once
// The simple markup of report texts: <b>, <i>, <u> and <font color="...">
// (names in any case), and the entities &lt; &gt; &amp; &quot; &apos; &nbsp;.
// Nothing else is markup: any other "<" or "&" is shown as it stands, so a
// text taken from a drive or a project shows literally once escaped.

#include <QColor>
#include <QString>
#include <vector>

struct TReportTextRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color; // invalid: the memo's own colour

    static TReportTextRun plain(const QString& Text)
    {
        TReportTextRun run;
        run.text = Text;
        return run;
    }
};

using TReportTextRuns = std::vector<TReportTextRun>;

// The runs of a marked-up text; neighbouring runs of one style are joined.
TReportTextRuns ParseReportMarkup(const QString& Text);
// A text in which "&", "<" and ">" show as themselves once the markup is read.
QString ReportMarkupEscape(const QString& Text);
// The text without its markup.
QString ReportMarkupPlainText(const QString& Text);
// A colour of a <font color> attribute: "#RGB", "#RRGGBB" or a basic colour
// name; invalid for anything else.
QColor ReportMarkupColor(const QString& Value);
