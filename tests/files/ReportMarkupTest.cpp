// The simple markup of report texts: the tags it knows, and everything else shown as it stands.

#include "files/ReportMarkup.h"
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// The runs as "text" with b/i/u flags and the colour's name: "*{b,#ff0000}".
QString describe(const TReportTextRuns& runs)
{
    // The flags come in a fixed order, b, i, u, then the colour, whatever the order of the tags. A
    // run without a colour holds an invalid QColor and shows none.
    QStringList parts;
    for (const TReportTextRun& r : runs) {
        QStringList style;
        if (r.bold)
            style << u"b"_qs;
        if (r.italic)
            style << u"i"_qs;
        if (r.underline)
            style << u"u"_qs;
        if (r.color.isValid())
            style << r.color.name();
        parts << r.text + (style.isEmpty() ? QString() : u'{' + style.join(u',') + u'}');
    }
    return parts.join(u'|');
}

TEST(ReportMarkup, KnownTagsStyleTheirTextAndOthersStayText)
{
    // Entities are decoded once, so "&amp;amp;" gives "&amp;". A known tag with an unexpected
    // attribute stays as text, though its closing tag still vanishes, as does any closing tag
    // without an opening one. A font tag with an unusable colour is taken but changes nothing.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"<b><u>Group</u></b>", u"Group{b,u}"},
        {u"<FONT COLOR=\"#FF0000\"><b>*</b></FONT>P2-01", u"*{b,#ff0000}|P2-01"},
        {u"<i>a<font color='blue'>b</font>c</i>", u"a{i}|b{i,#0000ff}|c{i}"},
        {u"a &lt;b&gt; &amp;amp; &quot;", u"a <b> &amp; \""},
        {u"<script>alert(1)</script>", u"<script>alert(1)</script>"},
        {u"<b onclick=x>bold?</b>", u"<b onclick=x>bold?"},
        {u"<font color=\"expression(x)\">kept</font>", u"kept"},
        {u"1 < 2 & 3 > 2 <b", u"1 < 2 & 3 > 2 <b"},
        {u"</b></font>plain", u"plain"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(describe(ParseReportMarkup(QString::fromUtf16(text))), QString::fromUtf16(expected))
            << QString::fromUtf16(text).toStdString();
}

TEST(ReportMarkup, EscapedTextShowsAsItself)
{
    // The text holds a tag, an entity and a stray closing tag, each of which would be lost or
    // changed unescaped. A single run shows that nothing in it was taken as a style.
    const QString text = u"<FONT COLOR=\"#FF0000\">&amp; </b> x"_qs;
    EXPECT_EQ(ReportMarkupPlainText(ReportMarkupEscape(text)), text);
    EXPECT_EQ(ParseReportMarkup(ReportMarkupEscape(text)).size(), 1u);
}

} // namespace
