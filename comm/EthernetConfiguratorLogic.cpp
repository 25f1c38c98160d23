/*
 * Runs the network scan, the list of found cards and the configure exchange over one UDP socket. A
 * scan empties the list, opens a new socket and broadcasts; datagramReceived then passes each
 * reply to the list or, while an update is undecided, to the exchange. UpdateDevice waits for that
 * decision or the time limit, writes accepted values into the card's record and leaves through
 * endExchange. Card ids run from 1 to intNumberofDevices and SelectedDevice holds one of them or
 * 0, so a card must be selected before an update.
 */
#include "EthernetConfiguratorLogic.h"

#include "TransferRunner.h"
#include "model/ProgramGlobals.h"
#include "model/SharedHelpers.h"
#include "platform/LinkOpener.h"
#include "platform/Messages.h"
#include "platform/VisibleText.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

const TsiLang& EthernetConfiguratorTexts()
{
    // Built on the first call and shared afterwards. The %1 in IDS_NoCardFound is replaced by the
    // port when the message is shown.
    static const TsiLang texts{
        {"IDS_0", "BOOT"},
        {"IDS_1", "DHCP"},
        {"IDS_2", "STATIC"},
        {"IDS_3", "Network"},
        {"IDS_4", "Drive: "},
        {"IDS_5", "Option: "},
        {"IDS_6", "Software: "},
        {"IDS_7", "MacID: "},
        {"IDS_8", "Address Mode: "},
        {"IDS_39", "Error Code:"},
        {"IDS_42", "Please select device from the list."},
        {"IDS_57", "IP Address entered is not valid!"},
        {"IDS_58", "Subnet mask entered is not valid!"},
        {"IDS_59", "Gateway entered is not valid!"},
        {"IDS_60", "Primary DNS entered is not valid!"},
        {"IDS_61", "Secondary DNS entered is not valid!"},
        {"IDS_NoCardFound", "No network card answered the scan (UDP port %1). Check that the drives' Ethernet "
                            "option cards are on this computer's network and switched on, then scan again."},
        {"IDS_NoAnswer",
         "The network card did not confirm the new setup within 2 seconds. Scan the network to see its present setup."},
        {"strlblSingleDevice", "&Transfer Selected Device"},
        {"strlblMultiDevices", "&Transfer All Devices"},
    };
    return texts;
}

namespace
{

QString ethText(const char* key)
{
    return EthernetConfiguratorTexts()[QString::fromLatin1(key)];
}

// Overwrites a secret before its buffer is let go.
void wipe(QByteArray& bytes)
{
    bytes.fill('\0');
    bytes.clear();
}

void wipe(QString& text)
{
    text.fill(u'\0');
    text.clear();
}

} // namespace

TEthernetConfigurator::TEthernetConfigurator(QObject* parent) : QObject(parent)
{
    REGIST.setPath(kCommSettingsKeyPath);
    NetworkStartupScan.setObjectName(QStringLiteral("NetworkStartupScan"));
    NetworkStartupScan.setInterval(kStartupScanDelayMs);
    // The timer is not single-shot, so its handler stops it; otherwise a scan would start every
    // 250 ms.
    connect(&NetworkStartupScan, &QTimer::timeout, this, [this] {
        NetworkStartupScan.stop();
        ScanNetwork();
    });
    ScanReplyWait.setSingleShot(true);
    ScanReplyWait.setInterval(kScanReplyWaitMs);
    connect(&ScanReplyWait, &QTimer::timeout, this, &TEthernetConfigurator::scanReplyWaitEnded);
}

TEthernetConfigurator::~TEthernetConfigurator()
{
    // Covers an object destroyed while a request is still held, before endExchange could wipe it.
    wipe(lastRequest_);
}

void TEthernetConfigurator::LoadSettings()
{
    REGIST.ReadFileAgainIfChanged();
    const QString address =
        REGIST.ReadString(kEthernetConfiguratorSection, QStringLiteral("BROADCAST"), kOptionCardBroadcast).trimmed();
    // A setting that is not a dotted IPv4 address is replaced by the default, so a scan still has
    // a target.
    BroadcastAddress = QHostAddress(IsValidIPv4Text(address) ? address : kOptionCardBroadcast);
    const int32_t port = REGIST.ReadInteger(kEthernetConfiguratorSection, QStringLiteral("PORT"), kOptionCardPort);
    // The range is tested on the 32-bit value, before narrowing: 65536 would become 0 as a
    // uint16_t.
    Port = port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : kOptionCardPort;
}

