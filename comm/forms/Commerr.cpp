/*
 * Shows a communication error and returns the user's choice. The presenter registered at the end
 * receives the question and calls Ask, which fills the dialog through Prepare and FormShow, runs
 * it modally and turns two flags into the answer. The buttons only set these flags and close the
 * window. Because one dialog serves one question after another, each showing must first clear what
 * the last one left: the flags, the detail view and the enlarged size.
 */
#include "Commerr.h"

#include "platform/ModalSeam.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// The single dialog, null until it is made and then used again for later questions.
TERRFORM* ERRFORM = nullptr;

TERRFORM::TERRFORM(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Error Detected"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    lblCommunicationTitle = new QLabel(QStringLiteral("Communication Error"), this);
    lblCommunicationTitle->setStyleSheet(
        QStringLiteral("background: #c0282d; color: white; font-weight: bold; padding: 6px;"));
    lblErrorMessageTitle = new QLabel(QStringLiteral("Error Message:"), this);
    lblErrorMessageTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    ERRMES2 = new QLabel(this);
    ERRMES2->setWordWrap(true);
    lblInfoTitle = new QLabel(QStringLiteral("Information:"), this);
    lblInfoTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    ERRCAUSE = new QLabel(this);
    ERRCAUSE->setWordWrap(true);
    ERRCAUSE->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ERRCAUSE_DETAIL = new QPlainTextEdit(this);
    ERRCAUSE_DETAIL->setReadOnly(true);
    // Starts hidden because it shares a grid cell with ERRCAUSE; only one of the two is shown at a
    // time.
    ERRCAUSE_DETAIL->hide();
    Image2 = new QToolButton(this);
    Image2->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    Image2->setIconSize(QSize(32, 32));
    Image2->setAutoRaise(true);
    Image2->setToolTip(QStringLiteral("Details"));
    btnRetry = new QPushButton(QStringLiteral("&Retry"), this);
    btnIgnore = new QPushButton(QStringLiteral("&Ignore"), this);
    btnabort = new QPushButton(QStringLiteral("&Abort"), this);

    auto* info = new QGridLayout;
    info->addWidget(Image2, 0, 0, Qt::AlignTop);
    info->addWidget(ERRCAUSE, 0, 1);
    info->addWidget(ERRCAUSE_DETAIL, 0, 1);
    info->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRetry);
    buttons->addWidget(btnIgnore);
    buttons->addWidget(btnabort);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCommunicationTitle);
    layout->addWidget(lblErrorMessageTitle);
    layout->addWidget(ERRMES2);
    layout->addWidget(lblInfoTitle);
    layout->addLayout(info, 1);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    connect(btnRetry, &QPushButton::clicked, this, &TERRFORM::btnRetryClick);
    connect(btnIgnore, &QPushButton::clicked, this, &TERRFORM::btnIgnoreClick);
    connect(btnabort, &QPushButton::clicked, this, &TERRFORM::btnabortClick);
    connect(Image2, &QToolButton::clicked, this, &TERRFORM::Image2Click);
}

// FormShow comes last, since it reads the message, the cause selector and the detailed cause set
// here.
void TERRFORM::Prepare(const CommErrorQuestion& q)
{
    btnRetry->setVisible(q.retryVisible());
    btnIgnore->setVisible(q.ignoreVisible());
    // Without this, a Retry or Ignore from the last showing would still count if this one is
    // closed with Escape.
    boolIgnoreIt = false;
    boolRetry = false;
    btnIgnore->setEnabled(q.ignoreEnabled());
    ERRMES2->setText(q.message);
    intErrCauseMessageSelect = q.causeSelector;
    DetailedErrorCause = q.detailedCause;
    FormShow();
}

void TERRFORM::FormShow()
{
    // The window may have been closed with the detail view open, in which case it still has the
    // larger size.
    restoreCausesSize();
    ERRCAUSE_DETAIL->hide();
    ERRCAUSE_DETAIL->setPlainText(DetailedErrorCause);
    ERRCAUSE->show();
    // The raw message goes in from the label, and the text to show for it comes back along with
    // the causes.
    const CommErrorTexts texts = CommErrorCauseTexts(intErrCauseMessageSelect, ERRMES2->text());
    ERRMES2->setText(texts.message);
    ERRCAUSE->setText(texts.causes);
    // Enter therefore aborts unless the focus is on another button.
    btnabort->setDefault(true);
    // However small the screen, the window keeps room for every wrapped line at its narrowest.
    ensurePolished();
    // Text wraps into the most lines at the minimum width, so the height needed there is enough at
    // larger widths too. The polishing comes first so that the fonts are final when the height is
    // measured.
    setMinimumHeight(layout()->totalHeightForWidth(minimumWidth()));
}

// Ignore is tested first and wins if both flags are set; with neither, the answer is Abort.
int32_t TERRFORM::Answer() const
{
    if (boolIgnoreIt)
        return comm_error_answer::Ignore;
    if (boolRetry)
        return comm_error_answer::Retry;
    return comm_error_answer::Abort;
}

int32_t TERRFORM::Ask(const CommErrorQuestion& question)
{
    Prepare(question);
    raise();
    exec();
    return Answer();
}

void TERRFORM::btnRetryClick()
{
    boolRetry = true;
    close();
}

void TERRFORM::btnIgnoreClick()
{
    boolIgnoreIt = true;
    close();
}

// Prepare has already cleared boolIgnoreIt, so clearing boolRetry leads to Abort.
void TERRFORM::btnabortClick()
{
    boolRetry = false;
    close();
}

void TERRFORM::Image2Click()
{
    // Without a detailed cause there is nothing to switch to, and the click has no effect.
    if (DetailedErrorCause.isEmpty())
        return;
    // isHidden tells whether the view itself was hidden, so this is true when the click is to open
    // it.
    const bool detail = ERRCAUSE_DETAIL->isHidden();
    if (!detail) {
        ERRCAUSE_DETAIL->hide();
        ERRCAUSE->show();
        restoreCausesSize();
        return;
    }
    // The exchange log gets the room it asks for while it shows.
    causesSize_ = size();
    ERRCAUSE->hide();
    ERRCAUSE_DETAIL->show();
    // Grows each side only where needed: a window of 460 by 300 with a hint of 400 by 500 becomes
    // 460 by 500.
    resize(size().expandedTo(sizeHint()));
}

void TERRFORM::restoreCausesSize()
{
    if (!causesSize_.isValid())
        return;
    resize(causesSize_);
    // An invalid size marks that nothing is to be restored, so a second call leaves a size the
    // user has chosen alone.
    causesSize_ = QSize();
}

void RegisterCommErrorPresenter()
{
    modal::registerPresenter(kCommErrorQuestionKind, [](modal::Question& question) {
        if (!ERRFORM)
            ERRFORM = new TERRFORM(question.parent);
        // This form of any_cast gives null for a payload of another type instead of throwing, and
        // the question is then answered with Abort.
        const auto* q = std::any_cast<CommErrorQuestion>(&question.payload);
        if (!q)
            return static_cast<int>(comm_error_answer::Abort);
        return static_cast<int>(ERRFORM->Ask(*q));
    });
}
