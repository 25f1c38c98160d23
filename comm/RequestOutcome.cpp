/*
 * Turns the end of a request into the short words shown for it. RequestOutcomeName picks them by
 * result and leaves a refusal to RefusalName, which goes by the drive's exception code.
 */
#include "RequestOutcome.h"

QString RefusalName(int32_t ExceptionCode)
{
    switch (ExceptionCode) {
    case 0x01:
        return QStringLiteral("FC Error");
    case 0x02:
        return QStringLiteral("Not Available");
    case 0x03:
        return QStringLiteral("Data bit Error");
    case 0x21:
        return QStringLiteral("Out of range");
    case 0x22:
        return QStringLiteral("Readonly");
    case 0x23:
        return QStringLiteral("Undervoltage");
    case 0x24:
        return QStringLiteral("Data Process Error");
    // Any other code gives a dash: 0x04, for example, reads "-".
    default:
        return QStringLiteral("-");
    }
}

QString RequestOutcomeName(const RequestOutcome& Outcome)
{
    switch (Outcome.result) {
    case RequestResult::Answered:
        return QStringLiteral("Answered");
    case RequestResult::Refused:
        return RefusalName(Outcome.exceptionCode);
    // A refusal that was let pass reads "Ignored"; its exception code does not show.
    case RequestResult::Ignored:
        return QStringLiteral("Ignored");
    case RequestResult::Stopped:
        return QStringLiteral("Stopped");
    case RequestResult::Unanswered:
        return QStringLiteral("No reply");
    case RequestResult::Unknown:
    default:
        return QStringLiteral("Outcome unknown");
    }
}