void TEthernetConfigurator::FormShow()
{
    LoadSettings();
    // Must be cleared before the timer fires, because ScanNetwork returns at once while an update
    // is marked as running.
    boolUpdateInProgress = false;
    boolUpdateSuccessful = false;
    NetworkDevices.fill(device_record{});
    intNumberofDevices = 0;
    SelectedDevice = 0;
    strIPSelected.clear();
    boolIPTransfer = false;
    intTransferSelected = TransferSelectedID::AllDevicesSelected;
    emit devicesCleared();
    emit stateChanged();
    NetworkStartupScan.start();
}

void TEthernetConfigurator::ScanNetwork()
{
    // A scan started by hand within the start-up delay takes the place of the pending one.
    NetworkStartupScan.stop();
    // A scan would empty the card list and close the socket on which the running exchange expects
    // its answer.
    if (boolUpdateInProgress)
        return;
    LoadSettings();
    SelectedDevice = 0;
    // Resetting the count is enough to forget the cards: the old records stay in the array but are
    // out of range until addCard overwrites them.
    intNumberofDevices = 0;
    strIPSelected.clear();
    intTransferSelected = TransferSelectedID::AllDevicesSelected;
    emit devicesCleared();
    // Stopped before sending, so that after a failed send the previous scan's wait cannot still
    // report that no card answered.
    ScanReplyWait.stop();
    // A request that did not go out has said why (the port's error).
    if (openPort() && socket_->writeDatagram(ScanRequestDatagram(), BroadcastAddress, Port) >= 0)
        ScanReplyWait.start();
    emit stateChanged();
}

void TEthernetConfigurator::FormClose()
{
    NetworkStartupScan.stop();
    ScanReplyWait.stop();
}

void TEthernetConfigurator::scanReplyWaitEnded()
{
    // The signal goes out before the message, so the window knows the scan has ended while the
    // user reads it.
    emit scanEnded(intNumberofDevices);
    if (intNumberofDevices == 0)
        ShowInformationMessage(ethText("IDS_NoCardFound").arg(Port));
}

bool TEthernetConfigurator::openPort()
{
    // Each scan and each update begins with a new socket. Its signals are connected before bind,
    // so that an error raised by bind reaches portError.
    closePort();
    socket_ = new QUdpSocket(this);
    connect(socket_, &QUdpSocket::readyRead, this, &TEthernetConfigurator::readDatagrams);
    connect(socket_, &QUdpSocket::errorOccurred, this, &TEthernetConfigurator::portError);
    // Shared, as the cards' broadcasts reach every program listening on the port.
    return socket_->bind(QHostAddress::AnyIPv4, Port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
}

void TEthernetConfigurator::closePort()
{
    if (!socket_)
        return;
    // Disconnecting first keeps late signals of the old socket away from this object. deleteLater
    // is used because this can run inside a handler of that socket's own signal, which must still
    // be able to return.
    socket_->disconnect(this);
    socket_->close();
    socket_->deleteLater();
    socket_ = nullptr;
}

void TEthernetConfigurator::portError()
{
    if (!socket_)
        return;
    ShowErrorMessage(ethText("IDS_39") + QString::number(static_cast<int>(socket_->error())) + socket_->errorString());
}

void TEthernetConfigurator::readDatagrams()
{
    // Reads until nothing is pending, as one readyRead can stand for several datagrams. socket_ is
    // tested again each round because handling a datagram emits signals whose receivers may
    // replace the socket.
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_->receiveDatagram();
        if (d.isValid())
            datagramReceived(d.data(), d.senderAddress());
    }
}

void TEthernetConfigurator::datagramReceived(const QByteArray& Datagram, const QHostAddress& Sender)
{
    // Without an undecided exchange, a datagram is a possible scan reply, even after the scan's
    // wait has ended. Once the exchange is decided, later datagrams can no longer change its
    // result.
    if (!boolUpdateInProgress || exchangeDecided_) {
        addCard(DatagramText(Datagram), Sender);
        return;
    }
    // Our own request, back from the broadcast, and anything another host
    // sends leave the exchange running.
    if (Datagram == lastRequest_ || !Sender.isEqual(exchangeCard_, QHostAddress::ConvertV4MappedToIPv4))
        return;
    const QString text = DatagramText(Datagram);
    if (IsConfigurationAccepted(Datagram, exchangeMac_)) {
        boolUpdateSuccessful = true;
    } else if (IsCardReply(text)) {
        return; // a scan reply carries the card's password: never shown
    } else {
        // Any other text from the card ends the exchange as a refusal, including an
        // acknowledgement that names a different MAC. UpdateDevice shows this text to the user.
        refusalText_ = text;
    }
    // Set before the wake, because the waiting condition in UpdateDevice reads this flag.
    exchangeDecided_ = true;
    waiter_.wake();
}

