/*
 * Hands a message to the desktop's mail command and expresses the outcome as a Simple MAPI result
 * code, which other functions turn into error names and status lines. SendMailMAPI checks the
 * recipient, runs the command with a time limit, maps its exit code and, for some failures, shows
 * a dialog before it returns the code. That code is what MailStatusText expects. The value -1
 * stands outside the MAPI numbers and means that the command itself could not be run.
 */
#include "OutlookMail.h"

#include "platform/DesktopMail.h"
#include "platform/MailAddress.h"
#include "platform/Messages.h"

// Read at each send, so a new value applies from the next call.
int32_t Mail_Program_Wait_Ms = 30000;

namespace
{

constexpr int32_t kMapiSuccess = 0;
constexpr int32_t kMapiNotAvailable = 1; // the library lacks its send function
constexpr int32_t kMapiFailure = kMailSendFailure;
constexpr int32_t kMapiAttachmentNotFound = 11;
constexpr int32_t kMapiAttachmentOpenFailure = 12;
constexpr int32_t kMapiInvalidMessage = 17;
constexpr int32_t kMapiInvalidRecipients = 25;
constexpr int32_t kMailLibraryMissing = -1;

// xdg-email's exit codes as Simple MAPI results.
int32_t resultOfExitCode(int code)
{
    // Exit codes and MAPI codes share small numbers with different meanings, so the raw code must
    // not be passed on: exit code 2 becomes 11, and exit code 3 becomes 1.
    switch (code) {
    case 0:
        return kMapiSuccess;
    case 1: // the command line was not understood
        return kMapiInvalidMessage;
    case 2: // a file named does not exist
        return kMapiAttachmentNotFound;
    case 3: // no mail program is set up
        return kMapiNotAvailable;
    case 5: // a file named cannot be read
        return kMapiAttachmentOpenFailure;
    // Codes outside the list also end here, so an unknown exit code is not taken for success.
    default: // 4: the mail program could not be opened
        return kMapiFailure;
    }
}

} // namespace

