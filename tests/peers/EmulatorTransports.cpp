/*
 * Cuts the bytes from a serial port or a loopback TCP socket into whole Modbus requests, gives
 * each to the shared DriveEmulator and queues the answer on an AnswerSender, which writes it out
 * with its delays. Bytes that do not yet make a frame wait in a buffer, one per port or
 * connection. Signals and timers drive it, so the owning thread must run an event loop.
 */
#include "EmulatorTransports.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace emu
{

AnswerSender::AnswerSender(Writer writer, QObject* parent) : QObject(parent), writer_(std::move(writer))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (queue_.empty())
            return;
        writer_(queue_.front().bytes);
        queue_.pop_front();
        pump();
    });
}

// A trickled answer becomes one-byte chunks: delayMs passes before the first byte and trickleMs
// before each later one. With 100 and 20, three bytes go out at about 100, 120 and 140 ms. An
// empty answer queues nothing, so the request stays unanswered.
void AnswerSender::send(const Answer& a)
{
    if (a.bytes.isEmpty())
        return;
    if (a.trickleMs > 0) {
        for (qsizetype i = 0; i < a.bytes.size(); ++i)
            queue_.push_back({a.bytes.mid(i, 1), i == 0 ? a.delayMs : a.trickleMs});
    } else {
        queue_.push_back({a.bytes, a.delayMs});
    }
    pump();
}

// A running timer belongs to the front chunk, so an answer sent meanwhile waits behind it and
// order is kept. A chunk's delay starts when it reaches the front, not when it was queued.
void AnswerSender::pump()
{
    while (!queue_.empty() && !timer_.isActive()) {
        if (queue_.front().delayMs > 0) {
            timer_.start(queue_.front().delayMs);
            queue_.front().delayMs = 0;
            return;
        }
        writer_(queue_.front().bytes);
        queue_.pop_front();
    }
}

RtuEmulatorPort::RtuEmulatorPort(DriveEmulator& drive, QObject* parent)
    : QObject(parent), drive_(drive), sender_([this](const QByteArray& b) {
          port_.write(b);
          port_.flush();
      })
{
    connect(&port_, &QSerialPort::readyRead, this, &RtuEmulatorPort::readAvailable);
    // A device that went away (its pseudo-terminal closed) is let go.
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // Closing is put off to the event loop, so the port is not closed from inside its own
        // error signal.
        if ((e == QSerialPort::ReadError || e == QSerialPort::ResourceError) && port_.isOpen())
            QTimer::singleShot(0, this, [this] { port_.close(); });
    });
    // A partial frame followed by silence is noise: forget it.
    idle_.setSingleShot(true);
    idle_.setInterval(100);
    connect(&idle_, &QTimer::timeout, this, [this] { pending_.clear(); });
}

bool RtuEmulatorPort::open(const QString& device, int baud)
{
    port_.setPortName(device);
    port_.setBaudRate(baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    return port_.open(QIODevice::ReadWrite);
}

void RtuEmulatorPort::readAvailable()
{
    pending_.append(port_.readAll());
    for (;;) {
        // A length of 0 ends the loop as a short frame does: the bytes stay until more arrive or
        // the idle timer drops them.
        const int len = DriveEmulator::rtuRequestLength(pending_);
        if (len == 0 || pending_.size() < len)
            break;
        const QByteArray frame = pending_.left(len);
        pending_.remove(0, len);
        if (onRequest)
            onRequest(frame);
        sender_.send(drive_.answerRtu(frame));
    }
    if (pending_.isEmpty())
        idle_.stop();
    else
        idle_.start();
}

TcpEmulatorServer::TcpEmulatorServer(DriveEmulator& drive, QObject* parent) : QObject(parent), drive_(drive)
{
    connect(&server_, &QTcpServer::newConnection, this, &TcpEmulatorServer::accept);
}

bool TcpEmulatorServer::listen(quint16 port)
{
    return server_.listen(QHostAddress::LocalHost, port);
}

void TcpEmulatorServer::dropConnections()
{
    for (QTcpSocket* s : findChildren<QTcpSocket*>())
        s->abort();
}

void TcpEmulatorServer::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Taking the socket over from server_ lets dropConnections() find it among the children.
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto* pending = new QByteArray;
        auto* sender = new AnswerSender(
            [socket](const QByteArray& b) {
                if (socket->state() == QAbstractSocket::ConnectedState) {
                    socket->write(b);
                    socket->flush();
                }
            },
            socket);
        connect(socket, &QObject::destroyed, [pending] { delete pending; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, pending, sender] {
            pending->append(socket->readAll());
            while (pending->size() >= 7) {
                // Bytes 4 and 5 of the Modbus TCP header count what follows the first six bytes,
                // so a length of 6 means a 12-byte frame.
                const int length = (static_cast<uint8_t>((*pending)[4]) << 8) | static_cast<uint8_t>((*pending)[5]);
                if (pending->size() < 6 + length)
                    break;
                const QByteArray frame = pending->left(6 + length);
                pending->remove(0, 6 + length);
                if (onRequest)
                    onRequest(frame);
                sender->send(drive_.answerTcp(frame));
            }
        });
    }
}

} // namespace emu