void TEthernetConfigurator::addCard(const QString& Reply, const QHostAddress& Sender)
{
    // Replies beyond kMaxDevices are dropped, which keeps the id below within the array.
    if (!IsCardReply(Reply) || intNumberofDevices >= kMaxDevices)
        return;
    device_record r = CardRecordFromReply(Reply);
    // Counting up first gives the first card id 1, as the one-based array needs, and keeps the
    // count equal to the highest id.
    r.intDeviceId = ++intNumberofDevices;
    r.senderAddress = Sender;
    NetworkDevices[r.intDeviceId] = r;
    emit deviceAdded(r.intDeviceId);
    emit stateChanged();
}

const device_record* TEthernetConfigurator::SelectNode(int32_t StateIndex)
{
    // The remainder leads an information line back to its card: 1007 % 1000 = 7, the same as state
    // index 7. Ids end at 500, so the two ranges cannot meet. The root and negative indexes give
    // 0, which selects no card.
    const int32_t id = StateIndex > 0 ? StateIndex % kInfoLineOffset : 0;
    if (id < 1 || id > intNumberofDevices) {
        SelectedDevice = 0;
        intTransferSelected = TransferSelectedID::AllDevicesSelected;
        emit stateChanged();
        return nullptr;
    }
    SelectedDevice = id;
    intTransferSelected = TransferSelectedID::SingleDeviceSelected;
    strIPSelected = RemoveSpaces(NetworkDevices[id].strIPAddr);
    emit stateChanged();
    return &NetworkDevices[id];
}

const device_record* TEthernetConfigurator::SelectedRecord() const
{
    return SelectedDevice >= 1 && SelectedDevice <= intNumberofDevices ? &NetworkDevices[SelectedDevice] : nullptr;
}

CardUpdateResult TEthernetConfigurator::UpdateDevice(CardConfiguration Entry, const QString& HostName)
{
    const device_record* card = SelectedRecord();
    // A call during a running exchange gets the same answer as one without a selected card, and
    // leaves that exchange untouched.
    if (!card || boolUpdateInProgress) {
        wipe(Entry.password);
        wipe(Entry.newPassword);
        return CardUpdateResult::NoCardSelected;
    }
    // The id is kept because the selection can change while the wait below lets events run.
    const int32_t id = SelectedDevice;
    boolUpdateInProgress = true;
    boolUpdateSuccessful = false;
    emit stateChanged();

    // Tested in this order, and the first entry that fails decides the message. All five must be
    // valid addresses, so an empty DNS field also stops the update.
    const std::pair<const QString*, const char*> checks[] = {{&Entry.ip, "IDS_57"},
                                                             {&Entry.subnet, "IDS_58"},
                                                             {&Entry.gateway, "IDS_59"},
                                                             {&Entry.dns1, "IDS_60"},
                                                             {&Entry.dns2, "IDS_61"}};
    for (const auto& [text, message] : checks) {
        if (!IsValidIPv4Text(*text)) {
            wipe(Entry.password);
            wipe(Entry.newPassword);
            // The exchange ends before the message appears, so the update no longer counts as
            // running while the user reads it.
            endExchange();
            ShowInformationMessage(ethText(message));
            return CardUpdateResult::InvalidEntry;
        }
    }

    // What the exchange needs from the record is copied before the wait; card points into the list
    // and is not used after it.
    Entry.macId = card->strMacID;
    lastRequest_ = ConfigureRequestDatagram(Entry);
    wipe(Entry.password);
    wipe(Entry.newPassword);
    exchangeCard_ = card->senderAddress;
    exchangeMac_ = card->strMacID;
    // The decision and the refusal text are reset before sending, so nothing left from an earlier
    // exchange can end this one.
    exchangeDecided_ = false;
    refusalText_.clear();
    const TTransferRunner::Run run(TransferKind::CardConfiguration);
    // The order matters: openPort creates the socket that writeDatagram uses, and SendAllowed is
    // asked before anything goes out. The request is sent to the broadcast address; the MAC inside
    // it names the card that is meant.
    if (!openPort() || !TransferRunner().SendAllowed() ||
        socket_->writeDatagram(lastRequest_, BroadcastAddress, Port) < 0) {
        endExchange();
        return CardUpdateResult::NotSent;
    }
    // Ends when datagramReceived has decided the exchange, or after kConfigureWaitMs with the flag
    // still false, which gives NoAnswer.
    waiter_.waitUntil([this] { return exchangeDecided_; }, kConfigureWaitMs);

    CardUpdateResult result = CardUpdateResult::NoAnswer;
    // The id is compared with the count again, since a list emptied during the wait no longer
    // holds this card.
    if (boolUpdateSuccessful && id <= intNumberofDevices) {
        device_record& r = NetworkDevices[id];
        r.strIPAddr = Entry.ip;
        r.strSUBNET = Entry.subnet;
        r.strGateway = Entry.gateway;
        r.strBootmode = CardAddressModeText(Entry.mode);
        r.strHostname = HostName;
        r.strDNS1 = Entry.dns1;
        r.strDNS2 = Entry.dns2;
        result = CardUpdateResult::Accepted;
    } else if (exchangeDecided_) {
        result = CardUpdateResult::Refused;
    }
    // Copied because endExchange clears refusalText_, and the message is shown only after the
    // exchange has ended.
    const QString refusal = refusalText_;
    endExchange();
    if (result == CardUpdateResult::Accepted)
        emit deviceChanged(id);
    else if (result == CardUpdateResult::Refused)
        ShowInformationMessage(refusal);
    else
        MessageDlg(ethText("IDS_NoAnswer"), TMsgDlgType::mtWarning, mbOK);
    return result;
}

