// Requests the program makes of its own accord, sent without waiting: each
// goes through the same frames, checks and verdicts as a waiting request, but
// its receive steps are driven by the medium's bytes and a deadline timer
// instead of an event loop of its own, so the window answers meanwhile.

#include "DriveLink.h"
#include "DriveLinkRequest.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>

using namespace link_request;

namespace
{

// How often a request that is out looks at flags other code sets (a stop).
constexpr int kBackgroundTickMs = 25;
// How soon a request that had to wait for its turn looks again.
constexpr int kBackgroundRetryMs = 20;

// The busy pointer while a command waits for the reply of a request that is out.
class BusyPointer
{
public:
    // A program without a GUI application has no pointer to change. The answer is kept in shown_
    // so that the destructor undoes exactly what was done here.
    BusyPointer() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (shown_)
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~BusyPointer()
    {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
    }
    // Override cursors form a stack; a copy would pop it twice for one push.
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool shown_;
};

} // namespace

// Made on first need and owned by the link. The deadline timer is created first, so its presence
// stands for all three.
void TDriveLink::ensureBackgroundTimers()
{
    if (backgroundDeadline_)
        return;
    backgroundDeadline_ = new QTimer(this);
    backgroundDeadline_->setSingleShot(true);
    backgroundDeadline_->setTimerType(Qt::PreciseTimer);
    // True tells stepBackground that the time of the current phase is up; the tick below passes
    // false and so ends no phase by time.
    connect(backgroundDeadline_, &QTimer::timeout, this, [this] { stepBackground(true); });
    backgroundTick_ = new QTimer(this);
    backgroundTick_->setInterval(kBackgroundTickMs);
    connect(backgroundTick_, &QTimer::timeout, this, [this] { stepBackground(false); });
    backgroundRetry_ = new QTimer(this);
    backgroundRetry_->setSingleShot(true);
    // One timer serves both starting and delivering, because the same waiting requests hold both
    // back.
    connect(backgroundRetry_, &QTimer::timeout, this, [this] {
        startBackground();
        deliverFinished();
    });
}

// Nothing is sent before this returns: the start goes through the event loop, which gives the
// caller time to connect to the pending object or attach a callback.
TPendingRequest* TDriveLink::queueBackground(std::unique_ptr<Background> b)
{
    ensureBackgroundTimers();
    auto* pending = new TPendingRequest(this);
    b->pending = pending;
    // Points at the copy inside the same heap object, so it stays valid while the unique_ptr moves
    // from the queue to backgroundOut_.
    b->request.setup = &b->setup;
    backgroundQueue_.push_back(std::move(b));
    scheduleBackground();
    return pending;
}

// Several of these shots may be under way at once; startBackground checks the same conditions
// again, so surplus ones do nothing.
void TDriveLink::scheduleBackground()
{
    if (backgroundOut_ || backgroundQueue_.empty())
        return;
    QTimer::singleShot(0, this, [this] { startBackground(); });
}

void TDriveLink::startBackground()
{
    if (backgroundOut_ || backgroundQueue_.empty())
        return;
    // A request of the waiting kind runs or waits: this one follows it.
    if (requestDepth_ > 0 || backgroundWaiters_ > 0 || waiter_.waiting()) {
        // A running timer is left alone, as restarting it on each call could put the next look off
        // again and again.
        if (!backgroundRetry_->isActive())
            backgroundRetry_->start(kBackgroundRetryMs);
        return;
    }
    // A filled backgroundOut_ marks the link as taken: no other queued request starts until
    // finishBackground empties it.
    backgroundOut_ = std::move(backgroundQueue_.front());
    backgroundQueue_.pop_front();
    // Asked when the request's turn comes and not when it was queued, so one overtaken by events
    // in the meantime ends as Stopped without touching the line.
    if (backgroundOut_->stillWanted && !backgroundOut_->stillWanted()) {
        finishBackground(RequestOutcome::of(RequestResult::Stopped)); // no longer wanted: not sent
        return;
    }
    Communication_Status = 2;
    Request& r = backgroundOut_->request;
    prepareRequest(r);
    if (r.setup->Serial_Medium == 2 && r.setup->protocol == 2) {
        // The drive's USB link brings its bytes only inside a wait: the
        // request waits there, the user's input held meanwhile.
        RequestOutcome o;
        {
            const BackgroundExchange hold(*this);
            // The wait inside runAttempts can run the event loop; the raised depth makes
            // startBackground and deliverFinished hold back until it is over.
            ++requestDepth_;
            o = runAttempts(r);
            --requestDepth_;
        }
        finishBackground(o);
        return;
    }
    backgroundTick_->start();
    sendBackgroundAttempt();
}

