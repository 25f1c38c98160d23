// The drive link's request engine: one register operation becomes a Modbus
// exchange over the open medium, with reply checks, retries, the drive's
// exception replies and the Communication Error dialog.

#include "DriveLink.h"
#include "DriveLinkRequest.h"

#include "CommOptions.h"
#include "LinkMedium.h"
#include "TcpMedium.h"
#include "TransferRunner.h"
#include "files/TransferProgress.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"

#include <algorithm>
#include <optional>
#include <utility>

// Stepped in attemptFrame before each frame is built, so the first frame carries 1 and a repeat
// never reuses the number of the attempt before it. A late answer to an earlier TCP attempt
// therefore shows up as StaleTransaction. After 65535 the count goes on at 0.
uint16_t Modbus_Transaction_ID = 0;
// Cleared before a reply is awaited and set anew in finishRequest, so it speaks of the request
// that ended last. It is true only when a refusal was taken through switch 3.
bool Exception_Reply_Accepted = false;

namespace
{

// Restores a flag or counter when a request ends, however it ends.
class ScopedValue
{
public:
    ScopedValue(bool& flag, bool during) : flag_(flag) { flag_ = during; }
    // Writes false whatever the flag held before, so two of these must not overlap on one flag. In
    // runRequest the depth check comes first and keeps them apart.
    ~ScopedValue() { flag_ = false; }

private:
    bool& flag_;
};

// Marks the link busy while a request runs and idle afterwards.
class StatusGuard
{
public:
    explicit StatusGuard(int32_t& status) : status_(status) { status_ = 2; }
    ~StatusGuard() { status_ = 1; }

private:
    int32_t& status_;
};

// Counts requests in progress. A wait runs the event loop, and whatever that starts can call back
// into runRequest, which turns the call away while the count is above zero.
class DepthGuard
{
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }

private:
    int& depth_;
};

} // namespace

using namespace link_request;

// Runs once per request, not once per attempt: RETRY_TIMER has to keep counting across the
// attempts that follow, or the retry limits would never be reached.
void TDriveLink::prepareRequest(Request& r)
{
    const comm_setup_record& s = *r.setup;
    requestSession_ = session_;
    // The frame must have its final form before its count is used: takeWords may not exceed the
    // number of registers the frame asks for.
    r.frame = forMedium(r.frame, s.protocol);
    r.takeWords = std::min<int>(r.takeWords, r.frame.count);
    DATA_RECEIVED = false;
    RETRY_TIMER = 0;
    mediumLost_ = false;
    // Keeps the caller's number before the next lines lower it for TCP. With 3 retries asked over
    // TCP, a silent drive is given up after 1 attempt, while garbled replies still get 3.
    r.garbledRetries = r.retries;
    if (s.protocol == 1 && r.retries > 0)
        r.retries = 1; // Modbus TCP waits for a silent drive once before the dialog
}

// Gives each attempt a clean state and its own frame. What belongs to the whole request, such as
// RETRY_TIMER and r.outcome, is left alone.
QByteArray TDriveLink::attemptFrame(Request& r)
{
    const comm_setup_record& s = *r.setup;
    ++Modbus_Transaction_ID;
    if (r.write)
        ++writesSent_;
    // These and the exception code describe one attempt only. Left over from the attempt before,
    // they would make finishRequest report a silent drive as one that refused.
    r.gotBytes = r.decided = r.refusalTaken = r.stopped = false;
    r.exceptionCode = 0;
    // The frame's own size becomes the echo offset. An 03h request is 8 bytes long, so on an
    // echoing link the reply starts at index 8 of the receive buffer.
    const QByteArray frame = framingOf(s.protocol) == ModbusFraming::Tcp ? BuildTcpFrame(r.frame, Modbus_Transaction_ID)
                                                                         : BuildRtuFrame(r.frame);
    // An echoing two-wire link returns the request itself before the reply.
    r.echoOffset = (s.Serial_Medium == 0 && s.Echo_back_suppression) ? static_cast<int>(frame.size()) : 0;
    return frame;
}

// Ends a request whose frame could not be sent. There is no further attempt, and
// r.outcome.undecided is not set here, because this attempt gave the drive nothing to act on.
RequestOutcome TDriveLink::unsentRequest(Request& r)
{
    // A transfer the user stopped sends nothing more: the request ends stopped, not failed.
    r.stopped = requestStopped() || !TransferRunner().SendAllowed();
    if (!r.stopped)
        increase_comm_error();
    DATA_RECEIVED = false;
    // Called for its report to the user; the verdict is Failed here in either case.
    if (mediumLost_)
        lostVerdict(r);
    return finishRequest(r, Verdict::Failed);
}

