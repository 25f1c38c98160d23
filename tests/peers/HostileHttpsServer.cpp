/*
 * Accepts loopback connections, runs the server side of TLS on each, collects the request up to
 * its blank line and answers it once in the way of the chosen behaviour. start() must succeed
 * before url() has a port to name. The byte count and the client-left flag are shared by all
 * connections.
 */
#include "HostileHttpsServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace
{

// What a behaviour sends before it gives up.
constexpr int64_t kMaxEndlessBytes = int64_t(512) * 1024 * 1024;
constexpr int kTrickleForMs = 20000;
// The endless line is sent while less than this waits to go out.
constexpr int64_t kQueued = 1024 * 1024;

QByteArray readPem(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

HostileHttpsServer::HostileHttpsServer(Behaviour behaviour, const QString& certificateFile, const QString& keyFile,
                                       int byteIntervalMs)
    : behaviour_(behaviour), interval_(byteIntervalMs), certificate_(readPem(certificateFile)),
      key_(readPem(keyFile), QSsl::Ec)
{
}

// Aborting here lets the disconnected handlers run while the members they write still exist.
// Sockets already deleted read as null through their QPointer.
HostileHttpsServer::~HostileHttpsServer()
{
    for (const QPointer<QSslSocket>& s : std::as_const(sockets_))
        if (s)
            s->abort();
}

bool HostileHttpsServer::start(QString* error)
{
    // A file that could not be opened reached the constructor as empty bytes and shows up here as
    // a null certificate or key.
    if (certificate_.isNull() || key_.isNull()) {
        *error = QStringLiteral("the server certificate or its key cannot be read");
        return false;
    }
    if (!listen(QHostAddress::LocalHost)) {
        *error = errorString();
        return false;
    }
    return true;
}

QString HostileHttpsServer::url(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:%1/%2").arg(serverPort()).arg(path);
}

void HostileHttpsServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    sockets_ << socket;
    left_ = false;
    socket->setLocalCertificate(certificate_);
    socket->setPrivateKey(key_);
    const auto request = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, request] {
        // Answering cuts the buffer just behind the blank line, so this test then stays true and
        // later bytes start no second answer.
        if (request->endsWith("\r\n\r\n"))
            return; // answered already
        *request += socket->readAll();
        if (request->contains("\r\n\r\n")) {
            request->truncate(request->indexOf("\r\n\r\n") + 4);
            answer(socket, *request);
        }
    });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
        left_ = true;
        socket->deleteLater();
    });
    socket->startServerEncryption();
}

void HostileHttpsServer::send(QSslSocket* socket, const QByteArray& bytes)
{
    sent_ += socket->write(bytes);
}

void HostileHttpsServer::answer(QSslSocket* socket, const QByteArray& request)
{
    if (behaviour_ == Behaviour::Scripted) {
        // For "GET /a HTTP/1.1" the second word is /a, the form in which script() stores its keys.
        // A request without a space gives an empty path.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        send(socket, scripted_.value(path, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
        socket->disconnectFromHost();
        return;
    }
    if (behaviour_ == Behaviour::EndlessHeaderLine) {
        send(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Filler: ");
        const QByteArray filler(64 * 1024, 'a');
        auto* fill = new QTimer(socket);
        const auto more = [this, socket, filler] {
            // Filling pauses at about 1 MiB waiting, plain and encrypted together, so a slow
            // client does not make the buffers grow without end. The 512 MiB bound counts the
            // bytes sent on all connections.
            while (socket->state() == QAbstractSocket::ConnectedState && sent_ < kMaxEndlessBytes &&
                   socket->bytesToWrite() + socket->encryptedBytesToWrite() < kQueued)
                send(socket, filler);
        };
        connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
        // Once more now and then, should the client read in bursts.
        connect(fill, &QTimer::timeout, socket, more);
        fill->start(20);
        more();
        return;
    }
    send(socket, behaviour_ == Behaviour::TrickleBody ? "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"
                                                      : "HTTP/1.1 200 OK\r\nX-Slow: ");
    auto* trickle = new QTimer(socket);
    const QDeadlineTimer giveUp(kTrickleForMs);
    // At the default 50 ms about 400 bytes go out in the 20 seconds, far short of the 100000
    // announced. The slow header line gets no line end, so that head stays incomplete too.
    connect(trickle, &QTimer::timeout, socket, [this, socket, giveUp] {
        if (giveUp.hasExpired())
            socket->disconnectFromHost();
        else
            send(socket, "x");
    });
    trickle->start(interval_);
}
