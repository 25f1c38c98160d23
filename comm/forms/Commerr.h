#pragma once
// The "Communication Error" dialog: the message, the likely causes (or the
// exchange log in their place), and Retry, Ignore and Abort.

#include "comm/CommErrorQuestion.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;
class QPlainTextEdit;

class TERRFORM : public QDialog
{
    Q_OBJECT
public:
    explicit TERRFORM(QWidget* parent = nullptr);

    bool boolRetry = false;
    bool boolIgnoreIt = false;
    int32_t intErrCauseMessageSelect = 0;
    QString DetailedErrorCause;

    // Fills the dialog for one showing (buttons by mode, texts by selector).
    void Prepare(const CommErrorQuestion& question);
    // 2 Ignore, 0 Retry, else 3 Abort.
    int32_t Answer() const;
    // Prepares, shows modally and answers. Escape and the window's close box
    // leave both flags clear: Abort.
    int32_t Ask(const CommErrorQuestion& question);

    void btnRetryClick();
    void btnIgnoreClick();
    void btnabortClick();
    void Image2Click();

    QLabel* lblCommunicationTitle = nullptr;
    QLabel* lblErrorMessageTitle = nullptr;
    QLabel* ERRMES2 = nullptr;
    QLabel* lblInfoTitle = nullptr;
    QLabel* ERRCAUSE = nullptr;
    QPlainTextEdit* ERRCAUSE_DETAIL = nullptr;
    QToolButton* Image2 = nullptr;
    QPushButton* btnRetry = nullptr;
    QPushButton* btnIgnore = nullptr;
    QPushButton* btnabort = nullptr;

private:
    void FormShow();
    // Back to the size the window had before the detail view opened.
    void restoreCausesSize();

    QSize causesSize_; // valid while the detail view has made the window larger
};

extern TERRFORM* ERRFORM;

// Makes the real dialog the presenter of Communication Error questions
// (creates ERRFORM when needed).
void RegisterCommErrorPresenter();
