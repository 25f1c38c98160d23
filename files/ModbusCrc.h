#pragma once
// CRC-16/MODBUS and the byte helpers for callers that build their own frames.

#include <QByteArray>
#include <cstdint>

// CRC-16/MODBUS (initial FFFFh, reflected polynomial A001h) over the first
// Length bytes of Frame, or over all of it when Length <= 0 (or beyond it).
// The result has its bytes swapped: appending its high byte, then its low
// byte, puts the CRC's low byte first on the wire.
uint16_t Calc_Modbus_CRC(const QByteArray& Frame, int32_t Length);
uint16_t Calc_Modbus_CRC(const uint8_t* Bytes, int32_t Length);

void AppendByte(QByteArray& Buffer, uint8_t Value);
// High byte, then low byte.
void AppendWordBe(QByteArray& Buffer, uint16_t Value);
// Appends the CRC of the whole buffer, low byte first on the wire.
void AppendCrcBe(QByteArray& Buffer);
// False for two bytes or fewer; else whether the last two bytes are the CRC of the rest.
bool HasValidCrcBe(const QByteArray& Buffer);
bool HasValidCrcBe(const uint8_t* Bytes, int32_t Length);
