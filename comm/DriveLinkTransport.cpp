// The drive link's transport: opening and closing the media, sending one
// frame, collecting reply bytes, the delays and the receive watchdog, and
// the discovery of the drive family's USB devices.

#include "DriveLink.h"
#include "DriveLinkRequest.h"

#include "CpUsb.h"
#include "LibUsbDevices.h"
#include "SerialMedium.h"
#include "SerialPortNames.h"
#include "TcpMedium.h"
#include "TransferRunner.h"
#include "UsbLinkMedium.h"
#include "model/DriveRecords.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstring>

// Takes over the devices handed in and fills the empty places with the real ones, so a caller can
// replace a single medium and leave the rest. The USB driver port is settled first, then usb_,
// then the media, because each step uses the one before.
TDriveLink::TDriveLink(DriveLinkDevices devices, QObject* parent) : QObject(parent)
{
    BUFFER_RECEIVED.fill(0);
    if (!devices.usbDriver)
        devices.usbDriver = std::make_unique<LibUsbDriverPort>();
    // An empty enumerator stays empty here; update_usb_device_list and startUsbDeviceWatch create
    // the libusb one when they first need it.
    usbEnumerator_ = std::move(devices.usbEnumerator);
    usb_ = std::make_unique<TCpUsb>(std::move(devices.usbDriver), waiter_);
    // The slot is the value of Serial_Medium: 0 serial, 1 TCP, 2 USB. activeMedium and the
    // switches in open_communications and Send_Frame rely on this order.
    media_ = std::move(devices.media);
    if (!media_[0])
        media_[0] = std::make_unique<SerialMedium>();
    if (!media_[1])
        media_[1] = std::make_unique<TcpMedium>(waiter_);
    if (!media_[2])
        media_[2] = std::make_unique<UsbLinkMedium>(*usb_);

    // The three media deliver into one receive function and so into one buffer, which lets the
    // reply handling ignore where the bytes came from.
    for (const auto& medium : media_)
        medium->setReceiveSink([this](const char* bytes, qint64 count) { nrComm1AfterReceive(bytes, count); });
    nrComm1().setLostHandler([this] { mediumLost(); });
    // TCP gets a handler of its own because a disconnect also arrives when the link closes the
    // socket itself, and that must not count as a loss.
    IPPORT_ASYNC().setLostHandler([this] { IPPORT_ASYNCWsDisconnect(); });
    Medium(2).setLostHandler([this] { mediumLost(); });
    watchdog_.start();
}

TDriveLink::~TDriveLink()
{
    // Set before the media close, so that a disconnect reported by the TCP medium is ignored and
    // does not run the loss handling on a half destroyed object.
    closing_ = true;
    for (const auto& medium : media_)
        medium->close();
    usb_->Close();
}

void TDriveLink::Initialize_Comm()
{
    setState(LinkState::Offline);
    Communication_Setup.Online_Active = false;
    Comport_Selection.clear();
    for (const SerialPortChoice& port : SerialPortChoices())
        Comport_Selection << port.device;
}

void TDriveLink::addStatusLine(const QString& line)
{
    ListStatus << line;
    if (View.statusListChanged)
        View.statusListChanged();
}

bool TDriveLink::openSerial()
{
    const comm_setup_record& s = Communication_Setup;
    nrComm1().close();
    // The port rests for five ticks between the close and the open.
    Wait_Delay1(5);
    if (!nrComm1().open(s)) {
        Communication_Setup.Online_Active = false;
        Error_code = 1;
        return false;
    }
    return true;
}

