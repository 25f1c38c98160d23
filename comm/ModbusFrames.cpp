/*
 * Builds Modbus request frames and judges the replies, in RTU and TCP framing. A Make function
 * fills a ModbusRequest; the same request then drives the frame, the expected reply length, the
 * completeness test, the verdict and the extraction of the data, so a change to a frame's layout
 * has to be made in all of them. Over TCP a register list is first turned into a plain holding
 * read. The code keeps no state and does no input or output.
 */
#include "ModbusFrames.h"

#include "files/ModbusCrc.h"

namespace
{

// Words travel high byte first: 0x12, 0x34 reads as 0x1234. The caller must make sure that byte i
// + 1 exists.
uint16_t wordAt(const uint8_t* b, int i)
{
    return static_cast<uint16_t>((b[i] << 8) | b[i + 1]);
}

// The length counts what follows the length field, with the unit byte included. The zero word
// before it is the protocol id that checkTcpHeader expects back.
void appendMbap(QByteArray& f, uint16_t tid, uint16_t length, uint8_t unit)
{
    AppendWordBe(f, tid);
    AppendWordBe(f, 0);
    AppendWordBe(f, length);
    AppendByte(f, unit);
}

QString hex(uint32_t v, int digits)
{
    // Pads but does not cut: 5 with two digits gives "05", while 0x100 with two digits stays
    // "100".
    return QString::number(v, 16).toUpper().rightJustified(digits, u'0');
}

ReplyCheck accepted()
{
    return {ReplyStatus::Accepted, {}, 0};
}
ReplyCheck mismatch(const QString& message)
{
    return {ReplyStatus::Mismatch, message, 0};
}
ReplyCheck shortReply()
{
    return {ReplyStatus::Short, {}, 0};
}

uint8_t exceptionFunction(uint8_t function)
{
    return static_cast<uint8_t>(function | modbus_fc::ExceptionFlag);
}

// Needs at least len bytes, which CheckReply ensures before the fixed offsets are read. The fields
// are compared before the CRC, so a damaged reply may be reported by the first field that differs.
// Bytes after len are ignored.
ReplyCheck checkRtuFull(const ModbusRequest& rq, const uint8_t* b, int len, bool checkStation)
{
    if (checkStation && b[0] != rq.station)
        return mismatch(reply_text::Station);
    if (b[1] != rq.function)
        return mismatch(reply_text::Function);
    switch (rq.function) {
    case modbus_fc::ReadHolding:
        // The byte count field is a single byte, so it is compared with the low eight bits of the
        // expected count; 10 registers give 20.
        if (b[2] != static_cast<uint8_t>((2 * rq.count) & 0xFF))
            return mismatch(reply_text::ByteCount);
        break;
    case modbus_fc::ReadList:
        // A list reply carries its byte count as a word at offset 4, and its data starts at offset
        // 6.
        if (wordAt(b, 4) != static_cast<uint16_t>(2 * rq.count))
            return mismatch(reply_text::ByteCount);
        break;
    case modbus_fc::ReadRam:
        if (b[2] != 4)
            return mismatch(reply_text::ByteCount);
        break;
    case modbus_fc::WriteSingle:
        if (wordAt(b, 2) != rq.reg)
            return mismatch(reply_text::Register);
        // A single write is answered with the register and value it sent. Empty data counts as 0
        // here because BuildRtuFrame sends 0 for it.
        if (wordAt(b, 4) != (rq.data.isEmpty() ? 0 : rq.data.first()))
            return mismatch(reply_text::Data);
        break;
    case modbus_fc::WriteMultiple:
        if (wordAt(b, 2) != rq.reg)
            return mismatch(reply_text::Register);
        // The answer to a multiple write names the start register and the count, not the values,
        // so the values cannot be compared.
        if (wordAt(b, 4) != rq.count)
            return mismatch(reply_text::RegisterCount);
        break;
    default:
        break;
    }
    if (!HasValidCrcBe(b, len))
        return mismatch(reply_text::Crc);
    return accepted();
}

ReplyCheck checkRtuException(const ModbusRequest& rq, const uint8_t* b, bool checkStation)
{
    // Five bytes without the exception function may be the start of a longer normal reply, so they
    // count as short and not as wrong.
    if (b[1] != exceptionFunction(rq.function))
        return shortReply();
    if (checkStation && b[0] != rq.station)
        return mismatch(reply_text::Station);
    if (!HasValidCrcBe(b, 5))
        return mismatch(reply_text::Crc);
    return {ReplyStatus::Exception, {}, b[2]};
}

// The length field a normal reply must carry: everything from the unit byte on. Ten registers give
// 23: unit, function, byte count and 20 data bytes. It is the total from ExpectedReplyLength less
// the six header bytes before the unit, so both must change together.
int tcpLengthField(const ModbusRequest& rq)
{
    switch (rq.function) {
    case modbus_fc::ReadHolding:
        return 2 * rq.count + 3;
    case modbus_fc::ReadRam:
        return 7;
    default:
        return 6;
    }
}

ReplyCheck checkTcpHeader(const uint8_t* b, uint16_t tid, int lengthField)
{
    // Tested first, so that a late answer to an earlier request is told apart from a faulty answer
    // to this one. The unit byte is not compared.
    if (wordAt(b, 0) != tid)
        return {ReplyStatus::StaleTransaction, {}, 0};
    if (wordAt(b, 2) != 0)
        return mismatch(reply_text::ProtocolId);
    if (wordAt(b, 4) != lengthField)
        return mismatch(reply_text::Length);
    return accepted();
}

ReplyCheck checkTcpFull(const ModbusRequest& rq, const uint8_t* b, uint16_t tid)
{
    const ReplyCheck header = checkTcpHeader(b, tid, tcpLengthField(rq));
    if (header.status != ReplyStatus::Accepted)
        return header;
    if (b[7] != rq.function)
        return mismatch(reply_text::Function);
    if (!rq.isWrite()) {
        const int byteCount = rq.function == modbus_fc::ReadRam ? 4 : 2 * rq.count;
        if (b[8] != static_cast<uint8_t>(byteCount & 0xFF))
            return mismatch(reply_text::ByteCount);
        return accepted();
    }
    // With seven header bytes and the function in front, the register stands at offset 8 and the
    // word after it at 10.
    if (wordAt(b, 8) != rq.reg)
        return mismatch(reply_text::TcpRegister);
    // The same word echoes the value of a single write but the register count of a multiple one.
    const uint16_t expected =
        rq.function == modbus_fc::WriteSingle ? (rq.data.isEmpty() ? 0 : rq.data.first()) : rq.count;
    if (wordAt(b, 10) != expected)
        return mismatch(reply_text::TcpData);
    return accepted();
}

ReplyCheck checkTcpException(const ModbusRequest& rq, const uint8_t* b, uint16_t tid)
{
    if (b[7] != exceptionFunction(rq.function))
        return shortReply();
    // An exception's length field is 3: unit, function and code.
    const ReplyCheck header = checkTcpHeader(b, tid, 3);
    if (header.status != ReplyStatus::Accepted)
        return header;
    return {ReplyStatus::Exception, {}, b[8]};
}

} // namespace

