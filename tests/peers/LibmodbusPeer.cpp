/*
 * Runs a libmodbus server on one background thread while the test reads and sets registers from
 * its own. The serve loops wait for bytes, receive a query and pass it to answer(), which replies
 * from the register map or in the way the test has set. One mutex guards the map and those
 * settings. After a start, call stop() before starting again.
 */
#include "LibmodbusPeer.h"

#include <arpa/inet.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace emu
{

namespace
{
// Hang-up and error count as readable too, so that the receive that follows notices a lost peer. A
// timeout or a failed poll gives false, and the loops simply try again.
bool readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}
} // namespace

LibmodbusServer::LibmodbusServer(int registers) : registers_(registers)
{
    mapping_ = modbus_mapping_new(0, 0, registers, 0);
}

LibmodbusServer::~LibmodbusServer()
{
    stop();
    if (mapping_)
        modbus_mapping_free(mapping_);
}

bool LibmodbusServer::startTcp()
{
    ctx_ = modbus_new_tcp("127.0.0.1", 0);
    if (!ctx_ || !mapping_)
        return false;
    listenSocket_ = modbus_tcp_listen(ctx_, 1);
    if (listenSocket_ < 0)
        return false;
    // Port 0 left the choice to the system, so the real port is read back from the bound socket.
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return false;
    port_ = ntohs(address.sin_port);
    stop_ = false;
    thread_ = std::thread([this] { serveTcp(); });
    return true;
}

bool LibmodbusServer::startRtu(const QString& device, int baud, int station)
{
    ctx_ = modbus_new_rtu(device.toLocal8Bit().constData(), baud, 'N', 8, 1);
    if (!ctx_ || !mapping_)
        return false;
    modbus_set_slave(ctx_, station);
    if (modbus_connect(ctx_) != 0)
        return false;
    stop_ = false;
    thread_ = std::thread([this] { serveRtu(); });
    return true;
}

// The thread is joined before the context and listening socket it uses are released. The loops
// check stop_ between waits of at most 50 ms, so an idle server ends quickly.
void LibmodbusServer::stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (ctx_) {
        modbus_close(ctx_);
        modbus_free(ctx_);
        ctx_ = nullptr;
    }
    if (listenSocket_ >= 0) {
        ::close(listenSocket_);
        listenSocket_ = -1;
    }
}

uint16_t LibmodbusServer::reg(int index)
{
    std::lock_guard lock(mutex_);
    return index >= 0 && index < registers_ ? mapping_->tab_registers[index] : 0;
}

void LibmodbusServer::setReg(int index, uint16_t value)
{
    std::lock_guard lock(mutex_);
    if (index >= 0 && index < registers_)
        mapping_->tab_registers[index] = value;
}

void LibmodbusServer::setWrites(Writes how, uint8_t exceptionCode)
{
    std::lock_guard lock(mutex_);
    writes_ = how;
    writeException_ = exceptionCode;
}

void LibmodbusServer::refuseReadsOf(int reg, uint8_t exceptionCode)
{
    std::lock_guard lock(mutex_);
    refusedRead_ = reg;
    readException_ = exceptionCode;
}

void LibmodbusServer::answer(const uint8_t* query, int length)
{
    std::lock_guard lock(mutex_);
    const int header = modbus_get_header_length(ctx_);
    const uint8_t function = query[header];
    const bool write = function == 0x06 || function == 0x10;
    const int address = (query[header + 1] << 8) | query[header + 2];
    const int count = (query[header + 3] << 8) | query[header + 4];
    // A read is refused when its range takes in the register. With register 10, a read of 4 from 8
    // covers 8 to 11 and is refused; a read of 2 from 8 ends at 9 and is not.
    const bool readRefused =
        function == 0x03 && refusedRead_ >= 0 && address <= refusedRead_ && address + count > refusedRead_;
    // Returning here sends nothing and leaves served_ as it was, so unanswered writes are not
    // counted.
    if (write && writes_ == Writes::Unanswered)
        return;
    if (readRefused)
        modbus_reply_exception(ctx_, query, readException_);
    else if (write && writes_ == Writes::Refused)
        modbus_reply_exception(ctx_, query, writeException_);
    else
        modbus_reply(ctx_, query, length, mapping_);
    ++served_;
}

void LibmodbusServer::serveTcp()
{
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    while (!stop_) {
        if (!readable(listenSocket_, 50))
            continue;
        // The accept call takes a pointer, so it gets a copy: listenSocket_ must keep its value
        // for the next accept and for stop().
        int fd = listenSocket_;
        if (modbus_tcp_accept(ctx_, &fd) < 0)
            continue;
        const int client = modbus_get_socket(ctx_);
        // One client is served until it leaves; another has to wait for its accept meanwhile.
        while (!stop_) {
            if (!readable(client, 50))
                continue;
            const int rc = modbus_receive(ctx_, query);
            if (rc < 0)
                break; // the client went away
            if (rc == 0)
                continue;
            answer(query, rc);
        }
        ::close(client);
    }
}

void LibmodbusServer::serveRtu()
{
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    const int fd = modbus_get_socket(ctx_);
    while (!stop_) {
        if (!readable(fd, 50))
            continue;
        const int rc = modbus_receive(ctx_, query);
        if (rc <= 0)
            continue; // noise, a frame for another station, or a bad CRC
        answer(query, rc);
    }
}

} // namespace emu
