/*
 * Keeps the state of a data transfer and tells listeners when it changes. Init, Hide and Abort all
 * go through setState, which calls StateChanged; Abort then also calls TransferStopRequested.
 * TTransferProgress adds event processing when the bar moves or hides.
 */
#include "TransferProgress.h"

#include "model/SharedHelpers.h"
#include "platform/Messages.h"

#include <QCoreApplication>

TTransferProgress* StatusDlg = nullptr;
std::function<void()> TransferStopRequested;

namespace
{
const QString kAbortQuestion = QStringLiteral("Abort Data Transmission Operation?");
} // namespace

void TStatusDlgState::Init(int32_t Max1, const QString& Line, bool DialogStatus)
{
    ShowDialogOnly = DialogStatus;
    // A maximum of zero or less keeps the earlier Max_Bar.
    if (Max1 > 0)
        Max_Bar = Max1;
    StatusLine = Line;
    setState(TransferState::Running);
}

void TStatusDlgState::Hide()
{
    if (state_ == TransferState::Running)
        setState(TransferState::Ended);
}

void TStatusDlgState::Abort()
{
    // The state changes first, so the callback already finds the transfer stopped.
    setState(TransferState::Stopped);
    if (TransferStopRequested)
        TransferStopRequested();
}

void TStatusDlgState::setState(TransferState State)
{
    // Starting again while running therefore notifies nobody.
    if (state_ == State)
        return;
    state_ = State;
    if (StateChanged)
        StateChanged(State);
}

int32_t TStatusDlgState::PercentFor(int32_t Position) const
{
    if (Max_Bar <= 0)
        return 0;
    // The cast avoids integer division: 1 of 8 is 12.5, which gives 13.
    return RoundHalfAway(static_cast<long double>(Position) / Max_Bar * 100.0L);
}

bool TStatusDlgState::ConfirmAbort(QWidget* parent)
{
    if (MessageDlg(kAbortQuestion, TMsgDlgType::mtConfirmation, mbYes | mbCancel, parent) != mrYes)
        return false;
    Abort();
    return true;
}

void TTransferProgress::Init_Show_Status_Bar_Dialog(int32_t Max1, const QString& StatusLine, bool DialogStatus)
{
    Init(Max1, StatusLine, DialogStatus);
    Percent = 0;
}

void TTransferProgress::SetBar(int32_t Position)
{
    SetPosition(Position);
    // An abort may be handled inside this call, so the state can be Stopped on return.
    QCoreApplication::processEvents();
}

void TTransferProgress::HideBar()
{
    Hide();
    QCoreApplication::processEvents();
}

void TTransferProgress::AbortClick()
{
    Abort();
}

void TTransferProgress::SetStatusText(const QString& Text)
{
    StatusLine = Text;
}
