#pragma once
// The drive communication's windows made at start-up, by form class:
// "TDrive_Select_Serial_Setup", "TERRFORM", "TDriveInformation", "TStatusDlg",
// "TReadWriteStatusForm". False for a class that is not one of them.

#include <QString>

bool CreateCommunicationForm(const QString& formClass);