void TDriveLink::armBackgroundDeadline(int ms)
{
    backgroundDeadline_->start(std::max(0, ms));
}

// Runs for the first attempt and again from judgeBackground for each repeat, so whatever an
// earlier attempt left in the buffers has to be cleared here.
void TDriveLink::sendBackgroundAttempt()
{
    Background& b = *backgroundOut_;
    Request& r = b.request;
    const comm_setup_record& s = *r.setup;
    b.frame = attemptFrame(r);
    // Medium and protocol share their numbering; a pair that differs cannot be sent and is
    // finished as Failed.
    if (s.Serial_Medium != s.protocol) {
        finishBackground(finishRequest(r, Verdict::Failed));
        return;
    }
    if (s.protocol == 0) {
        if (LinkMedium* medium = activeMedium())
            medium->discardInput();
    }
    Clear_Receive_Buffer();
    Reset_Watchdog_Timer();
    // Counts from here, the transmission delay included, and bounds how long this attempt may go
    // on waiting for a quiet line.
    b.quietSpent.start();
    const int32_t delay = s.Serial_Medium == 0   ? s.Transmission_Delay
                          : s.Serial_Medium == 1 ? s.Transmission_Delay_IP[TransmissionDelayIpSlot(s.IP_Selection)]
                                                 : 0;
    if (delay > 0) {
        b.phase = Background::Phase::Delay;
        armBackgroundDeadline(std::min<int32_t>(delay, kMaxDelayTicks2));
        return;
    }
    transmitBackground();
}

// Entered directly, after the transmission delay, or once more after each quiet wait. The link may
// have closed in between, so that is checked first.
void TDriveLink::transmitBackground()
{
    Background& b = *backgroundOut_;
    Request& r = b.request;
    const comm_setup_record& s = *r.setup;
    if (!COMM_OPEN()) {
        finishBackground(unsentRequest(r));
        return;
    }
    const ModbusFraming framing = framingOf(s.protocol);
    if (s.Serial_Medium == 0) {
        // Nothing that came in before the request belongs to its reply: the
        // line is to be quiet for a frame gap first (as a waiting request has it).
        const int baud = BaudRateOf(Communication_Setup.Baudrate, 9600);
        // 3.5 characters of 11 bits in microseconds, rounded up, but no less than kMinLineQuietMs.
        // At 9600 baud: 38,500,000 / 9600 = 4010.4, so 4011.
        const qint64 quietUs = std::max<qint64>(kMinLineQuietMs * 1000, (35LL * 11 * 1000000 / 10 + baud - 1) / baud);
        nrComm1().discardInput();
        BUFFER_POINTER = 0;
        DATA_RECEIVED = false;
        const qint64 told = nrComm1().quietForUs();
        // A negative figure from the port skips the wait. A stop, or kMaxLineDiscardMs spent on
        // this attempt, also ends the waiting, and the frame is then sent on a line that may not
        // be quiet.
        if (told >= 0 && told < quietUs && !receiveEnds() && b.quietSpent.elapsed() < kMaxLineDiscardMs) {
            b.phase = Background::Phase::LineQuiet;
            // Rounded up to whole milliseconds so that the timer does not fire before the gap is
            // over: 4011 - 1500 = 2511 us gives 3 ms.
            armBackgroundDeadline(static_cast<int>((quietUs - told + 999) / 1000));
            return;
        }
        Clear_Receive_Buffer();
        Reset_Watchdog_Timer();
        if (!nrComm1().send(b.frame)) {
            mediumLost(); // the port took nothing: it went away
            finishBackground(unsentRequest(r));
            return;
        }
        const int expected = ExpectedReplyLength(r.frame, framing) + r.echoOffset;
        // Time allowed for each expected byte, longer for writes. With a Response_Delay of 10, a
        // write reply of 8 bytes gets 8 x 50 = 400 ms. The product is taken in 64 bits and capped
        // before it becomes a timer value.
        const int perByte = std::max(0, s.Response_Delay) * (r.write ? 5 : 2);
        b.phase = Background::Phase::AwaitSerial;
        armBackgroundDeadline(static_cast<int>(std::min<int64_t>(int64_t(expected) * perByte, kMaxSerialReplyWaitMs)));
        // Looks at once, in case the reply is already in the buffer or a stop is already set.
        stepBackground(false);
        return;
    }
    Reset_Watchdog_Timer();
    if (!IPPORT_ASYNC().isOpen()) {
        const BackgroundExchange hold(*this);
        IPPORT_ASYNC().reconnect();
    }
    // After the reconnect and before the send, so that a late reply to an earlier request is not
    // taken for this one's.
    IPPORT_ASYNC().discardInput();
    Clear_Receive_Buffer();
    if (!COMM_OPEN() || !IPPORT_ASYNC().send(b.frame)) {
        finishBackground(unsentRequest(r));
        return;
    }
    b.phase = Background::Phase::AwaitFirst;
    // A single attempt waits the station's response delay once, as a probe does.
    armBackgroundDeadline((r.retries > 0 ? 5 : 1) * WatchdogPeriodMs());
}

