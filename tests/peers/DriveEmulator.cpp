/*
 * Turns a request frame into the bytes and the timing of its answer, for RTU and for Modbus TCP.
 * answerRtu and answerTcp record the frame, take the next fault and hand the bare PDU to
 * answerPdu, which moves the waves, asks RegisterMap whether the access may go ahead and then
 * reads or writes. A fault acts at the stage it concerns: before the request is handled, on the
 * PDU, or on the finished frame. Nothing here waits or sends; delays are passed to the transport
 * in Answer.
 */
#include "DriveEmulator.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cmath>
#include <memory>

namespace emu
{

namespace
{

uint16_t word(const QByteArray& b, int i)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(b[i]) << 8) | static_cast<uint8_t>(b[i + 1]));
}

void putWord(QByteArray& b, uint16_t v)
{
    b.append(static_cast<char>(v >> 8));
    b.append(static_cast<char>(v & 0xFF));
}

QByteArray exceptionPdu(uint8_t function, uint8_t code)
{
    QByteArray pdu;
    pdu.append(static_cast<char>(function | 0x80));
    pdu.append(static_cast<char>(code));
    return pdu;
}

// The faults that change an answer PDU that was worked out in full.
void garble(QByteArray& pdu, FaultKind kind)
{
    // Flipping the lowest bit keeps the exception bit: 03h becomes 02h, and 83h becomes 82h.
    if (kind == FaultKind::WrongFunction)
        pdu[0] = static_cast<char>(pdu[0] ^ 0x01);
    // The echo of a write (06h, 10h): register at bytes 1-2, value or count at 3-4.
    const auto function = static_cast<uint8_t>(pdu[0]);
    // A refused write has function 86h or 90h here, so its exception answer passes unchanged.
    if ((kind != FaultKind::WrongRegister && kind != FaultKind::WrongValue) || (function != 0x06 && function != 0x10) ||
        pdu.size() < 5)
        return;
    // The low byte of the field is changed: an echo of register 0180h then names 0181h, an echoed
    // value of 25 reads 24.
    const int at = kind == FaultKind::WrongRegister ? 2 : 4;
    pdu[at] = static_cast<char>(pdu[at] ^ 0x01);
}

} // namespace

