#include "CommForms.h"

#include "Commerr.h"
#include "DriveInfo.h"
#include "DriveMessage.h"
#include "WarningForm.h"
#include "comm/ReadWriteStatus.h"
#include "StatusDialog.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/mainwindow/Mainform1.h"

bool CreateCommunicationForm(const QString& formClass)
{
    if (formClass == QLatin1String("TDrive_Select_Serial_Setup")) {
        if (!Drive_Select_Serial_Setup)
            Drive_Select_Serial_Setup = new TDrive_Select_Serial_Setup(Mainform1);
        // The windows of the drive link that have no start-up step of their own.
        RegisterTransferLogPresenter();
        RegisterDriveControlWarningPresenter();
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
        ReadWriteStatusForm();
        return true;
    }
    return false;
}
