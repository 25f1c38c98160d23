// Opening and closing the media, the receive buffer, and the USB device discovery.

#include "LinkRig.h"
#include "comm/CommErrorQuestion.h"
#include "comm/CpUsb.h"
#include "comm/SerialPortNames.h"
#include "platform/ModalSeam.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace
{

// A USB driver whose device never opens. It counts the attempts, so a test can tell a link that
// did not call the driver from one whose call failed.
struct CountingUsbDriver : UsbDriverPort {
    int opens = 0;
    bool openDevice() override
    {
        ++opens;
        return false;
    }
    void closeDevice() override {}
    bool requestAddress(uint8_t&) override { return false; }
    bool queryReady(uint32_t&) override { return false; }
    void resetPipe() override {}
    void cancelIo() override {}
    UsbIoResult writeRequest(const QByteArray&, int) override { return UsbIoResult::Failed; }
    UsbIoResult readReply(uint8_t*, int, int&, int) override { return UsbIoResult::Failed; }
};

// A local port on which nothing listens: the system picks a free one for port 0, and closing the
// server gives it up again. The number is read before the close, since a closed server reports 0.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// A serial medium in memory: each request goes to the emulator, whose answer
// arrives as the port's received bytes.
class EmulatorMedium : public LinkMedium
{
public:
    // The emulator is held by reference and must outlive the medium, so the tests declare it
    // before the link that owns the medium.
    explicit EmulatorMedium(emu::DriveEmulator& drive) : drive_(drive) {}
    bool open(const comm_setup_record&) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    // The answer is delivered inside the call, so it has already been received when send returns.
    // A silent drive delivers nothing, yet the request still counts as sent: the lack of an answer
    // is for the link to notice.
    bool send(const QByteArray& frame) override
    {
        const emu::Answer a = drive_.answerRtu(frame);
        if (!a.silent)
            deliver(a.bytes.constData(), a.bytes.size());
        return true;
    }
    // Nothing is held back here, as deliver hands the bytes on at once, so there is nothing to
    // drop.
    void discardInput() override {}

private:
    emu::DriveEmulator& drive_;
    bool open_ = false;
};

// A line whose converter goes on delivering after a flush: each flush drops
// what has come, and the next of the chunks still on their way arrives at
// once. A request sent while chunks are still on their way gets them ahead
// of the answer.
class LineStillDelivering : public EmulatorMedium
{
public:
    LineStillDelivering(emu::DriveEmulator& drive, int onTheWay) : EmulatorMedium(drive), onTheWay_(onTheWay) {}
    void discardInput() override
    {
        // The flag is taken before arrive lowers the count, otherwise the last chunk would pass
        // for silence. With three chunks, the first three flushes each bring one and set the flag;
        // the fourth finds none and clears it.
        arrivedAtFlush_ = onTheWay_ > 0;
        if (arrivedAtFlush_)
            arrive();
    }
    // Just now while chunks arrive at each flush; else the time since the last one.
    qint64 quietForUs() const override
    {
        if (arrivedAtFlush_)
            return 0;
        // Microseconds since the last chunk, or -1 when none has ever come.
        return lastInput_.isValid() ? lastInput_.nsecsElapsed() / 1000 : -1;
    }
    bool send(const QByteArray& frame) override
    {
        // A link that sends too early finds all the remaining noise in front of its answer, which
        // is what the test would see as a failed attempt.
        while (onTheWay_ > 0)
            arrive();
        return EmulatorMedium::send(frame);
    }
    int onTheWay() const { return onTheWay_; }

private:
    void arrive()
    {
        --onTheWay_;
        const QByteArray noise(48, '\xA5');
        deliver(noise.constData(), noise.size());
        lastInput_.restart();
    }
    int onTheWay_;
    // Whether the last flush was followed by another chunk. While it is set the line reports no
    // quiet time at all.
    bool arrivedAtFlush_ = false;
    QElapsedTimer lastInput_;
};

// The first request after noise waits until the line has been quiet: it is
// answered at once, without a failed attempt.
TEST(Transport, ARequestWaitsUntilTheNoiseStillOnItsWayHasCome)
{
    emu::DriveEmulator drive;
    drive.registers.set(0x0100, 0x1234);
    DriveLinkDevices devices;
    devices.usbDriver = std::make_unique<CountingUsbDriver>();
    auto line = std::make_unique<LineStillDelivering>(drive, 3);
    // The reference is taken before the pointer is moved away. The medium itself stays where it
    // is, so the reference holds for as long as the link owns it.
    LineStillDelivering& noisy = *line;
    // Slot 0 belongs to Serial_Medium 0, the serial port, which the settings below choose.
    devices.media[0] = std::move(line);
    TDriveLink link(std::move(devices));
    ResetCommSetupRecord(link.Communication_Setup);
    comm_setup_record& s = link.Communication_Setup;
    s.Serial_Address = s.Serial_Address2 = drive.station;
    s.Serial_Medium = s.protocol = 0;
    s.Transmission_Delay = 0;
    ASSERT_TRUE(link.open_communications());
    modal::ScriptedAnswers script;
    // A failed exchange would raise the error question; it would be answered with Abort and then
    // show up in the count at the end.
    script.setDefaultAnswer(comm_error_answer::Abort);
    uint16_t value = 0;
    EXPECT_TRUE(link.Read_Data(s, 0x0100, value, QStringLiteral("Drive"), 2, true));
    EXPECT_EQ(value, 0x1234);
    // No chunk is left, and the single request with no failed attempt shows that they came before
    // the sending and not in front of the answer.
    EXPECT_EQ(noisy.onTheWay(), 0);
    EXPECT_EQ(link.RETRY_TIMER, 0) << "attempts that failed";
    EXPECT_EQ(drive.requestsSeen(), 1);
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);
    link.close_communications();
}