// Moves the request that is out from phase to phase. A phase that finds its condition met calls
// this again, so a reply already complete runs through to its verdict in one call.
void TDriveLink::stepBackground(bool Deadline)
{
    if (!backgroundOut_)
        return;
    Background& b = *backgroundOut_;
    Request& r = b.request;
    const bool tcp = r.setup->protocol == 1;
    const ModbusFraming framing = framingOf(r.setup->protocol);
    const bool ends = receiveEnds();
    // On the other protocols echoOffset bytes come before the reply in the buffer, so they count
    // towards the length and are skipped when the reply is examined.
    const int wanted = ExpectedReplyLength(r.frame, framing) + (tcp ? 0 : r.echoOffset);
    // Length alone is not enough: a Modbus exception is shorter than the normal reply, and waiting
    // for the full length would use up the whole deadline.
    const auto complete = [&] {
        if (tcp)
            return IsReplyComplete(r.frame, framing, BUFFER_REC(), BUFFER_POINTER);
        const int n = BUFFER_POINTER - r.echoOffset;
        return BUFFER_POINTER >= wanted || (n > 0 && IsReplyComplete(r.frame, framing, BUFFER_REC() + r.echoOffset, n));
    };
    switch (b.phase) {
    // Also the phase during judging, so ticks that arrive while a question is open change nothing.
    case Background::Phase::Queued:
        return;
    case Background::Phase::Delay:
    case Background::Phase::LineQuiet:
        if (Deadline)
            transmitBackground();
        return;
    case Background::Phase::AwaitSerial:
        if (!(complete() || ends || Deadline))
            return;
        // Surplus bytes behind the expected reply are cut off so that they do not reach the
        // checks.
        if (BUFFER_POINTER >= wanted)
            BUFFER_POINTER = wanted;
        // Carries the result into the next phase: with bytes on hand the step below goes straight
        // on, with none the request gets one more watchdog period.
        DATA_RECEIVED = BUFFER_POINTER > 0;
        b.phase = Background::Phase::AwaitFirst;
        Reset_Watchdog_Timer();
        armBackgroundDeadline(WatchdogPeriodMs());
        stepBackground(false);
        return;
    case Background::Phase::AwaitFirst: {
        const bool some = tcp ? BUFFER_POINTER > 0 : DATA_RECEIVED;
        if (some) {
            b.phase = Background::Phase::AwaitRest;
            Reset_Watchdog_Timer();
            armBackgroundDeadline(WatchdogPeriodMs());
            stepBackground(false);
        } else if (ends || Deadline) {
            // Not one byte came: judged as silence, which judgeReply is told through the false.
            judgeBackground(false);
        }
        return;
    }
    case Background::Phase::AwaitRest:
        // A stop or a timeout also leads to judging, with whatever part of the reply has arrived.
        if (ends || Deadline || complete()) {
            if (tcp)
                IPPORT_ASYNC().discardInput();
            judgeBackground(true);
        } else if (tcp) {
            // Every chunk that arrives restarts the watchdog.
            Reset_Watchdog_Timer();
            armBackgroundDeadline(WatchdogPeriodMs());
        }
        return;
    }
}