uint16_t Crc16(const uint8_t* bytes, int length)
{
    // The bits are taken lowest first, hence the right shift and the mirrored polynomial A001h.
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

void AppendCrc(QByteArray& frame)
{
    // Taken before the first append, so the CRC does not cover itself. For 01 03 00 00 00 01 the
    // number is 0A84h and the bytes added are 84 0A.
    const uint16_t crc = Crc16(reinterpret_cast<const uint8_t*>(frame.constData()), static_cast<int>(frame.size()));
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
}

bool CrcOk(const QByteArray& frame)
{
    // Two bytes of CRC need at least one byte to protect.
    if (frame.size() < 3)
        return false;
    const int n = static_cast<int>(frame.size()) - 2;
    const uint16_t crc = Crc16(reinterpret_cast<const uint8_t*>(frame.constData()), n);
    return static_cast<uint8_t>(frame[n]) == (crc & 0xFF) && static_cast<uint8_t>(frame[n + 1]) == (crc >> 8);
}

void RegisterMap::define(uint16_t first, int count, uint16_t value)
{
    // Stops at FFFFh and does not wrap round to register 0: five registers from FFFEh give two.
    for (int i = 0; i < count && first + i <= 0xFFFF; ++i)
        values_[static_cast<uint16_t>(first + i)] = value;
}

void RegisterMap::clear()
{
    values_.clear();
    limits_.clear();
    readOnly_.clear();
    refused_.clear();
    readRefused_.clear();
    runLocked_.clear();
    ram_.clear();
    running_ = false;
    statusRegister_ = runMask_ = 0;
}

void RegisterMap::remove(uint16_t reg)
{
    // Limits and refusals go too, so a register defined again later starts without them.
    values_.remove(reg);
    limits_.remove(reg);
    readOnly_.remove(reg);
    refused_.remove(reg);
    readRefused_.remove(reg);
    runLocked_.remove(reg);
}

void RegisterMap::setRunStatus(uint16_t reg, uint16_t runMask)
{
    statusRegister_ = reg;
    runMask_ = runMask;
    // Puts the present run state into the newly named register at once, without waiting for the
    // next change.
    setRunning(running_);
}

void RegisterMap::setRunning(bool running)
{
    running_ = running;
    // A mask of 0 means that no status register is set; the run state still counts for the locked
    // registers in checkWrite.
    if (runMask_ == 0)
        return;
    // The other bits of the status register are kept. set() goes past checkWrite, so a read-only
    // status register can be updated here.
    const uint16_t status = value(statusRegister_);
    set(statusRegister_,
        running ? static_cast<uint16_t>(status | runMask_) : static_cast<uint16_t>(status & ~runMask_));
}

uint8_t RegisterMap::checkRead(uint16_t first, int count) const
{
    // The registers are tested in order and the first one that fails decides the code, so a gap in
    // the block refuses the whole read.
    for (int i = 0; i < count; ++i) {
        const auto reg = static_cast<uint16_t>(first + i);
        if (!has(reg))
            return 0x02;
        if (const uint8_t code = readRefused_.value(reg, 0))
            return code;
    }
    return 0;
}

uint8_t RegisterMap::checkWrite(uint16_t reg, uint16_t value) const
{
    // The order settles which code the client sees: a missing register comes first, then an
    // explicit refusal, then the write mode error, and the range last.
    if (!has(reg))
        return 0x02;
    if (const uint8_t code = refused_.value(reg, 0))
        return code;
    if (readOnly_.value(reg, false) || (running_ && runLocked_.value(reg, false)))
        return 0x22;
    const auto it = limits_.constFind(reg);
    if (it == limits_.constEnd())
        return 0;
    // With limits of -100 to 100, FFCEh counts as -50 and passes; taken as unsigned it would be
    // 65486 and refused with 21h.
    const int32_t v = it->isSigned ? static_cast<int16_t>(value) : value;
    return v < it->min || v > it->max ? 0x21 : 0;
}

void DriveEmulator::injectOnce(const Fault& fault, int times)
{
    for (int i = 0; i < times; ++i)
        once_.push_back(fault);
}

void DriveEmulator::clearFaults()
{
    once_.clear();
    standing_.reset();
}

Fault DriveEmulator::nextFault()
{
    // A queued fault is used up by one request; the standing one stays until clearFaults().
    if (!once_.empty()) {
        const Fault f = once_.front();
        once_.pop_front();
        return f;
    }
    return standing_.value_or(Fault{});
}

uint16_t RegisterWave::valueAt(int64_t elapsedMs) const
{
    constexpr double kTwoPi = 6.283185307179586;
    // A period of 0 or less holds the wave at its low value.
    const double phase = periodMs > 0 ? static_cast<double>(elapsedMs % periodMs) / periodMs : 0.0;
    // The share goes from 0 to 1 and back within a period. With low 100, high 300 and a period of
    // 10000 ms, 2500 ms gives 200 and 5000 ms gives 300.
    const double share = 0.5 - 0.5 * std::cos(kTwoPi * phase);
    return static_cast<uint16_t>(std::lround(low + (static_cast<double>(high) - low) * share));
}

bool RegisterWave::parse(const QString& text, RegisterWave& wave)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 4)
        return false;
    const auto number = [](const QString& t, uint& v) {
        bool ok = false;
        v = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toUInt(&ok, 16) : t.toUInt(&ok);
        return ok && v <= 0xFFFF;
    };
    uint reg = 0, low = 0, high = 0;
    bool ok = false;
    const double seconds = parts[3].toDouble(&ok);
    // Written as !(seconds >= 0.1) so that a NaN, which compares false, is turned down too. The
    // upper bound of a day keeps the milliseconds within an int.
    if (!number(parts[0], reg) || !number(parts[1], low) || !number(parts[2], high) || !ok || !(seconds >= 0.1) ||
        seconds > 86400)
        return false;
    // Assigned after the checks, so the caller's wave is untouched when the text is refused.
    // "0x2000:0:6000:10" gives register 2000h, 0 to 6000, every 10000 ms.
    wave = {static_cast<uint16_t>(reg), static_cast<uint16_t>(low), static_cast<uint16_t>(high),
            static_cast<int>(std::lround(seconds * 1000))};
    return true;
}

