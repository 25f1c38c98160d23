#include "TcpMedium.h"

#include "DriveLink.h"
#include "LinkWait.h"

#include <poll.h>
#include <sys/socket.h>

bool TcpStationOf(const comm_setup_record& s, TcpStation& station)
{
    const int32_t sel = s.IP_Selection;
    if (sel < 0 || sel > 8)
        return false;
    station.address = s.IP_Address[sel].trimmed();
    station.portText = sel == 0 ? QStringLiteral("502") : s.IP_Port[sel].trimmed();
    station.name = sel == 0 ? QString() : s.User_Named_IP_Address[sel];
    return true;
}

TcpMedium::TcpMedium(LinkWaiter& waiter, QObject* parent) : QObject(parent), waiter_(waiter)
{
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

bool TcpMedium::open(const comm_setup_record& setup)
{
    TcpStation station;
    if (!TcpStationOf(setup, station))
        return false;
    bool portOk = false;
    const uint port = station.portText.toUInt(&portOk);
    return portOk && port > 0 && port <= 65535 && !station.address.isEmpty() &&
           connectTo(station.address, static_cast<quint16>(port), TDriveLink::kTcpConnectWaitMs);
}

void TcpMedium::reconnect()
{
    reconnect(TDriveLink::kTcpConnectWaitMs);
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
    if (socket_.state() == QAbstractSocket::ConnectedState) {
        // Small frames go at once. Set here: the option needs the connected socket.
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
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
    // Straight onto the connection when nothing waits in the socket's own
    // buffer: one system call, where the socket's write also switches its
    // write notifier on and off. What does not go at once, and any failure,
    // takes the socket's way, which reports errors and a dropped connection.
    qint64 sent = 0;
    if (socket_.bytesToWrite() == 0) {
        const ssize_t n = ::send(static_cast<int>(socket_.socketDescriptor()), frame.constData(),
                                 static_cast<size_t>(frame.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent = n;
    }
    if (sent == frame.size())
        return true;
    const qint64 rest = frame.size() - sent;
    if (socket_.write(frame.constData() + sent, rest) != rest)
        return false;
    socket_.flush();
    return true;
}

void TcpMedium::awaitInputBriefly(int ms)
{
    // Bytes the socket already holds come first, through readyRead.
    if (!isOpen() || socket_.bytesAvailable() > 0)
        return;
    const int fd = static_cast<int>(socket_.socketDescriptor());
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) || !(p.revents & POLLIN))
        return;
    // An end of stream or an error is left for the socket to find and report.
    char bytes[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (n <= 0)
            return;
        deliver(bytes, n);
        if (n < static_cast<ssize_t>(sizeof bytes) || !isOpen())
            return;
    }
}

void TcpMedium::discardInput()
{
    if (socket_.bytesAvailable() > 0)
        socket_.readAll();
}
