#include "SingleInstance.h"

#include "InstanceLockFile.h"
#include "ModalWindowWatch.h"
#include "platform/Folders.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <optional>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr char kHandledReply = 'K';
constexpr char kWaitingForDialogReply = 'W';
constexpr char kAliveReply = 'A';
// How often a running instance tells a later start that it is alive while it deals with its hand-over.
constexpr int kAliveIntervalMs = 1000;
const QString kKeepAliveTimerName = QStringLiteral("keepAlive");

// Sends a reply byte while the sender is still there.
void reply(const QPointer<QLocalSocket>& socket, char byte)
{
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(&byte, 1);
    socket->flush();
}

QString safeName(const QString& name)
{
    QString s = name;
    for (QChar& c : s)
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.'))
            c = u'_';
    return s;
}

QString instanceFolder()
{
    QString whyNot;
    const QString folder = platform::privateRuntimeFolder(&whyNot);
    if (folder.isEmpty())
        qWarning("running without the single-instance claim: %s", qUtf8Printable(whyNot));
    return folder;
}

// Why the lock file at path is no lock of this user's own, or empty when it
// is (or is not there): only a regular file of this user can be its instance's.
QString foreignLock(const QString& path)
{
    struct stat st = {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("the lock file %1 is not a regular file").arg(path);
    if (st.st_uid != getuid())
        return QStringLiteral("the lock file %1 belongs to user %2, not to this user").arg(path).arg(st.st_uid);
    return {};
}

} // namespace

QByteArray EncodeHandOverText(const QString& text)
{
    QByteArray bytes((text.size() + 1) * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString DecodeHandOverText(const QByteArray& data)
{
    const qsizetype chars = data.size() / 2;
    QString text;
    text.reserve(chars);
    for (qsizetype i = 0; i < chars; ++i) {
        const quint16 c = qFromLittleEndian<quint16>(data.constData() + 2 * i);
        if (c == 0)
            break;
        text.append(QChar(c));
    }
    return text;
}

namespace {

std::optional<struct ucred> peerCredentials(const QLocalSocket& socket)
{
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return std::nullopt;
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return std::nullopt;
    return cred;
}

// Tells the later start at socket, now and every so often until it is
// answered, that this instance is alive: a hung one says nothing.
void keepAlive(QLocalSocket* socket)
{
    reply(socket, kAliveReply);
    auto* timer = new QTimer(socket);
    timer->setObjectName(kKeepAliveTimerName);
    QPointer<QLocalSocket> guard(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [guard] { reply(guard, kAliveReply); });
    timer->start(kAliveIntervalMs);
}

} // namespace

long LocalPeerUserId(const QLocalSocket& socket)
{
    const std::optional<struct ucred> cred = peerCredentials(socket);
    return cred ? static_cast<long>(cred->uid) : -1;
}

long LocalPeerProcessId(const QLocalSocket& socket)
{
    const std::optional<struct ucred> cred = peerCredentials(socket);
    return cred ? static_cast<long>(cred->pid) : -1;
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent)
{
    const QString folder = instanceFolder();
    if (folder.isEmpty())
        return;
    const QString base = folder + u'/' + safeName(name);
    lockPath_ = base + QStringLiteral(".lock");
    socketPath_ = base + QStringLiteral(".sock");
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
}

bool SingleInstance::claim()
{
    if (lock_ && lock_->isLocked())
        return true;
    if (!available())
        return false;
    // Another user's lock is no running instance of this user's: this one runs without the claim.
    const QString foreign = foreignLock(lockPath_);
    if (!foreign.isEmpty()) {
        qWarning("running without the single-instance claim: %s", qUtf8Printable(foreign));
        lockPath_.clear();
        socketPath_.clear();
        return false;
    }
    lock_ = std::make_unique<InstanceLockFile>(lockPath_);
    return lock_->tryLock();
}

bool SingleInstance::listen()
{
    if (!lock_ || !lock_->isLocked())
        return false;
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = server_->nextPendingConnection())
                serve(socket);
        });
    }
    // We hold the lock, so a socket left at the path belongs to an ended instance.
    QLocalServer::removeServer(socketPath_);
    return server_->listen(socketPath_);
}