void DriveEmulator::moveWaves()
{
    if (waves.isEmpty())
        return;
    // Made at the first request that finds waves, so time 0 is that request. The timer is shared
    // because a std::function must be copyable.
    if (!clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        clock = [started] { return started->elapsed(); };
    }
    const int64_t now = clock();
    for (const RegisterWave& w : waves)
        if (registers.has(w.reg))
            registers.set(w.reg, shapeWave ? shapeWave(w.reg, w.valueAt(now)) : w.valueAt(now));
}

QByteArray DriveEmulator::answerPdu(const QByteArray& pdu, uint16_t offset)
{
    // Runs before the request is looked at, so a read gets values of this moment. It also means
    // that a value written to a register with a wave lasts until the next request.
    moveWaves();
    const auto function = static_cast<uint8_t>(pdu[0]);
    QByteArray out;
    out.append(static_cast<char>(function));
    switch (function) {
    case 0x03: {
        if (pdu.size() < 5)
            return exceptionPdu(function, 0x03);
        // The sum is cut to 16 bits, so the offset wraps at FFFFh. answerRtu passes 0, answerTcp
        // its tcpRegisterOffset.
        const auto first = static_cast<uint16_t>(word(pdu, 1) + offset);
        const uint16_t count = word(pdu, 3);
        // 125 registers are 250 bytes, which the one-byte count can still hold.
        if (count < 1 || count > 125)
            return exceptionPdu(function, 0x03);
        if (const uint8_t code = registers.checkRead(first, count))
            return exceptionPdu(function, code);
        out.append(static_cast<char>(2 * count));
        for (int i = 0; i < count; ++i)
            putWord(out, registers.value(static_cast<uint16_t>(first + i)));
        return out;
    }
    case 0x06: {
        if (pdu.size() < 5)
            return exceptionPdu(function, 0x03);
        const auto reg = static_cast<uint16_t>(word(pdu, 1) + offset);
        const uint16_t value = word(pdu, 3);
        if (const uint8_t code = registers.checkWrite(reg, value))
            return exceptionPdu(function, code);
        registers.set(reg, value);
        // Called with the drive's own register number, offset included, and after the value is
        // stored, so the handler may change registers again.
        if (onWrite)
            onWrite(reg, value);
        // Echoes the request and not the register, so neither the offset nor a change made by
        // onWrite shows in the answer.
        return pdu.left(5);
    }
    case 0x10: {
        if (pdu.size() < 6)
            return exceptionPdu(function, 0x03);
        const auto first = static_cast<uint16_t>(word(pdu, 1) + offset);
        const uint16_t count = word(pdu, 3);
        const auto bytes = static_cast<uint8_t>(pdu[5]);
        if (count < 1 || count > 123 || bytes != 2 * count || pdu.size() < 6 + bytes)
            return exceptionPdu(function, 0x03);
        // The whole block is checked before the first register is set, so a refused write changes
        // nothing. The checks see the state before the block, run state included.
        for (int i = 0; i < count; ++i)
            if (const uint8_t code = registers.checkWrite(static_cast<uint16_t>(first + i), word(pdu, 6 + 2 * i)))
                return exceptionPdu(function, code);
        for (int i = 0; i < count; ++i)
            registers.set(static_cast<uint16_t>(first + i), word(pdu, 6 + 2 * i));
        // A loop of its own, so the handler finds the complete block in place from its first call
        // on.
        for (int i = 0; onWrite && i < count; ++i)
            onWrite(static_cast<uint16_t>(first + i), word(pdu, 6 + 2 * i));
        return pdu.left(5);
    }
    case 0x67: {
        // 67 01 0D n(2) then n registers; the answer: 67 01 0D 2n(2) data.
        if (pdu.size() < 5)
            return exceptionPdu(function, 0x03);
        const uint16_t count = word(pdu, 3);
        if (count < 1 || pdu.size() < 5 + 2 * count)
            return exceptionPdu(function, 0x03);
        out.append(pdu.mid(1, 2));
        putWord(out, static_cast<uint16_t>(2 * count));
        for (int i = 0; i < count; ++i) {
            // The registers need not be neighbours, so each is checked alone; one refusal drops
            // the data gathered so far.
            const auto reg = static_cast<uint16_t>(word(pdu, 5 + 2 * i) + offset);
            if (const uint8_t code = registers.checkRead(reg, 1))
                return exceptionPdu(function, code);
            putWord(out, registers.value(reg));
        }
        return out;
    }
    case 0x74: {
        if (pdu.size() < 7)
            return exceptionPdu(function, 0x03);
        // The address has 32 bits, high word first, and the offset is added to the whole of it, so
        // a carry reaches the high word.
        const uint32_t address = ((static_cast<uint32_t>(word(pdu, 1)) << 16) | word(pdu, 3)) + offset;
        if (!registers.hasRam(address))
            return exceptionPdu(function, 0x02);
        const uint32_t v = registers.ram(address);
        out.append(static_cast<char>(4));
        putWord(out, static_cast<uint16_t>(v >> 16));
        putWord(out, static_cast<uint16_t>(v & 0xFFFF));
        return out;
    }
    default:
        return exceptionPdu(function, 0x01);
    }
}

