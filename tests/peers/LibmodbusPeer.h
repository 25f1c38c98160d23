#pragma once
// libmodbus's own server as an independent peer for the standard functions
// (03h, 06h, 10h): over TCP on 127.0.0.1, or Modbus RTU on a serial device.
// It runs on a thread of its own and stops when destroyed.

#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

typedef struct _modbus modbus_t;
typedef struct _modbus_mapping_t modbus_mapping_t;

namespace emu
{

class LibmodbusServer
{
public:
    // Holding registers 0 .. registers-1.
    explicit LibmodbusServer(int registers = 4096);
    ~LibmodbusServer();
    LibmodbusServer(const LibmodbusServer&) = delete;
    LibmodbusServer& operator=(const LibmodbusServer&) = delete;

    // TCP on 127.0.0.1 with a free port.
    bool startTcp();
    quint16 port() const { return port_; }
    // Modbus RTU on a serial device, answering as station.
    bool startRtu(const QString& device, int baud, int station);
    void stop();

    uint16_t reg(int index);
    void setReg(int index, uint16_t value);

    // How the server answers writes (06h, 10h): it takes them into its map,
    // refuses each with an exception code, or leaves them unanswered.
    enum class Writes { Taken, Refused, Unanswered };
    void setWrites(Writes how, uint8_t exceptionCode = 0x04);
    // Reads (03h) that take in the register are refused with the exception code.
    void refuseReadsOf(int reg, uint8_t exceptionCode);
    int requestsServed() const { return served_; }

private:
    void serveTcp();
    void serveRtu();
    void answer(const uint8_t* query, int length);

    int registers_;
    modbus_mapping_t* mapping_ = nullptr;
    modbus_t* ctx_ = nullptr;
    int listenSocket_ = -1;
    quint16 port_ = 0;
    std::mutex mutex_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    Writes writes_ = Writes::Taken; // under mutex_
    uint8_t writeException_ = 0x04;
    int refusedRead_ = -1; // under mutex_
    uint8_t readException_ = 0x02;
};

} // namespace emu
