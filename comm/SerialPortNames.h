#pragma once
// Which serial device stands behind a port index of the settings ("Com1" is index 0).

#include <QString>
#include <cstdint>

// The device of a port index: one set with SetSerialPortDevice, else the
// index-th serial port of the system (sorted by device path); empty when none.
QString SerialPortDeviceName(int32_t Comport);
void SetSerialPortDevice(int32_t Comport, const QString& Device);
void ClearSerialPortDevices();