void SingleInstance::serve(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (LocalPeerUserId(*socket) != static_cast<long>(getuid())) {
        socket->abort();
        return;
    }
    keepAlive(socket);
    auto buffer = std::make_shared<QByteArray>();
    QPointer<QLocalSocket> guard(socket);
    connect(socket, &QLocalSocket::readyRead, this, [this, guard, buffer] {
        if (!guard)
            return;
        buffer->append(guard->readAll());
        if (buffer->size() < 4)
            return;
        const quint32 size = qFromLittleEndian<quint32>(buffer->constData());
        if (size > kMaxHandOverBytes) {
            guard->abort();
            return;
        }
        if (buffer->size() < 4 + static_cast<qsizetype>(size))
            return;
        const QByteArray data = buffer->mid(4, size);
        buffer->clear();
        disconnect(guard, &QLocalSocket::readyRead, this, nullptr);
        if (delivering_)
            deliverLater(guard, data);
        else
            held_.append({guard, data}); // the receiver is not ready yet: the sender waits
    });
}

void SingleInstance::deliverHandOvers()
{
    delivering_ = true;
    const QList<HeldHandOver> held = std::exchange(held_, {});
    for (const HeldHandOver& h : held)
        if (h.socket && h.socket->state() == QLocalSocket::ConnectedState)
            deliverLater(h.socket, h.data);
}

void SingleInstance::deliverLater(const QPointer<QLocalSocket>& socket, const QByteArray& data)
{
    // Opening the file may show dialogs, whose event loops may end the
    // connection and free the socket: never inside the socket's own signal.
    QMetaObject::invokeMethod(
        this, [this, socket, data] { deliver(socket, data); }, Qt::QueuedConnection);
}

void SingleInstance::deliver(const QPointer<QLocalSocket>& socket, const QByteArray& data)
{
    emit activationRequested();
    // A dialog stays in front of the window that came forward.
    ModalWindowWatch::RaiseModalWindow();
    // One handed over while another is opened reaches its receiver, which drops it.
    if (!data.isEmpty() && !opening_ && ModalWindowWatch::ModalWindowOpen()) {
        waitForDialogs({socket, data});
        return;
    }
    open(socket, data);
}

void SingleInstance::open(const QPointer<QLocalSocket>& socket, const QByteArray& data)
{
    if (!data.isEmpty()) {
        const bool wasOpening = std::exchange(opening_, true);
        ModalWindowWatch dialogs;
        connect(&dialogs, &ModalWindowWatch::modalWindowShown, this,
                [socket] { reply(socket, kWaitingForDialogReply); });
        emit handedOver(DecodeHandOverText(data));
        opening_ = wasOpening;
    }
    if (socket)
        delete socket->findChild<QTimer*>(kKeepAliveTimerName, Qt::FindDirectChildrenOnly);
    reply(socket, kHandledReply);
    if (socket && socket->state() == QLocalSocket::ConnectedState)
        socket->disconnectFromServer();
}

void SingleInstance::waitForDialogs(const HeldHandOver& handOver)
{
    reply(handOver.socket, kWaitingForDialogReply);
    afterDialogs_.append(handOver);
    if (dialogs_)
        return;
    dialogs_ = new ModalWindowWatch(this);
    connect(dialogs_, &ModalWindowWatch::allModalWindowsClosed, this, &SingleInstance::deliverAfterDialogs);
}

void SingleInstance::deliverAfterDialogs()
{
    if (!dialogs_ || ModalWindowWatch::ModalWindowOpen())
        return;
    // The watch has done its work: the dialogs the openings below show must not call here again.
    disconnect(dialogs_, nullptr, this, nullptr);
    dialogs_->deleteLater();
    dialogs_ = nullptr;
    // In their order; one whose sender has given up is dropped, and one that
    // finds a dialog again (the previous one's) waits for it.
    for (const HeldHandOver& h : std::exchange(afterDialogs_, {})) {
        if (!h.socket || h.socket->state() != QLocalSocket::ConnectedState)
            continue;
        if (ModalWindowWatch::ModalWindowOpen())
            waitForDialogs(h);
        else
            open(h.socket, h.data);
    }
}

