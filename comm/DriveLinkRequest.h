#pragma once
// The request engine's own record of one request, shared by the waiting
// routines and the requests sent without waiting.

#include "DriveLink.h"

#include "PendingRequest.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QVector>
#include <functional>

struct TDriveLink::Request {
    const comm_setup_record* setup = nullptr; // the caller's, alive for the request
    ModbusRequest frame;                      // what goes on the wire for the setup's medium
    uint16_t projectRegister = 0;             // the register as the project knows it (before the offset)
    QString driveName;
    int32_t retries = 0;
    // Attempts for a reply that came but failed its checks: the caller's
    // retries also where a silent drive gets a single attempt (Modbus TCP).
    int32_t garbledRetries = 0;
    bool showDialog = true;
    bool write = false;
    CommFaultResponse ignoreCodes;
    int32_t timeMode = 0;
    int echoOffset = 0;
    int takeWords = 0;       // words handed back (a 67h list may carry one more)
    QVector<uint16_t> words; // data of the accepted reply
    uint32_t ramValue = 0;
    // What the running attempt saw.
    bool gotBytes = false;     // some reply byte came
    bool decided = false;      // the reply was the drive's answer: accepted, or an exception
    uint8_t exceptionCode = 0; // the drive's exception reply
    bool refusalTaken = false; // the exception counts as accepted (switch 3)
    bool stopped = false;      // a stop, or the program's own close of the link, ended it
    RequestOutcome outcome;    // what holds across the attempts
};

namespace link_request
{

inline ModbusFraming framingOf(int32_t protocol)
{
    return protocol == 1 ? ModbusFraming::Tcp : ModbusFraming::Rtu;
}

inline uint8_t stationOf(const comm_setup_record& s)
{
    return static_cast<uint8_t>((s.Serial_Medium == 2 ? s.Serial_Address2 : s.Serial_Address) & 0xFF);
}

// The list function is spoken only on the serial port.
inline ModbusRequest forMedium(const ModbusRequest& rq, int32_t protocol)
{
    return protocol == 0 ? rq : AsHoldingRead(rq);
}

} // namespace link_request

class TPendingRequest;

// A request sent without waiting, from its turn to its reply.
struct TDriveLink::Background {
    enum class Phase {
        Queued,
        Delay,       // the transmission delay before the frame
        LineQuiet,   // the serial line is to fall quiet first
        AwaitSerial, // the serial reply's own time
        AwaitFirst,  // the first byte of the reply
        AwaitRest,   // the rest of the reply
    };
    comm_setup_record setup; // the request's own copy
    Request request;
    QPointer<TPendingRequest> pending;
    // Runs when the request ends, before finished is delivered (a monitor takes its value).
    std::function<void(TPendingRequest&, const RequestOutcome&)> done;
    Phase phase = Phase::Queued;
    QByteArray frame;
    QElapsedTimer quietSpent; // since the line was first looked at before this attempt
    // Looked at when its turn comes: false, and it ends stopped, unsent.
    std::function<bool()> stillWanted;
};