int DriveEmulator::rtuRequestLength(const QByteArray& b)
{
    // The function code in the second byte decides the length, so nothing can be said before it is
    // there.
    if (b.size() < 2)
        return 0;
    switch (static_cast<uint8_t>(b[1])) {
    case 0x03:
    case 0x06:
        return 8;
    case 0x10:
        // Seven bytes up to the byte count, the data and the CRC: two registers make 9 + 4 = 13
        // bytes.
        return b.size() < 7 ? 0 : 9 + static_cast<uint8_t>(b[6]);
    case 0x67:
        // The count is the word at 4, and six bytes precede the register list: three registers
        // make 8 + 6 = 14 bytes.
        return b.size() < 6 ? 0 : 8 + 2 * word(b, 4);
    case 0x74:
        return 10;
    case 0x66:
        return CopyUnitStore::requestLength(b);
    default:
        return 4; // unknown: address, function, CRC
    }
}

Answer DriveEmulator::answerRtu(const QByteArray& frame)
{
    // Counted and kept before any test, so frames for other stations or with a bad CRC appear in
    // framesSeen() as well.
    ++requests_;
    frames_.append(frame);
    Answer a;
    const bool forCopyUnit = copyUnit && frame.size() >= 4 && CrcOk(frame) && static_cast<uint8_t>(frame[0]) == 0 &&
                             static_cast<uint8_t>(frame[1]) == 0x66;
    // Returns before nextFault(), so a frame that is not for this peer does not use up an injected
    // fault.
    if (!forCopyUnit && (frame.size() < 4 || !CrcOk(frame) || static_cast<uint8_t>(frame[0]) != station)) {
        a.silent = true;
        return a;
    }
    const Fault fault = nextFault();
    // Leaves before the request is handled, so no register changes; Silence below lets the write
    // happen and then drops the answer. With echo set, the request is still heard in both cases.
    if (fault.kind == FaultKind::Deaf) {
        a.silent = true;
        a.bytes = echo ? frame : QByteArray();
        return a;
    }
    QByteArray reply;
    if (forCopyUnit) {
        reply = copyUnit->answer(frame);
        if (reply.isEmpty()) {
            a.silent = true;
            return a;
        }
        // Changed before AppendCrc, so the CRC fits the altered answer.
        if (fault.kind == FaultKind::WrongFunction)
            reply[1] = static_cast<char>(reply[1] ^ 0x01);
        if (fault.kind == FaultKind::WrongStation)
            reply[0] = static_cast<char>(reply[0] ^ 0x01);
    } else {
        const auto function = static_cast<uint8_t>(frame[1]);
        // An injected exception replaces the handling: nothing is written and the waves stand
        // still. The PDU is the frame without its station byte and two CRC bytes, at least one
        // byte long as frames under 4 bytes were turned away.
        QByteArray pdu = fault.kind == FaultKind::Exception ? exceptionPdu(function, fault.exceptionCode)
                                                            : answerPdu(frame.mid(1, frame.size() - 3), 0);
        garble(pdu, fault.kind);
        reply.append(static_cast<char>(fault.kind == FaultKind::WrongStation ? station ^ 0x01 : station));
        reply.append(pdu);
    }
    AppendCrc(reply);
    if (fault.kind == FaultKind::BadCrc)
        reply[reply.size() - 1] = static_cast<char>(reply[reply.size() - 1] ^ 0x5A);
    // Cuts the reply before the echo is joined on, so the echoed request stays whole. The minimum
    // guards against cutting more bytes than there are.
    if (fault.kind == FaultKind::Truncated)
        reply.chop(std::min<qsizetype>(fault.dropBytes, reply.size()));
    a.bytes = echo ? frame + reply : reply;
    a.silent = fault.kind == FaultKind::Silence;
    if (a.silent)
        a.bytes = echo ? frame : QByteArray();
    // A Trickle fault uses its delayMs as the gap between bytes, so there is no wait before the
    // first one.
    a.delayMs = fault.kind == FaultKind::Trickle ? 0 : fault.delayMs;
    a.trickleMs = fault.kind == FaultKind::Trickle ? fault.delayMs : 0;
    return a;
}

