#pragma once
// The drive link: the one object through which every exchange with a real
// drive passes. It opens and closes its three media (serial port, Modbus TCP,
// the drive's USB link, each a LinkMedium), sends frames and collects replies (transport), runs
// Modbus requests with their reply checks, retries and the Communication
// Error dialog (request engine), and reads and writes the registers behind a
// drive record's parameters and monitors (access operations). The drive
// selection and communication setup window owns it and shows its state.

#include "CommErrorLog.h"
#include "CommErrorQuestion.h"
#include "LinkMedium.h"
#include "LinkWait.h"
#include "ModbusFrames.h"
#include "RequestOutcome.h"
#include "UsbDriverPort.h"
#include "model/CommSetup.h"
#include "model/LinkState.h"
#include "platform/OneBased.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct TCpUsb;
class QTimer;
class TPendingRequest;

// Counts every attempt of every request; the Modbus TCP transaction identifier.
extern uint16_t Modbus_Transaction_ID;
// Whether the last write's exception reply was taken as accepted (switch 3),
// as its outcome says: a refusal the write takes.
extern bool Exception_Reply_Accepted;

// The medium names, indexed by Serial_Medium.
inline const QStringList SerialMediumTxt = {QStringLiteral("Serial"), QStringLiteral("Ethernet"),
                                            QStringLiteral("USB")};
// The baud rates of the setup dialog's list, indexed by Baudrate.
inline const QStringList BaudRateList = {QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
                                         QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
                                         QStringLiteral("115200")};
// The baud rate of a Baudrate selection; Otherwise for one outside the list.
inline int BaudRateOf(int32_t Baudrate, int Otherwise = 0)
{
    return Baudrate >= 0 && Baudrate < BaudRateList.size() ? BaudRateList[Baudrate].toInt() : Otherwise;
}

// The media of the link by Serial_Medium: 0 the serial port, 1 Modbus TCP, 2 the drive's USB link.
inline constexpr int32_t kLinkMediumCount = 3;

// The USB layer and the media the link uses; empty members take the
// program's own (libusb, the serial port, the TCP socket, the USB link).
struct DriveLinkDevices {
    std::unique_ptr<UsbDriverPort> usbDriver;
    std::unique_ptr<UsbDeviceEnumerator> usbEnumerator;
    std::array<std::unique_ptr<LinkMedium>, kLinkMediumCount> media{};
};

// What the owning window does when the link's state changes (all optional).
struct DriveLinkView {
    std::function<void(bool enabled)>
        setSetupButtonsEnabled; // btnTest, btnScan, btnOk, btnConnect, btnCancel, MainPage
    std::function<void()> onlineCheckboxCleared;
    // The link closed, or its medium went away by itself (lost): no drive is
    // reached through it now, and the drive records say so.
    std::function<void(bool lost)> linkClosed;
    std::function<void()> statusListChanged; // ListStatus
    std::function<void()> usbDevicesChanged; // the flags of the last USB discovery
    std::function<void()> transferSettingsToCommSetup;
    std::function<void(int32_t mode)> SetZendraComport;
    std::function<void(int32_t mode)> SetQORComport;
    std::function<void()> closeDatabaseProgress; // the drive database's progress window
};

class TDriveLink : public QObject, public CommErrorLog
{
    Q_OBJECT
public:
    static constexpr int32_t kReceiveBufferSize = 1004;
    static constexpr int kWatchdogTicks = 10; // the watchdog expires after ten ticks
    static constexpr int kDefaultWatchdogTickMs = 25;
    static constexpr int kTcpConnectWaitMs = 2000;
    static constexpr int kMaxSerialReplyWaitMs = 10000;
    static constexpr uint16_t kMaxDelayTicks1 = 200;  // 25 ms ticks: 5 s
    static constexpr uint16_t kMaxDelayTicks2 = 5000; // 1 ms ticks: 5 s
    // Before a serial request the line is to be quiet for a frame gap, at
    // least kMinLineQuietMs, since the last byte it brought (or since the port
    // opened); a line that keeps talking is sent to after kMaxLineDiscardMs.
    static constexpr int kMinLineQuietMs = 2;
    static constexpr int kMaxLineDiscardMs = 500;

