#pragma once
// The drive documentation list: for each drive series of the catalogue its
// quick-start guide and technical manual, as a local PDF beside the program
// or as an online document, and the region's documentation page. Each
// document is a hypertext item numbered from 0 in listing order; item n has
// its target in document_links[n + 1]. At most 100 documents are listed. A
// series served by a drive data library is listed with the maker's product
// page of its family (region 1 only), else with the documents its library
// names, like a series of the drive database.

#include "TranslationStore.h"
#include "platform/OneBased.h"

#include <QString>
#include <cstdint>
#include <vector>

constexpr int32_t kMaxListedDocuments = 100;

// Text styles of the list: entry text, hypertext, headings and spacing lines.
constexpr int32_t kDocStyleNormal = 0;
constexpr int32_t kDocStyleHypertext = 4;
constexpr int32_t kDocStyleHeading = 7;

struct TDocumentListItem {
    enum class Kind { Spacer, Heading, Document };
    Kind kind = Kind::Spacer;
    int32_t style = kDocStyleHeading; // of the heading, or of the document's label
    QString text;                     // the heading or the document's label
    QString linkText;                 // a document's hypertext
    int32_t hyperNumber = -1;         // a document's hypertext number
};

struct TDriveDocumentList {
    std::vector<TDocumentListItem> items;
    OneBased<QString, kMaxListedDocuments> document_links;
    int32_t intDocumentsListed = 0;
};

// The documentation window's texts (IDS_0 to IDS_5, IDS_9).
TsiLang DriveDocumentationTexts();

// The list for the catalogue's series. RegionLink is the product link of the
// region option; a product page of a library-served series is listed only for
// region code 1.
TDriveDocumentList BuildDriveDocumentList(const TsiLang& Texts, const QString& ProgramFolder, int32_t RegionCode,
                                          const QString& RegionLink);

// The target of hypertext item Id; empty when the item has none.
QString DocumentTarget(const TDriveDocumentList& List, int32_t Id);
// True when the target names a regular file beside the program.
bool IsLocalDocument(const QString& ProgramFolder, const QString& Target);