QString MapiErrorText(int32_t Code)
{
    // Numbers without a case, such as 7 or -1, give "UNKNOWN".
    switch (Code) {
    case 0:
        return QStringLiteral("SUCCESS");
    case 1:
        return QStringLiteral("USER_ABORT");
    case 2:
        return QStringLiteral("EMAIL FAILURE");
    case 3:
        return QStringLiteral("LOGON FAILURE");
    case 4:
        return QStringLiteral("DISK FULL");
    case 5:
        return QStringLiteral("INSUFFICIENT MEMORY");
    case 6:
        return QStringLiteral("ACCESS DENIED");
    case 8:
        return QStringLiteral("TOO MANY SESSIONS");
    case 9:
        return QStringLiteral("TOO MANY FILES");
    case 10:
        return QStringLiteral("TOO MANY RECIPIENTS");
    case 11:
        return QStringLiteral("ATTACHMENT NOT FOUND");
    case 12:
        return QStringLiteral("ATTACHMENT OPEN FAILURE");
    case 13:
        return QStringLiteral("ATTACHMENT WRITE FAILURE");
    case 14:
        return QStringLiteral("UNKNOWN RECIPIENT");
    case 15:
    case 16:
        return QStringLiteral("NO MESSAGES / BAD RECIPIENT");
    case 17:
        return QStringLiteral("INVALID MESSAGE");
    case 18:
        return QStringLiteral("MESSAGE TOO BIG");
    case 19:
        return QStringLiteral("INVALID SESSION");
    case 20:
        return QStringLiteral("MAIL TYPE NOT SUPPORTED");
    case 21:
        return QStringLiteral("AMBIGUOUS RECIPIENT");
    case 22:
        return QStringLiteral("MESSAGE IN USE");
    case 23:
        return QStringLiteral("NETWORK FAILURE");
    case 24:
        return QStringLiteral("INVALID EDIT FIELDS");
    case 25:
        return QStringLiteral("INVALID RECIPIENTS");
    case 26:
        return QStringLiteral("NO SUPPORTED");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString MailOpeningStatusText()
{
    return QStringLiteral("Opening email program...");
}

QString MailStatusText(int32_t Result)
{
    QString reason;
    // Success returns at once; the other codes choose a reason, which gets the "Failed: " prefix
    // after the switch.
    switch (Result) {
    case kMapiSuccess:
        return QStringLiteral("Handed to the mail program");
    case kMailLibraryMissing:
        reason = QStringLiteral("no mail program could be opened (xdg-email)");
        break;
    case kMapiNotAvailable:
        reason = QStringLiteral("no mail program is set up");
        break;
    case kMapiFailure:
        reason = QStringLiteral("the mail program could not be opened");
        break;
    case kMapiAttachmentNotFound:
        reason = QStringLiteral("the PDF attachment was not found");
        break;
    case kMapiAttachmentOpenFailure:
        reason = QStringLiteral("the PDF attachment cannot be read");
        break;
    case kMapiInvalidMessage:
        reason = QStringLiteral("the mail program did not take the message");
        break;
    case kMapiInvalidRecipients:
        reason = QStringLiteral("the recipient must be one plain e-mail address");
        break;
    // Codes without their own wording use the MAPI name: 18 gives "Failed: MESSAGE TOO BIG".
    default:
        reason = MapiErrorText(Result);
        break;
    }
    return QStringLiteral("Failed: ") + reason;
}

QString MailPdfFailedStatusText(const QString& Error)
{
    return QStringLiteral("Failed: the report could not be made as PDF") +
           (Error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(Error));
}

int32_t SendMailMAPI(const QString& Subject, const QString& MessageText, const QString& AttachmentPath,
                     const QString& /*Unused*/, const QString& /*SenderName*/, const QString& /*SenderAddress*/,
                     const QString& /*RecipientName*/, const QString& RecipientAddress)
{
    int32_t result = kMapiSuccess;
    // Trimming comes first, so a recipient of blanks alone counts as empty. An empty recipient
    // skips the address check and goes into the message as it is; a bad address is refused before
    // the command is started.
    const QString recipient = RecipientAddress.trimmed();
    if (!recipient.isEmpty() && !platform::IsPlainMailAddress(recipient)) {
        result = kMapiInvalidRecipients;
    } else {
        platform::DesktopMailMessage message{Subject, MessageText, AttachmentPath, recipient};
        const platform::DesktopMailOutcome outcome = platform::RunDesktopMail(message, Mail_Program_Wait_Ms);
        using Kind = platform::DesktopMailOutcome::Kind;
        switch (outcome.kind) {
        case Kind::NotFound:
        case Kind::NotStarted:
            ShowInformationMessage(QStringLiteral("No mail program could be opened: the desktop's mail command "
                                                  "xdg-email (package xdg-utils) was not found or cannot be run."));
            // Returns directly because the user has already been told; the MAPI error dialog below
            // is for other failures.
            return kMailLibraryMissing;
        case Kind::Crashed:
            result = kMapiFailure;
            break;
        // A command still running when the wait ends counts as handed over, so a slow mail program
        // is not reported as a failure.
        case Kind::StillRunning:
            result = kMapiSuccess;
            break;
        case Kind::Finished:
            result = resultOfExitCode(outcome.exitCode);
            // Reached by exit code 3, which has its own dialog and therefore also skips the one
            // below.
            if (result == kMapiNotAvailable) {
                ShowInformationMessage(QStringLiteral("E-Mail function [MAPI] is not available."));
                return result;
            }
            break;
        }
    }
    // Codes above 3 get a dialog, so a refused recipient (25) shows "INVALID RECIPIENTS". The
    // general failure 2, from a crash or an unlisted exit code, returns without one.
    if (result > 3)
        ShowErrorMessage(QStringLiteral("Error detected while sending mail [") + MapiErrorText(result) +
                         QStringLiteral("]"));
    return result;
}
