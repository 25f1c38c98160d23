// The drive link form's USB indicators: what the last discovery of the
// drive family's USB devices found, shown on the drive selection page.

#include "DriveSelectSerialSetup.h"
#include "comm/forms/CommSetupPage.h"

#include <QHBoxLayout>
#include <QLabel>

QLayout* TDrive_Select_Serial_Setup::buildUsbIndicators(QWidget* parent)
{
    auto* row = new QHBoxLayout;
    const auto indicator = [&](QLabel*& label, const char* objectName, const char* text) {
        label = new QLabel(QString::fromUtf8(text), parent);
        label->setObjectName(QString::fromLatin1(objectName));
        label->hide();
        row->addWidget(label);
    };
    indicator(USB_CONNECTED, "USB_CONNECTED", "USB");
    indicator(USB_CONNECTED2, "USB_CONNECTED2", "Drive connected by USB");
    indicator(USB_DISCONNECTED, "USB_DISCONNECTED", "No drive connected by USB");
    indicator(DriverLabel, "DriverLabel", "USB DRIVER NOT PRESENT");
    indicator(ZENDRA_FOUND, "ZENDRA_FOUND", "Copy unit found");
    indicator(QORDRIVE_FOUND, "QORDRIVE_FOUND", "Platform-series drive found");
    indicator(BOOTFLASHPORT_FOUND, "BOOTFLASHPORT_FOUND", "Boot-mode device found");
    USB_DISCONNECTED->show();
    row->addStretch(1);
    return row;
}

void TDrive_Select_Serial_Setup::usbDevicesChanged()
{
    if (!USB_CONNECTED)
        return;
    // What the user typed stays when the serial choice moves to the USB line or back.
    // An Ethernet choice stays: the heartbeat of an online drive goes by it.
    if (isVisible())
        CommunicationSetupPage->takeFields();
    Update_USB_Direct_Availability();
    USB_CONNECTED->setVisible(USB_DEVICE_CONNECTED);
    USB_CONNECTED2->setVisible(USB_DEVICE_CONNECTED);
    USB_DISCONNECTED->setVisible(!USB_DEVICE_CONNECTED);
    DriverLabel->setVisible(Link.DriverLabelVisible);
    ZENDRA_FOUND->setVisible(ZENDRA_CONNECTED);
    QORDRIVE_FOUND->setVisible(Link.QOR_DRIVE_CONNECTED);
    BOOTFLASHPORT_FOUND->setVisible(Link.RENESAS_USB_BOOTMODE_DEVICE_CONNECTED);
}
