#pragma once
// The "Project Transfer Information" window: the project's drive beside the
// target drive and the parameters the target drive does not have or whose
// value is out of its range (comm/ParameterTransferLog.h), printed or saved
// as rich text or plain text. It answers the questions of the kind
// kParameterTransferLogKind.

#include "comm/ParameterTransferLog.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPrinter;
class QPushButton;
class QTextEdit;

class TDriveMsg : public QDialog
{
    Q_OBJECT
public:
    explicit TDriveMsg(QWidget* parent = nullptr);

    // Shows the log modally.
    void ShowLog(std::shared_ptr<TParameterTransferLog> Log);
    const TParameterTransferLog* Log() const { return log_.get(); }

    void btnSaveClick();
    void BtnPrintClick();
    // Prints the list on a printer that is set up (continuous, from its start).
    void PrintTo(QPrinter& Printer);

    QLabel* Lbl_001 = nullptr;
    QLabel* Lbl_002 = nullptr;
    QLabel* Lbl_003 = nullptr;
    QLabel* Lbl_004 = nullptr;
    QLabel* Lbl_001a = nullptr;
    QLabel* Lbl_002a = nullptr;
    QLabel* Lbl_003a = nullptr;
    QLabel* Lbl_004a = nullptr;
    QTextEdit* Pinfo = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* btnSave = nullptr;

private:
    std::shared_ptr<TParameterTransferLog> log_;
};

extern TDriveMsg* DriveMsg;

namespace modal
{
struct Question;
}

// Shows the window for a question of the kind kParameterTransferLogKind
// (created when first shown); 1 when it was shown.
int PresentParameterTransferLog(modal::Question& Question);
// Makes the window the presenter of the transfer information.
void RegisterTransferLogPresenter();
