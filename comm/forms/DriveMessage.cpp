/*
 * Shows the log of a parameter transfer beside the data of the project and the drive, and lets the
 * user print or save it. A question brings the log to the presenter, which makes the window if
 * needed and passes the log to ShowLog. That keeps a share of the log in log_, from which the
 * print and save commands work, while the window itself displays a copy. Both commands do nothing
 * until a log has been shown.
 */
#include "DriveMessage.h"

#include "app/project/ProjectFileDialogs.h"
#include "files/forms/ReportPreview.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

// Made by the first question that carries a log and used again after that.
TDriveMsg* DriveMsg = nullptr;

namespace
{

// The label pointers are passed by reference, so the caller's members are set here; both columns
// are built this way from different members.
QGroupBox* driveColumn(const QString& title, QLabel*& series, QLabel*& version, QLabel*& model, QLabel*& method,
                       QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* rows = new QFormLayout(box);
    series = new QLabel(box);
    version = new QLabel(box);
    model = new QLabel(box);
    method = new QLabel(box);
    rows->addRow(QStringLiteral("Drive Series:"), series);
    rows->addRow(QStringLiteral("Software Version:"), version);
    rows->addRow(QStringLiteral("Model:"), model);
    rows->addRow(QStringLiteral("Control Method:"), method);
    return box;
}

} // namespace

TDriveMsg::TDriveMsg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DriveMsg"));
    setWindowTitle(QStringLiteral("Project Transfer Information"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* important = new QLabel(QStringLiteral("Important please read:"), this);
    QFont bold = important->font();
    bold.setBold(true);
    important->setFont(bold);
    layout->addWidget(important);
    auto* note = new QLabel(QStringLiteral("The list below shows the active project parameters that are not available "
                                           "in the target drive or have a value that falls outside the parameter range "
                                           "of the target drive. Please verify parameters before applying the drive."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* columns = new QHBoxLayout;
    columns->addWidget(driveColumn(QStringLiteral("Project Information"), Lbl_001, Lbl_002, Lbl_003, Lbl_004, this));
    columns->addWidget(driveColumn(QStringLiteral("Drive Information"), Lbl_001a, Lbl_002a, Lbl_003a, Lbl_004a, this));
    layout->addLayout(columns);
    Pinfo = new QTextEdit(this);
    Pinfo->setObjectName(QStringLiteral("Pinfo"));
    Pinfo->setReadOnly(true);
    Pinfo->setLineWrapMode(QTextEdit::WidgetWidth);
    layout->addWidget(Pinfo, 1);
    auto* buttons = new QDialogButtonBox(this);
    // The action role leaves the window open, so the user can print and save before closing it.
    BtnPrint = buttons->addButton(QStringLiteral("&Print"), QDialogButtonBox::ActionRole);
    btnSave = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::ActionRole);
    btnClose = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnPrint, &QPushButton::clicked, this, &TDriveMsg::BtnPrintClick);
    connect(btnSave, &QPushButton::clicked, this, &TDriveMsg::btnSaveClick);
    resize(760, 560);
}

void TDriveMsg::ShowLog(std::shared_ptr<TParameterTransferLog> Log)
{
    // A null log shows no window and leaves the last log in place.
    if (!Log)
        return;
    // The shared pointer keeps the log alive for the commands, even if the asker lets go of its
    // own share.
    log_ = std::move(Log);
    // The view shows a copy of its own; the log keeps the document that is printed and saved.
    // (A document the view parents is freed when the next one takes its place.)
    Pinfo->setDocument(log_->Pinfo->clone(Pinfo));
    // The drive columns keep their lines where the paragraphs wrap.
    QTextCursor cursor(Pinfo->document());
    // Changes the line breaking in the displayed copy only, so the printed and saved document
    // keeps its own formats.
    for (QTextBlock b = Pinfo->document()->begin(); b.isValid(); b = b.next())
        if (IsTransferLogColumnLine(b)) {
            cursor.setPosition(b.position());
            // Starts from the block's present format and changes one property, so its other
            // settings are carried over.
            QTextBlockFormat format = b.blockFormat();
            format.setNonBreakableLines(true);
            cursor.setBlockFormat(format);
        }
    Lbl_001->setText(log_->Project.Series);
    Lbl_002->setText(log_->Project.Version);
    Lbl_003->setText(log_->Project.Model);
    Lbl_004->setText(log_->Project.ControlMethod);
    Lbl_001a->setText(log_->Target.Series);
    Lbl_002a->setText(log_->Target.Version);
    Lbl_003a->setText(log_->Target.Model);
    Lbl_004a->setText(log_->Target.ControlMethod);
    // Runs only after all texts are in place, and returns when the window is closed.
    exec();
}

void TDriveMsg::btnSaveClick()
{
    if (!log_)
        return;
    TFileDialog dialog(TFileDialog::Kind::Save);
    dialog.Filter = QStringLiteral("Rich Text Format|*.rtf|Plain Text|*.txt");
    dialog.FilterIndex = 1;
    dialog.FileName = log_->ProposedFileName();
    if (!dialog.Execute(this))
        return;
    // The name the file will really get can differ from the one typed, so this name is used for
    // the question about replacing and for the error text.
    const QString file = TransferLogFileName(dialog.FileName, dialog.FilterIndex);
    // No is the default button, and any answer other than Yes ends the command without saving.
    if (QFileInfo::exists(file) && MessageDlg(file + QStringLiteral(" already exists.\rDo you want to replace it?"),
                                              TMsgDlgType::mtConfirmation, mbYes | mbNo, this, mbNo) != mrYes)
        return;
    // An empty result means that the save failed; why then goes into the details of the message.
    if (QString why; SaveTransferLog(*log_->Pinfo, dialog.FileName, dialog.FilterIndex, &why).isEmpty())
        MessageDlgDetailed(QStringLiteral("The file ") + file + QStringLiteral(" could not be saved."), why + u'.',
                           TMsgDlgType::mtError, mbOK, this);
}

void TDriveMsg::BtnPrintClick()
{
    if (!log_)
        return;
    QPrinter printer;
    // The request points to the local printer and the payload to the local request, so both have
    // to exist until the question is answered.
    TReportPrintRequest request{&printer};
    modal::Question q;
    q.kind = kReportPrintKind;
    q.title = QStringLiteral("Print");
    q.payload = &request;
    q.parent = this;
    // Printing happens only on OK; any other result leaves the command without a trace.
    if (modal::ask(q, mrCancel) == mrOk)
        PrintTo(printer);
}

void TDriveMsg::PrintTo(QPrinter& Printer)
{
    // Prints the log's own document, not the copy in the view with its changed line breaking.
    if (log_)
        log_->Pinfo->print(&Printer);
}

// Returns 1 once the window has been shown and closed, and 0 if there was no log to show.
int PresentParameterTransferLog(modal::Question& Question)
{
    // Two things are tested: that the payload holds a shared pointer to a log, and that this
    // pointer is not null.
    auto* log = std::any_cast<std::shared_ptr<TParameterTransferLog>>(&Question.payload);
    if (!log || !*log)
        return 0;
    if (!DriveMsg)
        DriveMsg = new TDriveMsg(Question.parent);
    DriveMsg->ShowLog(*log);
    return 1;
}

void RegisterTransferLogPresenter()
{
    modal::registerPresenter(kParameterTransferLogKind, PresentParameterTransferLog);
}
