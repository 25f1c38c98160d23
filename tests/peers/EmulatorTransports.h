#pragma once
// Carries a DriveEmulator over a serial device (Modbus RTU) or a TCP port
// on the loopback address (Modbus TCP). Both live on the thread that creates
// them and answer from its event loop.

#include "DriveEmulator.h"

#include <QObject>
#include <QSerialPort>
#include <QTcpServer>
#include <QTimer>
#include <deque>
#include <functional>

namespace emu
{

// Sends answers in order, honouring their delays and byte-by-byte trickle.
class AnswerSender : public QObject
{
    Q_OBJECT
public:
    using Writer = std::function<void(const QByteArray&)>;
    explicit AnswerSender(Writer writer, QObject* parent = nullptr);
    void send(const Answer& answer);

private:
    void pump();
    struct Chunk {
        QByteArray bytes;
        int delayMs;
    };
    Writer writer_;
    std::deque<Chunk> queue_;
    QTimer timer_;
};

class RtuEmulatorPort : public QObject
{
    Q_OBJECT
public:
    RtuEmulatorPort(DriveEmulator& drive, QObject* parent = nullptr);
    bool open(const QString& device, int baud = 9600);
    QString errorText() const { return port_.errorString(); }
    // Called with each request frame before it is answered.
    std::function<void(const QByteArray&)> onRequest;

private:
    void readAvailable();
    DriveEmulator& drive_;
    QSerialPort port_;
    QByteArray pending_;
    QTimer idle_;
    AnswerSender sender_;
};

class TcpEmulatorServer : public QObject
{
    Q_OBJECT
public:
    explicit TcpEmulatorServer(DriveEmulator& drive, QObject* parent = nullptr);
    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const { return server_.serverPort(); }
    // Closes every connection (a drive that drops off the network).
    void dropConnections();
    std::function<void(const QByteArray&)> onRequest;

private:
    void accept();
    DriveEmulator& drive_;
    QTcpServer server_;
};

} // namespace emu