// A medium put in slot 0 is used instead of a real port: opening, the request with its answer, and
// closing all go through it, so no serial device is needed.
TEST(Transport, AMediumOfItsOwnTakesTheSerialPortsPlace)
{
    emu::DriveEmulator drive;
    drive.registers.set(0x0100, 0x1234);
    DriveLinkDevices devices;
    devices.usbDriver = std::make_unique<CountingUsbDriver>();
    devices.media[0] = std::make_unique<EmulatorMedium>(drive);
    TDriveLink link(std::move(devices));
    ResetCommSetupRecord(link.Communication_Setup);
    link.Communication_Setup.Serial_Address = drive.station;
    link.Communication_Setup.Serial_Address2 = drive.station;
    link.Communication_Setup.Serial_Medium = link.Communication_Setup.protocol = 0;
    ASSERT_TRUE(link.open_communications());
    uint16_t value = 0;
    EXPECT_TRUE(link.Read_Data(link.Communication_Setup, 0x0100, value, QStringLiteral("Drive"), 1, false));
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(drive.requestsSeen(), 1);
    link.close_communications();
    EXPECT_FALSE(link.nrComm1().isOpen());
}

TEST(Transport, RefusedTcpConnectionIsReportedAsTimedOut)
{
    TDriveLink link;
    ResetCommSetupRecord(link.Communication_Setup);
    comm_setup_record& s = link.Communication_Setup;
    s.Serial_Medium = s.protocol = 1;
    // Selection 2 takes the address and the port from entry 2 of their lists, and the status line
    // names the drive by that number.
    s.IP_Selection = 2;
    s.IP_Address[2] = QStringLiteral("127.0.0.1");
    const quint16 port = closedPort();
    s.IP_Port[2] = QString::number(port);
    EXPECT_FALSE(link.open_communications());
    EXPECT_EQ(link.Error_code, 3);
    EXPECT_FALSE(link.COMM_OPEN());
    EXPECT_FALSE(s.Online_Active);
    // The list holds exactly these two lines: a refused connection is told in the same words as
    // one that got no answer.
    EXPECT_EQ(link.ListStatus, (QStringList{QStringLiteral("Connecting to Drive 2 (IP:127.0.0.1:%1)").arg(port),
                                            QStringLiteral("Timed out ")}));

    // A port text that is no number fails with the same code as a refused connection.
    s.IP_Port[2] = QStringLiteral("not a port");
    EXPECT_FALSE(link.open_communications());
    EXPECT_EQ(link.Error_code, 3);

    s.IP_Selection = 0; // the direct address always uses port 502
    s.IP_Address[0] = QStringLiteral("127.0.0.1");
    // The result is left open, because a server on this machine may be listening on port 502. The
    // first status line is enough: it shows the port used, and no drive number stands before the
    // bracket.
    link.open_communications();
    EXPECT_EQ(link.ListStatus.first(), QStringLiteral("Connecting to  (IP:127.0.0.1:502)"));
    link.close_communications();
}

