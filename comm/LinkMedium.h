#pragma once
// One medium of the drive link: how bytes go out and come in. The request
// engine knows frames and verdicts; a medium knows only its port. The link
// holds one per Serial_Medium; a test or a new medium brings its own.

#include "model/CommSetup.h"

#include <QByteArray>
#include <functional>

class LinkMedium
{
public:
    using ReceiveSink = std::function<void(const char* bytes, qint64 count)>;
    using LostHandler = std::function<void()>;

    virtual ~LinkMedium() = default;

    // Opens the port the link's settings choose; false when it cannot.
    virtual bool open(const comm_setup_record& setup) = 0;
    // Connects again when the connection was dropped; a medium without connections does nothing.
    virtual void reconnect() {}
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Sends one frame; false when it could not be handed to the port.
    virtual bool send(const QByteArray& frame) = 0;
    // Drops whatever is waiting in the port's input (and unsent output).
    virtual void discardInput() = 0;
    // Waits at most ms, without the event loop, for input and delivers it; a
    // medium that cannot do so waits not at all. For replies that come at
    // once: the caller then needs no event loop of its own.
    virtual void awaitInputBriefly(int /*ms*/) {}
    // Microseconds since the port last brought input or dropped input that had
    // come (since it opened, before any); -1 when the medium cannot tell.
    virtual qint64 quietForUs() const { return -1; }

    // Where received bytes go, in arrival order.
    void setReceiveSink(ReceiveSink sink) { sink_ = std::move(sink); }
    // Called when the medium goes away by itself (peer closed, device removed).
    void setLostHandler(LostHandler handler) { lost_ = std::move(handler); }

protected:
    void deliver(const char* bytes, qint64 count)
    {
        if (sink_ && count > 0)
            sink_(bytes, count);
    }
    void reportLost()
    {
        if (lost_)
            lost_();
    }

private:
    ReceiveSink sink_;
    LostHandler lost_;
};
