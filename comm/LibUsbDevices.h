#pragma once
// The USB layer of the program over libusb: the drive's USB port as a
// UsbDriverPort (interface 0, one bulk pipe out and one in, vendor control
// requests for the address and ready queries), and the list of USB devices.

#include "UsbDriverPort.h"

#include <QHash>
#include <memory>

class LibUsbHotplugWatch;
struct libusb_context;
struct libusb_device_handle;

class LibUsbDriverPort : public UsbDriverPort
{
public:
    LibUsbDriverPort(uint16_t vendorId = kDriveMakerUsbVendorId, uint16_t productId = kUsbProductDrivePort);
    ~LibUsbDriverPort() override;

    bool openDevice() override;
    void closeDevice() override;
    bool requestAddress(uint8_t& address) override;
    bool queryReady(uint32_t& answer) override;
    void resetPipe() override;
    void cancelIo() override;
    UsbIoResult writeRequest(const QByteArray& frame, int timeoutMs) override;
    UsbIoResult readReply(uint8_t* buffer, int capacity, int& received, int timeoutMs) override;

private:
    bool vendorRequestIn(uint8_t request, uint16_t value, uint8_t* data, uint16_t length);

    uint16_t vendorId_;
    uint16_t productId_;
    libusb_context* context_ = nullptr;
    libusb_device_handle* handle_ = nullptr;
    bool claimed_ = false;
    unsigned char endpointOut_ = 0;
    unsigned char endpointIn_ = 0;
};

class LibUsbDeviceEnumerator : public UsbDeviceEnumerator
{
public:
    LibUsbDeviceEnumerator();
    ~LibUsbDeviceEnumerator() override;
    QList<UsbDeviceInfo> devices() override;
    // libusb's hot-plug events, where the platform has them.
    bool watchChanges(std::function<void()> changed) override;

private:
    libusb_context* context_ = nullptr;
    std::unique_ptr<LibUsbHotplugWatch> watch_;
    // The manufacturer texts of the devices last listed, by location: a device is opened for it once.
    QHash<QString, QString> manufacturers_;
};
