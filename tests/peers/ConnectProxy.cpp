/*
 * Plays an HTTP proxy for tests: it reads a CONNECT request, checks the Basic login and then,
 * according to the chosen Answer, either passes bytes both ways to the requested host or replies
 * in an awkward manner. For each client, incomingConnection sets up signal handlers that share the
 * two sockets and a request buffer, while flood and trickle take over where a header line is never
 * finished. The members record bytes sent, refusals, requested tunnels and whether a client has
 * left.
 */
#include "ConnectProxy.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace
{

// What the endless line sends before it gives up, and how much may wait to go out.
constexpr qint64 kMaxFloodBytes = qint64(512) * 1024 * 1024;
constexpr qint64 kFloodQueued = 1024 * 1024;
// With one byte every 50 ms this makes about 400 bytes before the proxy gives up.
constexpr int kProxyTrickleForMs = 20000;

} // namespace

// The whole header value is built once, so a login check is a plain comparison. User "a" with
// password "b" gives "Basic YTpi".
ConnectProxy::ConnectProxy(QString user, QString password, Answer answer)
    : answer_(answer), expected_("Basic " + (user + u':' + password).toUtf8().toBase64())
{
}

// Sends a header line that never ends. Each bytesWritten signal tops up the queue, so the amount
// waiting in memory stays bounded however slowly the client reads.
void ConnectProxy::flood(QTcpSocket* client)
{
    sent_ += client->write("HTTP/1.1 200 Connection established\r\nX-Filler: ");
    const QByteArray filler(64 * 1024, 'a');
    const auto more = [this, client, filler] {
        while (client->state() == QAbstractSocket::ConnectedState && sent_ < kMaxFloodBytes &&
               client->bytesToWrite() < kFloodQueued)
            sent_ += client->write(filler);
        if (sent_ >= kMaxFloodBytes)
            client->disconnectFromHost();
    };
    // With the client as context, the connection ends when the client is destroyed, so the
    // captured pointer is not used after that.
    connect(client, &QTcpSocket::bytesWritten, client, more);
    // Once more now and then, should the client read in bursts.
    auto* fill = new QTimer(client);
    connect(fill, &QTimer::timeout, client, more);
    fill->start(20);
    more();
}

void ConnectProxy::trickle(QTcpSocket* client)
{
    sent_ += client->write("HTTP/1.1 200 Connection established\r\nX-Slow: ");
    auto* timer = new QTimer(client);
    // Started once and copied into the handler, so each tick measures against the same start.
    const QDeadlineTimer giveUp(kProxyTrickleForMs);
    connect(timer, &QTimer::timeout, client, [this, client, giveUp] {
        if (giveUp.hasExpired())
            client->disconnectFromHost();
        else
            sent_ += client->write("x");
    });
    timer->start(50);
}

void ConnectProxy::incomingConnection(qintptr descriptor)
{
    auto* client = new QTcpSocket(this);
    if (!client->setSocketDescriptor(descriptor)) {
        delete client;
        return;
    }
    // As a child of the client, the target is destroyed with it, and the client deletes itself
    // after disconnecting.
    auto* target = new QTcpSocket(client);
    // Shared by the handlers below: it first collects the request's head, then any bytes that
    // arrive before the target is connected.
    const auto request = std::make_shared<QByteArray>();
    left_ = false;
    connect(client, &QTcpSocket::disconnected, this, [this] { left_ = true; });
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    connect(target, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    connect(target, &QTcpSocket::readyRead, client, [client, target] { client->write(target->readAll()); });
    connect(target, &QTcpSocket::connected, client, [client, target, request] {
        client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        target->write(*request); // what came after the request's head
        request->clear();
    });
    connect(client, &QTcpSocket::readyRead, client, [this, client, target, request] {
        // Once a connection to the target has been started, the head has been dealt with and the
        // bytes belong to the tunnel. Those that arrive while it is still connecting are kept and
        // sent from the connected handler, so their order holds.
        if (target->state() != QAbstractSocket::UnconnectedState) {
            if (target->state() == QAbstractSocket::ConnectedState)
                target->write(client->readAll());
            else
                *request += client->readAll();
            return;
        }
        *request += client->readAll();
        // The head may come in several pieces, so nothing is decided until its closing blank line
        // has arrived.
        const qsizetype end = request->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = request->left(end);
        *request = request->mid(end + 4);
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
        bool loggedIn = false;
        // The header's name is matched in any letter case, but its value must equal the expected
        // text exactly. If the header is repeated, the last one counts.
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("proxy-authorization:"))
                loggedIn = line.mid(line.indexOf(':') + 1).trimmed() == expected_;
        // Comes before the login check, so even a correct Basic login is refused.
        if (answer_ == Answer::NtlmLogin) {
            ++refused_;
            client->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM\r\n"
                          "Content-Length: 0\r\n\r\n");
            return;
        }
        if (words.value(0) != "CONNECT" || !loggedIn) {
            ++refused_;
            // The connection stays open and the empty body has a stated length, so the client can
            // repeat its request with a login on the same socket.
            client->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"plant\"\r\n"
                          "Content-Length: 0\r\n\r\n");
            return;
        }
        // Noted before the answer is chosen, so requests that end in a flood, a trickle or silence
        // are listed too.
        const QByteArray hostPort = words.value(1);
        tunnels_ << QString::fromLatin1(hostPort);
        switch (answer_) {
        case Answer::Tunnel:
            break;
        case Answer::EndlessHeaderLine:
            flood(client);
            return;
        case Answer::TrickledHeaderLine:
            trickle(client);
            return;
        // Sends nothing and leaves the connection open, so the client has to end the wait itself.
        case Answer::Silence:
        case Answer::NtlmLogin:
            return;
        }
        // Splits at the last colon, so colons inside the host part stay with it: "plc:502" gives
        // host "plc" and port 502. Port text that is not a number becomes 0.
        const qsizetype colon = hostPort.lastIndexOf(':');
        target->connectToHost(QString::fromLatin1(hostPort.left(colon)), quint16(hostPort.mid(colon + 1).toUInt()));
    });
}
