/*
 * Maps a form's class name to the step that makes its window or registers its presenter, and
 * answers false for a name it does not know. Windows held in a global pointer are made only while
 * that pointer is null, so a repeated call keeps the existing one.
 */
#include "CommForms.h"

#include "Commerr.h"
#include "DriveControlClosingQuestion.h"
#include "DriveInfo.h"
#include "DriveMessage.h"
#include "StatusDialog.h"
#include "WarningForm.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/mainwindow/Mainform1.h"
#include "comm/ReadWriteStatus.h"

bool CreateCommunicationForm(const QString& formClass)
{
    if (formClass == QLatin1String("TDrive_Select_Serial_Setup")) {
        if (!Drive_Select_Serial_Setup)
            Drive_Select_Serial_Setup = new TDrive_Select_Serial_Setup(Mainform1);
        // The windows of the drive link that have no start-up step of their own.
        RegisterTransferLogPresenter();
        // These registrations stand outside the null test and run on each call with this name.
        RegisterDriveControlWarningPresenter();
        RegisterDriveControlClosingPresenter();
        return true;
    }
    if (formClass == QLatin1String("TERRFORM")) {
        RegisterCommErrorPresenter();
        return true;
    }
    if (formClass == QLatin1String("TDriveInformation")) {
        RegisterDriveInformationPresenter();
        return true;
    }
    if (formClass == QLatin1String("TStatusDlg")) {
        if (!StatusDlg)
            StatusDlg = new TStatusDlg;
        return true;
    }
    if (formClass == QLatin1String("TReadWriteStatusForm")) {
        // Called for its effect alone; the result is not used.
        ReadWriteStatusForm();
        return true;
    }
    return false;
}
