#pragma once
// The test drive on its end of a socat pseudo-terminal pair, in a thread of
// its own, playing the serial line: a pseudo-terminal carries bytes at once,
// so it answers each request when the reply's last byte would arrive on the
// wire: after the time the request takes (bytes x 10 bits / baud), the
// 3.5-character gap before the reply, its own reply delay and the reply's
// time. The gap after the reply is the line's quiet time that the program
// keeps before its next request. The wire time of every exchange, both gaps
// included, is added up.

#include "DriveEmulator.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <thread>
#include <unistd.h>

class PacedSerialPeer
{
public:
    // The drive is the peer's from now on: nothing else may touch it until the peer is gone.
    PacedSerialPeer(emu::DriveEmulator& drive, const QString& device, int baud, double replyDelaySeconds)
        : drive_(drive), byteSeconds_(10.0 / baud), replyDelaySeconds_(replyDelaySeconds)
    {
        fd_ = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (fd_ < 0)
            throw std::runtime_error("cannot open the peer's end");
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
        thread_ = std::thread([this] { serve(); });
    }
    ~PacedSerialPeer()
    {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    PacedSerialPeer(const PacedSerialPeer&) = delete;
    PacedSerialPeer& operator=(const PacedSerialPeer&) = delete;

    // The wire time of the exchanges since the last call.
    double takeWireSeconds() { return static_cast<double>(wireMicros_.exchange(0)) / 1e6; }
    // The exchanges answered since the last call.
    int takeExchanges() { return exchanges_.exchange(0); }
    // What one exchange takes: request and reply on the wire, the gaps after them and the reply delay.
    double exchangeSeconds(qsizetype requestBytes, qsizetype replyBytes) const
    {
        return (static_cast<double>(requestBytes + replyBytes) + 2 * kGapCharacters) * byteSeconds_ +
               replyDelaySeconds_;
    }

private:
    static constexpr double kGapCharacters = 3.5;

    void serve()
    {
        using clock = std::chrono::steady_clock;
        QByteArray pending;
        char buffer[512];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            pending.append(buffer, n);
            for (;;) {
                const int len = emu::DriveEmulator::rtuRequestLength(pending);
                if (len == 0 || pending.size() < len)
                    break;
                const auto arrived = clock::now();
                const QByteArray frame = pending.left(len);
                pending.remove(0, len);
                const emu::Answer a = drive_.answerRtu(frame);
                const double wire = exchangeSeconds(frame.size(), a.bytes.size());
                wireMicros_ += static_cast<int64_t>(wire * 1e6);
                ++exchanges_;
                const double lastByteArrives = wire - kGapCharacters * byteSeconds_;
                std::this_thread::sleep_until(arrived + std::chrono::duration<double>(lastByteArrives));
                if (!a.silent)
                    (void)!::write(fd_, a.bytes.constData(), static_cast<size_t>(a.bytes.size()));
            }
        }
    }

    emu::DriveEmulator& drive_;
    const double byteSeconds_;
    const double replyDelaySeconds_;
    int fd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> wireMicros_{0};
    std::atomic<int> exchanges_{0};
};
