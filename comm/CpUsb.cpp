/*
 * Carries one request and its reply at a time over the USB driver port. Open must succeed first;
 * WriteText then runs the blocking write and read on a worker thread while the calling thread
 * waits, and leaves the reply and its size in the object. ReadText hands that reply out once, with
 * readCompleted_ telling whether there is one to take. Close, which the destructor also runs, puts
 * the state back to what Open starts from.
 */
#include "CpUsb.h"

#include "LinkWait.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <thread>

TCpUsb::TCpUsb(std::unique_ptr<UsbDriverPort> driver, LinkWaiter& waiter) : driver_(std::move(driver)), waiter_(waiter)
{
}

TCpUsb::~TCpUsb()
{
    Close();
}

void TCpUsb::Open()
{
    if (m_blnIsActive)
        return;
    m_wrdDeviceAddr = 0xFFFF;
    readCompleted_ = false;
    if (!driver_ || !driver_->openDevice())
        return;
    uint8_t address = 0;
    if (!driver_->requestAddress(address)) {
        driver_->closeDevice();
        return;
    }
    m_wrdDeviceAddr = address;
    m_blnIsActive = true;
}

void TCpUsb::Close()
{
    if (driver_ && m_blnIsActive)
        driver_->closeDevice();
    readCompleted_ = false;
    m_wrdDeviceAddr = 0xFFFF;
    m_blnIsActive = false;
}

void TCpUsb::errorStep(UsbIoResult failure, bool beforeRead)
{
    // The pipe is reset only after a device I/O error in the write; cancelIo follows every
    // failure.
    if (beforeRead && failure == UsbIoResult::DeviceIoError)
        driver_->resetPipe();
    driver_->cancelIo();
}

bool TCpUsb::WriteText(const QByteArray& Text)
{
    // Set ahead of each early return, so LastFailure names the step that ended the call.
    lastFailure_ = Failure::NotOpen;
    if (!m_blnIsActive || !driver_)
        return false;
    uint32_t ready = 0;
    if (!driver_->queryReady(ready)) {
        lastFailure_ = Failure::Transfer;
        return false;
    }
    lastFailure_ = Failure::NoReply;
    if (ready == 0)
        return false;

    // Cleared before the transfer: if the write fails, ReadText must not hand out the previous
    // reply, which is still in the buffer.
    readCompleted_ = false;
    // The transfers block; they run on a worker while this thread keeps the
    // window alive and waits for them to end (each has its own time limit).
    struct Outcome {
        UsbIoResult write = UsbIoResult::Failed;
        UsbIoResult read = UsbIoResult::Failed;
        int received = 0;
        std::atomic<bool> done{false};
    } outcome;
    UsbDriverPort* driver = driver_.get();
    uint8_t* buffer = m_chrReadBuffer.data();
    std::thread worker([&outcome, driver, buffer, Text, this] {
        outcome.write = driver->writeRequest(Text, kRequestWaitMs);
        if (outcome.write == UsbIoResult::Ok)
            outcome.read = driver->readReply(buffer, kReadSize, outcome.received, kReplyWaitMs);
        outcome.done = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { waiter_.wake(); }, Qt::QueuedConnection);
    });
    // One wait lasts at most 1000 + 3000 + 500 = 4500 ms. The loop then waits again until the
    // worker is done, because the worker still writes to outcome and the read buffer.
    while (!outcome.done)
        waiter_.waitUntil([&outcome] { return outcome.done.load(); }, kRequestWaitMs + kReplyWaitMs + 500,
                          QEventLoop::ExcludeUserInputEvents);
    worker.join();
    // Let the queued wake-up run now, while this object is certainly alive.
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);

    const auto failureOf = [](UsbIoResult r) {
        return r == UsbIoResult::TimedOut ? Failure::NoReply : Failure::Transfer;
    };
    if (outcome.write != UsbIoResult::Ok) {
        errorStep(outcome.write, true);
        lastFailure_ = failureOf(outcome.write);
        return false;
    }
    if (outcome.read != UsbIoResult::Ok) {
        errorStep(outcome.read, false);
        m_blnReadError = false;
        m_dwdReadSize = 0;
        // Marked complete with size 0, so the next ReadText returns empty without querying the
        // driver or cancelling on it.
        readCompleted_ = true;
        lastFailure_ = failureOf(outcome.read);
        return false;
    }
    const int n = std::clamp(outcome.received, 0, kReadSize);
    m_blnReadError = n > 0;
    m_dwdReadSize = static_cast<uint32_t>(n);
    readCompleted_ = true;
    lastFailure_ = Failure::None;
    return true;
}

QByteArray TCpUsb::ReadText()
{
    if (!m_blnIsActive || !driver_)
        return {};
    if (!readCompleted_) {
        uint32_t ready = 0;
        if (driver_->queryReady(ready))
            driver_->cancelIo();
        return {};
    }
    QByteArray result;
    // A reply that fills all 2068 bytes but has a zero second byte counts as no reply.
    if (m_blnReadError && m_dwdReadSize > 0 &&
        !(m_dwdReadSize == static_cast<uint32_t>(kReadSize) && m_chrReadBuffer[1] == 0))
        result = QByteArray(reinterpret_cast<const char*>(m_chrReadBuffer.data()),
                            static_cast<qsizetype>(std::min<uint32_t>(m_dwdReadSize, kReadSize)));
    readCompleted_ = false;
    return result;
}

bool TCpUsb::WaitForBytes(uint32_t Count, uint32_t Ms)
{
    waiter_.waitUntil([this, Count] { return m_dwdReadSize >= Count; },
                      static_cast<int>(std::min<uint32_t>(Ms, 30000)));
    return true;
}