// Turns what was received into a verdict, then either finishes the request or sends it again. The
// deadline stops first so that it cannot fire during the judging.
void TDriveLink::judgeBackground(bool AnyByte)
{
    backgroundDeadline_->stop();
    // Judged once: what comes meanwhile (a question asked on the reply) is not looked at again.
    backgroundOut_->phase = Background::Phase::Queued;
    Request& r = backgroundOut_->request;
    Exception_Reply_Accepted = false;
    const Verdict v = judgeReply(r, AnyByte);
    if (!backgroundOut_)
        return; // finished meanwhile (the link closed under a question)
    // An outcome ends the request; an empty one asks for another attempt with the same Background
    // object.
    if (const std::optional<RequestOutcome> o = afterVerdict(r, v))
        finishBackground(*o);
    else
        sendBackgroundAttempt();
}

// Ends the request that is out, whatever the reason. The Background is destroyed on return, so
// callers must not use their references to it or its request afterwards.
void TDriveLink::finishBackground(const RequestOutcome& Outcome)
{
    backgroundDeadline_->stop();
    backgroundTick_->stop();
    // Emptied before any callback runs, so that code called from here finds the link free of this
    // request.
    const std::unique_ptr<Background> b = std::move(backgroundOut_);
    Communication_Status = COMM_OPEN() ? 1 : 0;
    if (TPendingRequest* p = b->pending) {
        p->outcome_ = Outcome;
        // Brought to exactly the number of words asked for, and zeroed without an answer, so a
        // reader never sees part of a failed reply.
        p->words_ = b->request.words;
        p->words_.resize(std::max(0, b->request.takeWords));
        if (!Outcome.Answered())
            p->words_.fill(0);
        // Runs before the request counts as finished and before its signal, which deliverFinished
        // sends later.
        if (b->done)
            b->done(*p, Outcome);
        p->endedAt_ = Modbus_Transaction_ID;
        p->finished_ = true;
        undelivered_.push_back(p);
    }
    // A command that waits for this reply goes on now.
    waiter_.wake();
    // Through the event loop, so that listeners do not run inside the receive step or judging that
    // led here.
    QTimer::singleShot(0, this, [this] { deliverFinished(); });
    scheduleBackground();
}

// Sends the finished signals, but not while a waiting request is under way: a listener could
// otherwise act in the middle of it. The retry timer then tries again.
void TDriveLink::deliverFinished()
{
    if (undelivered_.empty())
        return;
    if (requestDepth_ > 0 || backgroundWaiters_ > 0 || waiter_.waiting()) {
        if (!backgroundRetry_->isActive())
            backgroundRetry_->start(kBackgroundRetryMs);
        return;
    }
    std::vector<QPointer<TPendingRequest>> due;
    // Listeners may finish further requests, which are added to undelivered_; looping over a
    // separate list keeps the iteration valid.
    due.swap(undelivered_);
    for (const QPointer<TPendingRequest>& p : due) {
        if (!p || p->delivered_)
            continue;
        // Set before the signal, so a nested delivery cannot send it twice.
        p->delivered_ = true;
        emit p->finished();
        // A listener may have deleted the object, in which case the QPointer is null here.
        if (p)
            p->deleteLater();
    }
}

// Lets a command wait for the request that is out, with user input held. The raised count keeps
// queued requests from slipping in ahead of that command. The wait has a limit, so the request may
// still be out on return.
void TDriveLink::waitForBackgroundReply()
{
    const BusyPointer busy;
    ++backgroundWaiters_;
    waiter_.waitUntil([this] { return !backgroundOut_; }, LinkWaiter::kMaxWaitMs, QEventLoop::ExcludeUserInputEvents);
    --backgroundWaiters_;
}