// Returns nothing when the request is to be sent again, otherwise the finished outcome. The
// undecided mark stays set once an attempt has earned it: if the first write got no answer and the
// second was accepted, the drive may still have carried out both.
std::optional<RequestOutcome> TDriveLink::afterVerdict(Request& r, Verdict v)
{
    // The request went out and no reply said what the drive made of it.
    if (!r.decided)
        r.outcome.undecided = true;
    switch (v) {
    case Verdict::SendAgain:
        increase_comm_error();
        return std::nullopt;
    case Verdict::Accepted:
        DATA_RECEIVED = true;
        COMMUNICATION_ERROR = 0;
        return finishRequest(r, v);
    // A failure passed over by choice. A write still counts as a communication error, since the
    // value was not confirmed; a read lets the caller go on as if data had come.
    case Verdict::Ignored:
        if (r.write) {
            increase_comm_error();
        } else {
            DATA_RECEIVED = true;
            COMMUNICATION_ERROR = 0;
        }
        return finishRequest(r, v);
    case Verdict::Failed:
    // Anything else ends as Failed too, so a dialog answer without a case of its own cannot start
    // another attempt. A serial write without retries is the one failure that does not raise the
    // error count.
    default:
        if (!r.write || r.setup->protocol != 0 || r.retries > 0)
            increase_comm_error();
        return finishRequest(r, Verdict::Failed);
    }
}

// Takes a request from start to end and returns only when it is over. The guards undo the lockout,
// status and depth on every way out, so callers have nothing to reset.
RequestOutcome TDriveLink::runRequest(Request& r)
{
    // A request asked for while another one waits for its reply (from a
    // timer of that wait): it does not go out, and says so.
    if (requestDepth_ > 0)
        return RequestOutcome::of(RequestResult::Stopped);
    // A request the program sent of its own accord is out: its one reply first.
    if (backgroundOut_)
        waitForBackgroundReply();
    // Tested again because the wait for the background reply may run events, and one of them may
    // have begun a request meanwhile.
    if (requestDepth_ > 0)
        return RequestOutcome::of(RequestResult::Stopped);
    DepthGuard depth(requestDepth_);
    ScopedValue lockout(SerialLockout, true);
    StatusGuard status(Communication_Status);
    prepareRequest(r);
    const RequestOutcome o = runAttempts(r);
    scheduleBackground();
    return o;
}

// Sends and judges until a verdict ends the request. The loop has no limit of its own:
// failureVerdict and exceptionVerdict count RETRY_TIMER and decide when to stop asking for another
// attempt.
RequestOutcome TDriveLink::runAttempts(Request& r)
{
    const comm_setup_record& s = *r.setup;
    const ModbusFraming framing = framingOf(s.protocol);
    // Worked out once, since each attempt sends the same operation and only the transaction
    // identifier changes.
    const int replyLength = ExpectedReplyLength(r.frame, framing);
    for (;;) {
        // Medium and protocol must carry the same number, 0 with 0 or 1 with 1. A setup that mixes
        // them sends nothing; attemptFrame is still called so that the outcome is not drawn from
        // old state, and the request ends as Unanswered.
        if (s.Serial_Medium != s.protocol) {
            attemptFrame(r);
            return finishRequest(r, Verdict::Failed);
        }
        const QByteArray frame = attemptFrame(r);

        bool sent = false;
        if (s.protocol == 0) {
            if (LinkMedium* medium = activeMedium())
                medium->discardInput();
            // Both the medium and the receive buffer are emptied before sending. Bytes left from
            // an earlier exchange would otherwise stand at the front of the buffer and be judged
            // as this reply.
            Clear_Receive_Buffer();
            sent = Send_Frame(frame);
            if (sent) {
                const int expected = replyLength + r.echoOffset;
                // The time allowed grows with the reply: 10 registers need 25 bytes, 33 with an
                // 8-byte echo, and a Response_Delay of 3 gives 33 * 6 = 198 for a read and 33 * 15
                // = 495 for a write. The product is taken in 64 bits and capped, so a large delay
                // cannot wrap round to a short timeout.
                const int perByte = std::max(0, s.Response_Delay) * (r.write ? 5 : 2);
                const auto timeout = static_cast<uint32_t>(std::min<int64_t>(int64_t(expected) * perByte, 0xFFFFFFFF));
                // The test lets the wait end on a short exception reply, which never reaches the
                // expected length. While only the echo has come in, n is zero or less and the test
                // must not look at the bytes.
                HandleSerialReceive(expected, timeout, false, [this, &r, framing] {
                    const int n = BUFFER_POINTER - r.echoOffset;
                    return n > 0 && IsReplyComplete(r.frame, framing, BUFFER_REC() + r.echoOffset, n);
                });
            }
        } else {
            // Over TCP the reply is not awaited here; receiveTcpReply does that when
            // Check_Received_Data runs.
            Clear_Receive_Buffer();
            sent = Send_Frame(frame);
        }

        if (!sent)
            return unsentRequest(r);
        if (const std::optional<RequestOutcome> o = afterVerdict(r, Check_Received_Data(r)))
            return *o;
    }
}

