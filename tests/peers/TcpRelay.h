#pragma once
// A relay on the loopback address between a Modbus TCP client and a server:
// every connection it accepts is joined to a new connection to the server,
// and bytes pass both ways until the relay is told to drop the server's
// replies. Then the client's requests still reach the server and its TCP
// connection stays up, but no answer comes back: a drive that fell silent
// on the network. It can also hold every reply back for a while: a drive
// (or a network) that answers late.

#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

namespace emu
{

class TcpRelay : public QObject
{
    Q_OBJECT
public:
    explicit TcpRelay(quint16 serverPort, QObject* parent = nullptr);
    ~TcpRelay() override;
    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const { return listener_.serverPort(); }
    // From now on the server's replies are dropped (or passed again).
    void setDroppingReplies(bool drop) { dropping_ = drop; }
    bool droppingReplies() const { return dropping_; }
    // Replies dropped so far.
    int repliesDropped() const { return dropped_; }
    // From now on each reply reaches the client that many milliseconds after
    // the server sent it (0: at once); replies keep their order.
    void setReplyDelay(int ms) { replyDelayMs_ = ms; }
    // Chunks of requests passed to the server so far.
    int requestsPassed() const { return requests_; }

private:
    struct Pair {
        std::unique_ptr<QTcpSocket> client, server;
        qint64 lastDueMs = 0; // when the last reply held back is passed on
    };
    void accept();

    quint16 serverPort_;
    QTcpServer listener_;
    std::vector<std::unique_ptr<Pair>> pairs_;
    bool dropping_ = false;
    int dropped_ = 0;
    int replyDelayMs_ = 0;
    QElapsedTimer clock_;
    int requests_ = 0;
};

} // namespace emu