void TDriveLink::stopQueuedBackground()
{
    // Leaves the request that is out alone. As the queue is read afresh each time, requests that a
    // callback adds are stopped too.
    while (!backgroundQueue_.empty()) {
        const std::unique_ptr<Background> b = std::move(backgroundQueue_.front());
        backgroundQueue_.pop_front();
        if (TPendingRequest* p = b->pending) {
            p->outcome_ = RequestOutcome::of(RequestResult::Stopped);
            p->words_.fill(0, std::max(0, b->request.takeWords));
            if (b->done)
                b->done(*p, p->outcome_);
            p->finished_ = true;
            undelivered_.push_back(p);
        }
    }
    QTimer::singleShot(0, this, [this] { deliverFinished(); });
}

// For results known without sending anything: the caller gets the same kind of object as for a
// real request, and its signal still comes later, after the caller has had time to connect.
TPendingRequest* TDriveLink::finishedPending(const RequestOutcome& Outcome, int32_t Value)
{
    auto* p = new TPendingRequest(this);
    p->outcome_ = Outcome;
    p->value_ = Value;
    p->finished_ = true;
    undelivered_.push_back(p);
    // This path bypasses queueBackground, yet deliverFinished may need the retry timer.
    ensureBackgroundTimers();
    QTimer::singleShot(0, this, [this] { deliverFinished(); });
    return p;
}

TPendingRequest* TDriveLink::sendReadRequest(const comm_setup_record& Setup, uint16_t PRM_REGISTER,
                                             uint16_t NUM_REGISTERS, const QString& Drive_Name)
{
    // A count that does not fit one read is refused as Unanswered, with nothing queued.
    if (NUM_REGISTERS == 0 || NUM_REGISTERS > kMaxReadRegisters)
        return finishedPending(RequestOutcome::of(RequestResult::Unanswered));
    auto b = std::make_unique<Background>();
    b->setup = Setup;
    Request& r = b->request;
    // The frame carries the address less the offset, in 16 bits: register 40001 with offset 1 is
    // asked for as 40000. The number before the shift is kept in projectRegister.
    r.frame =
        MakeReadRequest(stationOf(Setup), static_cast<uint16_t>(PRM_REGISTER - Setup.Address_Offset), NUM_REGISTERS);
    r.projectRegister = PRM_REGISTER;
    r.takeWords = NUM_REGISTERS;
    r.driveName = Drive_Name;
    // With no retries, the TCP wait for the first byte is one watchdog period instead of five.
    r.retries = 0;
    r.showDialog = true;
    return queueBackground(std::move(b));
}

TPendingRequest* TDriveLink::sendWriteRequest(const comm_setup_record& Setup, uint16_t PRM_REGISTER, uint16_t PRM_DATA,
                                              const QString& Drive_Name, int32_t Transmit_Type,
                                              std::function<bool()> StillWanted)
{
    auto b = std::make_unique<Background>();
    b->stillWanted = std::move(StillWanted);
    b->setup = Setup;
    Request& r = b->request;
    const auto reg = static_cast<uint16_t>(PRM_REGISTER - Setup.Address_Offset);
    const uint8_t station = stationOf(Setup);
    // Any nonzero type uses the single-register write; zero uses the multiple-register write with
    // a list of one word.
    r.frame = Transmit_Type != 0 ? MakeWriteSingleRequest(station, reg, PRM_DATA)
                                 : MakeWriteMultipleRequest(station, reg, {PRM_DATA});
    r.projectRegister = PRM_REGISTER;
    r.driveName = Drive_Name;
    r.retries = 0;
    r.showDialog = true;
    // Lengthens the serial wait for the reply, from 2 to 5 response delays per byte.
    r.write = true;
    return queueBackground(std::move(b));
}

// A request already finished gets its callback at once, within this call. Otherwise the queue
// alone is searched, so attach right after queueing, before the event loop can start the request.
void TDriveLink::attachDone(TPendingRequest* Pending, std::function<void(TPendingRequest&, const RequestOutcome&)> Done)
{
    if (!Pending)
        return;
    if (Pending->finished_) {
        Done(*Pending, Pending->outcome_);
        return;
    }
    for (const std::unique_ptr<Background>& b : backgroundQueue_)
        if (b->pending == Pending)
            b->done = std::move(Done);
}