QString WaitingForDialogText(const QString& fileName)
{
    QString then;
    if (fileName.isEmpty())
        then = QStringLiteral("it comes forward");
    else if (QFileInfo(fileName).isFile())
        then = QStringLiteral("it opens %1").arg(fileName);
    else
        then = QStringLiteral("it names %1, which is no regular file,").arg(fileName);
    return QStringLiteral("the running instance shows a dialog: %1 when its dialog closes; this start waits until then")
        .arg(then);
}

HandOverResult SingleInstance::handOver(const QString& fileName, int connectTimeoutMs, int answerTimeoutMs) const
{
    if (!available())
        return HandOverResult::NoAnswer;
    // This start ends without a window: the user learns why on the standard error.
    const auto noAnswer = [this](const char* what) {
        qWarning("the running instance at %s %s: nothing was handed over", qUtf8Printable(socketPath_), what);
        return HandOverResult::NoAnswer;
    };
    QLocalSocket socket;
    // An instance that has just claimed the name may not listen yet.
    const QDeadlineTimer connecting(connectTimeoutMs);
    for (;;) {
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(static_cast<int>(qMax<qint64>(connecting.remainingTime(), 0))))
            break;
        const bool notListening = socket.error() == QLocalSocket::ServerNotFoundError ||
                                  socket.error() == QLocalSocket::ConnectionRefusedError;
        if (!notListening || connecting.hasExpired())
            return noAnswer("does not answer");
        QThread::msleep(20);
    }
    // The file name is for the user's own instance only.
    const long serverUser = LocalPeerUserId(socket);
    if (serverUser != static_cast<long>(getuid())) {
        qWarning("the single-instance socket %s is served by user %ld, not by this user: nothing is handed over",
                 qUtf8Printable(socketPath_), serverUser);
        socket.abort();
        return HandOverResult::ForeignServer;
    }
    // A user at a terminal learns at once what this start waits for, and for whom.
    const long running = LocalPeerProcessId(socket);
    if (fileName.isEmpty())
        qWarning("waiting for the running instance (process %ld) to come forward", running);
    else
        qWarning("waiting for the running instance (process %ld) to open %s", running, qUtf8Printable(fileName));
    const auto silent = [&] {
        qWarning("the running instance (process %ld) has not answered for %d s: nothing was handed over; should it "
                 "hang, end it and start the program again",
                 running, (answerTimeoutMs + 999) / 1000);
        return HandOverResult::NoAnswer;
    };
    const QByteArray data = fileName.isEmpty() ? QByteArray() : EncodeHandOverText(fileName);
    QByteArray frame(4, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(data.size()), frame.data());
    frame.append(data);
    socket.write(frame);
    if (!socket.waitForBytesWritten(connectTimeoutMs))
        return noAnswer("did not take the file name");
    // Like a synchronous window message: wait until the running instance is
    // done, for as long as it says it is alive (a dialog it shows may take long).
    QDeadlineTimer deadline(answerTimeoutMs);
    bool toldOfDialog = false;
    for (;;) {
        while (socket.bytesAvailable() < 1) {
            if (socket.state() != QLocalSocket::ConnectedState)
                return noAnswer("ended before it was done with it");
            if (deadline.hasExpired())
                return silent();
            socket.waitForReadyRead(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 1000)));
        }
        char answer = 0;
        socket.read(&answer, 1);
        deadline.setRemainingTime(answerTimeoutMs);
        if (answer == kAliveReply)
            continue;
        if (answer == kHandledReply) {
            if (!fileName.isEmpty())
                qWarning("handed %s over to the running instance (process %ld)", qUtf8Printable(fileName), running);
            return HandOverResult::Handled;
        }
        if (answer != kWaitingForDialogReply)
            return noAnswer("gave an unknown answer");
        if (!toldOfDialog)
            qWarning("%s", qUtf8Printable(WaitingForDialogText(fileName)));
        toldOfDialog = true;
    }
}