void TEthernetConfigurator::endExchange()
{
    // Every return of UpdateDevice after it sets boolUpdateInProgress comes through here first. A
    // new return must do the same, or further scans and updates stay blocked. boolUpdateSuccessful
    // is left alone, so the outcome can still be read.
    wipe(lastRequest_);
    refusalText_.clear();
    exchangeDecided_ = false;
    boolUpdateInProgress = false;
    emit stateChanged();
}

bool TEthernetConfigurator::OpenDriveWebsite()
{
    const device_record* card = SelectedRecord();
    if (!card) {
        ShowInformationMessage(ethText("IDS_42"));
        return false;
    }
    // The address is tested without its blanks, and the same text goes into the link, so only a
    // dotted IPv4 address is opened.
    const QString ip = RemoveSpaces(card->strIPAddr);
    if (!IsValidIPv4Text(ip)) {
        ShowInformationMessage(ethText("IDS_57"));
        return false;
    }
    return platform::OpenLink(QStringLiteral("http://") + ip + u'/', Program_Folder);
}

bool TEthernetConfigurator::TransferClick()
{
    // A card's address goes to the settings only when it reads as one.
    const device_record* card = SelectedRecord();
    // Only the transfer of a single card is stopped here. With all cards selected the transfer
    // goes ahead, and Result leaves out those without a usable address.
    if (intTransferSelected == TransferSelectedID::SingleDeviceSelected && card &&
        CardStationAddress(*card).isEmpty()) {
        ShowInformationMessage(ethText("IDS_57"));
        return false;
    }
    // Tells the caller, through Result, that a transfer was asked for; it stays false if the
    // window is closed without one.
    boolIPTransfer = true;
    return true;
}

NetworkConfiguratorResult TEthernetConfigurator::Result() const
{
    NetworkConfiguratorResult r;
    r.boolIPTransfer = boolIPTransfer;
    r.AllDevicesSelected = intTransferSelected == TransferSelectedID::AllDevicesSelected;
    // SelectNode has already removed the blanks; with no card selected the text is empty and stays
    // so.
    r.strIPSelected = IsValidIPv4Text(strIPSelected) ? strIPSelected : QString();
    // The cards' fixed Modbus port, not the UDP port from the settings that scans use.
    r.modbusPort = kOptionCardModbusPort;
    // Cards whose address is none are left out.
    for (int32_t i = 1; i <= intNumberofDevices; ++i)
        if (const QString address = CardStationAddress(NetworkDevices[i]); !address.isEmpty())
            r.devices.append({address, CardStationName(NetworkDevices[i])});
    return r;
}

QString TEthernetConfigurator::CardNodeText(const device_record& Record)
{
    return ethText("IDS_4") + platform::VisibleText(Record.strDevType) + QStringLiteral(" [") +
           platform::VisibleText(Record.strIPAddr) + u']';
}

QStringList TEthernetConfigurator::CardInfoLines(const device_record& Record)
{
    // strHostname holds the option code from the scan reply until an accepted update replaces it
    // with the HostName given to UpdateDevice.
    return {ethText("IDS_5") + platform::VisibleText(Record.strHostname),
            ethText("IDS_6") + platform::VisibleText(Record.strSoftVer),
            ethText("IDS_7") + platform::VisibleText(Record.strMacID),
            ethText("IDS_8") + platform::VisibleText(Record.strBootmode)};
}