// Turns the verdict and what the last attempt recorded into the result callers see. It is the
// common end of the requests that got past the depth checks, and it sets Exception_Reply_Accepted
// for them.
RequestOutcome TDriveLink::finishRequest(Request& r, Verdict v)
{
    RequestOutcome& o = r.outcome;
    o.exceptionCode = r.exceptionCode;
    o.refusalTaken = false;
    switch (v) {
    case Verdict::Accepted:
        // An exception reply that counts as accepted: taken (switch 3), or let pass (switches 1 and 2).
        o.result = r.exceptionCode == 0 ? RequestResult::Answered
                   : r.refusalTaken     ? RequestResult::Refused
                                        : RequestResult::Ignored;
        o.refusalTaken = r.refusalTaken;
        break;
    case Verdict::Ignored:
        o.result = RequestResult::Ignored;
        break;
    default:
        // The order decides: a stop outranks a refusal, and a refusal outranks silence. Unknown is
        // left for the case where bytes came but made no usable reply.
        o.result = r.stopped              ? RequestResult::Stopped
                   : r.exceptionCode != 0 ? RequestResult::Refused
                   : !r.gotBytes          ? RequestResult::Unanswered
                                          : RequestResult::Unknown;
        break;
    }
    // After a failure the words are takeWords zeros, so no part of a bad reply reaches a caller.
    // An ignored result keeps what is there, and callers must test Answered() before they copy.
    if (o.result != RequestResult::Answered && o.result != RequestResult::Ignored) {
        r.words.fill(0, r.takeWords);
        r.ramValue = 0;
    }
    Exception_Reply_Accepted = o.result == RequestResult::Refused && o.refusalTaken;
    return o;
}

// Describes the exchange for the dialog from the request and the raw receive buffer, any echo
// included. Of a RAM address only the low 16 bits fit the register field: 20001234h shows as
// 1234h.
QString TDriveLink::exchangeLog(const Request& r) const
{
    const bool tcp = Communication_Setup.protocol == 1;
    const uint8_t station = tcp ? r.frame.unitId() : r.frame.station;
    const uint16_t reg =
        r.frame.function == modbus_fc::ReadRam ? static_cast<uint16_t>(r.frame.ramAddress & 0xFFFF) : r.frame.reg;
    const uint16_t data = r.frame.data.isEmpty() ? 0 : r.frame.data.first();
    return ExchangeLogText(station, r.frame.function, reg, r.frame.count, data, BUFFER_REC(), BUFFER_POINTER);
}

// Waits twice, first for a sign of data and then for the whole reply, with a fresh watchdog period
// for each. True means only that something came; if the second wait runs out, judgeReply finds the
// reply too short.
bool TDriveLink::receiveRtuReply(Request& r)
{
    const ModbusFraming framing = ModbusFraming::Rtu;
    const int wanted = ExpectedReplyLength(r.frame, framing) + r.echoOffset;
    Reset_Watchdog_Timer();
    waiter_.waitUntil([this] { return DATA_RECEIVED || receiveEnds(); }, WatchdogPeriodMs());
    if (!DATA_RECEIVED)
        return false;
    Reset_Watchdog_Timer();
    waiter_.waitUntil(
        [&] {
            // The full length counts the echo, while the reply check must start behind it; hence
            // the two different counts in this test.
            const int n = BUFFER_POINTER - r.echoOffset;
            return BUFFER_POINTER >= wanted || receiveEnds() ||
                   (n > 0 && IsReplyComplete(r.frame, framing, BUFFER_REC() + r.echoOffset, n));
        },
        WatchdogPeriodMs());
    return true;
}

namespace
{
// Longer than a scheduler tick (4 ms at 250 Hz): a wait that would end
// before the next tick makes the kernel reprogram the processor's timer for
// it, which in a virtual machine costs about as much as the exchange itself.
constexpr int kQuickReplyWaitMs = 5;
// Watchdog periods a Modbus TCP request waits for the first byte of its reply.
constexpr int kTcpReplyRounds = 5;
} // namespace

