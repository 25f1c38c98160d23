#pragma once
// The program's own modal message box: a warning picture, a bold main text,
// a comment text and a button layout chosen by a mode (see platform/Messages.h).
// The logic asks it through AskMessageHV; this form is the presenter.

#include <QDialog>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

class TShowMessageHV : public QDialog
{
    Q_OBJECT
public:
    explicit TShowMessageHV(QWidget* parent = nullptr);

    // Shows STR1 as the main text and STR2 as the comment in the layout of
    // Mode, modally, and returns the modal result: 1 OK, 2 Cancel or Close, 6 Yes.
    // The first button shown has the focus, or Cancel with CancelFirst.
    int32_t ShowMsgHV(const QString& STR1, const QString& STR2, int32_t Mode, bool CancelFirst = false);

    // The mode of the next showing.
    int32_t DialogSelection = 0;
    bool CancelFirst = false;

    QWidget* Comment1 = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* MainLabel = nullptr;
    QLabel* CommentsLabel = nullptr;
    QLabel* Check_Warning = nullptr;
    QWidget* Panel1 = nullptr;
    QFrame* Shape2 = nullptr;
    QPushButton* btnYes = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnCancel = nullptr;

    // Esc and the window's close box answer Cancel (2).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void centreOverMainWindow();
};

// Created once at start-up; null before that.
extern TShowMessageHV* ShowMessageHV;