ModbusRequest MakeReadRequest(uint8_t station, uint16_t reg, uint16_t count)
{
    ModbusRequest r;
    r.function = modbus_fc::ReadHolding;
    r.station = station;
    r.reg = reg;
    r.count = count;
    return r;
}

ModbusRequest MakeListRequest(uint8_t station, const QVector<uint16_t>& registers)
{
    ModbusRequest r;
    r.function = modbus_fc::ReadList;
    r.station = station;
    r.registers = registers;
    // The first register is kept as the start address because AsHoldingRead builds its request
    // from reg and count alone.
    r.reg = registers.isEmpty() ? 0 : registers.first();
    r.count = static_cast<uint16_t>(registers.size());
    return r;
}

ModbusRequest MakeWriteSingleRequest(uint8_t station, uint16_t reg, uint16_t value)
{
    ModbusRequest r;
    r.function = modbus_fc::WriteSingle;
    r.station = station;
    r.reg = reg;
    r.count = 1;
    r.data = {value};
    return r;
}

ModbusRequest MakeWriteMultipleRequest(uint8_t station, uint16_t reg, const QVector<uint16_t>& values)
{
    ModbusRequest r;
    r.function = modbus_fc::WriteMultiple;
    r.station = station;
    r.reg = reg;
    // BuildRtuFrame and BuildTcpFrame write the count from here but loop over data, so the two
    // must agree.
    r.count = static_cast<uint16_t>(values.size());
    r.data = values;
    return r;
}

ModbusRequest MakeRamReadRequest(uint8_t station, uint32_t address)
{
    ModbusRequest r;
    r.function = modbus_fc::ReadRam;
    r.station = station;
    r.ramAddress = address;
    // One RAM value is 32 bits wide, sent as two words, so ReplyWords also yields both halves.
    r.count = 2;
    return r;
}

// Replaces the list by a run from its first register: 100, 101, 102 becomes three registers from
// 100. The result matches the list only if its registers are consecutive and ascending. Other
// requests pass unchanged.
ModbusRequest AsHoldingRead(const ModbusRequest& list)
{
    if (list.function != modbus_fc::ReadList)
        return list;
    return MakeReadRequest(list.station, list.reg, list.count);
}

