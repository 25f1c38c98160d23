#include "DatabaseStatusAccess.h"

#include "app/mainwindow/Mainform1.h"
#include "model/DrvDatabase.h"

#include <QLabel>
#include <QPushButton>

void SetDatabaseAbortButton(bool visible, bool enabled)
{
    if (!DDB || !DDB->btnAbort)
        return;
    DDB->btnAbort->setEnabled(enabled);
    DDB->btnAbort->setVisible(visible);
}

void ShowDatabaseStatus(int32_t Maximum, const QString& Text)
{
    if (!DDB)
        return;
    DDB->ResetProgressBar(Maximum);
    SetDatabaseAbortButton(true, true);
    if (DDB->lblStatus)
        DDB->lblStatus->setText(Text);
    DDB->SetPopupParent(Mainform1);
    DDB->UpdateProgressBar(0);
    DDB->ShowStatus();
}

void SetDatabaseStatusPosition(int32_t Position)
{
    if (DDB)
        DDB->UpdateProgressBar(Position);
}

void HideDatabaseStatus()
{
    if (DDB)
        DDB->HideStatus();
}
