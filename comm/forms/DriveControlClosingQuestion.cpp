/*
 * Asks in a message box made anew for each question whether the motor is to be stopped, and
 * returns the choice to whoever asked.
 */
#include "DriveControlClosingQuestion.h"

#include "comm/DriveControlClosing.h"
#include "platform/ModalSeam.h"

#include <QMessageBox>
#include <QPushButton>

void RegisterDriveControlClosingPresenter()
{
    modal::registerPresenter(kDriveControlClosingKind, [](modal::Question& q) {
        QMessageBox box(q.parent);
        box.setObjectName(QStringLiteral("DriveControlClosingQuestion"));
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(q.title);
        box.setText(q.text);
        box.setInformativeText(q.comment);
        QPushButton* stop = box.addButton(drive_control_closing::kStopButton, QMessageBox::AcceptRole);
        box.addButton(drive_control_closing::kLeaveButton, QMessageBox::RejectRole);
        box.setDefaultButton(stop);
        box.setEscapeButton(stop);
        box.exec();
        // Only a click on the other button leaves the motor running; no clicked button at all
        // counts as stop.
        return box.clickedButton() && box.clickedButton() != stop ? kDriveControlLeaveRunning : kDriveControlStopMotor;
    });
}
