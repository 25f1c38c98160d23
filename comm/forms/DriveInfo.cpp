/*
 * Shows the drive data found by a scan and reports whether the window is wanted again. The
 * presenter makes the window at the first question, fills its four labels from the question's
 * details, runs it modally and reads the check box afterwards. The window is kept, so the check
 * box still has its last state at the next showing.
 */
#include "DriveInfo.h"

#include "model/SetupOptions.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Null until the first question makes the window.
TDriveInformation* DriveInformation = nullptr;

TDriveInformation::TDriveInformation(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Drive Scanning Results"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    REGIST.setPath(kSetupKeyPath);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Automatic Scanning Results:"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto* rows = new QFormLayout;
    Lbl_001 = new QLabel(this);
    Lbl_002 = new QLabel(this);
    Lbl_003 = new QLabel(this);
    Lbl_004 = new QLabel(this);
    rows->addRow(QStringLiteral("Drive Series:"), Lbl_001);
    rows->addRow(QStringLiteral("Software Version:"), Lbl_002);
    rows->addRow(QStringLiteral("Model:"), Lbl_003);
    rows->addRow(QStringLiteral("Control Method:"), Lbl_004);
    layout->addLayout(rows);
    cbShowDialog = new QCheckBox(QStringLiteral("Show Information Dialog"), this);
    // Set only when the window is made; the presenter doesn't set it again.
    cbShowDialog->setChecked(true);
    layout->addWidget(cbShowDialog);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::AcceptRole);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void RegisterDriveInformationPresenter()
{
    modal::registerPresenter(kDriveInformationKind, [](modal::Question& q) {
        if (!DriveInformation)
            DriveInformation = new TDriveInformation(q.parent);
        TDriveInformation& w = *DriveInformation;
        // A detail that is absent gives an empty text, which also clears what the last drive left
        // in the label.
        w.Lbl_001->setText(q.details.value(QStringLiteral("series")).toString());
        w.Lbl_002->setText(q.details.value(QStringLiteral("version")).toString());
        w.Lbl_003->setText(q.details.value(QStringLiteral("model")).toString());
        w.Lbl_004->setText(q.details.value(QStringLiteral("controlMethod")).toString());
        w.exec();
        // The result of exec is not used: the check box counts in whichever way the window was
        // closed.
        return w.cbShowDialog->isChecked() ? kDriveInformationKeepShowing : kDriveInformationStopShowing;
    });
}