QByteArray BuildRtuFrame(const ModbusRequest& rq)
{
    QByteArray f;
    f.reserve(9 + 2 * rq.count + 2);
    AppendByte(f, rq.station);
    AppendByte(f, rq.function);
    switch (rq.function) {
    case modbus_fc::ReadHolding:
        AppendWordBe(f, rq.reg);
        // The high byte of the count is sent as 0, so this frame can ask for at most 255
        // registers.
        AppendByte(f, 0);
        AppendByte(f, static_cast<uint8_t>(rq.count & 0xFF));
        break;
    case modbus_fc::ReadList:
        AppendByte(f, 0x01);
        AppendByte(f, 0x0D);
        AppendWordBe(f, static_cast<uint16_t>(rq.registers.size()));
        for (uint16_t r : rq.registers)
            AppendWordBe(f, r);
        break;
    case modbus_fc::WriteSingle:
        AppendWordBe(f, rq.reg);
        AppendWordBe(f, rq.data.isEmpty() ? 0 : rq.data.first());
        break;
    case modbus_fc::WriteMultiple:
        AppendWordBe(f, rq.reg);
        AppendWordBe(f, rq.count);
        // Three values give a byte count of 6; the field holds one byte.
        AppendByte(f, static_cast<uint8_t>((2 * rq.count) & 0xFF));
        for (uint16_t v : rq.data)
            AppendWordBe(f, v);
        break;
    case modbus_fc::ReadRam:
        // The address goes out high word first: 0x00012345 is sent as 0x0001, then 0x2345. The 2
        // after it is the number of words wanted.
        AppendWordBe(f, static_cast<uint16_t>(rq.ramAddress >> 16));
        AppendWordBe(f, static_cast<uint16_t>(rq.ramAddress & 0xFFFF));
        AppendWordBe(f, 2);
        break;
    default:
        break;
    }
    // Must stay the last step, since the CRC covers the bytes already in the frame.
    AppendCrcBe(f);
    return f;
}

QByteArray BuildTcpFrame(const ModbusRequest& request, uint16_t tid)
{
    // From here on no list request is left, which is why the switch has no case for one. No CRC is
    // added in this framing.
    const ModbusRequest rq = AsHoldingRead(request);
    QByteArray f;
    f.reserve(13 + 2 * rq.count);
    switch (rq.function) {
    case modbus_fc::ReadHolding:
        appendMbap(f, tid, 6, rq.unitId());
        AppendByte(f, rq.function);
        AppendWordBe(f, rq.reg);
        AppendWordBe(f, rq.count);
        break;
    case modbus_fc::WriteSingle:
        appendMbap(f, tid, 6, rq.unitId());
        AppendByte(f, rq.function);
        AppendWordBe(f, rq.reg);
        AppendWordBe(f, rq.data.isEmpty() ? 0 : rq.data.first());
        break;
    case modbus_fc::WriteMultiple:
        // The 7 stands for unit, function, register, count and the byte count; three values make
        // the length 13.
        appendMbap(f, tid, static_cast<uint16_t>(2 * rq.count + 7), rq.unitId());
        AppendByte(f, rq.function);
        AppendWordBe(f, rq.reg);
        AppendWordBe(f, rq.count);
        AppendByte(f, static_cast<uint8_t>((2 * rq.count) & 0xFF));
        for (uint16_t v : rq.data)
            AppendWordBe(f, v);
        break;
    case modbus_fc::ReadRam:
        appendMbap(f, tid, 8, rq.unitId());
        AppendByte(f, rq.function);
        AppendWordBe(f, static_cast<uint16_t>(rq.ramAddress >> 16));
        AppendWordBe(f, static_cast<uint16_t>(rq.ramAddress & 0xFFFF));
        AppendWordBe(f, 2);
        break;
    // An unlisted function leaves the frame empty, whereas BuildRtuFrame would still give station,
    // function and CRC.
    default:
        break;
    }
    return f;
}

// Total length of a normal reply. Ten registers take 25 bytes in RTU, with station, function, byte
// count and a two-byte CRC around the 20 data bytes, and 29 in TCP, with the seven-byte header,
// function and byte count. The default case is the fixed-size answer to a write.
int ExpectedReplyLength(const ModbusRequest& request, ModbusFraming framing)
{
    const ModbusRequest rq = framing == ModbusFraming::Tcp ? AsHoldingRead(request) : request;
    const bool tcp = framing == ModbusFraming::Tcp;
    switch (rq.function) {
    case modbus_fc::ReadHolding:
        return 2 * rq.count + (tcp ? 9 : 5);
    case modbus_fc::ReadList:
        return 2 * rq.count + 8;
    case modbus_fc::ReadRam:
        return tcp ? 13 : 9;
    default:
        return tcp ? 12 : 8;
    }
}

