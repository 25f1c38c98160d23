// A drive's reply to one request. The first byte picks the request (read,
// register list, memory read, single or multiple write) and the second the
// number of registers; the rest is the reply. It goes through the request
// engine over the USB link (Modbus RTU framing), retries and the
// Communication Error dialog included, and through the Modbus TCP reply
// check of the same request.

#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "comm/DriveLink.h"
#include "model/CommSetup.h"
#include "platform/ModalSeam.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace fuzz
{

namespace
{

// A USB device that answers every request with the reply under test.
class ReplyingUsbDriver : public UsbDriverPort
{
public:
    // ModbusReply sets these bytes through UsbRig::driver before each request. They stay in place
    // while the request runs, so each retry is answered with the same bytes.
    QByteArray reply;

    bool openDevice() override { return true; }
    void closeDevice() override {}
    bool requestAddress(uint8_t& address) override
    {
        address = 1;
        return true;
    }
    bool queryReady(uint32_t& answer) override
    {
        answer = 1;
        return true;
    }
    void resetPipe() override {}
    void cancelIo() override {}
    UsbIoResult writeRequest(const QByteArray&, int) override { return UsbIoResult::Ok; }
    UsbIoResult readReply(uint8_t* buffer, int capacity, int& received, int) override
    {
        // Each read starts again at the first byte, and whatever exceeds the capacity is dropped,
        // not kept for the next call. An empty reply counts as a timeout.
        received = std::min<int>(capacity, static_cast<int>(reply.size()));
        if (received == 0)
            return UsbIoResult::TimedOut;
        std::memcpy(buffer, reply.constData(), static_cast<std::size_t>(received));
        return UsbIoResult::Ok;
    }
};

// Reports one attached device with the drive port's vendor and product ids, so the link's device
// list can be filled without hardware.
class DrivePortList : public UsbDeviceEnumerator
{
public:
    QList<UsbDeviceInfo> devices() override
    {
        return {{kDriveMakerUsbVendorId, kUsbProductDrivePort, QStringLiteral("Korvane Electric Corporation"),
                 QStringLiteral("1-1")}};
    }
};

// The link with its USB side replaced. The driver is owned by what is handed to the link; the raw
// pointer only serves to change the reply and must not outlive it.
struct UsbRig {
    ReplyingUsbDriver* driver = nullptr;
    std::unique_ptr<TDriveLink> link;

    UsbRig()
    {
        DriveLinkDevices devices;
        auto d = std::make_unique<ReplyingUsbDriver>();
        // Taken before the move, which leaves d null.
        driver = d.get();
        devices.usbDriver = std::move(d);
        devices.usbEnumerator = std::make_unique<DrivePortList>();
        link = std::make_unique<TDriveLink>(std::move(devices));
        ResetCommSetupRecord(link->Communication_Setup);
        link->Communication_Setup.Serial_Medium = link->Communication_Setup.protocol = 2;
        // The same address 0x1F is written out in the Make...Request calls of ModbusReply; the two
        // must change together.
        link->Communication_Setup.Serial_Address2 = 0x1F;
        link->SetWatchdogInterval(1);
        link->update_usb_device_list();
    }
};

const QString kDriveName = QStringLiteral("FUZZ");

} // namespace

void ModbusReply(const uint8_t* data, std::size_t size)
{
    // Both selecting bytes are needed. An input of exactly two bytes goes on with an empty reply,
    // which the driver turns into a timeout.
    if (size < 2)
        return;
    // Built once and shared by all inputs, so the link's state carries over from one to the next.
    // That is why the link is opened only when it is found closed.
    static UsbRig rig;
    TDriveLink& link = *rig.link;
    if (!link.COMM_OPEN())
        link.open_communications();
    Require(link.COMM_OPEN());
    // Kinds 0 to 4 have their own case and 5 falls to the default: a first byte of 11 gives 11 % 6
    // = 5, the multiple write.
    const int kind = data[0] % 6;
    const int count = 1 + data[1] % kMaxReadRegisters;
    rig.driver->reply = QByteArray(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    modal::ScriptedAnswers answers;
    // Asking for another try would only bring the same reply again.
    answers.setDefaultAnswer(comm_error_answer::Abort);
    const comm_setup_record setup = link.Communication_Setup;
    // Filled with a value other than zero, so that the check after the switch shows that a failed
    // read really cleared the words.
    std::vector<uint16_t> words(static_cast<std::size_t>(count), 0x5A5A);
    bool ok = false;
    ModbusRequest request;
    switch (kind) {
    case 0:
        ok = link.Read_Data_Multiple(setup, 0x0100, static_cast<uint16_t>(count), words, kDriveName, 1, true);
        request = MakeReadRequest(0x1F, 0x0100, static_cast<uint16_t>(count));
        break;
    case 1: {
        std::vector<uint16_t> listed(static_cast<std::size_t>(count));
        // Addresses 0x0200, 0x0203, 0x0206 and so on: never adjacent, so the list is no plain
        // block of registers.
        for (int i = 0; i < count; ++i)
            listed[static_cast<std::size_t>(i)] = static_cast<uint16_t>(0x0200 + 3 * i);
        ok = link.Read_Data_Multiple_0x67_Async(setup, listed, words, kDriveName, 1, true);
        request = AsHoldingRead(MakeListRequest(0x1F, QVector<uint16_t>(listed.begin(), listed.end())));
        break;
    }
    case 2: {
        // Starts at 7 for the same reason as the words above: a failed read has to set it to 0.
        uint32_t value = 7;
        ok = link.Read_Ram_Data(setup, 0x00012345, value, kDriveName, 1, true);
        Require(ok || value == 0);
        request = MakeRamReadRequest(0x1F, 0x00012345);
        break;
    }
    case 3:
        // The results of the writes are not checked, as a reply may rightly be accepted or
        // refused; ok stays false for them.
        link.Write_Data(setup, 0x0100, 0x1234, kDriveName, 1, 1, {1, 2}, 0);
        request = MakeWriteSingleRequest(0x1F, 0x0100, 0x1234);
        break;
    case 4:
        link.Write_Data(setup, 0x0100, 0x1234, kDriveName, 1, 0, {3}, 0);
        request = MakeWriteMultipleRequest(0x1F, 0x0100, {0x1234});
        break;
    default: {
        // The count was drawn for reads, so it is capped at the limit for writes.
        std::vector<uint16_t> values(static_cast<std::size_t>(std::min(count, kMaxWriteRegisters)), 0x0102);
        link.Write_Data_Multiple(setup, 0x0100, static_cast<uint16_t>(values.size()), values, kDriveName, 1, true);
        request = MakeWriteMultipleRequest(0x1F, 0x0100, QVector<uint16_t>(values.begin(), values.end()));
        break;
    }
    }
    // A failed read gives zeros.
    if (kind <= 1 && !ok)
        Require(std::all_of(words.begin(), words.end(), [](uint16_t w) { return w == 0; }));
    // The lockout must be released on failure too, since the next input uses the same link.
    Require(!link.SerialLockout);

    // The same bytes as a Modbus TCP reply.
    const auto* reply = data + 2;
    const int n = static_cast<int>(std::min<std::size_t>(size - 2, TDriveLink::kReceiveBufferSize));
    // The transaction id is taken from the reply itself, high byte first (0x12 0x34 gives 0x1234),
    // so that a mismatch there does not stop the check before the rest of the reply is looked at.
    const uint16_t tid = n >= 2 ? static_cast<uint16_t>(reply[0] << 8 | reply[1]) : 0;
    IsReplyComplete(request, ModbusFraming::Tcp, reply, n);
    const ReplyCheck check = CheckReply(request, ModbusFraming::Tcp, reply, n, tid, true);
    if (check.status == ReplyStatus::Accepted) {
        if (request.function == modbus_fc::ReadRam)
            ReplyRamValue(ModbusFraming::Tcp, reply);
        else if (!request.isWrite())
            Require(ReplyWords(request, ModbusFraming::Tcp, reply).size() == request.count);
    }
}

} // namespace fuzz
