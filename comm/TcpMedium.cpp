#include "TcpMedium.h"

#include "LinkWait.h"

TcpMedium::TcpMedium(LinkWaiter& waiter, QObject* parent) : QObject(parent), waiter_(waiter)
{
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(&socket_, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = socket_.readAll();
        deliver(bytes.constData(), bytes.size());
    });
    connect(&socket_, &QTcpSocket::connected, this, [this] { waiter_.wake(); });
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        failed_ = true;
        waiter_.wake();
    });
    connect(&socket_, &QTcpSocket::disconnected, this, [this] {
        if (!closing_)
            reportLost();
        waiter_.wake();
    });
}

TcpMedium::~TcpMedium()
{
    closing_ = true;
    socket_.abort();
}

bool TcpMedium::connectTo(const QString& host, quint16 port, int timeoutMs)
{
    close();
    host_ = host;
    port_ = port;
    return reconnect(timeoutMs);
}

bool TcpMedium::reconnect(int timeoutMs)
{
    if (socket_.state() == QAbstractSocket::ConnectedState)
        return true;
    if (host_.isEmpty() || port_ == 0)
        return false;
    closing_ = true;
    socket_.abort();
    closing_ = false;
    failed_ = false;
    socket_.connectToHost(host_, port_);
    waiter_.waitUntil([this] { return failed_ || socket_.state() == QAbstractSocket::ConnectedState; }, timeoutMs);
    if (socket_.state() == QAbstractSocket::ConnectedState)
        return true;
    closing_ = true;
    socket_.abort();
    closing_ = false;
    return false;
}

void TcpMedium::close()
{
    closing_ = true;
    socket_.abort();
    closing_ = false;
}

bool TcpMedium::isOpen() const
{
    return socket_.state() == QAbstractSocket::ConnectedState;
}

bool TcpMedium::send(const QByteArray& frame)
{
    if (!isOpen())
        return false;
    if (socket_.write(frame) != frame.size())
        return false;
    socket_.flush();
    return true;
}

void TcpMedium::discardInput()
{
    if (socket_.bytesAvailable() > 0)
        socket_.readAll();
}
