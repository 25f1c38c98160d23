/*
 * Builds the documentation window's list by walking the product series in catalogue order and
 * turning their links into headings, documents and spacers. BuildDriveDocumentList runs the walk,
 * IsLocalDocument decides between a PDF and an online entry, and libraryDocumentTarget supplies
 * product pages for some library-served series. ListBuilder appends the items and keeps the count
 * and the link table in step, so that DocumentTarget can later turn a hypertext number back into
 * its target.
 */
#include "DriveDocumentList.h"

#include "Catalogue.h"

#include <QFileInfo>

namespace
{

// The maker's product pages of the library-served series.
const QString kProductPages = QStringLiteral("https://www.korvane.example/products/");

// The comparison ignores case, but the path keeps the spelling of Name: "pryor" ends in
// pryor-series/pryor-drive. An empty result tells the caller that the series has no product page.
QString libraryDocumentTarget(const QString& Name)
{
    auto is = [&](const char* n) { return Name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("Pryor"))
        return kProductPages + QStringLiteral("pryor-series/") + Name + QStringLiteral("-drive");
    if (is("Sorel"))
        return kProductPages + QStringLiteral("sorel-series/") + Name + QStringLiteral("-drive");
    if (is("Sorel BYPASS"))
        return kProductPages + QStringLiteral("sorel-series/sorel-bypass");
    if (is("Ranke"))
        return kProductPages + QStringLiteral("ranke-series/") + Name + QStringLiteral("-drive");
    return {};
}

class ListBuilder
{
public:
    explicit ListBuilder(TDriveDocumentList& List) : list_(List) {}

    bool full() const { return list_.intDocumentsListed >= kMaxListedDocuments; }
    void spacer() { list_.items.push_back({}); }
    void heading(const QString& Text)
    {
        TDocumentListItem item;
        item.kind = TDocumentListItem::Kind::Heading;
        item.text = Text;
        list_.items.push_back(item);
    }
    void document(const QString& Label, int32_t LabelStyle, const QString& LinkText, const QString& Target)
    {
        // Once 100 documents are in, further ones are dropped without notice, which keeps the slot
        // index below within document_links.
        if (full())
            return;
        TDocumentListItem item;
        item.kind = TDocumentListItem::Kind::Document;
        item.style = LabelStyle;
        item.text = Label;
        item.linkText = LinkText;
        // Read before the count goes up: the first document gets number 0 and slot 1, the
        // hundredth number 99 and slot 100.
        item.hyperNumber = list_.intDocumentsListed;
        list_.items.push_back(item);
        list_.document_links[++list_.intDocumentsListed] = Target;
    }

private:
    TDriveDocumentList& list_;
};

} // namespace

TsiLang DriveDocumentationTexts()
{
    return TsiLang{
        {"IDS_0", "Quick Start Guide (PDF)"},
        {"IDS_1", "View (PDF Document)"},
        {"IDS_2", "All Documentation"},
        {"IDS_3", "Quick Start Guide"},
        {"IDS_4", "View (Online Document/Internet Required)"},
        {"IDS_5", "Technical Manual"},
        {"IDS_9", "Document Not Found."},
    };
}

bool IsLocalDocument(const QString& ProgramFolder, const QString& Target)
{
    // A target that is not a file under the program folder, such as a web address, gives false and
    // is then offered as an online document.
    return !Target.isEmpty() && QFileInfo(ProgramFolder + u'/' + Target).isFile();
}

TDriveDocumentList BuildDriveDocumentList(const TsiLang& Texts, const QString& ProgramFolder, int32_t RegionCode,
                                          const QString& RegionLink)
{
    TDriveDocumentList list;
    ListBuilder add(list);
    const QString online = Texts[QStringLiteral("IDS_4")];

    if (!RegionLink.isEmpty()) {
        add.spacer();
        add.document(Texts[QStringLiteral("IDS_2")], kDocStyleHeading, online, RegionLink);
        add.spacer();
    }

    // A series' own quick start guide and technical manual, local or online.
    auto ownDocuments = [&](const Drive_Series_Rec& series) {
        const QString& guide = series.Quick_Start_Guide_Link;
        const QString& manual = series.Technical_Manual_Link;
        // Leaves before the heading is added, so a series without links shows no empty section.
        if (guide.isEmpty() && manual.isEmpty())
            return;
        add.heading(series.display_name);
        // An online guide without a manual is labelled "All Documentation"; with a manual beside
        // it the label is "Quick Start Guide".
        if (IsLocalDocument(ProgramFolder, guide))
            add.document(Texts[QStringLiteral("IDS_0")], kDocStyleNormal, Texts[QStringLiteral("IDS_1")], guide);
        else if (!guide.isEmpty())
            add.document(Texts[manual.isEmpty() ? QStringLiteral("IDS_2") : QStringLiteral("IDS_3")], kDocStyleNormal,
                         online, guide);
        if (IsLocalDocument(ProgramFolder, manual))
            add.document(Texts[QStringLiteral("IDS_5")], kDocStyleNormal, Texts[QStringLiteral("IDS_1")], manual);
        else if (!manual.isEmpty())
            add.document(Texts[QStringLiteral("IDS_5")], kDocStyleNormal, online, manual);
        add.spacer();
    };

    for (int32_t s = 1; s <= Product_Series_Count; ++s) {
        const Drive_Series_Rec* series = Product_Series[s];
        if (!series)
            continue;
        if (!series->DriveSeriesDLLBased) {
            ownDocuments(*series);
            continue;
        }
        // This library series is left out in every region, whatever links it names.
        if (series->display_name == QStringLiteral("Quill"))
            continue;
        // A library series of the maker's product families has their product page (in region 1 only);
        // any other is listed with the documents its library names, so that no listed document is missing.
        const QString productPage = libraryDocumentTarget(series->display_name);
        // A series with a product page adds nothing outside region 1, not even its own links. In
        // region 1 full() is tested before the heading, so that no heading is added for a page
        // that would be dropped.
        if (productPage.isEmpty()) {
            ownDocuments(*series);
        } else if (RegionCode == 1 && !add.full()) {
            add.heading(series->display_name);
            add.document(
                Texts[series->Technical_Manual_Link.isEmpty() ? QStringLiteral("IDS_2") : QStringLiteral("IDS_3")],
                kDocStyleNormal, online, productPage);
            add.spacer();
        }
    }
    return list;
}

QString DocumentTarget(const TDriveDocumentList& List, int32_t Id)
{
    // Also turns away -1, the number that spacers and headings carry.
    if (Id < 0 || Id >= List.intDocumentsListed)
        return {};
    return List.document_links[Id + 1];
}