    explicit TDriveLink(DriveLinkDevices devices = {}, QObject* parent = nullptr);
    ~TDriveLink() override;

    // ---- transport state
    comm_setup_record Communication_Setup;
    // The link's one state, changed by the link alone and announced by stateChanged.
    LinkState State() const { return state_; }
    // The link is open (online or lost).
    bool COMM_OPEN() const { return state_ != LinkState::Offline; }
    // Closed because the drive was lost (its medium went, or it fell silent), not opened since.
    bool ClosedByLoss() const { return state_ == LinkState::Offline && closedByLoss_; }
    int32_t Error_code = 0;
    int32_t Communication_Strength_Index = 0;
    int32_t COMMUNICATION_ERROR = 0;
    int32_t RETRY_TIMER = 0;
    bool SerialLockout = false;
    int32_t Communication_Status = 0; // 0 link closed, 1 idle, 2 a request is running
    Bounded<uint8_t, 0, kReceiveBufferSize - 1> BUFFER_RECEIVED;
    int32_t BUFFER_POINTER = 0;
    bool DATA_RECEIVED = false;
    bool boolHardTerminateCommunication = false;
    bool AbortAutoDriveScan = false;
    bool USB_DEVICE_CONNECTED = false;
    bool ZENDRA_CONNECTED = false;
    bool QOR_DRIVE_CONNECTED = false;
    bool RENESAS_USB_BOOTMODE_DEVICE_CONNECTED = false;
    bool DriverLabelVisible = false; // "USB DRIVER NOT PRESENT"
    QStringList Comport_Selection;   // the system's serial devices, as the port choice lists them
    QStringList ListStatus;
    QStringList lTrack;
    DriveLinkView View;

    const uint8_t* BUFFER_REC() const { return &BUFFER_RECEIVED[0]; }

    // ---- transport
    bool open_communications();
    bool close_communications();
    // Changes with every open and close: a drive reached under one value is the drive the link reached then.
    uint32_t Session() const { return session_; }
    bool DriveGoOnline();
    void Initialize_Comm();
    bool Send_Frame(const QByteArray& Frame);
    // Slot of Transmission_Delay_IP for a station choice: stations 5 to 8 share those of 1 to 4.
    static int32_t TransmissionDelayIpSlot(int32_t IP_Selection)
    {
        return IP_Selection <= 0 ? 0 : ((IP_Selection - 1) % 4) + 1;
    }
    void Clear_Receive_Buffer();
    // Waits for n reply bytes, at most intTimeOut ms (capped). Without
    // UseAppDelay the window keeps painting but takes no input meanwhile.
    void HandleSerialReceive(int32_t intNumberofBytestoReceive, uint32_t intTimeOut, bool UseAppDelay,
                             const std::function<bool()>& complete = {});
    void Reset_Watchdog_Timer();
    bool Watchdog_Expired() const;
    // The watchdog's tick (WatchdogTimer's interval); the setup sets it by medium.
    void SetWatchdogInterval(int ms) { watchdogTickMs_ = ms > 0 ? ms : kDefaultWatchdogTickMs; }
    int WatchdogInterval() const { return watchdogTickMs_; }
    int WatchdogPeriodMs() const { return kWatchdogTicks * watchdogTickMs_; }
    void Wait_Delay1(uint16_t Ticks);
    void Wait_Delay2(uint16_t Ticks);
    void Disable_Setup_Buttons();
    void Enable_Setup_Buttons();
    void BtnAbortScanClick();
    void WMDeviceChange();
    void update_usb_device_list();
    // Follows USB devices arriving and leaving: WMDeviceChange runs after each
    // change, once no request runs. The platform's own events where it has
    // them, else a look at the device list every kUsbPollIntervalMs.
    void startUsbDeviceWatch();
    static constexpr int kUsbPollIntervalMs = 1000;
    void show_active_error_message();
    // Tells the user that the link was lost, at most once per opening: the
    // Communication Error dialog with Abort only, naming what was seen (the
    // connection closed, the port gone, the drive silent). False when already told.
    bool reportLinkLost(const QString& Drive_Name, const QString& DetailedCause = QString());
    // The link was lost under a drive that was online, and the user has not been told yet.
    bool LinkLossUntold() const { return lossUntold_; }
    // The online drive stopped answering although its medium stayed (the link
    // quality ran out): closes the link; the user is told as of a lost medium.
    void driveFellSilent(const QString& Drive_Name);
    // The name the messages give the drive of a record: its series' display name.
    QString driveNameOf(int32_t Drive_Record) const;

