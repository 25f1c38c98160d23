#pragma once
// Runs model timers in real time on the GUI thread: a precise Qt timer wakes
// up every few milliseconds and advances a TModelScheduler to the time that
// has passed. So the scan runs at the rate the model counts seconds in and
// the ramp at its tick rate, and the seconds a window shows are real seconds.

#include "ModelScheduler.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class TLiveDriveScheduler : public QObject
{
    Q_OBJECT
public:
    explicit TLiveDriveScheduler(QObject* parent = nullptr);

    TModelScheduler& Timers() { return timers_; }
    void AddDrive(TTvMaxDrive& Drive) { timers_.AddDrive(Drive); }

    void Start();
    void Stop();
    bool IsRunning() const { return pulse_.isActive(); }

private:
    void Pulse();

    TModelScheduler timers_;
    QTimer pulse_;
    QElapsedTimer clock_;
    int64_t origin_ = 0; // scheduler time at Start
};
