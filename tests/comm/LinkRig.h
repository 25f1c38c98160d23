#pragma once
// A drive link joined to the test drive over one medium: Modbus TCP on the
// loopback address, Modbus RTU over a socat pseudo-terminal pair, or the USB
// link with a driver that hands the frames to the emulator.

#include "DriveEmulator.h"
#include "EmulatorTransports.h"
#include "SocatPair.h"
#include "comm/DriveLink.h"

#include <memory>

enum class RigMedium { Tcp, Rtu, Usb };

const char* RigMediumName(RigMedium m);

// The USB driver of the tests: each request frame goes to the emulator, its answer comes back as the reply.
class EmulatedUsbDriver : public UsbDriverPort
{
public:
    explicit EmulatedUsbDriver(emu::DriveEmulator& drive) : drive_(drive) {}
    bool present = true;
    uint32_t readyAnswer = 1;
    bool transfersFail = false; // the device is gone: every transfer fails
    int writes = 0;

    bool openDevice() override { return present; }
    void closeDevice() override {}
    bool requestAddress(uint8_t& address) override
    {
        address = 1;
        return true;
    }
    bool queryReady(uint32_t& answer) override
    {
        answer = readyAnswer;
        return true;
    }
    void resetPipe() override {}
    void cancelIo() override {}
    UsbIoResult writeRequest(const QByteArray& frame, int) override;
    UsbIoResult readReply(uint8_t* buffer, int capacity, int& received, int) override;

private:
    emu::DriveEmulator& drive_;
    QByteArray reply_;
};

// The USB devices present, as the test sets them. With reportsChanges it
// tells of every change as libusb's hot-plug events do; without, the link
// finds changes by looking at the list.
class FixedUsbDevices : public UsbDeviceEnumerator
{
public:
    QList<UsbDeviceInfo> list;
    bool reportsChanges = false;
    int looks = 0; // how often the list was asked for
    QList<UsbDeviceInfo> devices() override
    {
        ++looks;
        return list;
    }
    bool watchChanges(std::function<void()> changed) override
    {
        if (reportsChanges)
            changed_ = std::move(changed);
        return reportsChanges;
    }
    // Devices plugged in or pulled out: the list is now this.
    void plug(const QList<UsbDeviceInfo>& now)
    {
        list = now;
        if (changed_)
            changed_();
    }

private:
    std::function<void()> changed_;
};

class LinkRig
{
public:
    explicit LinkRig(RigMedium medium);
    ~LinkRig();

    // Opens the link; false (with the reason in why) when the medium is not to be had here.
    bool start(QString* why = nullptr);

    RigMedium medium;
    emu::DriveEmulator drive;
    std::unique_ptr<TDriveLink> link;
    comm_setup_record& setup() { return link->Communication_Setup; }
    EmulatedUsbDriver* usb = nullptr;
    FixedUsbDevices* usbDevices = nullptr;
    emu::TcpEmulatorServer* tcpServer() const { return server_.get(); }
    // Takes the medium away under the link: socat ends (serial), the drive
    // drops the connection (TCP), or the device's transfers fail (USB).
    void loseMedium();

private:
    std::unique_ptr<emu::TcpEmulatorServer> server_;
    std::unique_ptr<emu::SocatPair> socat_;
    std::unique_ptr<emu::RtuEmulatorPort> port_;
};