// Closes the serial port and the old connection, then connects to the selected station and logs
// the progress in ListStatus. A station that cannot be worked out from the settings and a
// connection that fails both end with Error_code 3; only the second adds the time-out line.
bool TDriveLink::openTcp()
{
    const comm_setup_record& s = Communication_Setup;
    nrComm1().close();
    lTrack.clear();
    ListStatus.clear();
    if (View.statusListChanged)
        View.statusListChanged();
    IPPORT_ASYNC().close();

    TcpStation station;
    if (!TcpStationOf(s, station)) {
        Error_code = 3;
        return false;
    }
    addStatusLine(QStringLiteral("Connecting to ") + station.name + QStringLiteral(" (IP:") + station.address + u':' +
                  station.portText + u')');
    if (!IPPORT_ASYNC().open(s)) {
        Communication_Setup.Online_Active = false;
        IPPORT_ASYNC().close();
        addStatusLine(QStringLiteral("Timed out "));
        Error_code = 3;
        return false;
    }
    IPPORT_ASYNCWsConnect();
    return true;
}

// Depends on the flag that update_usb_device_list sets: until that has seen the drive's device,
// the medium is not even tried and Error_code becomes 8.
bool TDriveLink::openUsb()
{
    if (USB_DEVICE_CONNECTED && Medium(2).open(Communication_Setup))
        return true;
    Error_code = 8;
    return false;
}

// Starts a new session on the medium chosen in Communication_Setup. The loss flags of the previous
// session are cleared first, so a new loss can be reported again. A Serial_Medium outside 0 to 2
// fails with Error_code still 0.
bool TDriveLink::open_communications()
{
    Error_code = 0;
    boolHardTerminateCommunication = false;
    mediumLost_ = false;
    lossReported_ = false;
    lossUntold_ = false;
    lossSilent_ = false;
    closedByLoss_ = false;
    setState(LinkState::Offline);
    bool opened = false;
    switch (Communication_Setup.Serial_Medium) {
    case 0:
        opened = openSerial();
        break;
    case 1:
        opened = openTcp();
        break;
    case 2:
        opened = openUsb();
        break;
    default:
        break;
    }
    if (!opened)
        return false;
    Communication_Setup.Online_Active = true;
    Communication_Strength_Index = 20;
    // Counted up here and again in close_communications, so a session number noted before a close
    // or a reopen no longer matches afterwards.
    ++session_;
    setState(LinkState::Online);
    return true;
}

void TDriveLink::setState(LinkState State)
{
    if (state_ == State)
        return;
    state_ = State;
    emit stateChanged(State);
}

void TDriveLink::noteReply(bool AnyByte)
{
    // Only an open link is lost or found again: a closed one stays offline.
    if (state_ != LinkState::Offline)
        setState(AnyByte ? LinkState::Online : LinkState::Lost);
}

// Closes the media whichever one was in use, takes the drive records offline and lets go of
// whoever still waits. The order matters: the flags and the state are already offline when the
// waiters wake, so they find a closed link and give up.
bool TDriveLink::close_communications()
{
    // Listeners hear this while the media are still open.
    emit closing();
    ++session_;
    boolHardTerminateCommunication = false;
    // Keeps IPPORT_ASYNCWsDisconnect from treating this close as a lost connection.
    closing_ = true;
    for (const auto& medium : media_)
        medium->close();
    closing_ = false;
    Communication_Setup.Online_Active = false;
    COMMUNICATION_ERROR = 0;
    takeDrivesOffline();
    setState(LinkState::Offline);
    // A request that waits under the close ends at once, and those not yet sent stay unsent.
    waiter_.wake();
    stepBackground(false);
    stopQueuedBackground();
    if (View.onlineCheckboxCleared)
        View.onlineCheckboxCleared();
    if (View.linkClosed)
        View.linkClosed(false);
    return true;
}

// Returns whether at least one drive was online before the call; mediumLost uses that to decide
// whether the user still has to be told. Drive records count from 1.
bool TDriveLink::takeDrivesOffline()
{
    bool wasOnline = false;
    for (int32_t d = 1; d <= kMaxDrives; ++d) {
        comm_setup_record& s = DriveRecord(d).Comm_setup;
        wasOnline |= s.Online_Active;
        s.Online_Active = false;
    }
    return wasOnline;
}

// The settings are transferred before the reopen so that the new session uses them. The setup
// buttons are enabled again whether or not the open succeeded.
bool TDriveLink::DriveGoOnline()
{
    Disable_Setup_Buttons();
    if (View.transferSettingsToCommSetup)
        View.transferSettingsToCommSetup();
    close_communications();
    const bool opened = open_communications();
    Enable_Setup_Buttons();
    return opened;
}

