// The Modbus TCP medium against a peer on the loopback address that runs in
// its own thread, as a drive on the network does: a reply that comes at once,
// a frame too large for the connection to take in one go, and a peer that
// goes away while the medium looks for its reply.

#include "comm/TcpMedium.h"
#include "comm/LinkWait.h"

#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{

// Accepts one connection and runs the given conversation on it.
class ThreadPeer
{
public:
    using Conversation = std::function<void(int fd)>;

    explicit ThreadPeer(Conversation conversation)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(listen_, 1) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this, conversation] {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0)
                return;
            conversation(fd);
            ::close(fd);
            done_ = true;
        });
    }
    ~ThreadPeer()
    {
        ::shutdown(listen_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        ::close(listen_);
    }
    quint16 port() const { return port_; }
    bool done() const { return done_; }

private:
    int listen_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<bool> done_{false};
};

// Reads exactly count bytes; false when the connection ends first.
bool readExactly(int fd, QByteArray& into, qsizetype count)
{
    into.resize(count);
    qsizetype got = 0;
    while (got < count) {
        const ssize_t n = ::recv(fd, into.data() + got, static_cast<size_t>(count - got), 0);
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

const QByteArray kRequest = QByteArray::fromHex("000100000006000300000002");
const QByteArray kReply = QByteArray::fromHex("00010000000700030412345678");

struct MediumUnderTest {
    LinkWaiter waiter;
    TcpMedium medium{waiter};
    QByteArray received;
    int lost = 0;
    MediumUnderTest()
    {
        medium.setReceiveSink([this](const char* bytes, qint64 count) {
            received.append(bytes, count);
            waiter.wake();
        });
        medium.setLostHandler([this] {
            ++lost;
            waiter.wake();
        });
    }
};

TEST(TcpMedium, AReplyThatComesAtOnceIsTakenWithoutTheEventLoop)
{
    // Answers the first of three requests, then waits for the medium to close.
    ThreadPeer peer([](int fd) {
        QByteArray request;
        if (readExactly(fd, request, kRequest.size()) && request == kRequest)
            ::send(fd, kReply.constData(), static_cast<size_t>(kReply.size()), MSG_NOSIGNAL);
        if (readExactly(fd, request, 2 * kRequest.size()))
            readExactly(fd, request, 1);
    });
    MediumUnderTest t;
    ASSERT_TRUE(t.medium.connectTo(QStringLiteral("127.0.0.1"), peer.port(), 2000));
    for (int round = 0; round < 3; ++round) {
        // Later looks end empty at their time.
        ASSERT_TRUE(t.medium.send(kRequest));
        t.received.clear();
        t.medium.awaitInputBriefly(round == 0 ? 2000 : 20);
        EXPECT_EQ(t.received, round == 0 ? kReply : QByteArray()) << "round " << round;
    }
    EXPECT_EQ(t.lost, 0);
    t.medium.close();
}

TEST(TcpMedium, AFrameTooLargeToGoAtOnceArrivesWholeAndInOrder)
{
    // Larger than the loopback connection's buffers, so that most of it waits in the socket's own.
    QByteArray big(24 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 131) >> 8);
    const QByteArray after = QByteArrayLiteral("next frame");
    std::atomic<bool> same{false};
    ThreadPeer peer([&](int fd) {
        QByteArray first, second;
        same = readExactly(fd, first, big.size()) && first == big && readExactly(fd, second, after.size()) &&
               second == after;
    });
    MediumUnderTest t;
    ASSERT_TRUE(t.medium.connectTo(QStringLiteral("127.0.0.1"), peer.port(), 2000));
    ASSERT_TRUE(t.medium.send(big));
    ASSERT_TRUE(t.medium.send(after));
    EXPECT_TRUE(t.waiter.waitUntil([&] { return peer.done(); }, 10000));
    EXPECT_TRUE(same);
    t.medium.close();
}

struct GoneCase {
    const char* name;
    bool reset; // the peer resets the connection instead of closing it
};

class TcpPeerGoes : public ::testing::TestWithParam<GoneCase>
{
};

TEST_P(TcpPeerGoes, WhileTheMediumLooksForTheReplyAndIsReportedLost)
{
    const bool reset = GetParam().reset;
    ThreadPeer peer([reset](int fd) {
        QByteArray request;
        readExactly(fd, request, kRequest.size());
        if (reset) {
            const linger l{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
    });
    MediumUnderTest t;
    ASSERT_TRUE(t.medium.connectTo(QStringLiteral("127.0.0.1"), peer.port(), 2000));
    ASSERT_TRUE(t.medium.send(kRequest));
    t.medium.awaitInputBriefly(2000);
    EXPECT_TRUE(t.received.isEmpty());
    // The loss the look left alone comes out in the event loop's wait.
    EXPECT_TRUE(t.waiter.waitUntil([&] { return t.lost > 0; }, 3000));
    EXPECT_EQ(t.lost, 1);
    EXPECT_FALSE(t.medium.isOpen());
    EXPECT_FALSE(t.medium.send(kRequest));
}

INSTANTIATE_TEST_SUITE_P(Peer, TcpPeerGoes, ::testing::Values(GoneCase{"Closes", false}, GoneCase{"Resets", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