TEST(Transport, SerialPortThatCannotOpenGivesErrorCode1)
{
    TDriveLink link;
    ResetCommSetupRecord(link.Communication_Setup);
    comm_setup_record& s = link.Communication_Setup;
    s.Serial_Medium = s.protocol = 0;
    // Port number 7 is mapped to a device path that does not exist, so the opening fails on any
    // machine.
    SetSerialPortDevice(7, QStringLiteral("/nonexistent/ttyX"));
    s.Comport = 7;
    EXPECT_FALSE(link.open_communications());
    EXPECT_EQ(link.Error_code, 1);
    EXPECT_FALSE(s.Online_Active);
    s.Baudrate = 99;
    EXPECT_FALSE(link.open_communications());
    EXPECT_EQ(link.Error_code, 1);
    // The mapping is kept outside the link and would outlast this test, so it is cleared here.
    ClearSerialPortDevices();
}

TEST(Transport, UsbWithoutTheDrivesDeviceFailsWithoutCallingTheDriver)
{
    auto driver = std::make_unique<CountingUsbDriver>();
    // Plain pointers to both objects are kept before the link takes them over, to read the count
    // and change the device list later. They are valid only while the link lives.
    CountingUsbDriver* counting = driver.get();
    auto devices = std::make_unique<FixedUsbDevices>();
    FixedUsbDevices* list = devices.get();
    TDriveLink link({std::move(driver), std::move(devices)});
    ResetCommSetupRecord(link.Communication_Setup);
    link.Communication_Setup.Serial_Medium = link.Communication_Setup.protocol = 2;
    // The link goes by the list as of its last update, so each change of the list needs this call
    // before the next opening.
    link.update_usb_device_list();
    EXPECT_FALSE(link.open_communications());
    EXPECT_EQ(link.Error_code, 8);
    // With no device found the opening fails before the driver is asked; with one present, below,
    // the driver is tried exactly once. Both end in code 8.
    EXPECT_EQ(counting->opens, 0);

    list->list = {{kDriveMakerUsbVendorId, kUsbProductDrivePort, {}, QStringLiteral("1-2")}};
    link.update_usb_device_list();
    EXPECT_FALSE(link.open_communications()); // present, but the driver does not open
    EXPECT_EQ(counting->opens, 1);
    EXPECT_EQ(link.Error_code, 8);

    modal::ScriptedAnswers script;
    script.push(comm_error_answer::Retry); // not offered: counts as Abort
    link.show_active_error_message();
    ASSERT_EQ(script.count(kCommErrorQuestionKind), 1);
    const modal::Question& q = script.asked().front();
    EXPECT_EQ(q.text, QStringLiteral("Unable to communicate to drive."));
    EXPECT_TRUE(q.comment.contains(QStringLiteral("Unable to communicate using USB connection.")));
    EXPECT_LT(q.mode, 0);
}