void TDriveLink::IPPORT_ASYNCWsConnect()
{
    addStatusLine(QStringLiteral("Connected"));
}

void TDriveLink::IPPORT_ASYNCWsDisconnect()
{
    if (closing_)
        return;
    Error_code = 3;
    mediumLost();
}

// Marks the link as lost without closing the medium. The drives go offline and the window is told
// just when the link was open at the time, which is why wasOpen is taken before Online_Active is
// cleared. The wake at the end lets a request that waits for a reply end now and not at its
// timeout.
void TDriveLink::mediumLost()
{
    const bool wasOpen = COMM_OPEN();
    Communication_Setup.Online_Active = false;
    mediumLost_ = true;
    lossSilent_ = false;
    if (wasOpen) {
        if (takeDrivesOffline() && !lossReported_)
            lossUntold_ = true;
        closedByLoss_ = true;
        setState(LinkState::Offline);
        if (View.linkClosed)
            View.linkClosed(true);
    }
    waiter_.wake();
    stepBackground(false);
}

void TDriveLink::discardUntilLineQuiet()
{
    // A converter's or the other end's buffers go on delivering after a
    // flush: what comes is dropped until the line has been quiet for the gap
    // that ends a Modbus RTU frame (three and a half characters of 11 bits).
    // The gap counts from the line's last byte, so the program's own work
    // since then (on the reply, on its windows) is part of it.
    const int baud = BaudRateOf(Communication_Setup.Baudrate, 9600);
    // The gap in microseconds, rounded up, but at least kMinLineQuietMs. At 9600 baud, 38,500,000
    // / 9600 gives 4011 µs. The 64-bit factors keep the product from overflowing.
    const qint64 quietUs = std::max<qint64>(kMinLineQuietMs * 1000, (35LL * 11 * 1000000 / 10 + baud - 1) / baud);
    QElapsedTimer spent;
    spent.start();
    for (;;) {
        nrComm1().discardInput();
        BUFFER_POINTER = 0;
        DATA_RECEIVED = false;
        // A negative answer means the port does not know when it last heard a byte; it counts as
        // no quiet time at all.
        const qint64 told = nrComm1().quietForUs();
        const qint64 quietFor = std::max<qint64>(told, 0);
        // The time limit keeps a line that never falls quiet from holding the request back for
        // good.
        if (quietFor >= quietUs || receiveEnds() || spent.elapsed() >= kMaxLineDiscardMs)
            break;
        // Rounded up to whole milliseconds, so the wait is not too short: with 4011 µs needed and
        // 1500 µs passed, 2511 µs become 3 ms.
        const int restMs = static_cast<int>((quietUs - quietFor + 999) / 1000);
        const bool heard = waiter_.waitUntil([this] { return BUFFER_POINTER > 0 || receiveEnds(); }, restMs);
        // A port that cannot tell when it last heard anything: a whole gap without input will do.
        if (!heard && told < 0)
            break;
    }
    BUFFER_POINTER = 0;
    DATA_RECEIVED = false;
}

// Null when Serial_Medium is outside the known range, so a caller has to test the result.
LinkMedium* TDriveLink::activeMedium()
{
    const int32_t medium = Communication_Setup.Serial_Medium;
    return medium >= 0 && medium < kLinkMediumCount ? media_[static_cast<size_t>(medium)].get() : nullptr;
}

