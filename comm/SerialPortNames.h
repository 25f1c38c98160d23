#pragma once
// Which serial device stands behind a port index of the settings ("Com1" is index 0).

#include <QString>
#include <cstdint>

// The port list offers Com1 to Com100.
inline constexpr int32_t kSerialPortIndexCount = 100;

// The device of a port index: one set with SetSerialPortDevice, else the
// index-th serial port of the system (sorted by device path); empty when none.
QString SerialPortDeviceName(int32_t Comport);
void SetSerialPortDevice(int32_t Comport, const QString& Device);
void ClearSerialPortDevices();
// The port index that stands for a device: the one it is set for, else its
// place among the system's ports; a device that is neither is set for the
// first free index after the system's ports. -1 when no index is free.
int32_t SerialPortIndexOf(const QString& Device);
