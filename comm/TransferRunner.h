#pragma once
// The one runner of the transfers the user starts: Read, Compare, Write, the
// going-online read, New from Copy Unit, Write to Copy Unit, Drive Control's
// give-back and the Ethernet configurator's writes. Each runs inside a Run;
// the runner knows what runs, takes the user's stop (the close question's
// Yes, Abort in the Data Transfer window or in the Communication Error box)
// and is asked by the drive link before every request goes out: after a stop
// nothing more is sent, but for the wrap-up that gives back what the transfer
// held. It sets Parameter_Transfer_Busy while a transfer runs and gives the
// words of a stopped transfer.
//
// Use:
//
//     const TTransferRunner::Run run(TransferKind::DriveWrite);
//     ... requests ...
//     if (run.Stopped()) ... tell TransferStoppedText(...) ...

#include "files/TransferProgress.h"

#include <QObject>
#include <QString>

enum class TransferKind {
    None,
    DriveRead,
    DriveCompare,
    DriveWrite,
    CopyUnitRead,
    CopyUnitWrite,
    DriveControlGiveBack,
    CardConfiguration,
};

class TTransferRunner : public QObject
{
    Q_OBJECT
public:
    // A transfer for as long as it lives; one begun inside another is part of the outer one.
    class Run
    {
    public:
        explicit Run(TransferKind Kind);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        // The user stopped the transfer.
        bool Stopped() const;

    private:
        bool outer_ = false;
    };
    // The wrap-up of a transfer: its requests go out even after a stop (the
    // held setting given back, the store that follows it).
    class Wrapup
    {
    public:
        Wrapup();
        ~Wrapup();
        Wrapup(const Wrapup&) = delete;
        Wrapup& operator=(const Wrapup&) = delete;
    };

    bool Running() const { return depth_ > 0; }
    TransferKind Kind() const { return kind_; }
    // Running while a transfer runs, Stopped once the user stopped it, Ended between transfers.
    TransferState State() const { return state_; }
    bool Stopped() const { return state_ == TransferState::Stopped; }
    // The one place a stop is asked for; nothing while no transfer runs.
    void RequestStop();
    // Whether a request may go out now.
    bool SendAllowed() const { return state_ != TransferState::Stopped || wrapup_ > 0; }

signals:
    void stateChanged(TransferState State);

private:
    TTransferRunner();
    friend TTransferRunner& TransferRunner();
    void setState(TransferState State);

    int depth_ = 0;
    int wrapup_ = 0;
    TransferKind kind_ = TransferKind::None;
    TransferState state_ = TransferState::Ended;
};

// The program's one runner.
TTransferRunner& TransferRunner();

// How a transfer the user stopped is told, the same in every window:
// "<Doing> was stopped" (Doing as "Writing to the drive").
QString TransferStoppedText(const QString& Doing);
