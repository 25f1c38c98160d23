#pragma once
// An HTTP proxy on 127.0.0.1, in the test's own thread, that tunnels HTTPS as
// a proxy of a plant's network does: CONNECT host:port, answered 200 once the
// client has given the proxy's login (HTTP Basic), 407 before; then the bytes
// pass both ways untouched. It records the targets it was asked for.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class ConnectProxy : public QTcpServer
{
public:
    ConnectProxy(QString user, QString password);

    // Listens on a free port of 127.0.0.1.
    bool start() { return listen(QHostAddress::LocalHost); }
    // "host:port" of every tunnel opened, in order.
    const QStringList& tunnels() const { return tunnels_; }
    // Requests refused for want of the login.
    int refusedForLogin() const { return refused_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QByteArray expected_;
    QStringList tunnels_;
    int refused_ = 0;
};
