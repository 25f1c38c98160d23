#include "SerialPortNames.h"

#include <QHash>
#include <QSerialPortInfo>
#include <algorithm>

namespace
{
QHash<int32_t, QString>& assigned()
{
    static QHash<int32_t, QString> table;
    return table;
}
} // namespace

namespace
{
QStringList systemPorts()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    std::sort(ports.begin(), ports.end());
    return ports;
}
} // namespace

QString SerialPortDeviceName(int32_t Comport)
{
    if (Comport < 0)
        return {};
    const auto it = assigned().constFind(Comport);
    if (it != assigned().constEnd())
        return *it;
#ifdef Q_OS_WIN
    return QStringLiteral("COM") + QString::number(Comport + 1);
#else
    const QStringList ports = systemPorts();
    return Comport < ports.size() ? ports[Comport] : QString();
#endif
}

void SetSerialPortDevice(int32_t Comport, const QString& Device)
{
    assigned().insert(Comport, Device);
}

void ClearSerialPortDevices()
{
    assigned().clear();
}

int32_t SerialPortIndexOf(const QString& Device)
{
    for (auto it = assigned().constBegin(); it != assigned().constEnd(); ++it)
        if (it.value() == Device)
            return it.key();
    const QStringList ports = systemPorts();
    const auto index = static_cast<int32_t>(ports.indexOf(Device));
    if (index >= 0 && !assigned().contains(index))
        return index;
    for (auto i = static_cast<int32_t>(ports.size()); i < kSerialPortIndexCount; ++i)
        if (!assigned().contains(i)) {
            assigned().insert(i, Device);
            return i;
        }
    return -1;
}
