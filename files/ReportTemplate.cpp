/*
 * Builds a TReportTemplate from XML: pages hold bands, bands hold objects, and each level is read
 * by its own function, which calls the next one down. LoadReportTemplate reads the file and hands
 * its bytes and folder to ParseReportTemplate; the folder travels down to templatePicture, which
 * resolves picture files against it. A missing attribute takes a default, while a value that is
 * present but wrong throws a TemplateError naming the element and its offset. ParseReportTemplate
 * catches that error and turns it into a false result with a message. The page size methods and
 * CloneReportObject serve the finished template.
 */
#include "ReportTemplate.h"

#include "model/ProgramGlobals.h"
#include "platform/Folders.h"
#include "platform/TrustedFilesReport.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <cmath>
#include <optional>
#include <pugixml.hpp>

namespace
{

constexpr qint64 kMaxTemplateBytes = 16LL * 1024 * 1024;
constexpr qint64 kMaxPictureBytes = 64LL * 1024 * 1024;

// Carries a message from any depth of the reading functions up to ParseReportTemplate, the one
// place that catches it. It derives from no standard exception, so a reading function called
// outside that try block would need its own handler.
class TemplateError
{
public:
    explicit TemplateError(QString text) : text_(std::move(text)) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// A missing attribute and an empty one both give an empty text. Where the difference matters, the
// callers test the attribute itself.
QString templateText(const pugi::xml_node& node, const char* name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

QString templatePlace(const pugi::xml_node& node)
{
    return QStringLiteral("<%1> at offset %2").arg(QString::fromUtf8(node.name())).arg(node.offset_debug());
}

// A finite number from min to max; nan and the infinities, which toDouble
// takes, are none.
std::optional<double> numberIn(const QString& text, double min, double max)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The finite check is needed beside the range: nan compares false with both limits and would
    // pass them. Both limits themselves are allowed.
    if (!ok || !std::isfinite(v) || v < min || v > max)
        return std::nullopt;
    return v;
}

// The fallback is returned without a range check, and only when the attribute is missing; an empty
// attribute is an error. The default range starts at 0, so a caller that wants negative numbers
// must pass its own minimum.
double templateNumber(const pugi::xml_node& node, const char* name, double fallback, double min = 0.0,
                      double max = 10000.0)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return fallback;
    const std::optional<double> v = numberIn(QString::fromUtf8(a.value()), min, max);
    if (!v)
        throw TemplateError(QStringLiteral("%1: %2=\"%3\" is no number from %4 to %5")
                                .arg(templatePlace(node), QString::fromUtf8(name), QString::fromUtf8(a.value()))
                                .arg(min)
                                .arg(max));
    return *v;
}

bool templateFlag(const pugi::xml_node& node, const char* name, bool fallback)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return fallback;
    const QString v = QString::fromUtf8(a.value()).trimmed().toLower();
    if (v == u"true" || v == u"1" || v == u"yes")
        return true;
    if (v == u"false" || v == u"0" || v == u"no")
        return false;
    throw TemplateError(QStringLiteral("%1: %2=\"%3\" is neither true nor false")
                            .arg(templatePlace(node), QString::fromUtf8(name), QString::fromUtf8(a.value())));
}

// The word "none" gives an invalid colour, which is how a fill says that nothing is painted. This
// differs from a missing attribute, which keeps the fallback, and from an unknown colour, which
// throws.
QColor templateColor(const pugi::xml_node& node, const char* name, const QColor& fallback)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return fallback;
    const QString v = QString::fromUtf8(a.value()).trimmed();
    if (v.compare(u"none", Qt::CaseInsensitive) == 0)
        return {};
    const QColor c = QColor::fromString(v);
    if (!c.isValid())
        throw TemplateError(
            QStringLiteral("%1: %2=\"%3\" is no colour").arg(templatePlace(node), QString::fromUtf8(name), v));
    return c;
}

// The attribute is lower-cased before the comparison, so the names in the list must be written in
// lower case or they will never match. The list is searched in order and its first match wins.
template <typename T>
T templateChoice(const pugi::xml_node& node, const char* name, T fallback,
                 std::initializer_list<std::pair<const char*, T>> values)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return fallback;
    const QString v = QString::fromUtf8(a.value()).trimmed().toLower();
    for (const auto& [text, value] : values)
        if (v == QLatin1String(text))
            return value;
    throw TemplateError(
        QStringLiteral("%1: %2=\"%3\" is not allowed").arg(templatePlace(node), QString::fromUtf8(name), v));
}

