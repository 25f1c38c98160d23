#pragma once
// The serial devices the port choice offers, and which device a setup names:
// its device path, or for settings from before the paths were kept, the
// port index ("Com1" is index 0).

#include <QList>
#include <QString>
#include <cstdint>

struct comm_setup_record;

// Port indexes run from Com1 to Com100.
inline constexpr int32_t kSerialPortIndexCount = 100;

// A serial device the system lists: "/dev/ttyUSB0" and "FT232R USB UART".
struct SerialPortChoice {
    QString device;
    QString description;
};
// The system's serial devices, sorted by device path, as listed at most a second ago.
QList<SerialPortChoice> SerialPortChoices();

// The device of a port index: one set with SetSerialPortDevice, else the
// index-th serial port of the system (sorted by device path); empty when none.
QString SerialPortDeviceName(int32_t Comport);
void SetSerialPortDevice(int32_t Comport, const QString& Device);
void ClearSerialPortDevices();
// The place of a device among the system's serial ports; -1 when the system
// does not list it. A bare name ("ttyUSB0") stands for the device under /dev.
int32_t SystemSerialPortIndex(const QString& Device);
// The device a setup opens: its device path, else the device of its port index.
QString SerialPortDeviceOf(const comm_setup_record& setup);
