/*
 * Lists the system's serial ports with their USB identifiers and appends the port named by the
 * environment variable, if that exists, dressed up as a copy unit.
 */
#include "SerialDevices.h"

#include "UsbDriverPort.h"

#include <QFileInfo>
#include <QSerialPortInfo>

QString DeclaredCopyUnitPort()
{
    const QString path = qEnvironmentVariable(kCopyUnitPortVariable).trimmed();
    if (path.isEmpty())
        return {};
    // A missing path or a directory counts as nothing declared.
    const QFileInfo info(path);
    // A link (socat names its ends by links) counts as the device it points to.
    return info.exists() && !info.isDir() ? path : QString();
}

QList<SerialDeviceInfo> SerialDeviceList()
{
    QList<SerialDeviceInfo> list;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        SerialDeviceInfo d;
        d.systemLocation = port.systemLocation();
        d.description = port.description();
        // Both identifiers must be present; with only one, the port does not count as a USB
        // device.
        d.hasUsbIds = port.hasVendorIdentifier() && port.hasProductIdentifier();
        d.vendorId = port.vendorIdentifier();
        d.productId = port.productIdentifier();
        list.append(d);
    }
    const QString declared = DeclaredCopyUnitPort();
    if (!declared.isEmpty())
        list.append({declared, QStringLiteral("Copy unit (TVSIM_COPY_UNIT_PORT)"), true, kDriveMakerUsbVendorId,
                     kUsbProductCopyUnit});
    return list;
}
