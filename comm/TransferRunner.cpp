/*
 * Counts nested transfers and carries one shared state from Running through an optional Stopped to
 * Ended. Only the outermost Run sets the kind, the busy flag and the state; inner ones just raise
 * the depth, so a stop holds until the outermost ends.
 */
#include "TransferRunner.h"

#include "model/ProgramGlobals.h"

TTransferRunner::TTransferRunner()
{
    // The Data Transfer window's Abort is a stop of the running transfer.
    TransferStopRequested = [this] { RequestStop(); };
}

TTransferRunner& TransferRunner()
{
    static TTransferRunner* runner = new TTransferRunner; // lives as long as the program
    return *runner;
}

void TTransferRunner::setState(TransferState State)
{
    if (state_ == State)
        return;
    state_ = State;
    emit stateChanged(State);
}

void TTransferRunner::RequestStop()
{
    if (depth_ == 0 || state_ == TransferState::Stopped)
        return;
    // Set before Abort: should Abort ask for a stop again, the test above ends that call.
    setState(TransferState::Stopped);
    // The progress window shows the stop as well.
    if (StatusDlg && !StatusDlg->Stopped())
        StatusDlg->Abort();
}

TTransferRunner::Run::Run(TransferKind Kind)
{
    TTransferRunner& r = TransferRunner();
    outer_ = r.depth_++ == 0;
    if (!outer_)
        return;
    r.kind_ = Kind;
    r.wrapup_ = 0;
    Parameter_Transfer_Busy = true;
    r.setState(TransferState::Running);
}

TTransferRunner::Run::~Run()
{
    TTransferRunner& r = TransferRunner();
    --r.depth_;
    if (!outer_)
        return;
    // Kind and busy flag are cleared before the signal, so its receivers already find the runner
    // idle.
    r.kind_ = TransferKind::None;
    Parameter_Transfer_Busy = false;
    r.setState(TransferState::Ended);
}

bool TTransferRunner::Run::Stopped() const
{
    return TransferRunner().Stopped();
}

TTransferRunner::Wrapup::Wrapup()
{
    ++TransferRunner().wrapup_;
}

TTransferRunner::Wrapup::~Wrapup()
{
    --TransferRunner().wrapup_;
}

QString TransferStoppedText(const QString& Doing)
{
    return Doing + QStringLiteral(" was stopped");
}
