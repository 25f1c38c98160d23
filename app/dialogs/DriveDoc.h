#pragma once
// The drive documentation list ("Drive Documentation"): every showing lists
// the documents of the catalogue's series afresh (model/DriveDocumentList.h);
// a click on a document opens it, a local PDF through the desktop's PDF
// viewer and an online document in the browser. Showing it asks the modal
// seam a question of the kind "drive-documentation" whose payload is the
// window (TDocForm*).

#include "model/DriveDocumentList.h"
#include "model/TranslationStore.h"

#include <QDialog>

class QPushButton;
class QTextBrowser;

inline const QString kDriveDocumentationKind = QStringLiteral("drive-documentation");

class TDocForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDocForm(QWidget* parent = nullptr);
    ~TDocForm() override;

    // Lists the documents afresh.
    void FormShow();
    // Lists the documents and shows the window modally; its modal result.
    int32_t ShowModal();
    // A click on hypertext item id.
    void PInfoJump(int32_t id);

    OneBased<QString, kMaxListedDocuments> document_links;
    int32_t intDocumentsListed = 0;

    QTextBrowser* PInfo = nullptr;
    QPushButton* btnClose = nullptr;
    TsiLang siLang1;

private:
    TDriveDocumentList list_;
};

extern TDocForm* DocForm;
// The window, created when it does not exist yet.
TDocForm& ProgramDocumentationList();

// Opens a PDF document beside the program with the desktop's PDF viewer
// (messages when there is none, or when the file is missing).
void Open_PDF_File(const QString& S);
// Opens a web address in the desktop's browser (a message when it is refused).
void Open_Web_File(const QString& S);
