#pragma once
// A request the program makes of its own accord (the heartbeat, a monitor
// refresh, Drive Control's cycle), sent without waiting for its reply: the
// link hands one back at once and it says how the request ended through its
// finished signal, as a QModbusReply does. The link owns it and deletes it
// once finished has been delivered; keep a QPointer to hold on to it.

#include "RequestOutcome.h"

#include <QObject>
#include <QVector>
#include <cstdint>

class TPendingRequest : public QObject
{
    Q_OBJECT
public:
    explicit TPendingRequest(QObject* parent = nullptr) : QObject(parent) {}

    bool isFinished() const { return finished_; }
    const RequestOutcome& outcome() const { return outcome_; }
    // The registers read, in order: zeros unless the drive answered.
    const QVector<uint16_t>& words() const { return words_; }
    // What the request stands for, where it is more than its words (an
    // inverter status: 1 running, 0 stopped, -1 the read failed).
    int32_t value() const { return value_; }
    // The link's request count (Modbus_Transaction_ID) when it ended: a later
    // one tells that another request went out since.
    uint16_t endedAt() const { return endedAt_; }

signals:
    // The request ended; outcome() says how. Emitted once, from the event
    // loop, never inside a request of the waiting kind.
    void finished();

private:
    friend class TDriveLink;
    bool finished_ = false;
    bool delivered_ = false;
    RequestOutcome outcome_;
    QVector<uint16_t> words_;
    int32_t value_ = -1;
    uint16_t endedAt_ = 0;
};