// Sends one request on the active medium after dropping what earlier traffic left behind. False
// means that the frame was not sent: the link is closed, a stop was asked for, or the medium
// refused it. The watchdog restarts before the delays, so they count towards its period.
bool TDriveLink::Send_Frame(const QByteArray& Frame)
{
    if (!COMM_OPEN())
        return false;
    const comm_setup_record& s = Communication_Setup;
    switch (s.Serial_Medium) {
    case 0: {
        Reset_Watchdog_Timer();
        // The limit comes before the cast, because a delay of 70000 would otherwise wrap to 4464.
        // Wait_Delay2 then applies its own, separate limit.
        if (s.Transmission_Delay > 0)
            Wait_Delay2(static_cast<uint16_t>(std::min<int32_t>(s.Transmission_Delay, 0xFFFF)));
        // Nothing that came in before the request belongs to its reply.
        discardUntilLineQuiet();
        // A stop asked for during the waits before the request: it does not go out.
        if (!COMM_OPEN() || !TransferRunner().SendAllowed())
            return false;
        if (!nrComm1().send(Frame)) {
            mediumLost(); // the port took nothing: it went away
            return false;
        }
        return true;
    }
    case 1: {
        Reset_Watchdog_Timer();
        const int32_t delay = s.Transmission_Delay_IP[TransmissionDelayIpSlot(s.IP_Selection)];
        if (delay > 0)
            Wait_Delay2(static_cast<uint16_t>(std::min<int32_t>(delay, 0xFFFF)));
        BUFFER_POINTER = 0;
        // A connection that was closed since the last request is opened again here; whether the
        // frame went out is decided by the send below.
        if (!IPPORT_ASYNC().isOpen())
            IPPORT_ASYNC().reconnect();
        IPPORT_ASYNC().discardInput();
        BUFFER_POINTER = 0;
        DATA_RECEIVED = false;
        // The stop is tested after the delay and the reconnect, so one asked for during either of
        // them still holds the frame back.
        return COMM_OPEN() && TransferRunner().SendAllowed() && IPPORT_ASYNC().send(Frame);
    }
    case 2:
        Reset_Watchdog_Timer();
        return TransferRunner().SendAllowed() && Medium(2).send(Frame);
    default:
        return false;
    }
}

void TDriveLink::Clear_Receive_Buffer()
{
    DATA_RECEIVED = false;
    BUFFER_POINTER = 0;
    BUFFER_RECEIVED.fill(0);
}

// The receive sink of all three media, despite its name. It appends the bytes at BUFFER_POINTER
// and wakes the waiter, so that HandleSerialReceive tests its condition again after each piece of
// a reply.
void TDriveLink::nrComm1AfterReceive(const char* bytes, qint64 Received)
{
    // Bytes past the buffer are dropped: no reply the engine expects is that long.
    const qint64 room = kReceiveBufferSize - BUFFER_POINTER;
    const qint64 n = std::min(Received, room);
    if (n > 0) {
        std::memcpy(&BUFFER_RECEIVED[BUFFER_POINTER], bytes, static_cast<std::size_t>(n));
        BUFFER_POINTER += static_cast<int32_t>(n);
        DATA_RECEIVED = true;
    }
    waiter_.wake();
    stepBackground(false);
}

// Waits until n bytes are stored, the receive ends, complete says so, or the time is up.
// BUFFER_POINTER is not reset here, so bytes that came before the call count. There is no return
// value: callers look at DATA_RECEIVED and BUFFER_POINTER.
void TDriveLink::HandleSerialReceive(int32_t n, uint32_t intTimeOut, bool UseAppDelay,
                                     const std::function<bool()>& complete)
{
    DATA_RECEIVED = false;
    n = std::clamp<int32_t>(n, 0, kReceiveBufferSize);
    const int timeout = static_cast<int>(std::min<uint32_t>(intTimeOut, kMaxSerialReplyWaitMs));
    // Without UseAppDelay, clicks and keys stay queued during the wait, so the user cannot start
    // something else in the middle of a request.
    const auto flags = UseAppDelay ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    waiter_.waitUntil([&] { return BUFFER_POINTER >= n || receiveEnds() || (complete && complete()); }, timeout, flags);
    if (BUFFER_POINTER >= n) {
        // Cuts off surplus bytes: with n = 8 and 10 bytes stored, the reply is the first 8.
        BUFFER_POINTER = n;
        DATA_RECEIVED = true;
    }
    // A reply that is too short also counts as received; its length is then in BUFFER_POINTER.
    if (BUFFER_POINTER > 0)
        DATA_RECEIVED = true;
    // Bytes that already arrived stay stored; nothing else is waiting for them.
    waiter_.passEvents(flags);
}

