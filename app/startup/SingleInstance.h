#pragma once
// One running instance per user. The first instance holds a lock file
// (InstanceLockFile.h) and listens on a local socket; both live in the user's
// private runtime folder (never a shared one), and the socket is open to this
// user only. A later start connects, checks the server is of its own user,
// asks the running instance to come forward and hands it a project file name,
// waits until the running instance has dealt with it (once its window is
// ready, when it is still starting), and ends.
//
// A hand-over carries the file name as UTF-16 text with its terminating zero
// character, preceded by its size in bytes (32 bits, little-endian); a size of
// 0 only brings the running window forward. The running instance answers one
// byte when it is done, and before that one that says it waits for a dialog:
// a file handed over while one of its modal windows is open is opened when
// the last one closes, and a dialog its opening shows keeps the sender waiting
// as well; the sender says so on the standard error. Meanwhile the running
// instance sends a byte that says it is alive as soon as it accepts the
// connection and then every second, so that the sender can tell a hung
// instance (which sends nothing) from a busy one.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class InstanceLockFile;
class ModalWindowWatch;
class QLocalServer;
class QLocalSocket;

// The bytes of a hand-over text: the UTF-16 characters and a zero character.
QByteArray EncodeHandOverText(const QString& text);
// The text of hand-over bytes: at most size / 2 characters, up to the first zero.
QString DecodeHandOverText(const QByteArray& data);

// What a later start says while the running window shows a dialog: what the
// window does with the handed-over path once the dialog closes (it opens a
// regular file; it names anything else, a pipe or a folder, as what it is).
QString WaitingForDialogText(const QString& fileName);

enum class HandOverResult {
    Handled,       // the running instance has dealt with it
    NoAnswer,      // nobody answered, or not in time
    ForeignServer, // the socket is served by another user: nothing was sent
};

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The name is shared by every instance of the program.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // False when the user has no private folder for the lock and the socket,
    // or when claim() found a lock file that is not this user's own: the
    // program then runs without the claim.
    bool available() const { return !socketPath_.isEmpty(); }
    // True when no other instance holds the name; this instance then holds it
    // until it ends. A lock file that no process holds is taken over. A lock
    // file of another user (or no regular file) is no instance: false, with
    // available() false and the reason on the standard error.
    bool claim();
    // Starts accepting hand-overs; false when the socket cannot be opened.
    // Each waits, and its sender with it, until deliverHandOvers().
    bool listen();
    // The receiver is ready: the hand-overs that wait, and every later one, are
    // delivered from the event loop. One whose sender has given up is dropped.
    void deliverHandOvers();
    // How many hand-overs have been read and wait for deliverHandOvers().
    qsizetype heldHandOvers() const { return held_.size(); }

    // Second instance: brings the running instance forward and hands it the
    // file (empty for none); waits until it has been handled, for as long as
    // the running instance says it is alive. It says so on the standard error
    // at once, naming the running process, and again once the file was handed
    // over; it gives up (NoAnswer) when nothing came for answerTimeoutMs: a
    // hung instance says nothing.
    HandOverResult handOver(const QString& fileName, int connectTimeoutMs = 5000,
                            int answerTimeoutMs = kAnswerTimeoutMs) const;

    QString socketPath() const { return socketPath_; }

    // The largest hand-over accepted, in bytes.
    static constexpr quint32 kMaxHandOverBytes = 64 * 1024;
    // How long a later start waits for a sign of life of the running instance.
    static constexpr int kAnswerTimeoutMs = 15000;

signals:
    // A later start asked to come forward (always before handedOver).
    void activationRequested();
    // A later start handed over this text; the handler runs before the sender is released.
    // Both are emitted from the event loop, so a handler may open dialogs.
    void handedOver(const QString& text);

private:
    struct HeldHandOver {
        QPointer<QLocalSocket> socket;
        QByteArray data;
    };

    void serve(QLocalSocket* socket);
    void deliver(const QPointer<QLocalSocket>& socket, const QByteArray& data);
    void deliverLater(const QPointer<QLocalSocket>& socket, const QByteArray& data);
    // Emits the hand-over; the sender is told when the opening shows a dialog.
    void open(const QPointer<QLocalSocket>& socket, const QByteArray& data);
    // Keeps a hand-over until no modal window is open.
    void waitForDialogs(const HeldHandOver& handOver);
    void deliverAfterDialogs();

    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<InstanceLockFile> lock_;
    QLocalServer* server_ = nullptr;
    bool delivering_ = false;
    bool opening_ = false;
    QList<HeldHandOver> held_;
    QList<HeldHandOver> afterDialogs_;
    ModalWindowWatch* dialogs_ = nullptr;
};

// The uid of the process at the other end of a local socket, or -1.
long LocalPeerUserId(const QLocalSocket& socket);
// The process id at the other end of a local socket (of a server: the one that listens), or -1.
long LocalPeerProcessId(const QLocalSocket& socket);
