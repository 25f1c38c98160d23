#pragma once
// What the drive's USB link needs of the device below it: a control channel
// and two pipes (requests out, replies in). The program's layer over libusb
// implements it; tests put a fake in its place.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

enum class UsbIoResult { Ok, Failed, DeviceIoError, TimedOut };

class UsbDriverPort
{
public:
    virtual ~UsbDriverPort() = default;

    // Finds the drive's USB device and opens its control channel and both pipes.
    virtual bool openDevice() = 0;
    virtual void closeDevice() = 0;
    // The driver's one-byte device address.
    virtual bool requestAddress(uint8_t& address) = 0;
    // Whether the device is ready for a request (a non-zero answer).
    virtual bool queryReady(uint32_t& answer) = 0;
    // Clears a stalled pipe after a device I/O error.
    virtual void resetPipe() = 0;
    // Stops whatever transfer is still pending on either pipe.
    virtual void cancelIo() = 0;
    // Blocking transfers with their own time limit; safe to call from a worker thread.
    virtual UsbIoResult writeRequest(const QByteArray& frame, int timeoutMs) = 0;
    virtual UsbIoResult readReply(uint8_t* buffer, int capacity, int& received, int timeoutMs) = 0;
};

struct UsbDeviceInfo {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    QString manufacturer;
    QString location; // bus and port path; tells two equal devices apart
    bool operator==(const UsbDeviceInfo&) const = default;
};

// Lists the USB devices present.
class UsbDeviceEnumerator
{
public:
    virtual ~UsbDeviceEnumerator() = default;
    virtual QList<UsbDeviceInfo> devices() = 0;
    // Calls changed on this thread, from its event loop, whenever a device
    // arrives or leaves. False when the platform does not tell of them: the
    // caller then looks at the list now and then.
    virtual bool watchChanges(std::function<void()> /*changed*/) { return false; }
};

// The drive maker's USB vendor identifier and the products of the drive family.
constexpr uint16_t kDriveMakerUsbVendorId = 0x1E4F;
constexpr uint16_t kUsbProductCopyUnit = 0x0400;
constexpr uint16_t kUsbProductDrivePort = 0x0401;
constexpr uint16_t kUsbProductPlatformSerial = 0x0402;
constexpr uint16_t kRenesasUsbVendorId = 0x045B;
constexpr uint16_t kRenesasBootModeProduct = 0x0025;