void TDriveLink::Reset_Watchdog_Timer()
{
    watchdog_.restart();
}

bool TDriveLink::Watchdog_Expired() const
{
    return watchdog_.elapsed() >= WatchdogPeriodMs();
}

// One tick is 25 of the ticks of Wait_Delay2, so within the limits Wait_Delay1(5) pauses as long
// as Wait_Delay2(125).
void TDriveLink::Wait_Delay1(uint16_t Ticks)
{
    waiter_.pause(25 * std::min(Ticks, kMaxDelayTicks1));
}

void TDriveLink::Wait_Delay2(uint16_t Ticks)
{
    waiter_.pause(std::min(Ticks, kMaxDelayTicks2));
}

void TDriveLink::Disable_Setup_Buttons()
{
    if (View.setSetupButtonsEnabled)
        View.setSetupButtonsEnabled(false);
}

void TDriveLink::Enable_Setup_Buttons()
{
    if (View.setSetupButtonsEnabled)
        View.setSetupButtonsEnabled(true);
}

// Both flags are set before the wake, so a read that is waiting sees the stop as soon as it tests
// again. TDriveScan clears them when its scan ends.
void TDriveLink::BtnAbortScanClick()
{
    AbortAutoDriveScan = true;
    boolHardTerminateCommunication = true;
    waiter_.wake();
}

// Rebuilds the USB flags from a fresh device list. They start as false, and the devices are taken
// in list order, so a later device can override a flag set by an earlier one.
void TDriveLink::update_usb_device_list()
{
    USB_DEVICE_CONNECTED = false;
    ZENDRA_CONNECTED = false;
    QOR_DRIVE_CONNECTED = false;
    RENESAS_USB_BOOTMODE_DEVICE_CONNECTED = false;
    DriverLabelVisible = false;
    if (!usbEnumerator_)
        usbEnumerator_ = std::make_unique<LibUsbDeviceEnumerator>();
    const QList<UsbDeviceInfo> devices = usbEnumerator_->devices();
    for (const UsbDeviceInfo& d : devices) {
        if (d.vendorId == kDriveMakerUsbVendorId && d.productId == kUsbProductDrivePort) {
            USB_DEVICE_CONNECTED = true;
            if (d.manufacturer.toUpper() != QStringLiteral("KORVANE ELECTRIC CORPORATION"))
                DriverLabelVisible = true;
        } else if (d.vendorId == kDriveMakerUsbVendorId && d.productId == kUsbProductCopyUnit) {
            ZENDRA_CONNECTED = true;
            if (View.SetZendraComport)
                View.SetZendraComport(1);
        } else if (d.vendorId == kDriveMakerUsbVendorId && d.productId == kUsbProductPlatformSerial) {
            ZENDRA_CONNECTED = false;
            QOR_DRIVE_CONNECTED = true;
            if (View.SetQORComport)
                View.SetQORComport(1);
        } else if (d.vendorId == kRenesasUsbVendorId && d.productId == kRenesasBootModeProduct) {
            ZENDRA_CONNECTED = false;
            QOR_DRIVE_CONNECTED = false;
            RENESAS_USB_BOOTMODE_DEVICE_CONNECTED = true;
        }
    }
    // The polling timer compares against this list, so it is stored before the window is told and
    // before a lost link is handled.
    lastUsbDevices_ = devices;
    if (View.usbDevicesChanged)
        View.usbDevicesChanged();
    if (!USB_DEVICE_CONNECTED && Communication_Setup.Serial_Medium == 2 && (COMM_OPEN() || UsbPort().Active())) {
        // The drive's USB device went away under the open link: it is lost as a pulled cable is.
        if (COMM_OPEN())
            mediumLost();
        // mediumLost leaves the medium open, so the close follows it and frees the port.
        close_communications();
    }
}