    // ---- Communication Error dialog and counters
    int32_t Show_Comm_Error_Dialog(const QString& Message, int32_t Mode, int32_t CauseSelector,
                                   const QString& DetailedCause);
    // COMMUNICATION_ERROR counts failed exchanges up to 20; every count goes through here.
    void increase_comm_error();
    void clear_comm_error() { COMMUNICATION_ERROR = 0; }

    // ---- request engine. The routines return the Boolean of their outcome
    // (True when answered, ignored, or a refusal the write takes as accepted);
    // the outcome forms below them return the outcome itself.
    bool Read_Data(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t& T, const QString& Drive_Name,
                   int32_t Number_of_retries, bool Show_Dialog_Box);
    bool Read_Data_Multiple(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t NUM_REGISTERS,
                            std::span<uint16_t> T, const QString& Drive_Name, int32_t Number_of_retries,
                            bool Show_Dialog_Box);
    bool Read_Data_Multiple_0x67(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t NUM_REGISTERS,
                                 std::span<uint16_t> T, const QString& Drive_Name, int32_t Number_of_retries,
                                 bool Show_Dialog_Box);
    bool Read_Data_Multiple_0x67_Async(comm_setup_record Setup, std::span<const uint16_t> RegisterArray,
                                       std::span<uint16_t> T, const QString& Drive_Name, int32_t Number_of_retries,
                                       bool Show_Dialog_Box);
    bool Write_Data(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t PRM_DATA, const QString& Drive_Name,
                    int32_t Number_of_retries, int32_t Transmit_Type, const CommFaultResponse& CommIgnoreResponseCodes,
                    int32_t intTimeMode);
    bool Write_Data_Multiple(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t NUM_REGISTERS,
                             std::span<const uint16_t> T, const QString& Drive_Name, int32_t Number_of_retries,
                             bool Show_Dialog_Box);
    bool Read_Ram_Data(comm_setup_record Setup, uint32_t PRM_REGISTER, uint32_t& T, const QString& Drive_Name,
                       int32_t Number_of_retries, bool Show_Dialog_Box);
    bool IncRetryTimer(const QString& ErrorMessage);

    RequestOutcome readData(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t& T,
                            const QString& Drive_Name, int32_t Number_of_retries, bool Show_Dialog_Box);
    RequestOutcome readDataMultiple(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t NUM_REGISTERS,
                                    std::span<uint16_t> T, const QString& Drive_Name, int32_t Number_of_retries,
                                    bool Show_Dialog_Box);
    RequestOutcome writeData(comm_setup_record Setup, uint16_t PRM_REGISTER, uint16_t PRM_DATA,
                             const QString& Drive_Name, int32_t Number_of_retries, int32_t Transmit_Type,
                             const CommFaultResponse& CommIgnoreResponseCodes, int32_t intTimeMode);
    RequestOutcome readRamData(comm_setup_record Setup, uint32_t PRM_REGISTER, uint32_t& T,
                               const QString& Drive_Name, int32_t Number_of_retries, bool Show_Dialog_Box);

