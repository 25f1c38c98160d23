/*
 * Computes CRC-16/MODBUS through a 256-entry table built at compile time, and appends it to or
 * checks it on byte frames. The plain CRC is byte-swapped in one place, the pointer overload, so
 * appending and checking agree that the result's high byte goes first on the wire.
 */
#include "ModbusCrc.h"

#include <array>

namespace
{

constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> table{};
    for (int n = 0; n < 256; ++n) {
        uint16_t c = static_cast<uint16_t>(n);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
        // Eight shifts fold one byte value: 1 becomes A001h after the first step and C0C1h after
        // the eighth.
        table[static_cast<std::size_t>(n)] = c;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = makeTable();

uint16_t plainCrc(const uint8_t* bytes, int32_t length)
{
    uint16_t crc = 0xFFFF;
    for (int32_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ bytes[i]) & 0xFF]);
    return crc;
}

uint16_t swapped(uint16_t v)
{
    return static_cast<uint16_t>((v << 8) | (v >> 8));
}

} // namespace

uint16_t Calc_Modbus_CRC(const uint8_t* Bytes, int32_t Length)
{
    // A negative length counts as no bytes and gives FFFFh; 0 does the same here, while the array
    // overload takes 0 as the whole frame.
    return swapped(plainCrc(Bytes, Length < 0 ? 0 : Length));
}

uint16_t Calc_Modbus_CRC(const QByteArray& Frame, int32_t Length)
{
    const int32_t size = static_cast<int32_t>(Frame.size());
    const int32_t n = (Length <= 0 || Length > size) ? size : Length;
    return Calc_Modbus_CRC(reinterpret_cast<const uint8_t*>(Frame.constData()), n);
}

void AppendByte(QByteArray& Buffer, uint8_t Value)
{
    Buffer.append(static_cast<char>(Value));
}

void AppendWordBe(QByteArray& Buffer, uint16_t Value)
{
    Buffer.append(static_cast<char>(Value >> 8));
    Buffer.append(static_cast<char>(Value & 0xFF));
}

void AppendCrcBe(QByteArray& Buffer)
{
    // The CRC is computed before the first append, so it does not cover itself.
    AppendWordBe(Buffer, Calc_Modbus_CRC(Buffer, 0));
}

bool HasValidCrcBe(const uint8_t* Bytes, int32_t Length)
{
    if (Length <= 2)
        return false;
    const uint16_t crc = Calc_Modbus_CRC(Bytes, Length - 2);
    return Bytes[Length - 2] == (crc >> 8) && Bytes[Length - 1] == (crc & 0xFF);
}

bool HasValidCrcBe(const QByteArray& Buffer)
{
    return HasValidCrcBe(reinterpret_cast<const uint8_t*>(Buffer.constData()), static_cast<int32_t>(Buffer.size()));
}
