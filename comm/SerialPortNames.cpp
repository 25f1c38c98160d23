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
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    std::sort(ports.begin(), ports.end());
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
