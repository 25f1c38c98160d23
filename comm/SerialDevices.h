#pragma once
// The PC's serial devices with the USB identifiers of those that sit on USB,
// as the copy unit's and the platform drive's port choice reads them.
//
// For trying the copy unit without one, the environment variable
// TVSIM_COPY_UNIT_PORT may name a serial device (a pseudo-terminal of socat,
// say) that stands for a plugged-in copy unit: it is listed here with the copy
// unit's USB identifiers, and the USB device list reports a copy unit.

#include <QList>
#include <QString>
#include <cstdint>

struct SerialDeviceInfo {
    QString systemLocation; // "/dev/ttyACM0"
    QString description;
    bool hasUsbIds = false;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

inline constexpr char kCopyUnitPortVariable[] = "TVSIM_COPY_UNIT_PORT";

// The device TVSIM_COPY_UNIT_PORT names when it exists; else empty.
QString DeclaredCopyUnitPort();

// The system's serial devices, then the declared copy unit.
QList<SerialDeviceInfo> SerialDeviceList();
