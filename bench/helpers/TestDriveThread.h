#pragma once
// The test drive of the benchmarks: a persona of the shipped drive database,
// and that drive answering Modbus TCP on loopback in a thread of its own, so
// that the program's thread is measured alone.

#include "DriveEmulator.h"
#include "DrivePersona.h"
#include "EmulatorTransports.h"
#include "TcpRelay.h"
#include "model/DatabasePassword.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"

#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>

// The drive the description names, from the shipped drive database.
inline emu::Persona ShippedPersona(const emu::PersonaDescription& description)
{
    emu::Persona persona;
    QString error;
    if (!emu::LoadPersona(QDir(Program_Folder).filePath(kDefaultDatabaseFileName), QByteArray(kDefaultDatabasePassword),
                          description, persona, error))
        throw std::runtime_error(error.toStdString());
    return persona;
}

inline emu::PersonaDescription SeriesDescription(const QString& series)
{
    emu::PersonaDescription description;
    description.series = series;
    return description;
}

class TestDriveThread
{
public:
    // prepare runs in the drive's thread before it listens (waves, a CPU
    // clock); onRequest there too, for every request frame.
    // With a relay, the program reaches the drive through one in the drive's
    // thread that can hold the replies back (setReplyDelay).
    explicit TestDriveThread(const emu::Persona& persona, std::function<void(emu::DriveEmulator&)> prepare = {},
                             std::function<void(const QByteArray&)> onRequest = {}, bool relay = false)
    {
        std::promise<quint16> listening;
        thread_.reset(QThread::create([&] {
            emu::DriveEmulator drive;
            emu::ApplyPersona(persona, drive);
            if (prepare)
                prepare(drive);
            emu::TcpEmulatorServer server(drive);
            server.onRequest = onRequest;
            QEventLoop loop;
            loop_ = &loop;
            const bool serving = server.listen();
            std::unique_ptr<emu::TcpRelay> between;
            if (serving && relay) {
                between = std::make_unique<emu::TcpRelay>(server.port());
                relay_ = between->listen() ? between.get() : nullptr;
            }
            listening.set_value(!serving ? 0 : relay ? (relay_ ? relay_->port() : 0) : server.port());
            loop.exec();
            relay_ = nullptr;
        }));
        thread_->start();
        port = listening.get_future().get();
    }
    ~TestDriveThread()
    {
        if (loop_)
            QMetaObject::invokeMethod(loop_, &QEventLoop::quit, Qt::QueuedConnection);
        thread_->wait();
    }
    TestDriveThread(const TestDriveThread&) = delete;
    TestDriveThread& operator=(const TestDriveThread&) = delete;

    quint16 port = 0;

    // From now on the relay passes each reply that many milliseconds late.
    void setReplyDelay(int ms)
    {
        if (relay_)
            QMetaObject::invokeMethod(
                relay_, [relay = relay_, ms] { relay->setReplyDelay(ms); }, Qt::BlockingQueuedConnection);
    }

private:
    emu::TcpRelay* relay_ = nullptr;
    std::unique_ptr<QThread> thread_;
    QEventLoop* loop_ = nullptr;
};
