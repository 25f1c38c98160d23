#pragma once
// The progress of a data transfer as the transfers report it: the "Data
// Transfer" window's state and its rules (TStatusDlgState), and what the
// transfers ask of the window (TTransferProgress). The window
// (comm/forms/StatusDialog.h) shows it; without one the state is kept unseen.

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

// Where a transfer stands: running (the window shows it), stopped by the
// user (it stays so until the next transfer starts), or ended.
enum class TransferState { Ended, Running, Stopped };

class TStatusDlgState
{
public:
    int32_t Max_Bar = 100;
    bool ShowDialogOnly = false;
    QString StatusLine;
    int32_t Percent = 0; // may exceed 100 for a position beyond Max_Bar

    void Init(int32_t Max1, const QString& Line, bool DialogStatus);
    // Position / Max_Bar x 100, rounded half away from zero.
    int32_t PercentFor(int32_t Position) const;
    void SetPosition(int32_t Position) { Percent = PercentFor(Position); }
    // The window's part is done: a running transfer has ended, a stopped one stays stopped.
    void Hide();
    // The user stops the transfer (the running transfer is told through TransferStopRequested).
    void Abort();
    TransferState State() const { return state_; }
    bool Stopped() const { return state_ == TransferState::Stopped; }
    bool AbortVisible() const { return !ShowDialogOnly; }
    // Leaving the window asks whether to abort only while a transfer shows it.
    bool AsksOnDeactivation() const { return !ShowDialogOnly && state_ == TransferState::Running; }
    // Asks "Abort Data Transmission Operation?" with Yes and Cancel; Yes aborts
    // and hides. True when aborted.
    bool ConfirmAbort(QWidget* parent = nullptr);
    // Told each change of the state, from the one place that changes it.
    std::function<void(TransferState)> StateChanged;

private:
    void setState(TransferState State);
    TransferState state_ = TransferState::Ended;
};

class TTransferProgress : public TStatusDlgState
{
public:
    virtual ~TTransferProgress() = default;

    virtual void Init_Show_Status_Bar_Dialog(int32_t Max1, const QString& StatusLine, bool DialogStatus);
    // Moves the bar and lets pending events through (where Abort is seen).
    virtual void SetBar(int32_t Position);
    virtual void HideBar();
    virtual void AbortClick();
    virtual void SetStatusText(const QString& Text);
};

// Filled by the transfers' runner: the user stopped the transfer in the window.
extern std::function<void()> TransferStopRequested;

// The transfers' progress: the window made at start-up; a transfer that finds
// none makes an unseen one.
extern TTransferProgress* StatusDlg;