bool TDriveLink::receiveTcpRounds(Request&, int rounds)
{
    // Each round is one watchdog period waiting for the first byte. A drive
    // on the network mostly answers within a millisecond or two: a short look
    // first spares the event loop's wait, too short for the window to notice.
    Reset_Watchdog_Timer();
    if (BUFFER_POINTER == 0 && !receiveEnds())
        IPPORT_ASYNC().awaitInputBriefly(kQuickReplyWaitMs);
    // All rounds are waited in one go: 5 rounds of a 200 ms period make a single wait of up to
    // 1000 ms, which ends as soon as a byte arrives or reception ends.
    waiter_.waitUntil([this] { return BUFFER_POINTER > 0 || receiveEnds(); }, rounds * WatchdogPeriodMs());
    return BUFFER_POINTER > 0;
}

// Waits for a first byte and then for the whole reply. As with RTU, true does not promise
// completeness; CheckReply decides that afterwards.
bool TDriveLink::receiveTcpReply(Request& r)
{
    if (r.write && r.timeMode == 1) {
        // The drive may take seconds to store a write: wait in one-second steps.
        QString text = QStringLiteral("Please wait until write-in is completed...");
        if (StatusDlg)
            StatusDlg->SetStatusText(text);
        // Each pass waits one second and then one watchdog period, and a last period follows the
        // loop. With a period of 200 ms a silent drive gets about 4 * 1200 + 200 = 5000 ms. The
        // text gains one mark per pass.
        for (int i = 0; i < 4 && BUFFER_POINTER == 0 && !receiveEnds(); ++i) {
            waiter_.waitUntil([this] { return BUFFER_POINTER > 0 || receiveEnds(); }, 1000);
            text += u'>';
            if (StatusDlg)
                StatusDlg->SetStatusText(text);
            receiveTcpRounds(r, 1);
        }
        // Closed whether or not a reply came, so the progress display does not outlive the wait.
        if (View.closeDatabaseProgress)
            View.closeDatabaseProgress();
        if (BUFFER_POINTER == 0 && !receiveEnds())
            receiveTcpRounds(r, 1);
    } else {
        // A single attempt without retries (a probe: identity, heartbeat, monitor
        // refresh) waits the station's response delay once; others five times.
        receiveTcpRounds(r, r.retries > 0 ? kTcpReplyRounds : 1);
    }
    if (BUFFER_POINTER == 0)
        return false;
    // Every chunk that arrives restarts the watchdog.
    Reset_Watchdog_Timer();
    waiter_.waitUntil(
        [&] { return receiveEnds() || IsReplyComplete(r.frame, ModbusFraming::Tcp, BUFFER_REC(), BUFFER_POINTER); },
        WatchdogPeriodMs(), QEventLoop::AllEvents, true);
    // The reply to judge is already in the receive buffer; this drops input still waiting at the
    // port, so that it does not run into the next exchange.
    IPPORT_ASYNC().discardInput();
    return true;
}

// Decides after a silent or bad reply whether to try again, ask the user or give up. With attempts
// at 3, failures one and two return SendAgain and the third opens the dialog. With 0 the first
// failure ends the request without a dialog. RETRY_TIMER is not reset, so a retry chosen in the
// dialog brings the dialog back at the next failure.
TDriveLink::Verdict TDriveLink::failureVerdict(Request& r, const QString& message, int32_t selector, bool dialogAllowed,
                                               int32_t attempts)
{
    ++RETRY_TIMER;
    if (RETRY_TIMER < attempts)
        return Verdict::SendAgain;
    // The last attempt got no reply at all: the drive shows as lost before anything is said of it.
    if (!r.gotBytes)
        noteReply(false);
    if (attempts == 0 || !dialogAllowed)
        return Verdict::Failed;
    // The dialog's answer is used directly as a verdict, so the numbers of its answers and those
    // of Verdict must stay in step.
    return static_cast<Verdict>(Show_Comm_Error_Dialog(message, 1, selector, exchangeLog(r)));
}

// The medium went away during the request: the link is closed, so nothing is
// sent again and the dialog offers no Retry.
TDriveLink::Verdict TDriveLink::lostVerdict(Request& r)
{
    // Requests without retries fail without a report, and so do reads whose caller wants no
    // dialog. A write with retries is reported whatever showDialog says.
    if (r.retries > 0 && (r.showDialog || r.write))
        reportLinkLost(r.driveName, exchangeLog(r));
    return Verdict::Failed;
}

