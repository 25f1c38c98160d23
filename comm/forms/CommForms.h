#pragma once
// The drive communication's windows made at start-up, by form class:
// "TDrive_Select_Serial_Setup", "TERRFORM", "TDriveInformation", "TStatusDlg",
// "TReadWriteStatusForm". False for a class that is not one of them. The drive
// link form also registers the transfer information, the drive control
// warning and its closing question, which are made when first shown.

#include <QString>

bool CreateCommunicationForm(const QString& formClass);