    // ---- access operations on drive records (the same Boolean over the same outcome)
    bool Read_parameter(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries, bool Show_Dialog_Box);
    bool Read_Multi_parameter(int32_t Drive_Record, std::span<const int32_t> Parameter_Index_array,
                              int32_t Number_of_retries);
    // The parameters of the last block read that the drive's values did not
    // reach, in list order: those of a run the user chose to ignore, and on a
    // failure or abort every one from there on. Their Temp_Value is the working value.
    const std::vector<int32_t>& NotReadParameters() const { return notRead_; }
    bool Write_parameter(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries,
                         const CommFaultResponse& CommIgnoreResponseCodes);
    bool Write_parameter_data(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries,
                              uint16_t Actual_Value, const CommFaultResponse& CommIgnoreResponseCodes);
    bool Write_Raw_data(int32_t Drive_Record, uint16_t Address, int32_t Number_of_retries, uint16_t Data_Value);
    bool Read_Raw_Data(int32_t Drive_Record, uint16_t Address, int32_t Number_of_retries, uint16_t& WordReceivedData);
    int32_t Get_Inverter_Status_Info(int32_t Drive_Record, int32_t Number_of_retries);
    bool Read_Monitor(int32_t Drive_Record, int32_t Monitor_Index, int32_t Number_of_retries, bool MonVisibleOnly);
    bool Write_Monitor(int32_t Drive_Record, int32_t Monitor_Index, int32_t Number_of_retries, uint16_t Actual_Value,
                       bool BitControl, bool InverseOperation, bool OverWiteAll);

    RequestOutcome readParameter(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries,
                                 bool Show_Dialog_Box);
    // A block read that did not reach its end: the outcome of the request that ended it (Stopped for an Abort).
    RequestOutcome readMultiParameter(int32_t Drive_Record, std::span<const int32_t> Parameter_Index_array,
                                      int32_t Number_of_retries);
    RequestOutcome writeParameterData(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries,
                                      uint16_t Actual_Value, const CommFaultResponse& CommIgnoreResponseCodes);
    RequestOutcome writeRawData(int32_t Drive_Record, uint16_t Address, int32_t Number_of_retries,
                                uint16_t Data_Value);
    RequestOutcome readRawData(int32_t Drive_Record, uint16_t Address, int32_t Number_of_retries,
                               uint16_t& WordReceivedData);
    // Status: 1 running, 0 stopped, -1 the status read failed (as Get_Inverter_Status_Info).
    RequestOutcome inverterStatus(int32_t Drive_Record, int32_t Number_of_retries, int32_t& Status);
    RequestOutcome readMonitor(int32_t Drive_Record, int32_t Monitor_Index, int32_t Number_of_retries,
                               bool MonVisibleOnly);
    RequestOutcome writeMonitor(int32_t Drive_Record, int32_t Monitor_Index, int32_t Number_of_retries,
                                uint16_t Actual_Value, bool BitControl, bool InverseOperation, bool OverWiteAll);

    // ---- requests the program makes of its own accord (the heartbeat, the
    // monitor list and panel, Drive Control's cycle): sent without waiting,
    // a single attempt that asks nobody; the pending request's finished signal
    // brings the reply. One is out at a time, the others follow in order; a
    // request of the waiting kind asked for while one is out waits for that
    // one reply (under a busy pointer), then goes out before the others.
    TPendingRequest* sendReadRequest(const comm_setup_record& Setup, uint16_t PRM_REGISTER, uint16_t NUM_REGISTERS,
                                     const QString& Drive_Name);
    TPendingRequest* sendWriteRequest(const comm_setup_record& Setup, uint16_t PRM_REGISTER, uint16_t PRM_DATA,
                                      const QString& Drive_Name, int32_t Transmit_Type,
                                      std::function<bool()> StillWanted = {});
    // Read_Monitor's send-and-signal form: the monitor takes the value when the drive answers.
    TPendingRequest* sendReadMonitor(int32_t Drive_Record, int32_t Monitor_Index, bool MonVisibleOnly);
    // Get_Inverter_Status_Info's: value() 1 running, 0 stopped, -1 the read failed.
    TPendingRequest* sendInverterStatus(int32_t Drive_Record);
    // Read_Raw_Data's: words() holds the word.
    TPendingRequest* sendReadRawData(int32_t Drive_Record, uint16_t Address);
    // The monitor's whole word written, as Write_Monitor with OverWiteAll does
    // after its read. StillWanted is asked when its turn comes (a word written
    // back as read is not, once a write went out since: it would undo that one).
    TPendingRequest* sendWriteMonitorWord(int32_t Drive_Record, int32_t Monitor_Index, uint16_t Value,
                                          std::function<bool()> StillWanted = {});
    // Writes that have gone out on the link (every attempt), for a StillWanted.
    uint32_t WritesSent() const { return writesSent_; }
    // A request sent without waiting is out or waits for its turn.
    bool BackgroundRequestsPending() const { return backgroundOut_ != nullptr || !backgroundQueue_.empty(); }
    bool BackgroundRequestOut() const { return backgroundOut_ != nullptr; }