Answer DriveEmulator::answerTcp(const QByteArray& frame)
{
    ++requests_;
    frames_.append(frame);
    Answer a;
    // Seven bytes of MBAP header and a function code are the least that can be answered.
    if (frame.size() < 8) {
        a.silent = true;
        return a;
    }
    const Fault fault = nextFault();
    if (fault.kind == FaultKind::Deaf) {
        a.silent = true;
        return a;
    }
    const auto function = static_cast<uint8_t>(frame[7]);
    // Any unit identifier is accepted and sent back as it came; station plays no part here.
    QByteArray pdu = fault.kind == FaultKind::Exception ? exceptionPdu(function, fault.exceptionCode)
                                                        : answerPdu(frame.mid(7), tcpRegisterOffset);
    garble(pdu, fault.kind);
    uint16_t tid = word(frame, 0);
    // One less than asked, like the late answer to an earlier request; 0 wraps to FFFFh.
    if (fault.kind == FaultKind::WrongTransaction)
        tid = static_cast<uint16_t>(tid - 1);
    QByteArray reply;
    putWord(reply, tid);
    putWord(reply, 0);
    // Counts the unit identifier and the PDU: a read of two registers has a PDU of 6 bytes and a
    // length of 7. A truncated reply keeps this figure, so the client waits for bytes that do not
    // come.
    putWord(reply, static_cast<uint16_t>(pdu.size() + 1));
    reply.append(frame[6]);
    reply.append(pdu);
    if (fault.kind == FaultKind::Truncated)
        reply.chop(std::min<qsizetype>(fault.dropBytes, reply.size()));
    a.silent = fault.kind == FaultKind::Silence;
    if (!a.silent)
        a.bytes = reply;
    a.delayMs = fault.kind == FaultKind::Trickle ? 0 : fault.delayMs;
    a.trickleMs = fault.kind == FaultKind::Trickle ? fault.delayMs : 0;
    return a;
}

} // namespace emu
