#pragma once
// The test drive of the benchmarks: a persona of the shipped drive database,
// and that drive answering Modbus TCP on loopback in a thread of its own, so
// that the program's thread is measured alone.

#include "DriveEmulator.h"
#include "DrivePersona.h"
#include "EmulatorTransports.h"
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
    explicit TestDriveThread(const emu::Persona& persona, std::function<void(emu::DriveEmulator&)> prepare = {},
                             std::function<void(const QByteArray&)> onRequest = {})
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
            listening.set_value(server.listen() ? server.port() : 0);
            loop.exec();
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

private:
    std::unique_ptr<QThread> thread_;
    QEventLoop* loop_ = nullptr;
};