// The sides add up in any order: "left top" switches on two of them. The word "none" adds nothing
// but takes nothing back either, so "left none" still has its left side.
TReportFrame templateFrame(const pugi::xml_node& node)
{
    TReportFrame f;
    const QStringList sides = templateText(node, "frame").toLower().split(u' ', Qt::SkipEmptyParts);
    for (const QString& s : sides) {
        if (s == u"all")
            f.left = f.top = f.right = f.bottom = true;
        else if (s == u"left")
            f.left = true;
        else if (s == u"top")
            f.top = true;
        else if (s == u"right")
            f.right = true;
        else if (s == u"bottom")
            f.bottom = true;
        else if (s != u"none")
            throw TemplateError(QStringLiteral("%1: frame side \"%2\" is unknown").arg(templatePlace(node), s));
    }
    // Colour and width are read even when no side is on, because shapes draw their outline with
    // them.
    f.color = templateColor(node, "frame-color", f.color);
    f.width = templateNumber(node, "frame-width", f.width, 0.0, 10.0);
    return f;
}

TReportTextStyle templateTextStyle(const pugi::xml_node& node)
{
    TReportTextStyle s;
    if (node.attribute("font"))
        s.fontFamily = templateText(node, "font");
    s.fontSize = templateNumber(node, "font-size", s.fontSize, 1.0, 200.0);
    s.bold = templateFlag(node, "bold", s.bold);
    s.italic = templateFlag(node, "italic", s.italic);
    s.underline = templateFlag(node, "underline", s.underline);
    s.color = templateColor(node, "color", s.color);
    // For text, "none" falls back to black, as the text needs a colour to be drawn in. The fill
    // below may stay invalid and then leaves the background unpainted.
    if (!s.color.isValid())
        s.color = QColor(0, 0, 0);
    s.fill = templateColor(node, "fill", s.fill);
    s.horizontal = templateChoice<Qt::Alignment>(
        node, "align", Qt::AlignLeft,
        {{"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}});
    s.vertical = templateChoice<Qt::Alignment>(
        node, "valign", Qt::AlignTop,
        {{"top", Qt::AlignTop}, {"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}});
    s.wordWrap = templateFlag(node, "wrap", s.wordWrap);
    s.html = templateFlag(node, "html", s.html);
    s.clip = templateFlag(node, "clip", s.clip);
    return s;
}

// A picture file named by the template. By its real path (links resolved) it
// must lie inside the template's folder; a missing file leaves the object empty.
QImage templatePicture(const pugi::xml_node& node, const QString& folder)
{
    const QString name = templateText(node, "file");
    if (name.isEmpty())
        return {};
    // The folder is resolved through its links just as the file is below; otherwise a template
    // reached through a link would have its own pictures rejected, their real paths not starting
    // with the folder's.
    const QString root = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
    // An absolute name stays as it is, and ".." parts are worked out: with the root /r/t, the name
    // "../x.png" becomes /r/x.png, which the check below refuses.
    const QString path = QDir::cleanPath(QDir(root).absoluteFilePath(name));
    const QFileInfo file(path);
    // canonicalFilePath gives an empty text for a file that does not exist, so the cleaned path
    // stands in. A missing file outside the folder is therefore an error, while a missing one
    // inside it only gives an empty picture.
    const QString real = file.exists() ? file.canonicalFilePath() : path;
    if (!platform::LiesInsideFolder(real, root))
        throw TemplateError(
            QStringLiteral("%1: file=\"%2\" lies outside the template's folder").arg(templatePlace(node), name));
    if (!QFileInfo(real).isFile())
        return {};
    // Read as every data file of the program: a picture others could change is named and left out.
    const platform::TrustedFileRead read = platform::ReadTrustedDataFile(
        real, platform::DataFileFolderLabel(real, Program_Folder), QStringLiteral("report picture"), kMaxPictureBytes);
    // A file that cannot be read or decoded gives a null image and not an error. The template
    // still loads, and paintPicture draws nothing for the object.
    return read.Content ? QImage::fromData(*read.Content) : QImage();
}

TReportObject templateObject(const pugi::xml_node& node, const QString& folder)
{
    TReportObject o;
    const QString kind = QString::fromUtf8(node.name());
    if (kind == u"memo")
        o.kind = TReportObjectKind::Memo;
    else if (kind == u"richtext")
        o.kind = TReportObjectKind::RichText;
    else if (kind == u"picture")
        o.kind = TReportObjectKind::Picture;
    else if (kind == u"shape")
        o.kind = TReportObjectKind::Shape;
    else
        throw TemplateError(QStringLiteral("%1 is no report object").arg(templatePlace(node)));
    o.name = templateText(node, "name");
    // All four numbers are millimetres from 0 to 10000, so a negative position is refused as an
    // error.
    o.rect = QRectF(templateNumber(node, "left", 0.0), templateNumber(node, "top", 0.0),
                    templateNumber(node, "width", 10.0), templateNumber(node, "height", 5.0));
    o.visible = templateFlag(node, "visible", true);
    o.style = templateTextStyle(node);
    o.frame = templateFrame(node);
    if (o.kind == TReportObjectKind::Memo) {
        // child_value gives only the first text or CDATA piece of the element. Markup meant for
        // the memo must therefore be escaped or stand in CDATA; a real b element would end the
        // text before it. Unlike the rich text below, the blanks around the text are kept.
        o.text = QString::fromUtf8(node.child_value());
    } else if (o.kind == TReportObjectKind::RichText) {
        // The document is held by a shared pointer, so a plain copy of the object shares it;
        // CloneReportObject makes a separate one.
        o.richText = std::make_shared<QTextDocument>();
        o.richText->setPlainText(QString::fromUtf8(node.child_value()).trimmed());
    } else if (o.kind == TReportObjectKind::Picture) {
        o.picture = templatePicture(node, folder);
        o.keepAspect = templateFlag(node, "keep-aspect", true);
    } else {
        o.shape = templateChoice<TReportShape>(node, "shape", TReportShape::Rectangle,
                                               {{"rectangle", TReportShape::Rectangle},
                                                {"round-rectangle", TReportShape::RoundRectangle},
                                                {"ellipse", TReportShape::Ellipse},
                                                {"line", TReportShape::HorizontalLine}});
    }
    return o;
}

TReportBand templateBand(const pugi::xml_node& node, const QString& folder)
{
    if (QString::fromUtf8(node.name()) != u"band")
        throw TemplateError(QStringLiteral("%1 is no band").arg(templatePlace(node)));
    TReportBand b;
    b.name = templateText(node, "name");
    // A band without a kind is master data.
    b.kind = templateChoice<TReportBandKind>(node, "kind", TReportBandKind::MasterData,
                                             {{"report-title", TReportBandKind::ReportTitle},
                                              {"page-header", TReportBandKind::PageHeader},
                                              {"column-header", TReportBandKind::ColumnHeader},
                                              {"master-data", TReportBandKind::MasterData},
                                              {"report-summary", TReportBandKind::ReportSummary},
                                              {"page-footer", TReportBandKind::PageFooter}});
    b.height = templateNumber(node, "height", b.height, 0.0, 1000.0);
    b.dataSet = templateText(node, "dataset");
    b.stretch = templateFlag(node, "stretch", false);
    // The objects keep their order in the template. Text directly inside the band is passed over,
    // but an unknown element is an error raised by templateObject.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            b.objects.push_back(templateObject(child, folder));
    return b;
}

// Without the attribute each margin is 10 mm. With it there must be exactly four numbers from 0 to
// 100, parted by blanks, in the order that QMarginsF takes them: "10 15 10" is an error and not
// filled up with a default.
QMarginsF templateMargins(const pugi::xml_node& node)
{
    const pugi::xml_attribute a = node.attribute("margins");
    if (!a)
        return QMarginsF(10, 10, 10, 10);
    const QStringList parts = QString::fromUtf8(a.value()).split(u' ', Qt::SkipEmptyParts);
    double v[4] = {};
    bool ok = parts.size() == 4;
    // The loop stops at the first bad number. The 0 stored for it is never used, since the check
    // below throws.
    for (int i = 0; ok && i < 4; ++i) {
        const std::optional<double> margin = numberIn(parts[i], 0.0, 100.0);
        ok = margin.has_value();
        v[i] = margin.value_or(0.0);
    }
    if (!ok)
        throw TemplateError(
            QStringLiteral("%1: margins must be four numbers (left top right bottom)").arg(templatePlace(node)));
    return QMarginsF(v[0], v[1], v[2], v[3]);
}

TReportPage templatePage(const pugi::xml_node& node, const QString& folder)
{
    TReportPage p;
    p.name = templateText(node, "name");
    const QString paper = templateText(node, "paper").toLower();
    if (paper.isEmpty() || paper == u"a4")
        p.paper = QPageSize(QPageSize::A4);
    else if (paper == u"letter")
        p.paper = QPageSize(QPageSize::Letter);
    else if (paper == u"a3")
        p.paper = QPageSize(QPageSize::A3);
    else
        throw TemplateError(QStringLiteral("%1: paper \"%2\" is unknown").arg(templatePlace(node), paper));
    p.orientation = templateChoice<QPageLayout::Orientation>(
        node, "orientation", QPageLayout::Portrait,
        {{"portrait", QPageLayout::Portrait}, {"landscape", QPageLayout::Landscape}});
    // Keeps the orientation the template was drawn for. If the page is turned later, designWidth
    // still gives the width its objects were placed in, while printableWidth follows the new
    // orientation.
    p.designOrientation = p.orientation;
    p.margins = templateMargins(node);
    p.fitWidth = templateFlag(node, "fit-width", false);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            p.bands.push_back(templateBand(child, folder));
    return p;
}

} // namespace

QSizeF TReportPage::sizeMm() const
{
    // The paper's own size is upright for the three papers a template can name, so landscape swaps
    // the sides: A4 is 210 x 297 mm and becomes 297 x 210.
    const QSizeF s = paper.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

double TReportPage::printableWidth() const
{
    return sizeMm().width() - margins.left() - margins.right();
}

// For an A4 template drawn in landscape with margins of 10 mm this is 297 - 20 = 277 mm. Once the
// page is turned to portrait, printableWidth gives 190 mm and this stays at 277. The margins are
// the current ones in both.
double TReportPage::designWidth() const
{
    const QSizeF s = paper.size(QPageSize::Millimeter);
    const double w = designOrientation == QPageLayout::Landscape ? s.height() : s.width();
    return w - margins.left() - margins.right();
}

// On failure Error is set and Template keeps what it held, since the result is built in a local
// object and moved over only when every page has been read. On success Error is left untouched, so
// the caller must go by the return value.
bool ParseReportTemplate(const QByteArray& Xml, const QString& Folder, TReportTemplate& Template, QString& Error)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(Xml.constData(), static_cast<size_t>(Xml.size()));
    if (!parsed) {
        Error = QStringLiteral("not a readable template: %1 at offset %2")
                    .arg(QString::fromUtf8(parsed.description()))
                    .arg(parsed.offset);
        return false;
    }
    const pugi::xml_node root = doc.child("tvsim-report");
    if (!root) {
        Error = QStringLiteral("not a report template (no <tvsim-report>)");
        return false;
    }
    // A missing version, or one that is not a number, counts as 0 and is refused like any other
    // version but 1.
    if (root.attribute("version").as_int(0) != 1) {
        Error = QStringLiteral("template version %1 is not supported").arg(templateText(root, "version"));
        return false;
    }
    try {
        TReportTemplate t;
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (QString::fromUtf8(child.name()) != u"page")
                throw TemplateError(QStringLiteral("%1 is no page").arg(templatePlace(child)));
            t.pages.push_back(templatePage(child, Folder));
        }
        if (t.pages.empty())
            throw TemplateError(QStringLiteral("the template has no page"));
        Template = std::move(t);
    } catch (const TemplateError& e) {
        Error = e.text();
        return false;
    }
    return true;
}

bool LoadReportTemplate(const QString& FileName, TReportTemplate& Template, QString& Error)
{
    // Read as every data file of the program: a template others could change is named and not read.
    const platform::TrustedFileRead read =
        platform::ReadTrustedDataFile(FileName, platform::DataFileFolderLabel(FileName, Program_Folder),
                                      QStringLiteral("report template"), kMaxTemplateBytes);
    if (!read.Content) {
        Error = QStringLiteral("%1: %2").arg(FileName, read.Reason);
        return false;
    }
    const QByteArray& xml = *read.Content;
    // Picture files are looked up from the template's own folder, not from the current directory.
    // The absolute path makes this hold for a relative FileName too.
    if (!ParseReportTemplate(xml, QFileInfo(FileName).absolutePath(), Template, Error)) {
        Error = FileName + QStringLiteral(": ") + Error;
        return false;
    }
    return true;
}

// The member-wise copy still points to the same rich text, and an edit through one object would
// show in the other. The clone is created without a parent, so the new pointer is its sole owner.
// Objects without a rich text need no more than the copy.
TReportObject CloneReportObject(const TReportObject& Object)
{
    TReportObject copy = Object;
    if (Object.richText)
        copy.richText = std::shared_ptr<QTextDocument>(Object.richText->clone());
    return copy;
}
