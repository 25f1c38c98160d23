// Reading 2000 consecutive registers over loopback Modbus TCP from libmodbus's
// server: the drive link against libmodbus's own client, side by side in one
// run. The ratio counter is the drive link's time over libmodbus's. Goal: at
// most 1.1.

#include "comm/DriveLink.h"
#include "model/CommSetup.h"

#include <QCoreApplication>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Far above the 125 registers one Modbus read may carry, so a full pass costs libmodbus 2000 / 125
// = 16 requests.
constexpr int kRegisters = 2000;

// libmodbus's server on 127.0.0.1 that serves any number of clients.
class Server
{
public:
    // The socket is already listening and port_ known before the thread starts, so a client may
    // connect as soon as the constructor returns.
    Server()
    {
        mapping_ = modbus_mapping_new(0, 0, kRegisters, 0);
        for (int i = 0; i < kRegisters; ++i)
            mapping_->tab_registers[i] = static_cast<uint16_t>(i * 7);
        ctx_ = modbus_new_tcp("127.0.0.1", 0);
        listen_ = modbus_tcp_listen(ctx_, 4);
        // Port 0 above lets the kernel pick a free port; getsockname reads back which one it was,
        // in network byte order.
        sockaddr_in a{};
        socklen_t n = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~Server()
    {
        // The thread uses the context, the mapping and the sockets, so it must end before they are
        // released. An idle thread notices stop_ when its 50 ms poll runs out. modbus_free does
        // not close sockets, hence the explicit closes.
        stop_ = true;
        thread_.join();
        for (int fd : clients_)
            ::close(fd);
        ::close(listen_);
        modbus_free(ctx_);
        modbus_mapping_free(mapping_);
    }
    int port() const { return port_; }

private:
    // One thread and one libmodbus context serve all connections: the context is pointed at
    // whichever client socket is ready, then receives and replies there.
    void serve()
    {
        uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        while (!stop_) {
            // Rebuilt on each round, with the listening socket at index 0 and the clients after
            // it. A client accepted in this round is polled from the next one on.
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            for (int fd : clients_)
                fds.push_back({fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept(listen_, nullptr, nullptr);
                if (fd >= 0)
                    clients_.push_back(fd);
            }
            // Walks the polled snapshot rather than clients_, because a closed connection is
            // erased from clients_ inside the loop.
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                modbus_set_socket(ctx_, fds[i].fd);
                const int rc = modbus_receive(ctx_, query);
                if (rc > 0) {
                    modbus_reply(ctx_, query, rc, mapping_);
                } else if (rc < 0) {
                    ::close(fds[i].fd);
                    std::erase(clients_, fds[i].fd);
                }
            }
        }
    }

    modbus_mapping_t* mapping_ = nullptr;
    modbus_t* ctx_ = nullptr;
    int listen_ = -1;
    int port_ = 0;
    std::vector<int> clients_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

// Benchmark functions receive just their state, so the server's port reaches them through this
// pointer; main sets it before any benchmark runs.
Server* g_server = nullptr;

struct Clients {
    Clients()
    {
        mb = modbus_new_tcp("127.0.0.1", g_server->port());
        modbus_connect(mb);
        ResetCommSetupRecord(link.Communication_Setup);
        comm_setup_record& s = link.Communication_Setup;
        // Both are 1 for Modbus TCP; the link's background requests fail unsent when medium and
        // protocol differ.
        s.Serial_Medium = s.protocol = 1;
        // Selects slot 1 of the address and port lists, which is why the two lines below fill
        // index 1.
        s.IP_Selection = 1;
        s.IP_Address[1] = QStringLiteral("127.0.0.1");
        s.IP_Port[1] = QString::number(g_server->port());
        link.open_communications();
    }
    ~Clients()
    {
        link.close_communications();
        modbus_close(mb);
        modbus_free(mb);
    }
    bool libmodbusRead()
    {
        // Reads in blocks of at most 125 registers, each stored at its own offset: the last starts
        // at 1875 and takes min(125, 2000 - 1875) = 125.
        for (int first = 0; first < kRegisters; first += MODBUS_MAX_READ_REGISTERS) {
            const int n = std::min(MODBUS_MAX_READ_REGISTERS, kRegisters - first);
            if (modbus_read_registers(mb, first, n, words.data() + first) != n)
                return false;
        }
        return true;
    }
    bool linkRead()
    {
        return link.Read_Data_Multiple(link.Communication_Setup, 0, kRegisters, words, "bench", 1, false);
    }

    modbus_t* mb = nullptr;
    TDriveLink link;
    // Sized up front, since libmodbusRead writes through a raw pointer into it.
    std::vector<uint16_t> words = std::vector<uint16_t>(kRegisters);
};

void BM_LibmodbusClient(benchmark::State& state)
{
    Clients c;
    for (auto _ : state)
        if (!c.libmodbusRead())
            state.SkipWithError("libmodbus read failed");
}
BENCHMARK(BM_LibmodbusClient)->Unit(benchmark::kMicrosecond);

void BM_DriveLink(benchmark::State& state)
{
    Clients c;
    for (auto _ : state)
        if (!c.linkRead())
            state.SkipWithError("drive link read failed");
}
BENCHMARK(BM_DriveLink)->Unit(benchmark::kMicrosecond);

// Both clients in turn, each iteration; the counter is the ratio of their times.
void BM_SideBySide(benchmark::State& state)
{
    Clients c;
    using clock = std::chrono::steady_clock;
    // Summed over the iterations, so the counter is a ratio of totals and not a mean of ratios: 33
    // ms against 30 ms gives 1.1.
    clock::duration ours{}, theirs{};
    for (auto _ : state) {
        auto t0 = clock::now();
        const bool a = c.libmodbusRead();
        auto t1 = clock::now();
        const bool b = c.linkRead();
        auto t2 = clock::now();
        if (!a || !b)
            state.SkipWithError("a read failed");
        theirs += t1 - t0;
        ours += t2 - t1;
    }
    state.counters["ratio"] = theirs.count() > 0 ? double(ours.count()) / double(theirs.count()) : 0.0;
    state.counters["goal"] = 1.1;
}
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Declared after the application object and kept in main, so it outlives the clients made
    // inside the benchmarks and is stopped before the application goes.
    Server server;
    g_server = &server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
