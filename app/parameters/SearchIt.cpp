/*
 * Runs a reusable search dialog that hands its text back through SearchStr and its outcome through
 * boolSearchAccepted. ShowModal prepares the box, has the modal seam present the dialog and
 * returns that flag. The search and close handlers set the flag before ending the dialog, and a
 * rejection by any other route clears it.
 */
#include "SearchIt.h"

#include "platform/DialogPresenter.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

bool boolSearchAccepted = false;
TSearchIt* SearchIt = nullptr;

TSearchIt& ParameterSearchDialog()
{
    // The dialog has no parent and is kept for reuse, which is how SearchStr survives from one
    // search to the next.
    if (!SearchIt)
        SearchIt = new TSearchIt;
    return *SearchIt;
}

// The validator matches the whole text against the pattern, so a single excluded character makes
// it invalid, while an empty text is accepted. Parent owns the result.
QValidator* NewSearchTextValidator(QObject* Parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^#_]*")), Parent);
}

TSearchIt::TSearchIt(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("SearchIt"));
    setWindowTitle(QStringLiteral("Parameter Search"));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Search for:"), this));
    SearchBox = new QComboBox(this);
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    // Must come before the lineEdit() calls below, since a combo box has no line edit until it is
    // editable.
    SearchBox->setEditable(true);
    SearchBox->setInsertPolicy(QComboBox::NoInsert);
    SearchBox->setToolTip(QStringLiteral("Enter text then press enter or search button"));
    SearchBox->setMinimumWidth(260);
    QStringList words{"%",     "Acceleration", "Control", "Deceleration", "Hz",         "Input",     "Level",   "Motor",
                      "Multi", "Network",      "Output",  "PID",          "Protection", "Reference", "Restart", "Sec"};
    words.sort(Qt::CaseInsensitive);
    SearchBox->addItems(words);
    SearchBox->lineEdit()->setMaxLength(kSearchTextMaxLength);
    SearchBox->lineEdit()->setValidator(NewSearchTextValidator(SearchBox));
    row->addWidget(SearchBox, 1);
    outer->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SearchButton = new QPushButton(QStringLiteral("&Search"), this);
    SearchButton->setObjectName(QStringLiteral("SearchButton"));
    // Dialog buttons are auto-default otherwise, and Enter in the box would then press one of them
    // in addition to the returnPressed connection below.
    SearchButton->setAutoDefault(false);
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setToolTip(QStringLiteral("Close window"));
    CloseButton->setAutoDefault(false);
    buttons->addWidget(SearchButton);
    buttons->addWidget(CloseButton);
    outer->addLayout(buttons);
    connect(SearchButton, &QPushButton::clicked, this, &TSearchIt::SearchButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TSearchIt::CloseButtonClick);
    // Enter in the box searches; Escape closes (the dialog's reject).
    connect(SearchBox->lineEdit(), &QLineEdit::returnPressed, this, &TSearchIt::SearchButtonClick);
    // Covers Escape and the window's close button, which do not pass through CloseButtonClick.
    connect(this, &QDialog::rejected, this, [] { boolSearchAccepted = false; });
    modal::registerPresenter(kParameterSearchKind, ExecDialogPayload<TSearchIt>);
}

TSearchIt::~TSearchIt()
{
    // Clears the global only if it points to this dialog, so destroying a second instance leaves
    // the shared one in place.
    if (SearchIt == this)
        SearchIt = nullptr;
}

// Starts from "not accepted" and restores the last accepted text, dropping anything typed before a
// cancelled search. The text is selected so that typing replaces it.
void TSearchIt::FormShow()
{
    boolSearchAccepted = false;
    SearchBox->setEditText(SearchStr);
    SearchBox->setFocus();
    SearchBox->lineEdit()->selectAll();
}

bool TSearchIt::ShowModal()
{
    FormShow();
    AskWithDialog(this, kParameterSearchKind);
    return boolSearchAccepted;
}

// SearchStr is stored before accept, so it is current once ShowModal returns.
void TSearchIt::SearchButtonClick()
{
    boolSearchAccepted = true;
    SearchStr = SearchBox->currentText();
    accept();
}

void TSearchIt::CloseButtonClick()
{
    boolSearchAccepted = false;
    reject();
}
