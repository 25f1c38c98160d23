/*
 * Builds a drive link with USB devices under the test's control and joins it to the emulated drive
 * over TCP, a serial pseudo-terminal pair or USB. The constructor fills in the setup that the
 * media share, start brings up the chosen medium and opens the link over it, and loseMedium breaks
 * that medium again. TCP and serial requests reach the emulator through a server or port object,
 * while a USB request is answered inside writeRequest and the answer waits in reply_ for
 * readReply.
 */
#include "LinkRig.h"

#include "comm/SerialPortNames.h"

const char* RigMediumName(RigMedium m)
{
    switch (m) {
    case RigMedium::Tcp:
        return "Tcp";
    case RigMedium::Rtu:
        return "Rtu";
    default:
        return "Usb";
    }
}

// The emulator answers during the write, so the reply is already there when the link reads. A
// silent drive leaves reply_ empty, which readReply turns into a timeout, and an unread older
// answer is replaced.
UsbIoResult EmulatedUsbDriver::writeRequest(const QByteArray& frame, int)
{
    ++writes;
    if (transfersFail)
        return UsbIoResult::Failed;
    const emu::Answer a = drive_.answerRtu(frame);
    reply_ = a.silent ? QByteArray() : a.bytes;
    return UsbIoResult::Ok;
}

UsbIoResult EmulatedUsbDriver::readReply(uint8_t* buffer, int capacity, int& received, int)
{
    received = 0;
    if (transfersFail)
        return UsbIoResult::Failed;
    if (reply_.isEmpty())
        return UsbIoResult::TimedOut;
    // Bytes beyond the capacity are lost, because the whole reply is cleared below. A second read
    // without a new request times out.
    received = std::min<int>(capacity, static_cast<int>(reply_.size()));
    std::memcpy(buffer, reply_.constData(), static_cast<std::size_t>(received));
    reply_.clear();
    return UsbIoResult::Ok;
}

LinkRig::LinkRig(RigMedium m) : medium(m)
{
    drive.station = 0x1F;
    DriveLinkDevices devices;
    auto driver = std::make_unique<EmulatedUsbDriver>(drive);
    // The raw pointer is taken before ownership moves into the link; it must not be used once the
    // link is gone.
    usb = driver.get();
    auto list = std::make_unique<FixedUsbDevices>();
    usbDevices = list.get();
    devices.usbDriver = std::move(driver);
    devices.usbEnumerator = std::move(list);
    link = std::make_unique<TDriveLink>(std::move(devices));
    link->Initialize_Comm();
    ResetCommSetupRecord(link->Communication_Setup);
    comm_setup_record& s = link->Communication_Setup;
    s.Serial_Address = 0x1F;
    s.Serial_Address2 = 0x1F;
    s.Serial_Connection_Type = 1; // a bus: the station is checked
    s.Response_Delay = 10; // ms per reply byte: room for a busy machine
    s.Transmission_Delay = 0;
}

LinkRig::~LinkRig()
{
    // The server, the pseudo-terminals and the emulator still exist here, since members are
    // destroyed only after this body.
    link->close_communications();
    ClearSerialPortDevices();
}

bool LinkRig::start(QString* why)
{
    comm_setup_record& s = link->Communication_Setup;
    switch (medium) {
    case RigMedium::Tcp:
        server_ = std::make_unique<emu::TcpEmulatorServer>(drive);
        if (!server_->listen()) {
            if (why)
                *why = QStringLiteral("cannot listen on 127.0.0.1");
            return false;
        }
        s.Serial_Medium = s.protocol = 1;
        s.IP_Selection = 1;
        s.IP_Address[1] = QStringLiteral("127.0.0.1");
        s.IP_Port[1] = QString::number(server_->port());
        break;
    case RigMedium::Rtu:
        if (!emu::SocatPair::available()) {
            if (why)
                *why = QStringLiteral("socat is not installed");
            return false;
        }
        socat_ = std::make_unique<emu::SocatPair>();
        port_ = std::make_unique<emu::RtuEmulatorPort>(drive);
        if (!socat_->start() || !port_->open(socat_->endB())) {
            if (why)
                *why = QStringLiteral("no pseudo-terminal pair");
            return false;
        }
        SetSerialPortDevice(0, socat_->endA());
        s.Serial_Medium = s.protocol = 0;
        s.Comport = 0;
        s.Baudrate = 2;
        break;
    case RigMedium::Usb:
        // Assigning the list directly calls no change callback, unlike plug, so the link is made
        // to look again before it opens.
        usbDevices->list = {{kDriveMakerUsbVendorId, kUsbProductDrivePort,
                             QStringLiteral("Korvane Electric Corporation"), QStringLiteral("1-1")}};
        link->update_usb_device_list();
        s.Serial_Medium = s.protocol = 2;
        break;
    }
    if (!link->open_communications()) {
        if (why)
            *why = QStringLiteral("the link did not open (Error_code %1)").arg(link->Error_code);
        return false;
    }
    return true;
}

// Call this only after a successful start, since server_ and socat_ are null until their medium is
// brought up.
void LinkRig::loseMedium()
{
    switch (medium) {
    case RigMedium::Tcp:
        server_->dropConnections();
        break;
    case RigMedium::Rtu:
        socat_->stop();
        break;
    case RigMedium::Usb:
        usb->transfersFail = true;
        break;
    }
}
