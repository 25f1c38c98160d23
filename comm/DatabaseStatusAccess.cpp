/*
 * Forwards to the global DDB object. Each function tests the pointer afresh, so a caller may
 * report progress without checking it first.
 */
#include "DatabaseStatusAccess.h"

#include "model/DrvDatabase.h"
#include "platform/MainWindowHandle.h"

void SetDatabaseAbortButton(bool visible, bool enabled)
{
    if (!DDB)
        return;
    DDB->Status().SetAbortEnabled(enabled);
    DDB->Status().SetAbortVisible(visible);
}

void ShowDatabaseStatus(int32_t Maximum, const QString& Text)
{
    if (!DDB)
        return;
    // Progress, button, text and parent are set before ShowStatus, so the window appears with them
    // in place.
    DDB->ResetProgressBar(Maximum);
    SetDatabaseAbortButton(true, true);
    DDB->Status().SetText(Text);
    DDB->SetPopupParent(MainWindowHandle());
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