// Judges a refused write; refused reads go through failureVerdict instead. The tests run in a
// fixed order: ignored codes, the busy code, switch 3, then retries and dialog. Moving switch 3
// ahead of the busy code would take a refusal that a repeat might have cleared.
TDriveLink::Verdict TDriveLink::exceptionVerdict(Request& r, uint8_t code)
{
    ++RETRY_TIMER;
    r.exceptionCode = code;
    const int32_t written = r.projectRegister;
    // The refusal is logged on each attempt, also when it is later ignored or cleared by a retry.
    // Without a valid drive record -1 stands in for the parameter.
    AddtoErrorLogPrm(
        IsValidDriveNumber(Active_Drive_Record) ? FindParameterByAddressAny(Active_Drive_Record, written) : -1, code);

    const CommOptionFlags options = CurrentCommOptions();
    // Two things must agree before a code is let pass: the caller's switch, 1 for code 02h or 2
    // for codes 21h and 22h, and the matching option being off.
    const bool ignored =
        (code == 0x02 && r.ignoreCodes.contains(1) && !options.ERROR_ON_UNKNOW_REGISTER_MATCH) ||
        ((code == 0x21 || code == 0x22) && r.ignoreCodes.contains(2) && !options.ERROR_ON_OUT_OF_RANGE_MATCH);
    bool forceDialog = false;
    if (!ignored && code == 0x24) {
        // The drive is busy storing parameters: ask again a few times.
        if (RETRY_TIMER <= 5)
            return Verdict::SendAgain;
        // Five attempts have been repeated when the sixth gets here. The flag brings up the dialog
        // even for a request with 0 retries, unless switch 3 takes the refusal first.
        forceDialog = true;
    }
    if (r.ignoreCodes.contains(3) && !ignored) {
        // The verdict is Accepted, yet finishRequest reports Refused because of this flag. Without
        // it the same verdict would come out as Ignored.
        r.refusalTaken = true;
        return Verdict::Accepted;
    }
    if (r.retries == 0 && !forceDialog)
        return Verdict::Failed;
    // With 3 retries, refusals one and two are sent again and the third reaches the dialog. An
    // ignored code does not wait for that count: repeating the write is pointless when its refusal
    // is to be passed over.
    if (RETRY_TIMER >= r.retries || ignored || forceDialog) {
        if (ignored)
            return Verdict::Accepted;
        return static_cast<Verdict>(Show_Comm_Error_Dialog(exceptionMessage(r, code), 1, 2, exchangeLog(r)));
    }
    return Verdict::SendAgain;
}

// Puts the parameter numbers in front of the reason where they can be found. A read of 10
// registers from 100 names those at 100 and 109; if the first has no visible parameter, neither is
// named.
QString TDriveLink::exceptionMessage(const Request& r, uint8_t code) const
{
    QString message;
    // The parameters the request is about: a write's, or those of the registers read.
    if (IsValidDriveNumber(Active_Drive_Record) && r.frame.function != modbus_fc::ReadRam) {
        const auto numberAt = [](int32_t reg) {
            const int32_t visible = FindParameterByAddress(Active_Drive_Record, reg);
            return visible > 0 ? DriveRecord(Active_Drive_Record).Parameters[visible]->Parameter_Number : QString();
        };
        const QString first = numberAt(r.projectRegister);
        const QString last = r.write || r.takeWords <= 1 ? QString() : numberAt(r.projectRegister + r.takeWords - 1);
        if (!first.isEmpty())
            message = first + (last.isEmpty() ? QString() : QStringLiteral(" to ") + last) + u' ';
    }
    // For a code without a text of its own the number is added as two upper-case hex digits, so a
    // value of 11 would read 0Bh.
    message += ExceptionCodeMessage(code) + r.driveName + u'!';
    // The general text of other codes says nothing of the reply: the code does.
    if (!ExceptionCodeKnown(code))
        message += QStringLiteral(" The drive answered with exception code %1h.")
                       .arg(QString::number(code, 16).toUpper().rightJustified(2, u'0'));
    return message;
}

TDriveLink::Verdict TDriveLink::Check_Received_Data(Request& r)
{
    Exception_Reply_Accepted = false;
    const bool anyByte = Communication_Setup.protocol == 1 ? receiveTcpReply(r) : receiveRtuReply(r);
    return judgeReply(r, anyByte);
}

