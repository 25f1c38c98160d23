#pragma once
// An HTTP proxy on 127.0.0.1, in the test's own thread, that tunnels HTTPS as
// a proxy of a plant's network does: CONNECT host:port, answered 200 once the
// client has given the proxy's login (HTTP Basic), 407 before; then the bytes
// pass both ways untouched. It records the targets it was asked for. A hostile
// one answers CONNECT with a header line that never ends, sent as fast as the
// client takes it (up to a bound of its own), or one byte every 50 ms (for
// 20 s), or not at all; or it asks for a login by NTLM, which it never takes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class ConnectProxy : public QTcpServer
{
public:
    enum class Answer { Tunnel, EndlessHeaderLine, TrickledHeaderLine, Silence, NtlmLogin };

    ConnectProxy(QString user, QString password, Answer answer = Answer::Tunnel);

    // Listens on a free port of 127.0.0.1.
    bool start() { return listen(QHostAddress::LocalHost); }
    // "host:port" of every tunnel opened, in order.
    const QStringList& tunnels() const { return tunnels_; }
    // Requests refused for want of the login.
    int refusedForLogin() const { return refused_; }
    // The bytes of answers put on connections so far, all of them together.
    qint64 bytesSent() const { return sent_; }
    // The client has closed the connection of the last request.
    bool clientLeft() const { return left_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void flood(QTcpSocket* client);
    void trickle(QTcpSocket* client);

    Answer answer_;
    QByteArray expected_;
    qint64 sent_ = 0;
    bool left_ = false;
    QStringList tunnels_;
    int refused_ = 0;
};
