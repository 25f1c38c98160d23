/*
 * Turns a port index or a device path into the serial device to open, and back again. An index is
 * looked up first among the assigned devices, then in the sorted system list, which the lookups
 * share as a short-lived cache. A path in the setup outranks its index.
 */
#include "SerialPortNames.h"

#include "model/CommSetup.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSerialPortInfo>
#include <algorithm>
#include <mutex>

namespace
{

constexpr qint64 kSerialPortListLifetimeMs = 1000;

QHash<int32_t, QString>& assigned()
{
    static QHash<int32_t, QString> table;
    return table;
}

QStringList systemPorts()
{
    QStringList ports;
    for (const SerialPortChoice& c : SerialPortChoices())
        ports << c.device;
    return ports;
}

} // namespace

QList<SerialPortChoice> SerialPortChoices()
{
    // Listing the ports walks the system's device tree (some milliseconds);
    // a connect asks several times, so a list younger than a second serves.
    static std::mutex guard;
    static QList<SerialPortChoice> choices;
    static QElapsedTimer age;
    const std::lock_guard<std::mutex> lock(guard);
    // The timer is invalid until its first start, so the first call lists the ports.
    if (age.isValid() && age.elapsed() < kSerialPortListLifetimeMs)
        return choices;
    choices.clear();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        choices.append({info.systemLocation(), info.description()});
    // Text order decides what an index means: "/dev/ttyUSB10" comes before "/dev/ttyUSB2".
    std::sort(choices.begin(), choices.end(),
              [](const SerialPortChoice& a, const SerialPortChoice& b) { return a.device < b.device; });
    age.start();
    return choices;
}

QString SerialPortDeviceName(int32_t Comport)
{
    if (Comport < 0)
        return {};
    const auto it = assigned().constFind(Comport);
    // A device assigned as an empty text still counts as found and keeps the system list out.
    if (it != assigned().constEnd())
        return *it;
    const QStringList ports = systemPorts();
    // With two ports listed, 1 names the second and 2 gives an empty name.
    return Comport < ports.size() ? ports[Comport] : QString();
}

void SetSerialPortDevice(int32_t Comport, const QString& Device)
{
    assigned().insert(Comport, Device);
}

void ClearSerialPortDevices()
{
    assigned().clear();
}

int32_t SystemSerialPortIndex(const QString& Device)
{
    QString path = Device.trimmed();
    if (path.isEmpty())
        return -1;
    if (!path.startsWith(u'/'))
        path.prepend(QStringLiteral("/dev/"));
    return static_cast<int32_t>(systemPorts().indexOf(path));
}

QString SerialPortDeviceOf(const comm_setup_record& setup)
{
    const QString device = setup.Comport_Device.trimmed();
    return device.isEmpty() ? SerialPortDeviceName(setup.Comport) : device;
}
