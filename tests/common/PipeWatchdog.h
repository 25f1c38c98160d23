#pragma once
// A guard for a test that hands a named pipe to code that must not block on
// it: should the code still run when the deadline passes (blocked in opening
// or reading the pipe), the watchdog opens the pipe's other end, again and
// again, so that the blocked call returns and the test can fail instead of
// hanging. fired() then tells the test that the code blocked.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace testing_support
{

class PipeWatchdog
{
public:
    explicit PipeWatchdog(const QString& Pipe, std::chrono::milliseconds Deadline = std::chrono::seconds(20))
        : pipe_(QFile::encodeName(Pipe)), thread_([this, Deadline] { watch(Deadline); })
    {
    }
    ~PipeWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            dismissed_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;

    bool fired() const { return fired_; }

private:
    void watch(std::chrono::milliseconds Deadline)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, Deadline, [this] { return dismissed_; }))
            return;
        fired_ = true;
        // A writer that comes and goes: a reader blocked in open() returns, and then reads the end of the pipe.
        while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return dismissed_; })) {
            const int fd = ::open(pipe_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    }

    QByteArray pipe_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool dismissed_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

} // namespace testing_support
