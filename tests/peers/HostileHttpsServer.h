#pragma once
// An HTTPS server on 127.0.0.1, in the test's own thread, that answers every
// request as a slow, odd or hostile update server would: it trickles the body
// or the head one byte at a time, sends a header line that never ends, or
// sends the bytes the test wrote for the path asked. Each behaviour gives up
// after a bound of its own (it then closes the connection), so a client
// without bounds of its own still comes to an end.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <cstdint>

class QSslSocket;

class HostileHttpsServer : public QTcpServer
{
public:
    enum class Behaviour {
        TrickleBody,       // a 200 answer whose body comes one byte each interval
        TrickleHead,       // a status line, then a header line one byte each interval
        EndlessHeaderLine, // a status line, then a header line as fast as the client takes it
        Scripted,          // the answer given for the path (404 for others), then the connection closes
    };

    // The server certificate and its key (PEM), as UpdateServerPeer makes them.
    HostileHttpsServer(Behaviour behaviour, const QString& certificateFile, const QString& keyFile,
                       int byteIntervalMs = 50);
    ~HostileHttpsServer() override;

    // Listens on a free port of 127.0.0.1; false, with the reason, when it cannot.
    bool start(QString* error);
    // https://127.0.0.1:<port>/<path>
    QString url(const QString& path) const;
    // The whole answer (status line, headers, body) to a request of /<path>.
    void script(const QString& path, const QByteArray& answer) { scripted_.insert(u'/' + path, answer); }
    // The bytes put on connections so far, all of them together.
    int64_t bytesSent() const { return sent_; }
    // The client has closed the connection of the last request.
    bool clientLeft() const { return left_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void answer(QSslSocket* socket, const QByteArray& request);
    void send(QSslSocket* socket, const QByteArray& bytes);

    Behaviour behaviour_;
    int interval_;
    QSslCertificate certificate_;
    QSslKey key_;
    int64_t sent_ = 0;
    bool left_ = false;
    QList<QPointer<QSslSocket>> sockets_;
    QHash<QString, QByteArray> scripted_;
};