int ExceptionReplyLength(ModbusFraming framing)
{
    return framing == ModbusFraming::Tcp ? 9 : 5;
}

bool IsReplyComplete(const ModbusRequest& request, ModbusFraming framing, const uint8_t* b, int count)
{
    const ModbusRequest rq = framing == ModbusFraming::Tcp ? AsHoldingRead(request) : request;
    // Enough bytes have come; whether they are the right ones is left to CheckReply.
    if (count >= ExpectedReplyLength(rq, framing))
        return true;
    if (count < ExceptionReplyLength(framing))
        return false;
    // The length field of 3 confirms a whole exception. RTU has no such field, so there the CRC
    // over the five bytes has to confirm it.
    if (framing == ModbusFraming::Tcp)
        return b[7] == exceptionFunction(rq.function) && wordAt(b, 4) == 3;
    return b[1] == exceptionFunction(rq.function) && HasValidCrcBe(b, 5);
}

ReplyCheck CheckReply(const ModbusRequest& request, ModbusFraming framing, const uint8_t* bytes, int count,
                      uint16_t transactionId, bool checkStation)
{
    // The same conversion as in BuildTcpFrame, so that the reply is measured against the request
    // that really went out.
    const ModbusRequest rq = framing == ModbusFraming::Tcp ? AsHoldingRead(request) : request;
    const int len = ExpectedReplyLength(rq, framing);
    if (framing == ModbusFraming::Tcp) {
        if (count >= len)
            return checkTcpFull(rq, bytes, transactionId);
        if (count == ExceptionReplyLength(framing))
            return checkTcpException(rq, bytes, transactionId);
        return shortReply();
    }
    if (count >= len)
        return checkRtuFull(rq, bytes, len, checkStation);
    if (count == ExceptionReplyLength(framing))
        return checkRtuException(rq, bytes, checkStation);
    return shortReply();
}

QVector<uint16_t> ReplyWords(const ModbusRequest& request, ModbusFraming framing, const uint8_t* b)
{
    const ModbusRequest rq = framing == ModbusFraming::Tcp ? AsHoldingRead(request) : request;
    // Where the data starts: after header, function and byte count in TCP, after the word-sized
    // byte count in a list reply, otherwise after station, function and byte count. Nothing is
    // checked here, so call it only for a read reply that CheckReply accepted.
    const int first = framing == ModbusFraming::Tcp ? 9 : (rq.function == modbus_fc::ReadList ? 6 : 3);
    QVector<uint16_t> words(rq.count);
    uint16_t* out = words.data();
    for (int i = 0; i < rq.count; ++i)
        out[i] = wordAt(b, first + 2 * i);
    return words;
}

uint32_t ReplyRamValue(ModbusFraming framing, const uint8_t* b)
{
    const int first = framing == ModbusFraming::Tcp ? 9 : 3;
    // The high word comes first: 0x0001 and 0x2345 give 0x00012345.
    return (static_cast<uint32_t>(wordAt(b, first)) << 16) | wordAt(b, first + 2);
}

QString ExceptionCodeMessage(uint8_t code)
{
    switch (code) {
    case 0x01:
        return QStringLiteral("Function error code received from the ");
    case 0x02:
        return QStringLiteral("Register error code received from the ");
    case 0x03:
        return QStringLiteral("Bit count error code received from the ");
    case 0x21:
        return QStringLiteral("Data setting error code received from the ");
    case 0x22:
        return QStringLiteral("Write mode error code received from the ");
    case 0x23:
        return QStringLiteral("DC Bus UV error code received from the ");
    case 0x24:
        return QStringLiteral("Write during parameter process error code received from the ");
    default:
        // This text doubles as the mark of an unknown code for ExceptionCodeKnown, so no known
        // code may return it.
        return reply_text::NotEnough;
    }
}

bool ExceptionCodeKnown(uint8_t code)
{
    return ExceptionCodeMessage(code) != reply_text::NotEnough;
}

QString ExchangeLogText(uint8_t station, uint8_t function, uint16_t reg, uint16_t count, uint16_t data,
                        const uint8_t* received, int receivedCount)
{
    QString text = QStringLiteral("-> Addr: ") + hex(station, 2) + QStringLiteral(",FC: ") + hex(function, 2) +
                   QStringLiteral(",REG: ") + hex(reg, 4) + QStringLiteral(",#: ") + hex(count, 2) +
                   QStringLiteral(",Data: ") + hex(data, 4) + QStringLiteral("\n\n");
    // With nothing received the text ends after the request part. Otherwise each byte is shown in
    // brackets, such as "[01] [03] ".
    if (receivedCount > 0) {
        text += QStringLiteral("<- ");
        for (int i = 0; i < receivedCount; ++i)
            text += u'[' + hex(received[i], 2) + QStringLiteral("] ");
    }
    return text;
}
