#pragma once
// The Modbus core: builds request frames (RTU and TCP) with the drive
// family's function codes, knows the length of each reply, and checks a
// received reply byte by byte. Nothing here waits or touches a medium.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>

enum class ModbusFraming { Rtu, Tcp };

namespace modbus_fc
{
constexpr uint8_t ReadHolding = 0x03;
constexpr uint8_t WriteSingle = 0x06;
constexpr uint8_t WriteMultiple = 0x10;
constexpr uint8_t ReadList = 0x67;
constexpr uint8_t ReadRam = 0x74;
constexpr uint8_t ExceptionFlag = 0x80;
} // namespace modbus_fc

// The most registers one frame carries (the replies and requests must fit
// one Modbus application data unit of 256 bytes).
constexpr int kMaxReadRegisters = 125;
constexpr int kMaxWriteRegisters = 123;
// 67h lists: the reply of n registers is 2n + 8 bytes; one more register may
// be added so that the reply is not a multiple of 64 bytes long.
constexpr int kMaxListRegisters = 120;

// One register operation as it goes on the wire.
struct ModbusRequest {
    uint8_t function = modbus_fc::ReadHolding;
    uint8_t station = 0;         // address byte of RTU frames
    uint16_t reg = 0;            // first register, offset already subtracted
    uint16_t count = 1;          // number of registers
    QVector<uint16_t> data;      // values written (06h and 10h)
    QVector<uint16_t> registers; // the listed registers of a 67h request
    uint32_t ramAddress = 0;     // 74h memory address

    bool isWrite() const { return function == modbus_fc::WriteSingle || function == modbus_fc::WriteMultiple; }
    // The MBAP unit identifier: reads use 0, writes 1.
    uint8_t unitId() const { return isWrite() ? 1 : 0; }
};

ModbusRequest MakeReadRequest(uint8_t station, uint16_t reg, uint16_t count);
ModbusRequest MakeListRequest(uint8_t station, const QVector<uint16_t>& registers);
ModbusRequest MakeWriteSingleRequest(uint8_t station, uint16_t reg, uint16_t value);
ModbusRequest MakeWriteMultipleRequest(uint8_t station, uint16_t reg, const QVector<uint16_t>& values);
ModbusRequest MakeRamReadRequest(uint8_t station, uint32_t address);

// The 03h request that stands for a 67h list where the list function is not
// used (Modbus TCP, the USB link): n registers from the first listed one.
ModbusRequest AsHoldingRead(const ModbusRequest& list);

QByteArray BuildRtuFrame(const ModbusRequest& request);
QByteArray BuildTcpFrame(const ModbusRequest& request, uint16_t transactionId);

// Bytes of the complete reply (without any echo).
int ExpectedReplyLength(const ModbusRequest& request, ModbusFraming framing);
// Length of an exception reply: 5 (RTU) or 9 (TCP).
int ExceptionReplyLength(ModbusFraming framing);

// Whether the bytes received so far already form a whole reply: the full
// length, or a well-formed exception reply. Lets a wait end early.
bool IsReplyComplete(const ModbusRequest& request, ModbusFraming framing, const uint8_t* bytes, int count);

enum class ReplyStatus {
    Accepted,        // every check passed
    Short,           // fewer bytes than the reply needs (and no valid exception reply)
    Exception,       // a well-formed exception reply
    Mismatch,        // a check failed; message says which
    StaleTransaction // Modbus TCP: another transaction identifier
};

struct ReplyCheck {
    ReplyStatus status = ReplyStatus::Short;
    QString message;           // for a mismatch
    uint8_t exceptionCode = 0; // for an exception reply
};

// Checks count received bytes (starting after any echo). checkStation false
// skips the address byte (a direct point-to-point serial link).
ReplyCheck CheckReply(const ModbusRequest& request, ModbusFraming framing, const uint8_t* bytes, int count,
                      uint16_t transactionId, bool checkStation);

// The data of an accepted reply.
QVector<uint16_t> ReplyWords(const ModbusRequest& request, ModbusFraming framing, const uint8_t* bytes);
uint32_t ReplyRamValue(ModbusFraming framing, const uint8_t* bytes);

// The user's message for an exception code (without the drive's name).
QString ExceptionCodeMessage(uint8_t code);
// Whether ExceptionCodeMessage names the code's meaning (not the general text of other codes).
bool ExceptionCodeKnown(uint8_t code);

// The detail text of one exchange for the Communication Error dialog.
QString ExchangeLogText(uint8_t station, uint8_t function, uint16_t reg, uint16_t count, uint16_t data,
                        const uint8_t* received, int receivedCount);

namespace reply_text
{
inline const QString Station = QStringLiteral("Drive serial communication address returned does not match!");
inline const QString Function = QStringLiteral("Function number returned does not match!");
inline const QString ByteCount = QStringLiteral("Number of Bytes Received does not match!");
inline const QString Register = QStringLiteral("Parameter register number received does not match!");
inline const QString Data = QStringLiteral("Parameter data received does not match!");
inline const QString RegisterCount = QStringLiteral("Parameter number of registers received does not match!");
inline const QString Crc = QStringLiteral("Received CRC does not match!");
inline const QString ProtocolId = QStringLiteral("Number ID incorrect!");
inline const QString Length = QStringLiteral("Response length incorrect");
inline const QString TcpRegister = QStringLiteral("Data Register incorrect");
inline const QString TcpData = QStringLiteral("Data length incorrect");
inline const QString TransactionId = QStringLiteral("Transaction ID returned does not match!");
inline const QString Timeout = QStringLiteral("Timeout: No message received from the ");
inline const QString NotEnough = QStringLiteral("Not enough data received from the ");
inline const QString Lost = QStringLiteral("Connection lost while waiting for the ");
inline const QString Silent = QStringLiteral("The %1 stopped answering!");
} // namespace reply_text
