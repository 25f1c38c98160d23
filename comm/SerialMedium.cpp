/*
 * Carries frames over a serial port. Opening sets up the port and starts a clock that each arrival
 * or drop of input restarts, so quietForUs can tell how long the line has been silent. Arriving
 * bytes are handed on through deliver. When the device disappears, the port is marked lost at once
 * but closed only from the event loop.
 */
#include "SerialMedium.h"

#include "DriveLink.h"
#include "SerialPortNames.h"

#include <QByteArray>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

SerialMedium::SerialMedium(QObject* parent) : QObject(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, [this] { readAvailable(); });
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A port whose device went away (adapter unplugged, the other end of a
        // pseudo-terminal hung up) fails every read from then on: it is lost.
        // Other errors show on the next exchange.
        if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) && !closing_ && !lost_ && port_.isOpen()) {
            lost_ = true;
            // Closed once the port is out of its own error handling.
            QMetaObject::invokeMethod(
                this, [this] { closeLostPort(); }, Qt::QueuedConnection);
            reportLost();
        }
    });
}

SerialMedium::~SerialMedium()
{
    closing_ = true;
    port_.close();
}

void SerialMedium::closeLostPort()
{
    // open() clears lost_, so a queued close that arrives after a reopening leaves the new port
    // alone.
    if (lost_)
        close();
}

SerialPortSettings SerialMedium::SettingsOf(const comm_setup_record& s, bool& valid)
{
    SerialPortSettings settings;
    settings.portName = SerialPortDeviceOf(s);
    settings.parity = s.Parity;
    settings.rs485 = s.RTS_Control;
    const int baud = BaudRateOf(s.Baudrate);
    if (baud > 0)
        settings.baudRate = baud;
    // With an unknown baud rate the settings keep their default of 9600, so the caller must go by
    // valid.
    valid = baud > 0 && !settings.portName.isEmpty();
    return settings;
}

bool SerialMedium::open(const comm_setup_record& setup)
{
    bool valid = false;
    const SerialPortSettings settings = SettingsOf(setup, valid);
    return valid && open(settings);
}

bool SerialMedium::open(const SerialPortSettings& s)
{
    close();
    lost_ = false;
    errorText_.clear();
    port_.setPortName(s.portName);
    port_.setDataBits(QSerialPort::Data8);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.setParity(s.parity == 1 ? QSerialPort::OddParity
                                  : (s.parity == 2 ? QSerialPort::EvenParity : QSerialPort::NoParity));
    if (!port_.setBaudRate(s.baudRate) || !port_.open(QIODevice::ReadWrite)) {
        errorText_ = port_.errorString();
        port_.close();
        return false;
    }
    // Some ports (pseudo-terminals) refuse settings after opening; keep going.
    port_.setBaudRate(s.baudRate);
    // A driver that refuses RS-485 mode does not fail the opening; rs485Active_ just stays false.
    rs485Active_ = s.rs485 && enableRs485(true);
    port_.clear();
    lastInput_.start();
    return true;
}

bool SerialMedium::enableRs485(bool on)
{
#ifdef Q_OS_LINUX
    struct serial_rs485 conf = {};
    if (on)
        conf.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    return ioctl(static_cast<int>(port_.handle()), TIOCSRS485, &conf) == 0;
#else
    Q_UNUSED(on);
    return false;
#endif
}

void SerialMedium::close()
{
    // Asks the port itself, because isOpen() is already false for a lost port, which still has to
    // be closed.
    if (!port_.isOpen())
        return;
    // Keeps an error raised during closing from being reported as a lost device.
    closing_ = true;
    port_.clear();
    // Must come before the port closes, since the ioctl needs its open handle.
    if (rs485Active_)
        enableRs485(false);
    rs485Active_ = false;
    port_.close();
    closing_ = false;
}

bool SerialMedium::isOpen() const
{
    return port_.isOpen() && !lost_;
}

bool SerialMedium::send(const QByteArray& frame)
{
    if (!isOpen())
        return false;
    // False does not prove that nothing went out: part of the frame may have been accepted.
    if (port_.write(frame) != frame.size())
        return false;
    port_.flush();
    return true;
}

void SerialMedium::discardInput()
{
    if (!isOpen())
        return;
    // Input dropped before it was delivered came just now as far as anyone can tell.
    if (port_.bytesAvailable() > 0 || pendingInDevice() > 0)
        lastInput_.restart();
    port_.clear();
}

qint64 SerialMedium::quietForUs() const
{
    // Nanoseconds to microseconds: 3,500,000 ns gives 3500. A port that is closed or lost gives
    // -1.
    return isOpen() && lastInput_.isValid() ? lastInput_.nsecsElapsed() / 1000 : -1;
}

int SerialMedium::pendingInDevice() const
{
#ifdef Q_OS_LINUX
    int pending = 0;
    return ioctl(static_cast<int>(port_.handle()), FIONREAD, &pending) == 0 ? pending : 0;
#else
    return 0;
#endif
}

void SerialMedium::readAvailable()
{
    // Restarted before the bytes are handed on, so time spent in deliver counts as quiet time.
    lastInput_.restart();
    const QByteArray bytes = port_.readAll();
    deliver(bytes.constData(), bytes.size());
}