// Turns the received bytes into a verdict. The order matters: a lost medium and a stop are dealt
// with before silence or bad data, since those paths may open a dialog or send again. An accepted
// reply passes both tests and is used.
TDriveLink::Verdict TDriveLink::judgeReply(Request& r, bool anyByte)
{
    const bool tcp = Communication_Setup.protocol == 1;
    const ModbusFraming framing = tcp ? ModbusFraming::Tcp : ModbusFraming::Rtu;
    // Recorded before anything is judged, because failureVerdict and finishRequest read it to tell
    // a silent drive from one that answered badly.
    r.gotBytes = anyByte;
    if (anyByte)
        noteReply(true);
    const int offset = tcp ? 0 : r.echoOffset;
    // Never negative: if no more than part of the echo came in, the count is 0 and the bytes are
    // judged as too short a reply.
    const int count = std::max(0, BUFFER_POINTER - offset);
    const uint8_t* bytes = BUFFER_REC() + offset;
    const bool checkStation =
        !(Communication_Setup.Serial_Medium == 0 && Communication_Setup.Serial_Connection_Type == 0);
    const ReplyCheck check = CheckReply(r.frame, framing, bytes, count, tcp ? Modbus_Transaction_ID : 0, checkStation);
    // A reply that came whole before the medium went is still taken.
    if (mediumLost_ && !(anyByte && check.status == ReplyStatus::Accepted))
        return lostVerdict(r);
    // Stopped, or the program closed the link meanwhile: nothing is asked, nothing is sent again.
    if (requestStopped() && check.status != ReplyStatus::Accepted) {
        r.stopped = true;
        return Verdict::Failed;
    }
    if (!anyByte)
        return failureVerdict(r, reply_text::Timeout + r.driveName + u'!', 1, r.showDialog || r.write, r.retries);

    // Only a valid reply or a proper refusal tells what the drive did. For short or mismatched
    // replies this stays false, and afterVerdict marks the outcome undecided.
    r.decided = check.status == ReplyStatus::Accepted || check.status == ReplyStatus::Exception;
    switch (check.status) {
    case ReplyStatus::Accepted:
        if (r.frame.function == modbus_fc::ReadRam) {
            r.ramValue = ReplyRamValue(framing, bytes);
        } else if (!r.write) {
            r.words = ReplyWords(r.frame, framing, bytes);
            // A list request may carry one register more than the caller wants, so the surplus
            // word is cut off here.
            r.words.resize(r.takeWords);
        }
        return Verdict::Accepted;
    // Fails at once, without a retry or a dialog. The text and the exchange are left in the
    // outcome for the caller to report.
    case ReplyStatus::StaleTransaction:
        r.outcome.untold = reply_text::TransactionId;
        r.outcome.untoldDetail = exchangeLog(r);
        return Verdict::Failed;
    case ReplyStatus::Mismatch:
        return failureVerdict(r, check.message, 2, r.showDialog || r.write, r.garbledRetries);
    case ReplyStatus::Exception:
        if (!r.write) { // a read the drive refuses: as a bad reply, with the drive's own reason
            // Stored so that finishRequest reports Refused rather than Unknown if the read is
            // given up.
            r.exceptionCode = check.exceptionCode;
            return failureVerdict(r, exceptionMessage(r, check.exceptionCode), 2, r.showDialog, r.retries);
        }
        return exceptionVerdict(r, check.exceptionCode);
    case ReplyStatus::Short:
    default:
        return failureVerdict(r, reply_text::NotEnough + r.driveName + u'!', 2, r.showDialog || r.write,
                              r.garbledRetries);
    }
}

// Starting from zero, the first four calls return true without asking. The fifth and later ones
// open the dialog, and only Abort gives false.
bool TDriveLink::IncRetryTimer(const QString& ErrorMessage)
{
    ++RETRY_TIMER;
    if (RETRY_TIMER < 5)
        return true;
    return Show_Comm_Error_Dialog(ErrorMessage, 0, 2, QString()) != comm_error_answer::Abort;
}

// ---- the request operations

bool TDriveLink::Read_Data(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t& T, const QString& Drive_Name,
                           int32_t Number_of_retries, bool Show_Dialog_Box)
{
    return readData(std::move(Setup), PRM_REGISTER, T, Drive_Name, Number_of_retries, Show_Dialog_Box).Succeeded();
}

RequestOutcome TDriveLink::readData(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t& T,
                                    const QString& Drive_Name, int32_t Number_of_retries, bool Show_Dialog_Box)
{
    // The single value is handed on as a span of one, so it follows the same rules as a longer
    // read, including the zero after a failure.
    return readDataMultiple(std::move(Setup), PRM_REGISTER, 1, std::span<uint16_t>(&T, 1), Drive_Name,
                            Number_of_retries, Show_Dialog_Box);
}

