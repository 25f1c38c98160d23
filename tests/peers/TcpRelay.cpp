/*
 * Joins each accepted client to its own server connection and moves bytes between them through
 * signal handlers. Requests go straight on, while replies are dropped, delayed or passed according
 * to the settings in force when they arrive. Each Pair stays in pairs_ until the relay is
 * destroyed, which keeps the raw pointers held by the handlers valid.
 */
#include "TcpRelay.h"

#include <QHostAddress>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace emu
{

TcpRelay::TcpRelay(quint16 serverPort, QObject* parent) : QObject(parent), serverPort_(serverPort)
{
    clock_.start();
    connect(&listener_, &QTcpServer::newConnection, this, &TcpRelay::accept);
}

TcpRelay::~TcpRelay()
{
    // Cuts the handlers off first: a socket closing during destruction could otherwise call one
    // that uses its already destroyed partner.
    for (auto& p : pairs_) {
        p->client->disconnect(this);
        p->server->disconnect(this);
    }
}

bool TcpRelay::listen(quint16 port)
{
    return listener_.listen(QHostAddress::LocalHost, port);
}

void TcpRelay::accept()
{
    while (QTcpSocket* incoming = listener_.nextPendingConnection()) {
        auto pair = std::make_unique<Pair>();
        pair->client.reset(incoming);
        // The listener is the parent of a pending socket; without this both it and the unique_ptr
        // would delete it.
        incoming->setParent(nullptr);
        pair->server = std::make_unique<QTcpSocket>();
        QTcpSocket* client = pair->client.get();
        QTcpSocket* server = pair->server.get();
        // Requests that come before the server's side is up wait in the client's buffer.
        const auto pass = [this, client, server] {
            if (server->state() == QAbstractSocket::ConnectedState && client->bytesAvailable() > 0) {
                server->write(client->readAll());
                ++requests_;
            }
        };
        connect(client, &QTcpSocket::readyRead, this, pass);
        connect(server, &QTcpSocket::connected, this, pass);
        Pair* joined = pair.get();
        connect(server, &QTcpSocket::readyRead, this, [this, client, server, joined] {
            // Read even while dropping, so old replies do not pile up and come through later.
            const QByteArray bytes = server->readAll();
            if (dropping_) {
                ++dropped_;
            } else {
                // A reply never overtakes one held back before it on its connection.
                const qint64 now = clock_.elapsed();
                // With a 200 ms delay a reply at 1000 is due at 1200. If the delay is then set to
                // 0, one arriving at 1050 is still due at 1200 and waits 150 ms.
                const qint64 due = std::max(now + replyDelayMs_, joined->lastDueMs);
                joined->lastDueMs = due;
                if (due <= now) {
                    client->write(bytes);
                    return;
                }
                // The client is the timer's context, so a late reply is discarded with its socket.
                QTimer::singleShot(static_cast<int>(due - now), Qt::PreciseTimer, client,
                                   [to = QPointer<QTcpSocket>(client), bytes] {
                                       if (to && to->state() == QAbstractSocket::ConnectedState)
                                           to->write(bytes);
                                   });
            }
        });
        // Either side closing closes the other, as a real path would.
        connect(client, &QTcpSocket::disconnected, this, [server] { server->disconnectFromHost(); });
        connect(server, &QTcpSocket::disconnected, this, [client] { client->disconnectFromHost(); });
        server->connectToHost(QHostAddress::LocalHost, serverPort_);
        pairs_.push_back(std::move(pair));
    }
}

} // namespace emu
