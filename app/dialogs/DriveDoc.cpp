/*
 * Shows the list of drive documents as a page of links and opens the one that is clicked. FormShow
 * builds the list and renders it as HTML in which each link carries only a number; a click brings
 * that number back to PInfoJump, which looks up the target in the same list and opens it as a
 * local PDF or as a web link. The list therefore has to stay unchanged while the page is on
 * display. Opening goes through platform functions, and failures are reported in message boxes.
 */
#include "DriveDoc.h"

#include "app/dialogs/InformationWindows.h"
#include "app/dialogs/Setup.h"
#include "app/mainwindow/MainformTexts.h"
#include "model/ProgramGlobals.h"
#include "model/TranslationHandling.h"
#include "platform/DialogPresenter.h"
#include "platform/LinkOpener.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TDocForm* DocForm = nullptr;

TDocForm& ProgramDocumentationList()
{
    if (!DocForm)
        DocForm = new TDocForm(MainWindowForInformation());
    return *DocForm;
}

namespace
{

const QString kDocumentScheme = QStringLiteral("document");

QString styledText(const QString& Text, int32_t Style)
{
    // Escaped before any tags are added, so characters such as "<" or "&" in a document name show
    // as text and cannot break the table.
    const QString escaped = Text.toHtmlEscaped();
    switch (Style) {
    case kDocStyleHeading:
        return QStringLiteral("<b>%1</b>").arg(escaped);
    default:
        return escaped;
    }
}

// The list as HTML: a heading row per series, a row per document with its
// label and its hypertext, which links to "document:<number>".
QString documentListHtml(const TDriveDocumentList& List)
{
    QString html = QStringLiteral("<html><body style=\"font-family: sans-serif;\">"
                                  "<table cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
    for (const TDocumentListItem& item : List.items) {
        switch (item.kind) {
        case TDocumentListItem::Kind::Spacer:
            html += QStringLiteral("<tr><td colspan=\"2\" style=\"font-size: 6pt;\">&nbsp;</td></tr>");
            break;
        case TDocumentListItem::Kind::Heading:
            html += QStringLiteral("<tr><td colspan=\"2\" style=\"color: #1f5fa8; font-size: 12pt;\"><b>%1</b>"
                                   "</td></tr>")
                        .arg(item.text.toHtmlEscaped());
            break;
        case TDocumentListItem::Kind::Document:
            // A document with number 12 gets the address "document:12". The four values go in with
            // a single arg call, which replaces them in one pass, so a "%2" inside a label stays
            // as it is.
            html += QStringLiteral("<tr><td width=\"45%\">%1</td><td><a href=\"%2:%3\">%4</a></td></tr>")
                        .arg(styledText(item.text, item.style), kDocumentScheme, QString::number(item.hyperNumber),
                             item.linkText.toHtmlEscaped());
            break;
        }
    }
    // Gives the reader a sentence instead of a blank page when the list is empty.
    if (List.items.empty())
        html += QStringLiteral("<tr><td>No documentation is available for the drive series.</td></tr>");
    return html + QStringLiteral("</table></body></html>");
}

} // namespace

TDocForm::TDocForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DocForm"));
    siLang1 = DriveDocumentationTexts();
    siLang1.ActiveLanguage = ActiveLanguageIndex();
    setWindowTitle(QStringLiteral("Drive Documentation"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    PInfo = new QTextBrowser(this);
    PInfo->setObjectName(QStringLiteral("PInfo"));
    // With link opening left on, the browser would try to load "document:12" as its own page and
    // lose the list. The anchorClicked signal is still sent.
    PInfo->setOpenLinks(false);
    PInfo->setOpenExternalLinks(false);
    layout->addWidget(PInfo, 1);
    auto* buttons = new QHBoxLayout;
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    resize(600, 440);

    connect(btnClose, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(PInfo, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        bool isNumber = false;
        // For "document:12" the scheme is "document" and the path is "12", so id is 12. Another
        // scheme or a path that is not a number is passed on as -1.
        const int32_t id = url.path().toInt(&isNumber);
        PInfoJump(url.scheme() == kDocumentScheme && isNumber ? id : -1);
    });
    modal::registerPresenter(kDriveDocumentationKind, ExecDialogPayload<TDocForm>);
}

TDocForm::~TDocForm()
{
    // Clears the global pointer only if it refers to this form, so ProgramDocumentationList
    // creates a new one next time.
    if (DocForm == this)
        DocForm = nullptr;
}

void TDocForm::FormShow()
{
    const int32_t region = SetupOptions().intDefRegionSelectionBase;
    // The region index comes from the options and may lie outside the table; the link is then left
    // empty instead of reading past the end.
    const QString regionLink = Product_Link_Table.inBounds(region) ? Product_Link_Table[region] : QString();
    // Kept as a member because PInfoJump resolves clicked numbers against it; the page and the
    // list have to come from the same build.
    list_ = BuildDriveDocumentList(siLang1, Program_Folder, Region_Code, regionLink);
    document_links = list_.document_links;
    intDocumentsListed = list_.intDocumentsListed;
    PInfo->setHtml(documentListHtml(list_));
}

int32_t TDocForm::ShowModal()
{
    FormShow();
    return AskWithDialog(this, kDriveDocumentationKind);
}

void TDocForm::PInfoJump(int32_t id)
{
    const QString target = DocumentTarget(list_, id);
    // A number without a target gets an information box, and the list stays open.
    if (target.isEmpty()) {
        MessageDlg(siLang1[QStringLiteral("IDS_9")], TMsgDlgType::mtInformation, mbOK, this);
        return;
    }
    if (IsLocalDocument(Program_Folder, target))
        Open_PDF_File(target);
    else
        Open_Web_File(target);
}

void Open_PDF_File(const QString& S)
{
    if (!platform::HasPdfViewer()) {
        MessageDlg(QStringLiteral("This option requires a PDF viewer to be installed on your PC."),
                   TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // A document others could change is named with the reason instead (once per start).
    bool refused = false;
    // A path that is not a local document is never handed to OpenLink and goes straight to the
    // error box. For a local one the box appears only if opening failed without being refused, so
    // a refusal is not reported twice.
    if (!IsLocalDocument(Program_Folder, S) || (!platform::OpenLink(S, Program_Folder, &refused) && !refused))
        MessageDlg(MainformTranslationTable()[QStringLiteral("IDS_186")], TMsgDlgType::mtError, mbOK);
}

void Open_Web_File(const QString& S)
{
    if (!platform::OpenLink(S, Program_Folder))
        ShowErrorMessage(QStringLiteral("The document \"%1\" cannot be opened.").arg(S));
}