// Splits a read into frames and runs them one after another: 300 registers go as 125, 125 and 50,
// or with the list function as 120, 120 and 60. Values from different frames are not read at the
// same moment.
RequestOutcome TDriveLink::readChunked(const comm_setup_record& setup, uint16_t reg, uint16_t count,
                                       std::span<uint16_t> T, const QString& name, int32_t retries, bool showDialog,
                                       bool listFunction)
{
    // Turned away before anything is sent, and T is left untouched, unlike after a failed
    // exchange.
    if (count == 0 || T.size() < count)
        return RequestOutcome::of(RequestResult::Unanswered);
    const uint8_t station = stationOf(setup);
    const int perFrame = listFunction ? kMaxListRegisters : kMaxReadRegisters;
    RequestOutcome overall = RequestOutcome::of(RequestResult::Answered);
    for (int done = 0; done < count;) {
        const int n = std::min(perFrame, count - done);
        // Two addresses are kept: the one on the wire has Address_Offset taken off, while
        // projectRegister keeps the caller's numbering, by which parameters are looked up for
        // messages.
        const auto first = static_cast<uint16_t>(reg - setup.Address_Offset + done);
        Request r;
        r.setup = &setup;
        r.projectRegister = static_cast<uint16_t>(reg + done);
        if (listFunction) {
            QVector<uint16_t> list(n);
            for (int i = 0; i < n; ++i)
                list[i] = static_cast<uint16_t>(first + i);
            r.frame = MakeListRequest(station, list);
        } else {
            r.frame = MakeReadRequest(station, first, static_cast<uint16_t>(n));
        }
        r.takeWords = n;
        r.driveName = name;
        r.retries = retries;
        r.showDialog = showDialog;
        const RequestOutcome o = runRequest(r);
        auto part = T.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(n));
        if (!o.Succeeded()) {
            // A failed read gives zeros, however many frames went well before.
            std::fill(T.begin(), T.begin() + count, uint16_t(0));
            return o;
        }
        // An ignored frame leaves its part of T as the caller had it. The read goes on, and the
        // total then reports that outcome instead of Answered.
        if (o.Answered())
            std::copy(r.words.begin(), r.words.begin() + n, part.begin());
        else
            overall = o;
        done += n;
    }
    return overall;
}

bool TDriveLink::Read_Data_Multiple(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t NUM_REGISTERS,
                                    std::span<uint16_t> T, const QString& Drive_Name, int32_t Number_of_retries,
                                    bool Show_Dialog_Box)
{
    return readDataMultiple(std::move(Setup), PRM_REGISTER, NUM_REGISTERS, T, Drive_Name, Number_of_retries,
                            Show_Dialog_Box)
        .Succeeded();
}

RequestOutcome TDriveLink::readDataMultiple(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t NUM_REGISTERS,
                                            std::span<uint16_t> T, const QString& Drive_Name, int32_t Number_of_retries,
                                            bool Show_Dialog_Box)
{
    return readChunked(Setup, PRM_REGISTER, NUM_REGISTERS, T, Drive_Name, Number_of_retries, Show_Dialog_Box, false);
}

bool TDriveLink::Read_Data_Multiple_0x67(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t NUM_REGISTERS,
                                         std::span<uint16_t> T, const QString& Drive_Name, int32_t Number_of_retries,
                                         bool Show_Dialog_Box)
{
    return readChunked(Setup, PRM_REGISTER, NUM_REGISTERS, T, Drive_Name, Number_of_retries, Show_Dialog_Box, true)
        .Succeeded();
}

// Reads registers from a list that need not be consecutive. The entries go out as given, without
// Address_Offset being taken off. Despite its name the call returns only after the last exchange
// has ended.
bool TDriveLink::Read_Data_Multiple_0x67_Async(comm_setup_record Setup, std::span<const uint16_t> RegisterArray,
                                               std::span<uint16_t> T, const QString& Drive_Name,
                                               int32_t Number_of_retries, bool Show_Dialog_Box)
{
    const std::size_t count = RegisterArray.size();
    if (count == 0 || T.size() < count)
        return false;
    const uint8_t station = stationOf(Setup);
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min<std::size_t>(kMaxListRegisters, count - done);
        QVector<uint16_t> list(RegisterArray.begin() + done, RegisterArray.begin() + done + n);
        // A reply whose length is a multiple of 64 bytes is not taken by the
        // drive: ask for the last register once more.
        if (Setup.protocol == 0 && (2 * n + 8) % 64 == 0)
            list.append(list.last());
        Request r;
        r.setup = &Setup;
        r.frame = MakeListRequest(station, list);
        r.projectRegister = list.first();
        // Set to n and not to the list's size, so a doubled last register is dropped again: 28
        // registers would make a 64-byte reply, 29 are sent, and 28 words are kept.
        r.takeWords = static_cast<int>(n);
        r.driveName = Drive_Name;
        r.retries = Number_of_retries;
        r.showDialog = Show_Dialog_Box;
        const RequestOutcome o = runRequest(r);
        auto part = T.subspan(done, n);
        if (!o.Succeeded()) {
            std::fill(T.begin(), T.begin() + static_cast<std::ptrdiff_t>(count), uint16_t(0));
            return false;
        }
        if (o.Answered())
            std::copy(r.words.begin(), r.words.begin() + static_cast<qsizetype>(n), part.begin());
        done += n;
    }
    return true;
}

