#include "TcpMedium.h"

#include "DriveLink.h"
#include "LinkWait.h"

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

void TcpMedium::awaitInputBriefly(int ms)
{
    // readyRead comes from within the wait and delivers the bytes.
    if (isOpen() && socket_.bytesAvailable() == 0)
        socket_.waitForReadyRead(ms);
}

void TcpMedium::discardInput()
{
    if (socket_.bytesAvailable() > 0)
        socket_.readAll();
}
