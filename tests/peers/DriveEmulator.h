#pragma once
// A drive of the family for tests: answers Modbus requests (03h, 06h, 10h and
// the family's 67h and 74h) from a register map, and as a copy unit the
// vendor function 66h from its image, with faults injected on
// demand. The core here knows only requests and answers; the transports
// (EmulatorTransports.h) carry it over a serial device or TCP. It has its own
// frame code, so that a fault in the program's Modbus code is not mirrored.

#include "CopyUnitEmulator.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace emu
{

uint16_t Crc16(const uint8_t* bytes, int length); // CRC-16/MODBUS, as a number
void AppendCrc(QByteArray& frame);                // low byte first
bool CrcOk(const QByteArray& frame);

// The drive's registers and processor memory.
class RegisterMap
{
public:
    // Makes count registers from first present with a value.
    void define(uint16_t first, int count, uint16_t value = 0);
    // Forgets every register, limit and memory word.
    void clear();
    void remove(uint16_t reg);
    void set(uint16_t reg, uint16_t value) { values_[reg] = value; }
    bool has(uint16_t reg) const { return values_.contains(reg); }
    uint16_t value(uint16_t reg) const { return values_.value(reg, 0); }
    // The registers present, in no order.
    QList<uint16_t> registers() const { return values_.keys(); }
    // Writes outside min..max are refused with exception 21h (data setting
    // error); read-only registers with 22h. A signed limit compares the
    // value as a 16-bit signed number.
    void limit(uint16_t reg, uint16_t min, uint16_t max) { limits_[reg] = {min, max, false}; }
    void limitSigned(uint16_t reg, int16_t min, int16_t max) { limits_[reg] = {min, max, true}; }
    void readOnly(uint16_t reg) { readOnly_[reg] = true; }
    // Every write to the register is refused with the exception code.
    void refuse(uint16_t reg, uint8_t code = 0x21) { refused_[reg] = code; }
    // Every read that covers the register is refused with the exception code.
    void refuseReads(uint16_t reg, uint8_t code = 0x04) { readRefused_[reg] = code; }
    void allowReads(uint16_t reg) { readRefused_.remove(reg); }
    // 0 when a read of count registers from first may go ahead, else the exception code.
    uint8_t checkRead(uint16_t first, int count) const;
    void setRam(uint32_t address, uint32_t value) { ram_[address] = value; }
    bool hasRam(uint32_t address) const { return ram_.contains(address); }
    uint32_t ram(uint32_t address) const { return ram_.value(address, 0); }

    // A running drive refuses writes to the registers that may not change
    // while it runs with exception 22h (write mode error); the run bit of its
    // status register shows whether it runs.
    void lockWhileRunning(uint16_t reg) { runLocked_[reg] = true; }
    void setRunStatus(uint16_t reg, uint16_t runMask);
    void setRunning(bool running);
    bool running() const { return running_; }

    // 0 when the write may go ahead, else the exception code.
    uint8_t checkWrite(uint16_t reg, uint16_t value) const;

private:
    struct Limit {
        int32_t min = 0;
        int32_t max = 0;
        bool isSigned = false;
    };
    QHash<uint16_t, uint16_t> values_;
    QHash<uint16_t, Limit> limits_;
    QHash<uint16_t, bool> readOnly_;
    QHash<uint16_t, uint8_t> refused_;
    QHash<uint16_t, uint8_t> readRefused_;
    QHash<uint16_t, bool> runLocked_;
    QHash<uint32_t, uint32_t> ram_;
    bool running_ = false;
    uint16_t statusRegister_ = 0;
    uint16_t runMask_ = 0;
};

enum class FaultKind {
    None,
    Exception,        // answer with the given exception code
    Silence,          // no answer at all (a write is still taken)
    Deaf,             // the request is lost on its way: nothing taken, nothing answered
    BadCrc,           // RTU: the last byte of the answer flipped
    WrongStation,     // RTU: the answer comes from another station (CRC valid)
    WrongTransaction, // TCP: the answer carries another transaction identifier
    WrongFunction,    // the answer names another function (CRC valid)
    WrongRegister,    // a write is taken, its answer echoes another register (CRC valid)
    WrongValue,       // a write is taken, its answer echoes another value or count (CRC valid)
    Truncated,        // the answer loses its last bytes
    Trickle,          // the answer goes out one byte at a time, delayMs apart
};

struct Fault {
    FaultKind kind = FaultKind::None;
    uint8_t exceptionCode = 0;
    int delayMs = 0;   // Trickle: between bytes; others: before the answer
    int dropBytes = 2; // Truncated: bytes cut from the end

    static Fault exception(uint8_t code) { return {FaultKind::Exception, code, 0, 2}; }
    static Fault busy() { return exception(0x24); }
    static Fault of(FaultKind kind, int delayMs = 0) { return {kind, 0, delayMs, 2}; }
};

// What a transport should send for one request.
struct Answer {
    QByteArray bytes;
    bool silent = false;
    int delayMs = 0;   // before the first byte
    int trickleMs = 0; // between bytes (0: all at once)
};

// A register that moves on its own, as a measured value does: it follows a
// sine between Low and High once every PeriodMs, starting at Low.
struct RegisterWave {
    uint16_t reg = 0;
    uint16_t low = 0;
    uint16_t high = 0;
    int periodMs = 10000;

    uint16_t valueAt(int64_t elapsedMs) const;
    // "REGISTER:LOW:HIGH:SECONDS" (numbers decimal or 0x hexadecimal); false when it does not read so.
    static bool parse(const QString& text, RegisterWave& wave);
};

class DriveEmulator
{
public:
    RegisterMap registers;
    uint8_t station = 0x1F;
    bool echo = false; // RTU: a two-wire link that hears its own request first
    // Modbus TCP: added to every register and memory address of a request (a
    // drive behind its Ethernet option card, whose registers start one lower).
    uint16_t tcpRegisterOffset = 0;
    // When set, the test peer is also a parameter copy unit: the vendor
    // function 66h at address 0 is answered from this store (RTU only), with
    // the faults injected as for any request.
    std::shared_ptr<CopyUnitStore> copyUnit;
    // Told every register a request wrote, after the write (a drive's own reaction).
    std::function<void(uint16_t reg, uint16_t value)> onWrite;
    // Registers that move with time; each takes its value of the moment when a request reads it.
    QVector<RegisterWave> waves;
    // Milliseconds for the waves (a steady clock from the emulator's start unless a test sets its own).
    std::function<int64_t()> clock;
    // When set, turns a wave's value of the moment into what its register
    // shows (the motor's registers move only while it runs).
    std::function<uint16_t(uint16_t reg, uint16_t waveValue)> shapeWave;

    // Faults for the next requests, in order; then the standing fault, if any.
    void injectOnce(const Fault& fault, int times = 1);
    void injectAlways(const Fault& fault) { standing_ = fault; }
    void clearFaults();

    // RTU: a whole request frame (address .. CRC); nothing is answered to
    // another station or to a frame with a bad CRC.
    Answer answerRtu(const QByteArray& frame);
    // Modbus TCP: a whole request (MBAP header .. data).
    Answer answerTcp(const QByteArray& frame);

    // Length of the RTU request that starts the bytes, or 0 while not yet known.
    static int rtuRequestLength(const QByteArray& bytes);

    int requestsSeen() const { return requests_; }
    QVector<QByteArray> framesSeen() const { return frames_; }
    void forgetFrames()
    {
        frames_.clear();
        requests_ = 0;
    }

private:
    // The answer PDU (function .. data) for a request PDU.
    QByteArray answerPdu(const QByteArray& pdu, uint16_t offset);
    void moveWaves();
    Fault nextFault();

    std::deque<Fault> once_;
    std::optional<Fault> standing_;
    int requests_ = 0;
    QVector<QByteArray> frames_;
};

} // namespace emu