    // The media (serial port, Winsock port, USB link) and the USB driver port.
    LinkMedium& Medium(int32_t Serial_Medium) { return *media_.at(static_cast<size_t>(Serial_Medium)); }
    LinkMedium& nrComm1() { return Medium(0); }
    LinkMedium& IPPORT_ASYNC() { return Medium(1); }
    TCpUsb& UsbPort() { return *usb_; }
    LinkWaiter& waiter() { return waiter_; }
    // An exchange the program makes of its own accord (the heartbeat, a meter
    // refresh, Drive Control's cycle): for as long as it lasts, the user's
    // input waits, so that no command starts inside one of its waits.
    class BackgroundExchange
    {
    public:
        explicit BackgroundExchange(TDriveLink& link) : waiter_(link.waiter_) { waiter_.holdInput(); }
        ~BackgroundExchange() { waiter_.releaseInput(); }
        BackgroundExchange(const BackgroundExchange&) = delete;
        BackgroundExchange& operator=(const BackgroundExchange&) = delete;

    private:
        LinkWaiter& waiter_;
    };

    // The serial port's receive handler: stores the bytes of the current reply.
    void nrComm1AfterReceive(const char* bytes, qint64 Received);
    void IPPORT_ASYNCWsConnect();
    void IPPORT_ASYNCWsDisconnect();

signals:
    // close_communications is about to close the link; the medium is still open.
    void closing();
    // The link's state changed: it opened or closed, its medium went away,
    // the drive left a request without any reply (Lost) or answered again.
    void stateChanged(LinkState State);

private:
    struct Request;
    struct Background;
    enum class Verdict { SendAgain = 0, Accepted = 1, Ignored = 2, Failed = 3 };

    RequestOutcome runRequest(Request& request);
    void prepareRequest(Request& request);
    RequestOutcome runAttempts(Request& request);
    // Counts the attempt and gives its frame for the wire.
    QByteArray attemptFrame(Request& request);
    RequestOutcome unsentRequest(Request& request);
    // The outcome once an attempt's verdict ends the request; nothing when it is sent again.
    std::optional<RequestOutcome> afterVerdict(Request& request, Verdict verdict);
    // The verdict on what arrived for the running attempt (AnyByte: some reply byte came).
    Verdict judgeReply(Request& request, bool AnyByte);

