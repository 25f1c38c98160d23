#pragma once
// The "Communication Setup" page of the drive link dialog: the serial,
// Ethernet and USB pages with their fields (the medium is chosen on the
// drive selection page), the Test command with its bar, the Network
// Configurator and the way back. It shows
// the fields of a TCommSetupDialog and hands every edit back to it; the
// checks and key filters are the logic's.

#include "comm/CommSetupFields.h"

#include <QWidget>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class SerialPortCombo;
class TCommSetupDialog;

class TCommSetupPage : public QWidget
{
    Q_OBJECT
public:
    TCommSetupPage(TCommSetupDialog& logic, QWidget* parent = nullptr);

    // Shows the logic's fields again.
    void showFields();
    // Takes every field's text into the logic (before a command reads them).
    void takeFields();

    QStackedWidget* CommunicationPage = nullptr;
    SerialPortCombo* Comport_Selection = nullptr;
    QComboBox* Baudrate_Selection = nullptr;
    QComboBox* Parity_Selection = nullptr;
    QComboBox* Stopbit_selection = nullptr;
    QLineEdit* Comm_Address_Selection = nullptr;
    QLineEdit* Comm_Address_Selection2 = nullptr;
    QLineEdit* Transmission_Delay_Comm = nullptr;
    QLineEdit* Response_Delay_Comm = nullptr;
    QRadioButton* RS232L = nullptr;
    QRadioButton* RS485L = nullptr;
    QCheckBox* ECHOB = nullptr;
    QCheckBox* RTS_Control_Selection = nullptr;
    QRadioButton* DEFAULT_IP = nullptr;
    QLabel* lblDirectIPLabel = nullptr;
    QRadioButton* Station[9] = {};  // 1..8: S1..S8
    QLineEdit* StationName[9] = {}; // 1..8
    QLineEdit* IPADDR[9] = {};      // 0: IPADDR, 1..8: IPADDR1..8
    QLineEdit* PortNo[9] = {};      // 0: PortNo, 1..8
    QLineEdit* Transmission_Delay_Ethernet[5] = {};
    QLineEdit* Response_Delay_Ethernet[5] = {};
    QPushButton* btnTest = nullptr;
    QProgressBar* Communication_test_bar = nullptr;
    QPushButton* btnEthernetConfigurator = nullptr;
    QPushButton* CloseCommSetup = nullptr;

private:
    QWidget* buildSerialPage();
    QWidget* buildEthernetPage();
    QWidget* buildUsbPage();
    // An address field takes hexadecimal digits, typed or pasted, and names what it does not take.
    void checkAddressTyping(QLineEdit& edit);
    // An edit bound to a text of the fields; with a field kind it runs that
    // field's check when left (and entered, with checkOnEnter).
    QLineEdit* boundEdit(std::function<QString&()> member, bool (*accepted)(QChar), int maxLength,
                         std::optional<CommField> check = std::nullopt, bool checkOnEnter = false);
    // An IP address field of entry 0 (direct IP) to 8, checked when it is left.
    QLineEdit* ipAddressEdit(int entry);

    TCommSetupDialog& logic_;
    QButtonGroup* stationGroup_ = nullptr;
    bool showing_ = false;
    bool checking_ = false;
};
