#pragma once
// The Modbus TCP medium: one client connection to a drive or gateway.

#include "LinkMedium.h"

#include <QObject>
#include <QTcpSocket>

class LinkWaiter;

// The station a setup chooses: IP_Selection 0 is "Direct IP" on port 502,
// 1 to 8 the named stations.
struct TcpStation {
    QString address;
    QString portText;
    QString name;
};
// False for an IP_Selection outside 0 to 8.
bool TcpStationOf(const comm_setup_record& setup, TcpStation& station);

class TcpMedium : public QObject, public LinkMedium
{
    Q_OBJECT
public:
    explicit TcpMedium(LinkWaiter& waiter, QObject* parent = nullptr);
    ~TcpMedium() override;

    // Connects and waits (keeping the window alive) until connected, refused,
    // or timeoutMs have passed.
    bool connectTo(const QString& host, quint16 port, int timeoutMs);
    // Connects again to the last host, when the connection was dropped.
    bool reconnect(int timeoutMs);
    // Connects to the setup's station within the link's connection wait.
    bool open(const comm_setup_record& setup) override;
    void reconnect() override;
    QString errorText() const { return socket_.errorString(); }

    void close() override;
    bool isOpen() const override;
    bool send(const QByteArray& frame) override;
    void discardInput() override;
    void awaitInputBriefly(int ms) override;

private:
    LinkWaiter& waiter_;
    QTcpSocket socket_;
    QString host_;
    quint16 port_ = 0;
    bool closing_ = false;
    bool failed_ = false;
};
