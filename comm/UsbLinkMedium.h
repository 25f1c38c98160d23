#pragma once
// The drive's USB link as a medium: a send writes the request and reads the
// reply within the same call; the reply bytes go to the receive sink. A drive
// that answers nothing is a send without reply bytes, left to the request
// engine's time-out; a failed transfer loses the medium.

#include "CpUsb.h"
#include "LinkMedium.h"

class UsbLinkMedium : public LinkMedium
{
public:
    explicit UsbLinkMedium(TCpUsb& port) : port_(port) {}

    // The drive's USB link, when its device answers.
    bool open(const comm_setup_record&) override
    {
        port_.Open();
        return port_.Active();
    }
    void close() override { port_.Close(); }
    bool isOpen() const override { return port_.Active(); }
    bool send(const QByteArray& frame) override
    {
        if (!port_.WriteText(frame)) {
            switch (port_.LastFailure()) {
            case TCpUsb::Failure::NoReply:
                return true;
            case TCpUsb::Failure::Transfer:
                port_.Close();
                reportLost();
                return false;
            default:
                return false;
            }
        }
        const QByteArray reply = port_.ReadText();
        deliver(reply.constData(), reply.size());
        return true;
    }
    void discardInput() override {}

private:
    TCpUsb& port_;
};