bool TDriveLink::Write_Data(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t PRM_DATA,
                            const QString& Drive_Name, int32_t Number_of_retries, int32_t Transmit_Type,
                            const CommFaultResponse& CommIgnoreResponseCodes, int32_t intTimeMode)
{
    return writeData(std::move(Setup), PRM_REGISTER, PRM_DATA, Drive_Name, Number_of_retries, Transmit_Type,
                     CommIgnoreResponseCodes, intTimeMode)
        .Succeeded();
}

// A Transmit_Type other than 0 sends function 06h; 0 sends 10h with a single register. The dialog
// is always allowed for these writes, but with 0 retries an ordinary failure still ends without
// it.
RequestOutcome TDriveLink::writeData(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t PRM_DATA,
                                     const QString& Drive_Name, int32_t Number_of_retries, int32_t Transmit_Type,
                                     const CommFaultResponse& CommIgnoreResponseCodes, int32_t intTimeMode)
{
    Request r;
    const auto reg = static_cast<uint16_t>(PRM_REGISTER - Setup.Address_Offset);
    const uint8_t station = stationOf(Setup);
    r.frame = Transmit_Type != 0 ? MakeWriteSingleRequest(station, reg, PRM_DATA)
                                 : MakeWriteMultipleRequest(station, reg, {PRM_DATA});
    r.setup = &Setup;
    r.projectRegister = PRM_REGISTER;
    r.driveName = Drive_Name;
    r.retries = Number_of_retries;
    r.showDialog = true;
    r.write = true;
    r.ignoreCodes = CommIgnoreResponseCodes;
    r.timeMode = intTimeMode;
    return runRequest(r);
}

// Splits a write into frames of at most 123 registers, so 300 go as 123, 123 and 54. The whole is
// not atomic: if a later frame fails, the values of the earlier ones stay written in the drive.
bool TDriveLink::Write_Data_Multiple(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t NUM_REGISTERS,
                                     std::span<const uint16_t> T, const QString& Drive_Name, int32_t Number_of_retries,
                                     bool Show_Dialog_Box)
{
    if (NUM_REGISTERS == 0 || T.size() < NUM_REGISTERS)
        return false;
    const uint8_t station = stationOf(Setup);
    for (int done = 0; done < NUM_REGISTERS;) {
        const int n = std::min<int>(kMaxWriteRegisters, NUM_REGISTERS - done);
        Request r;
        r.setup = &Setup;
        r.frame = MakeWriteMultipleRequest(station, static_cast<uint16_t>(PRM_REGISTER - Setup.Address_Offset + done),
                                           QVector<uint16_t>(T.begin() + done, T.begin() + done + n));
        r.projectRegister = static_cast<uint16_t>(PRM_REGISTER + done);
        r.driveName = Drive_Name;
        r.retries = Number_of_retries;
        r.showDialog = Show_Dialog_Box;
        r.write = true;
        if (!runRequest(r).Succeeded())
            return false;
        done += n;
    }
    return true;
}

bool TDriveLink::Read_Ram_Data(comm_setup_record Setup, uint32_t PRM_REGISTER, uint32_t& T, const QString& Drive_Name,
                               int32_t Number_of_retries, bool Show_Dialog_Box)
{
    return readRamData(std::move(Setup), PRM_REGISTER, T, Drive_Name, Number_of_retries, Show_Dialog_Box).Succeeded();
}

// Reads one 32-bit value. The offset is subtracted in 32 bits, since a memory address does not fit
// a register number. T becomes 0 on failure and keeps its old value when the result was ignored.
RequestOutcome TDriveLink::readRamData(comm_setup_record Setup, uint32_t PRM_REGISTER, uint32_t& T,
                                       const QString& Drive_Name, int32_t Number_of_retries, bool Show_Dialog_Box)
{
    Request r;
    r.frame = MakeRamReadRequest(stationOf(Setup), PRM_REGISTER - Setup.Address_Offset);
    r.setup = &Setup;
    r.driveName = Drive_Name;
    r.retries = Number_of_retries;
    r.showDialog = Show_Dialog_Box;
    const RequestOutcome o = runRequest(r);
    if (!o.Succeeded())
        T = 0;
    else if (o.Answered())
        T = r.ramValue;
    return o;
}