    // ---- requests sent without waiting
    void ensureBackgroundTimers();
    TPendingRequest* queueBackground(std::unique_ptr<Background> request);
    // Sends the next one when the link is free (now or a little later).
    void scheduleBackground();
    void startBackground();
    void sendBackgroundAttempt();
    void transmitBackground();
    // Looks at the request that is out: its reply, its deadline, a stop.
    void stepBackground(bool Deadline);
    void judgeBackground(bool AnyByte);
    void finishBackground(const RequestOutcome& Outcome);
    // Finished signals are emitted from the event loop when no request waits.
    void deliverFinished();
    void waitForBackgroundReply();
    // The link closed: those not yet sent end as stopped.
    void stopQueuedBackground();
    // A pending request that ended before it went out (nothing to read).
    TPendingRequest* finishedPending(const RequestOutcome& Outcome, int32_t Value = -1);
    // What runs when a queued request ends, before its finished signal.
    void attachDone(TPendingRequest* Pending, std::function<void(TPendingRequest&, const RequestOutcome&)> Done);
    void armBackgroundDeadline(int ms);
    // The request's outcome once its last attempt ended with the verdict.
    RequestOutcome finishRequest(Request& request, Verdict verdict);
    Verdict Check_Received_Data(Request& request);
    // A reply that failed: sent again while attempts remain, then asked about (when allowed) or failed.
    Verdict failureVerdict(Request& request, const QString& message, int32_t selector, bool dialogAllowed,
                           int32_t attempts);
    Verdict exceptionVerdict(Request& request, uint8_t code);
    // The message of an exception reply: the parameter asked for, the code's text, the drive.
    QString exceptionMessage(const Request& request, uint8_t code) const;
    Verdict lostVerdict(Request& request);
    bool receiveRtuReply(Request& request);
    bool receiveTcpReply(Request& request);
    bool receiveTcpRounds(Request& request, int rounds);
    QString exchangeLog(const Request& request) const;
    RequestOutcome readChunked(const comm_setup_record& setup, uint16_t reg, uint16_t count, std::span<uint16_t> T,
                               const QString& name, int32_t retries, bool showDialog, bool listFunction);
    // Whether the running request is to end now: a stop was asked for, or the
    // program closed (or opened anew) the link it went out on.
    bool requestStopped() const
    {
        return boolHardTerminateCommunication || ((requestDepth_ > 0 || backgroundOut_) && session_ != requestSession_);
    }
    LinkMedium* activeMedium();
    // A medium went away by itself: the link closes and the running wait ends.
    void mediumLost();
    // No drive record is online while the link is closed; true when one was.
    bool takeDrivesOffline();
    // A request runs or waits: the USB device list is looked at after it.
    bool busy() const { return SerialLockout || waiter_.waiting() || backgroundOut_; }
    void usbDevicesMayHaveChanged();
    void takeUsbDeviceChange();
    // Whether a receive wait is to end whatever has arrived.
    bool receiveEnds() const { return requestStopped() || mediumLost_; }
    // Drops the serial line's input until it has been quiet for a frame gap.
    void discardUntilLineQuiet();
    void storeReceived(const char* bytes, qint64 count);
    bool openSerial();
    bool openTcp();
    bool openUsb();
    void addStatusLine(const QString& line);
    int32_t transmitTypeOf(int32_t Drive_Record) const;

    LinkWaiter waiter_;
    std::unique_ptr<Background> backgroundOut_;
    std::deque<std::unique_ptr<Background>> backgroundQueue_;
    std::vector<QPointer<TPendingRequest>> undelivered_;
    QTimer* backgroundDeadline_ = nullptr;
    QTimer* backgroundTick_ = nullptr;
    QTimer* backgroundRetry_ = nullptr;
    int backgroundWaiters_ = 0; // requests of the waiting kind waiting for the one out
    std::unique_ptr<TCpUsb> usb_;
    std::unique_ptr<UsbDeviceEnumerator> usbEnumerator_;
    std::array<std::unique_ptr<LinkMedium>, kLinkMediumCount> media_;
    QTimer* usbWatch_ = nullptr;
    bool usbWatchStarted_ = false;
    bool usbChangePending_ = false;
    QList<UsbDeviceInfo> lastUsbDevices_;
    QElapsedTimer watchdog_;
    int watchdogTickMs_ = kDefaultWatchdogTickMs;
    int requestDepth_ = 0;
    uint32_t requestSession_ = 0; // the session the running request went out on
    std::vector<int32_t> notRead_;
    bool closing_ = false;
    uint32_t session_ = 0;
    bool mediumLost_ = false; // the medium went away during the running request
    LinkState state_ = LinkState::Offline;
    void setState(LinkState State);
    // A reply came to a request's last attempt (AnyByte), or none at all: the open link is online or lost.
    void noteReply(bool AnyByte);
    bool lossReported_ = false; // the user was told of a loss since the last opening
    bool lossUntold_ = false;   // an online drive was lost and the user not told yet
    // What the loss looked like: the medium went away, or the drive fell silent on it.
    bool lossSilent_ = false;
    bool closedByLoss_ = false;
    uint32_t writesSent_ = 0;
};
