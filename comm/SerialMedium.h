#pragma once
// The serial port medium (RS-232, RS-422/485, or a drive's USB port seen as a serial port).

#include "LinkMedium.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>

struct SerialPortSettings {
    QString portName;
    int32_t baudRate = 9600;
    int32_t parity = 0; // 0 none, 1 odd, 2 even
    bool rs485 = false; // the port drives RTS for the RS-485 transmitter
};

class SerialMedium : public QObject, public LinkMedium
{
    Q_OBJECT
public:
    explicit SerialMedium(QObject* parent = nullptr);
    ~SerialMedium() override;

    // Opens the port with 8 data bits and one stop bit; false with errorText set when it cannot.
    bool open(const SerialPortSettings& settings);
    // The port, baud rate, parity and RS-485 switching of the setup; false
    // without opening when the port or the baud rate is not one of the lists.
    bool open(const comm_setup_record& setup) override;
    static SerialPortSettings SettingsOf(const comm_setup_record& setup, bool& valid);
    QString errorText() const { return errorText_; }
    bool rs485Active() const { return rs485Active_; }

    void close() override;
    bool isOpen() const override;
    bool send(const QByteArray& frame) override;
    void discardInput() override;
    qint64 quietForUs() const override;

private:
    void readAvailable();
    bool enableRs485(bool on);
    void closeLostPort();
    // Bytes the device holds that the port has not read yet.
    int pendingInDevice() const;

    QSerialPort port_;
    QString errorText_;
    bool rs485Active_ = false;
    bool closing_ = false;
    bool lost_ = false;       // the device went away; the port closes at the next turn of the event loop
    QElapsedTimer lastInput_; // since input last came or was dropped, or since the port opened
};
