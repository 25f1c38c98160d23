#pragma once
// How one request to the drive ended: the one value a caller acts on, as a
// QModbusReply carries its result and its error. The request engine makes it
// when the request ends; nothing about the request is left beside it.

#include <QString>
#include <cstdint>

enum class RequestResult {
    Answered,   // the drive did what was asked
    Refused,    // the drive answered with an exception reply (its code below)
    Ignored,    // the user chose Ignore, or the write's switches let the refusal pass: the target keeps its value
    Stopped,    // stopped before it was decided: Stop Scan or Abort, the program closing the link, another request under way
    Unanswered, // no reply at all: the drive is silent or gone, or nothing could be sent
    Unknown,    // sent, but no reply said what the drive made of it (garbled, cut short, another transaction's)
};

struct RequestOutcome {
    RequestResult result = RequestResult::Unanswered;
    // The drive's exception code: Refused, or a refusal that was let pass (Ignored); 0 otherwise.
    uint8_t exceptionCode = 0;
    // Refused: the write asked for exception replies to count as accepted, and this one did.
    bool refusalTaken = false;
    // Some attempt went out without a reply that decided it: a write may have been taken.
    bool undecided = false;
    // Why the request failed without asking the user (a reply of another
    // transaction), with its exchange log; empty when the user was asked or nothing went wrong.
    QString untold;
    QString untoldDetail;

    // The Boolean of the request routines: answered, ignored, or a refusal the write takes as accepted.
    bool Succeeded() const
    {
        return result == RequestResult::Answered || result == RequestResult::Ignored ||
               (result == RequestResult::Refused && refusalTaken);
    }
    // The drive itself took the request as asked (its reply carries the values read).
    bool Answered() const { return result == RequestResult::Answered; }
    // A write that may have reached the drive, and no reply said whether it did.
    bool MayHaveBeenTaken() const { return undecided && result != RequestResult::Answered; }

    static RequestOutcome of(RequestResult Result)
    {
        RequestOutcome o;
        o.result = Result;
        return o;
    }
};

// The words that name an outcome wherever one is shown (the transfer log,
// the texts of a transfer that stopped, the status lines): a refusal by
// its exception code's log text.
QString RequestOutcomeName(const RequestOutcome& Outcome);
// The same for a refusal with this exception code.
QString RefusalName(int32_t ExceptionCode);