TEST(Transport, OpenAndCloseSetTheLinkState)
{
    LinkRig rig(RigMedium::Tcp);
    int cleared = 0;
    // Counts how often the link tells the view to clear its online checkbox; the close below must
    // do so exactly once.
    rig.link->View.onlineCheckboxCleared = [&] { ++cleared; };
    ASSERT_TRUE(rig.start());
    EXPECT_TRUE(rig.link->COMM_OPEN());
    EXPECT_TRUE(rig.setup().Online_Active);
    EXPECT_EQ(rig.link->Communication_Strength_Index, 20);
    // Both are set by hand to something other than their resting values, so the checks after the
    // close prove that it resets them.
    rig.link->COMMUNICATION_ERROR = 7;
    rig.link->boolHardTerminateCommunication = true;
    EXPECT_TRUE(rig.link->close_communications());
    EXPECT_FALSE(rig.link->COMM_OPEN());
    EXPECT_FALSE(rig.setup().Online_Active);
    EXPECT_EQ(rig.link->COMMUNICATION_ERROR, 0);
    EXPECT_FALSE(rig.link->boolHardTerminateCommunication);
    EXPECT_EQ(cleared, 1);

    // The media used in these tests are 0, 1 and 2; with 5 the opening is refused.
    rig.setup().Serial_Medium = 5;
    EXPECT_FALSE(rig.link->open_communications());
}

TEST(Transport, ComPortListAndStationDelays)
{
    TDriveLink link;
    // This fills Comport_Selection, which must then list the devices in the same order as
    // SerialPortChoices.
    link.Initialize_Comm();
    // The system's serial devices by their paths.
    QStringList devices;
    for (const SerialPortChoice& port : SerialPortChoices())
        devices << port.device;
    EXPECT_EQ(link.Comport_Selection, devices);
    for (const QString& device : link.Comport_Selection)
        EXPECT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << qPrintable(device);
    EXPECT_EQ(TDriveLink::TransmissionDelayIpSlot(0), 0);
    EXPECT_EQ(TDriveLink::TransmissionDelayIpSlot(2), 2);
    EXPECT_EQ(TDriveLink::TransmissionDelayIpSlot(6), 2); // station 6 shares station 2's delay
    // The stations past the first four fit a step of four: 6 gives 2, and 8 gives 4 rather than 0.
    // Station 0 keeps slot 0.
    EXPECT_EQ(TDriveLink::TransmissionDelayIpSlot(8), 4);
}

TEST(Transport, ReceiveBufferNeverOverflows)
{
    TDriveLink link;
    // More bytes than the buffer holds, in one delivery. The pointer must stop exactly at the
    // buffer's size and the rest is dropped.
    const QByteArray flood(3000, '\x55');
    link.nrComm1AfterReceive(flood.constData(), flood.size());
    EXPECT_EQ(link.BUFFER_POINTER, TDriveLink::kReceiveBufferSize);
    EXPECT_TRUE(link.DATA_RECEIVED);
    link.Clear_Receive_Buffer();
    EXPECT_EQ(link.BUFFER_POINTER, 0);
    EXPECT_FALSE(link.DATA_RECEIVED);
    // Clearing wipes the contents too, not just the pointer and the flag.
    EXPECT_EQ(link.BUFFER_RECEIVED[0], 0);
}

TEST(Transport, LongerSerialReplyIsCutToTheExpectedLength)
{
    // The test needs socat to join two serial ends on this machine; where it is missing the test
    // is skipped, not failed.
    if (!emu::SocatPair::available())
        GTEST_SKIP() << "socat is not installed";
    emu::SocatPair pair;
    ASSERT_TRUE(pair.start());
    QSerialPort other;
    other.setPortName(pair.endB());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    TDriveLink link;
    ResetCommSetupRecord(link.Communication_Setup);
    link.Communication_Setup.Serial_Medium = link.Communication_Setup.protocol = 0;
    SetSerialPortDevice(0, pair.endA());
    ASSERT_TRUE(link.open_communications());
    link.Clear_Receive_Buffer();
    other.write(QByteArray("0123456789"));
    // No event loop runs here to send the bytes, so they are pushed out before the link starts to
    // wait for them.
    other.flush();
    // Four bytes are expected and ten are on the line: "0123" is kept, so index 3 holds '3', and
    // the pointer ends at 4 and not at 10.
    link.HandleSerialReceive(4, 2000, false);
    EXPECT_EQ(link.BUFFER_POINTER, 4);
    EXPECT_TRUE(link.DATA_RECEIVED);
    EXPECT_EQ(link.BUFFER_RECEIVED[3], '3');
    link.close_communications();
    ClearSerialPortDevices();
}

