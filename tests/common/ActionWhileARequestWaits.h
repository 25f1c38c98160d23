#pragma once
// Acts (a click, say) at the first moment a request of the link waits for its
// reply, as a user does while a late reply is due, and remembers which request
// that was. Polls once a millisecond between start() and stop().

#include "comm/DriveLink.h"

#include <QTimer>
#include <cstdint>
#include <functional>

class ActionWhileARequestWaits
{
public:
    // `also`, when given, must hold too before the action.
    ActionWhileARequestWaits(TDriveLink& link, std::function<void()> act, std::function<bool()> also = {})
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this, &link, act = std::move(act), also = std::move(also)] {
            if (done_ || link.Communication_Status != 2 || (also && !also()))
                return;
            done_ = true;
            request_ = Modbus_Transaction_ID;
            act();
        });
    }
    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    bool done() const { return done_; }
    // The request that waited when the action came (Modbus_Transaction_ID).
    uint16_t request() const { return request_; }

private:
    QTimer timer_;
    bool done_ = false;
    uint16_t request_ = 0;
};