void TDriveLink::WMDeviceChange()
{
    try {
        update_usb_device_list();
    } catch (...) {
        // A device list that cannot be read leaves the last state.
    }
}

// Prefers change notices from the enumerator and polls with a timer when it offers none. Further
// calls do nothing.
void TDriveLink::startUsbDeviceWatch()
{
    if (usbWatchStarted_)
        return;
    usbWatchStarted_ = true;
    if (!usbEnumerator_)
        usbEnumerator_ = std::make_unique<LibUsbDeviceEnumerator>();
    if (usbEnumerator_->watchChanges([this] { usbDevicesMayHaveChanged(); }))
        return;
    usbWatch_ = new QTimer(this);
    connect(usbWatch_, &QTimer::timeout, this, [this] {
        // A change during a transfer is not lost: lastUsbDevices_ stays old, so a later tick still
        // sees the difference.
        if (!busy() && usbEnumerator_->devices() != lastUsbDevices_)
            WMDeviceChange();
    });
    usbWatch_->start(kUsbPollIntervalMs);
}

// Gathers a burst of notices into one update, which runs from the event loop and not inside the
// enumerator's callback.
void TDriveLink::usbDevicesMayHaveChanged()
{
    if (usbChangePending_)
        return;
    usbChangePending_ = true;
    QTimer::singleShot(0, this, [this] { takeUsbDeviceChange(); });
}

void TDriveLink::takeUsbDeviceChange()
{
    constexpr int kBusyRetryMs = 100;
    if (busy()) {
        // usbChangePending_ stays set during the retries, so new notices do not start a second
        // chain of timers.
        QTimer::singleShot(kBusyRetryMs, this, [this] { takeUsbDeviceChange(); });
        return;
    }
    // Cleared before the update, so a change that arrives while the list is being read queues
    // another one.
    usbChangePending_ = false;
    WMDeviceChange();
}

void TDriveLink::show_active_error_message()
{
    Show_Comm_Error_Dialog(QString(), -1, Error_code, QString());
}

// Tells the user about a loss once per session and returns false if that was already done;
// open_communications allows it again. lossSilent_ chooses between a drive that stopped answering
// and a medium that went away.
bool TDriveLink::reportLinkLost(const QString& Drive_Name, const QString& DetailedCause)
{
    lossUntold_ = false;
    if (lossReported_)
        return false;
    lossReported_ = true;
    if (lossSilent_) {
        Show_Comm_Error_Dialog(reply_text::Silent.arg(Drive_Name), -1, comm_error_cause::DriveSilent, DetailedCause);
        return true;
    }
    const int32_t selector =
        Communication_Setup.Serial_Medium == 1 ? comm_error_cause::ConnectionClosed : comm_error_cause::PortGone;
    Show_Comm_Error_Dialog(reply_text::Lost + Drive_Name + u'!', -1, selector, DetailedCause);
    return true;
}

void TDriveLink::driveFellSilent(const QString& Drive_Name)
{
    // Closed by the loss: those who show the state when it changes see it so.
    closedByLoss_ = true;
    close_communications();
    // Set after the close, because a mediumLost on the way would clear it and the wrong text would
    // be shown.
    lossSilent_ = true;
    if (lossReported_)
        return;
    // A window that shows the link tells the user once the status it shows is offline.
    lossUntold_ = true;
    if (View.linkClosed)
        View.linkClosed(true);
    else
        reportLinkLost(Drive_Name);
}

int32_t TDriveLink::Show_Comm_Error_Dialog(const QString& Message, int32_t Mode, int32_t CauseSelector,
                                           const QString& DetailedCause)
{
    const int32_t answer = AskCommErrorQuestion({Message, Mode, CauseSelector, DetailedCause});
    // Abort in the box that offers Retry stops the running transfer, as its Abort button does.
    if (Mode >= 0 && answer == comm_error_answer::Abort)
        TransferRunner().RequestStop();
    return answer;
}

void TDriveLink::increase_comm_error()
{
    COMMUNICATION_ERROR = std::min(COMMUNICATION_ERROR + 1, 20);
}