TEST(UsbDiscovery, SetsTheFlagsOfTheDevicesFound)
{
    auto devices = std::make_unique<FixedUsbDevices>();
    FixedUsbDevices* list = devices.get();
    // Discovery only reads the device list, so the link is given no USB driver.
    TDriveLink link({nullptr, std::move(devices)});
    int zendraMode = 0, qorMode = 0, changed = 0;
    link.View.SetZendraComport = [&](int32_t m) { zendraMode = m; };
    link.View.SetQORComport = [&](int32_t m) { qorMode = m; };
    link.View.usbDevicesChanged = [&] { ++changed; };

    list->list = {{kDriveMakerUsbVendorId, kUsbProductDrivePort, QStringLiteral("Korvane Electric Corporation"), "1"},
                  {kDriveMakerUsbVendorId, kUsbProductCopyUnit, {}, "2"}};
    link.update_usb_device_list();
    EXPECT_TRUE(link.USB_DEVICE_CONNECTED);
    EXPECT_FALSE(link.DriverLabelVisible);
    // The copy unit sets this flag, not the drive port: in the next list the drive port is still
    // there without the copy unit, and the flag falls.
    EXPECT_TRUE(link.ZENDRA_CONNECTED);
    EXPECT_EQ(zendraMode, 1);

    // Another manufacturer text shows "USB DRIVER NOT PRESENT" and still counts as connected.
    list->list = {{kDriveMakerUsbVendorId, kUsbProductDrivePort, QStringLiteral("Generic"), "1"},
                  {kDriveMakerUsbVendorId, kUsbProductPlatformSerial, {}, "3"}};
    link.update_usb_device_list();
    EXPECT_TRUE(link.USB_DEVICE_CONNECTED);
    EXPECT_TRUE(link.DriverLabelVisible);
    // The flags are worked out anew at each update, so a device that has gone does not leave its
    // flag behind. The platform serial device now sets the QOR flag and its mode.
    EXPECT_FALSE(link.ZENDRA_CONNECTED);
    EXPECT_TRUE(link.QOR_DRIVE_CONNECTED);
    EXPECT_EQ(qorMode, 1);

    // Neither device counts as a drive connected: the boot mode device has a flag of its own, and
    // the other has the drive port's product number but a foreign vendor number. Both numbers have
    // to match.
    list->list = {{kRenesasUsbVendorId, kRenesasBootModeProduct, {}, "4"}, {0x1234, kUsbProductDrivePort, {}, "5"}};
    link.update_usb_device_list();
    EXPECT_FALSE(link.USB_DEVICE_CONNECTED);
    EXPECT_FALSE(link.QOR_DRIVE_CONNECTED);
    EXPECT_TRUE(link.RENESAS_USB_BOOTMODE_DEVICE_CONNECTED);
    // One call for each of the three updates.
    EXPECT_EQ(changed, 3);
}

TEST(UsbDiscovery, UnpluggingTheDriveClosesTheUsbLink)
{
    LinkRig rig(RigMedium::Usb);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.link->COMM_OPEN());
    // The device is taken off the list first, because the notice below makes the link look at the
    // list again; finding the drive gone, it closes itself.
    rig.usbDevices->list.clear();
    rig.link->WMDeviceChange();
    EXPECT_FALSE(rig.link->COMM_OPEN());
    EXPECT_FALSE(rig.link->UsbPort().Active());
    EXPECT_FALSE(rig.setup().Online_Active);
}

} // namespace
