#pragma once
// The Port field of the serial page: the system's serial devices in an
// editable list. The list shows each device with its description
// ("/dev/ttyUSB0 - FT232R USB UART"), the field holds the device path, and
// any other path may be typed (a pseudo-terminal, a link under
// /dev/serial/by-id/). The list is read again whenever it opens.

#include <QComboBox>

class SerialPortCombo : public QComboBox
{
public:
    explicit SerialPortCombo(QWidget* parent = nullptr);

    // The device typed or chosen.
    QString device() const { return currentText().trimmed(); }
    void setDevice(const QString& device);
    // Reads the system's devices again; the field keeps its text.
    void refreshPorts();

protected:
    void showPopup() override;
};
