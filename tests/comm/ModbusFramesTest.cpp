// Frames byte for byte, CRC vectors, and the reply checks on hand-made replies.

#include "comm/ModbusFrames.h"
#include "files/ModbusCrc.h"

#include <gtest/gtest.h>

namespace
{

// Turns spaced hex digits into bytes, so "1F 03" gives two. Zero bytes survive, because the length
// comes from the digits and not from a terminator.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Runs CheckReply on a whole byte array. The transaction id matters to the TCP cases, and station
// = false stands for a direct link, where the replying station is not compared.
ReplyCheck check(const ModbusRequest& rq, ModbusFraming f, const QByteArray& reply, uint16_t tid = 0,
                 bool station = true)
{
    return CheckReply(rq, f, reinterpret_cast<const uint8_t*>(reply.constData()), static_cast<int>(reply.size()), tid,
                      station);
}

// The CRC function returns its result with the bytes swapped, so that appending it high byte first
// puts the low CRC byte first on the wire, as Modbus RTU wants. A length of 0 takes the whole
// array.
TEST(ModbusCrc, KnownVectorsAndSwappedResult)
{
    EXPECT_EQ(Calc_Modbus_CRC(QByteArray("123456789"), 0), 0x374B); // CRC 4B37h, bytes swapped
    EXPECT_EQ(Calc_Modbus_CRC(hex("01 03 00 00 00 0A"), 0), 0xC5CD);
    EXPECT_EQ(Calc_Modbus_CRC(hex("01 03 00 00 00 0A FF FF"), 6), 0xC5CD); // only the first Length bytes
    QByteArray frame = hex("01 03 00 00 00 0A");
    AppendCrcBe(frame);
    EXPECT_EQ(frame, hex("01 03 00 00 00 0A C5 CD"));
    EXPECT_TRUE(HasValidCrcBe(frame));
    // Index 7 is the last CRC byte, CDh made CEh: a single wrong byte must be enough to fail the
    // frame.
    frame[7] = static_cast<char>(0xCE);
    EXPECT_FALSE(HasValidCrcBe(frame));
    // Two bytes leave no data in front of the CRC, so this is not accepted as a frame.
    EXPECT_FALSE(HasValidCrcBe(hex("C5 CD")));
    QByteArray b;
    AppendByte(b, 0x1F);
    AppendWordBe(b, 0x1234);
    EXPECT_EQ(b, hex("1F 12 34"));
}

// One request with the hex text of both its framings, so that a change to the request builders
// shows in RTU and TCP alike.
struct FrameCase {
    const char* name;
    ModbusRequest request;
    const char* rtu;
    const char* tcp; // with transaction id 0102h
};

class RequestFrames : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(RequestFrames, MatchByteForByte)
{
    const FrameCase& c = GetParam();
    // Both sides are compared as spaced upper-case hex text, so a failure prints readable frames
    // and the case of the digits in the table does not matter.
    EXPECT_EQ(BuildRtuFrame(c.request).toHex(' ').toUpper(), hex(c.rtu).toHex(' ').toUpper());
    EXPECT_EQ(BuildTcpFrame(c.request, 0x0102).toHex(' ').toUpper(), hex(c.tcp).toHex(' ').toUpper());
}

// The TCP frames open with the transaction id, a zero protocol id and a length that counts the
// bytes after it: 6 for ReadOne, from the unit byte 00 to the count 00 01. The station 1Fh appears
// only in the RTU frames; over TCP the unit byte is 00 for the reads and 01 for the writes. The
// CRC is likewise RTU only.
INSTANTIATE_TEST_SUITE_P(
    AllRequests, RequestFrames,
    ::testing::Values(FrameCase{"ReadOne", MakeReadRequest(0x1F, 0x0100, 1), "1F 03 01 00 00 01 86 48",
                                "01 02 00 00 00 06 00 03 01 00 00 01"},
                      FrameCase{"WriteSingle", MakeWriteSingleRequest(0x1F, 0x0123, 0x1234), "1F 06 01 23 12 34 77 35",
                                "01 02 00 00 00 06 01 06 01 23 12 34"},
                      FrameCase{"WriteOneWith10h", MakeWriteMultipleRequest(0x1F, 0x0123, {0xABCD}),
                                "1F 10 01 23 00 01 02 AB CD 8E C6", "01 02 00 00 00 09 01 10 01 23 00 01 02 AB CD"},
                      // 67h goes out as itself only on RTU; Modbus TCP asks 03h from the first register.
                      FrameCase{"List67", MakeListRequest(0x1F, {0x0100, 0x0101, 0x0102}),
                                "1F 67 01 0D 00 03 01 00 01 01 01 02 BE 75", "01 02 00 00 00 06 00 03 01 00 00 03"},
                      FrameCase{"Ram74", MakeRamReadRequest(0x1F, 0x00201000), "1F 74 00 20 10 00 00 02 31 86",
                                "01 02 00 00 00 08 00 74 00 20 10 00 00 02"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two registers give a count of 00 02 and a byte count of 04. The TCP length is 0Bh: unit,
// function, two bytes each of register and count, the byte count and four data bytes make 11.
TEST(RequestFrames, WriteMultipleCarriesCountAndWords)
{
    const ModbusRequest rq = MakeWriteMultipleRequest(0x01, 0x0010, {0x0001, 0x0203});
    QByteArray rtu = hex("01 10 00 10 00 02 04 00 01 02 03");
    AppendCrcBe(rtu);
    EXPECT_EQ(BuildRtuFrame(rq), rtu);
    EXPECT_EQ(BuildTcpFrame(rq, 7), hex("00 07 00 00 00 0B 01 10 00 10 00 02 04 00 01 02 03"));
}

// Ten registers are 20 data bytes. RTU adds station, function, byte count and a two-byte CRC,
// giving 25; TCP adds a six-byte header, unit, function and byte count, giving 29. A list of 28
// registers has 56 data bytes: RTU adds 8 for 64, while TCP sends it as an ordinary read and so
// expects 9 + 56 = 65.
TEST(ReplyLengths, AsTheRepliesCarryThem)
{
    EXPECT_EQ(ExpectedReplyLength(MakeReadRequest(1, 0, 10), ModbusFraming::Rtu), 25);
    EXPECT_EQ(ExpectedReplyLength(MakeReadRequest(1, 0, 10), ModbusFraming::Tcp), 29);
    EXPECT_EQ(ExpectedReplyLength(MakeWriteSingleRequest(1, 0, 0), ModbusFraming::Rtu), 8);
    EXPECT_EQ(ExpectedReplyLength(MakeWriteSingleRequest(1, 0, 0), ModbusFraming::Tcp), 12);
    EXPECT_EQ(ExpectedReplyLength(MakeListRequest(1, QVector<uint16_t>(28, 5)), ModbusFraming::Rtu), 64);
    EXPECT_EQ(ExpectedReplyLength(MakeListRequest(1, QVector<uint16_t>(28, 5)), ModbusFraming::Tcp), 65);
    EXPECT_EQ(ExpectedReplyLength(MakeRamReadRequest(1, 0), ModbusFraming::Rtu), 9);
}

// Gives the body a valid CRC, so that a case with one wrong field fails on that field and not on
// the checksum.
QByteArray rtuReply(const char* body)
{
    QByteArray b = hex(body);
    AppendCrcBe(b);
    return b;
}

// The message is filled only for a mismatch and the code only for an exception; the other cases
// expect them empty and 0.
struct RtuCheckCase {
    const char* name;
    ModbusRequest request;
    QByteArray reply;
    ReplyStatus status;
    QString message;
    uint8_t code;
};

class RtuReplyChecks : public ::testing::TestWithParam<RtuCheckCase>
{
};

TEST_P(RtuReplyChecks, GiveTheirStatusAndMessage)
{
    const RtuCheckCase& c = GetParam();
    const ReplyCheck r = check(c.request, ModbusFraming::Rtu, c.reply);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.exceptionCode, c.code);
}

// Two registers make a full reply of nine bytes: station, function, byte count 04, four data bytes
// and the CRC. The read cases below are measured against that.
const ModbusRequest kRead2 = MakeReadRequest(0x1F, 0x0100, 2);
const ModbusRequest kWrite = MakeWriteSingleRequest(0x1F, 0x0123, 0x1234);

// Each mismatch case spoils one field of an otherwise fitting reply, so its message shows which
// check caught it. ShortRead has six bytes where nine are due. ReadException has only five, but
// its function 83h is 03h with the top bit set, so it must be recognised before the length is
// judged. For List the two bytes before the data count bytes, not registers: two registers need 00
// 04, and 00 02 is refused.
INSTANTIATE_TEST_SUITE_P(
    Rtu, RtuReplyChecks,
    ::testing::Values(
        RtuCheckCase{"Good", kRead2, rtuReply("1F 03 04 00 01 FF FF"), ReplyStatus::Accepted, {}, 0},
        RtuCheckCase{"Station", kRead2, rtuReply("1E 03 04 00 01 FF FF"), ReplyStatus::Mismatch, reply_text::Station,
                     0},
        RtuCheckCase{"Function", kRead2, rtuReply("1F 04 04 00 01 FF FF"), ReplyStatus::Mismatch, reply_text::Function,
                     0},
        RtuCheckCase{"ByteCount", kRead2, rtuReply("1F 03 02 00 01 FF FF"), ReplyStatus::Mismatch,
                     reply_text::ByteCount, 0},
        RtuCheckCase{"Crc", kRead2, hex("1F 03 04 00 01 FF FF 00 00"), ReplyStatus::Mismatch, reply_text::Crc, 0},
        RtuCheckCase{"ShortRead", kRead2, rtuReply("1F 03 04 00"), ReplyStatus::Short, {}, 0},
        // A read the drive refuses: its exception code is taken, not a short reply.
        RtuCheckCase{"ReadException", kRead2, rtuReply("1F 83 02"), ReplyStatus::Exception, {}, 0x02},
        RtuCheckCase{"WriteEcho", kWrite, rtuReply("1F 06 01 23 12 34"), ReplyStatus::Accepted, {}, 0},
        RtuCheckCase{"WriteRegister", kWrite, rtuReply("1F 06 01 24 12 34"), ReplyStatus::Mismatch,
                     reply_text::Register, 0},
        RtuCheckCase{"WriteData", kWrite, rtuReply("1F 06 01 23 12 35"), ReplyStatus::Mismatch, reply_text::Data, 0},
        RtuCheckCase{"WriteCount", MakeWriteMultipleRequest(0x1F, 0x0123, {1}), rtuReply("1F 10 01 23 00 02"),
                     ReplyStatus::Mismatch, reply_text::RegisterCount, 0},
        RtuCheckCase{"Exception", kWrite, rtuReply("1F 86 21"), ReplyStatus::Exception, {}, 0x21},
        // An exception reply is checked like any other reply.
        RtuCheckCase{"ExceptionBadCrc", kWrite, hex("1F 86 21 00 00"), ReplyStatus::Mismatch, reply_text::Crc, 0},
        RtuCheckCase{"ExceptionOtherStation", kWrite, rtuReply("1E 86 21"), ReplyStatus::Mismatch, reply_text::Station,
                     0},
        RtuCheckCase{"List",
                     MakeListRequest(0x1F, {1, 2}),
                     rtuReply("1F 67 01 0D 00 04 00 0A 00 0B"),
                     ReplyStatus::Accepted,
                     {},
                     0},
        RtuCheckCase{"ListCount", MakeListRequest(0x1F, {1, 2}), rtuReply("1F 67 01 0D 00 02 00 0A 00 0B"),
                     ReplyStatus::Mismatch, reply_text::ByteCount, 0},
        RtuCheckCase{
            "Ram", MakeRamReadRequest(0x1F, 0x1000), rtuReply("1F 74 04 12 34 56 78"), ReplyStatus::Accepted, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The reply comes from station 05h although 1Fh was asked, and is accepted only because the
// station check is off. Data words and the 32-bit RAM value are read high byte first.
TEST(RtuReplyChecks, DirectLinkSkipsTheStationAndDataIsTaken)
{
    const QByteArray reply = rtuReply("05 03 04 00 01 FF FF");
    EXPECT_EQ(check(kRead2, ModbusFraming::Rtu, reply, 0, false).status, ReplyStatus::Accepted);
    const QVector<uint16_t> words =
        ReplyWords(kRead2, ModbusFraming::Rtu, reinterpret_cast<const uint8_t*>(reply.constData()));
    EXPECT_EQ(words, (QVector<uint16_t>{0x0001, 0xFFFF}));
    const QByteArray ram = rtuReply("1F 74 04 12 34 56 78");
    EXPECT_EQ(ReplyRamValue(ModbusFraming::Rtu, reinterpret_cast<const uint8_t*>(ram.constData())), 0x12345678u);
}

// The length 7 covers unit, function, byte count and four data bytes. A transaction id other than
// the expected one gives its own status, StaleTransaction, so a late answer to an earlier request
// can be told from a faulty one.
TEST(TcpReplyChecks, HeaderFieldsInOrder)
{
    const ModbusRequest rq = MakeReadRequest(0, 0x0100, 2);
    EXPECT_EQ(check(rq, ModbusFraming::Tcp, hex("00 09 00 00 00 07 00 03 04 00 01 00 02"), 9).status,
              ReplyStatus::Accepted);
    EXPECT_EQ(check(rq, ModbusFraming::Tcp, hex("00 08 00 00 00 07 00 03 04 00 01 00 02"), 9).status,
              ReplyStatus::StaleTransaction);
    EXPECT_EQ(check(rq, ModbusFraming::Tcp, hex("00 09 00 01 00 07 00 03 04 00 01 00 02"), 9).message,
              reply_text::ProtocolId);
    EXPECT_EQ(check(rq, ModbusFraming::Tcp, hex("00 09 00 00 00 06 00 03 04 00 01 00 02"), 9).message,
              reply_text::Length);
    EXPECT_EQ(check(rq, ModbusFraming::Tcp, hex("00 09 00 00 00 07 00 04 04 00 01 00 02"), 9).message,
              reply_text::Function);
    EXPECT_EQ(check(rq, ModbusFraming::Tcp, hex("00 09 00 00 00 07 00 03 02 00 01 00 02"), 9).message,
              reply_text::ByteCount);

    // The request was made for station 0, yet the reply carries unit 01, matching the unit byte
    // that TCP writes send.
    const ModbusRequest wr = MakeWriteSingleRequest(0, 0x0123, 0x1234);
    EXPECT_EQ(check(wr, ModbusFraming::Tcp, hex("00 05 00 00 00 06 01 06 01 23 12 34"), 5).status,
              ReplyStatus::Accepted);
    EXPECT_EQ(check(wr, ModbusFraming::Tcp, hex("00 05 00 00 00 06 01 06 01 24 12 34"), 5).message,
              reply_text::TcpRegister);
    EXPECT_EQ(check(wr, ModbusFraming::Tcp, hex("00 05 00 00 00 06 01 06 01 23 12 00"), 5).message,
              reply_text::TcpData);
    const ReplyCheck ex = check(wr, ModbusFraming::Tcp, hex("00 05 00 00 00 03 01 86 02"), 5);
    EXPECT_EQ(ex.status, ReplyStatus::Exception);
    EXPECT_EQ(ex.exceptionCode, 0x02);
    // The same exception under an old transaction id is stale: it must not be taken as the refusal
    // of the current request.
    EXPECT_EQ(check(wr, ModbusFraming::Tcp, hex("00 04 00 00 00 03 01 86 02"), 5).status,
              ReplyStatus::StaleTransaction);
}

// An exception reply is complete at five bytes, but not at four, where half its CRC is still to
// come. The partial write echo also has five bytes, yet its function lacks the exception bit, so
// the wait goes on to the full eight.
TEST(ReplyCompletion, EndsAtFullLengthOrAValidException)
{
    const QByteArray ex = rtuReply("1F 86 02");
    const auto* b = reinterpret_cast<const uint8_t*>(ex.constData());
    EXPECT_TRUE(IsReplyComplete(kWrite, ModbusFraming::Rtu, b, 5));
    EXPECT_FALSE(IsReplyComplete(kWrite, ModbusFraming::Rtu, b, 4));
    const QByteArray partial = hex("1F 06 01 23 12");
    EXPECT_FALSE(IsReplyComplete(kWrite, ModbusFraming::Rtu, reinterpret_cast<const uint8_t*>(partial.constData()), 5));
}

// Numbers are written in hex with fixed widths, and each received byte is followed by a blank, the
// last one too. With no bytes received, the null buffer is allowed and the reply line is left out.
TEST(ExchangeLog, ListsRequestAndEveryByte)
{
    const QByteArray got = hex("1F 06 0A");
    EXPECT_EQ(ExchangeLogText(0x1F, 0x06, 0x0123, 1, 0x00AB, reinterpret_cast<const uint8_t*>(got.constData()), 3),
              QStringLiteral("-> Addr: 1F,FC: 06,REG: 0123,#: 01,Data: 00AB\n\n<- [1F] [06] [0A] "));
    EXPECT_EQ(ExchangeLogText(1, 3, 0, 2, 0, nullptr, 0),
              QStringLiteral("-> Addr: 01,FC: 03,REG: 0000,#: 02,Data: 0000\n\n"));
}

} // namespace
