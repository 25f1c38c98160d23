/*
 * A modal dialog that asks whether a new project starts from a drive or from the copy unit's data.
 * The constructor wires the buttons: each stores its answer in Selection and then closes the
 * dialog, so the caller reads Selection once the dialog has ended. Each showing passes through
 * showEvent and FormShow, which put Selection back to -1, so the same object can be shown again
 * without carrying over an earlier answer.
 */
#include "NewProjectSelect.h"

#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/mainwindow/MainCommands.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TNewProjectSelect* NewProjectSelect = nullptr;

TNewProjectSelect::TNewProjectSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewProjectSelect"));
    setWindowTitle(QStringLiteral("New Project..."));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;

    DriveImage = new QLabel(this);
    DriveImage->setObjectName(QStringLiteral("DriveImage"));
    DriveImage->setPixmap(ProgramIcon(QStringLiteral("new")).pixmap(48, 48));
    lnkNewProject = new QLabel(QStringLiteral("<b>Drive Project</b>"), this);
    lnkNewProject->setObjectName(QStringLiteral("lnkNewProject"));
    lblInfo01 = new QLabel(QStringLiteral("Start a new drive project"), this);
    lblInfo01->setObjectName(QStringLiteral("lblInfo01"));
    btnStart = new QPushButton(QStringLiteral("&Start"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    // Each choice takes two grid rows, title above description; picture and button span both, so
    // the second choice starts at row 2.
    grid->addWidget(DriveImage, 0, 0, 2, 1);
    grid->addWidget(lnkNewProject, 0, 1);
    grid->addWidget(lblInfo01, 1, 1);
    grid->addWidget(btnStart, 0, 2, 2, 1);

    auto* zendraImage = new QLabel(this);
    zendraImage->setPixmap(ProgramIcon(QStringLiteral("copyunit")).pixmap(48, 48));
    auto* zendraLink = new QLabel(QStringLiteral("<b>Zendra Project</b>"), this);
    auto* zendraInfo = new QLabel(QStringLiteral("Start a new project from the Zendra (QLMA-527) data"), this);
    btnStartZendra = new QPushButton(QStringLiteral("S&tart"), this);
    btnStartZendra->setObjectName(QStringLiteral("btnStartZendra"));
    grid->addWidget(zendraImage, 2, 0, 2, 1);
    grid->addWidget(zendraLink, 2, 1);
    grid->addWidget(zendraInfo, 3, 1);
    grid->addWidget(btnStartZendra, 2, 2, 2, 1);
    grid->setHorizontalSpacing(20);
    layout->addLayout(grid);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(btnCancel);
    layout->addLayout(row);

    connect(btnStart, &QPushButton::clicked, this, [this] {
        Selection = 1;
        accept();
    });
    connect(btnStartZendra, &QPushButton::clicked, this, [this] {
        Selection = 2;
        // Done before accept, so the baud rate is selected by the time the caller acts on 2.
        // Without the serial set-up form the choice still counts.
        if (Drive_Select_Serial_Setup)
            Drive_Select_Serial_Setup->SelectCopyUnitBaudRate();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        Selection = -1;
        reject();
    });
}

void TNewProjectSelect::FormShow()
{
    // Escape and the window's close box run none of the button handlers, so this -1 is what the
    // caller then finds.
    Selection = -1;
    DriveImage->setVisible(true);
}

void TNewProjectSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}
