#pragma once
// The drive's USB link: one request frame out and one reply in per exchange,
// over the device channel of a UsbDriverPort.

#include "UsbDriverPort.h"

#include <QByteArray>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class LinkWaiter;

struct TCpUsb {
    static constexpr int kReadSize = 2068;
    // Longest wait for a reply (the driver's own limit is far beyond any sane wait).
    static constexpr int kReplyWaitMs = 3000;
    static constexpr int kRequestWaitMs = 1000;

    TCpUsb(std::unique_ptr<UsbDriverPort> driver, LinkWaiter& waiter);
    ~TCpUsb();
    TCpUsb(const TCpUsb&) = delete;
    TCpUsb& operator=(const TCpUsb&) = delete;

    bool m_blnIsActive = false;
    bool m_blnReadError = false; // the last completed read returned bytes
    std::array<uint8_t, 2070> m_chrReadBuffer{};
    uint32_t m_dwdReadSize = 0;
    uint16_t m_wrdDeviceAddr = 0xFFFF;

    // Why the last WriteText returned False.
    enum class Failure {
        None,
        NotOpen,
        NoReply,  // the device was not ready, or took or answered nothing in time
        Transfer, // a transfer failed: the device is gone or broken
    };

    void Open();
    void Close();
    bool Active() const { return m_blnIsActive; }
    // Sends one request and waits (the window stays alive) until its reply was read.
    bool WriteText(const QByteArray& Text);
    // The reply of the last WriteText; empty when none.
    QByteArray ReadText();
    bool WaitForBytes(uint32_t Count, uint32_t Ms);

    Failure LastFailure() const { return lastFailure_; }
    UsbDriverPort* driver() const { return driver_.get(); }

private:
    void errorStep(UsbIoResult failure, bool beforeRead);

    std::unique_ptr<UsbDriverPort> driver_;
    LinkWaiter& waiter_;
    std::atomic<bool> readCompleted_{false}; // the polling event
    Failure lastFailure_ = Failure::None;
};
