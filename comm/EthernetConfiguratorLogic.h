#pragma once
// The Network Configurator's work: it finds the drives' Ethernet option cards
// with a UDP broadcast, keeps the cards found by the last scan, and sends one
// card a new network setup, waiting up to two seconds for that card's
// acknowledgement. The window shows the cards and the entered values; every
// message goes through the modal seam.
//
// An acknowledgement counts only when it comes from the address the selected
// card answered the scan from and names that card's MAC; the program's own
// request, which a broadcast brings back to it, never counts. Passwords live
// only in the request being sent and are wiped when the exchange ends.

#include "comm/CommSetupDialog.h"
#include "comm/EthernetCardMessages.h"
#include "comm/LinkWait.h"
#include "model/TranslationStore.h"
#include "model/uReg.h"
#include "platform/OneBased.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <cstdint>

class QUdpSocket;

inline const QString kEthernetConfiguratorSection = QStringLiteral("ETHERNET_CONFIGURATOR");

// The window's texts.
const TsiLang& EthernetConfiguratorTexts();

enum class TransferSelectedID { AllDevicesSelected, SingleDeviceSelected };

enum class CardUpdateResult { Accepted, InvalidEntry, Refused, NoAnswer, NoCardSelected, NotSent };

class TEthernetConfigurator : public QObject
{
    Q_OBJECT
public:
    static constexpr int32_t kMaxDevices = 500;
    static constexpr int kStartupScanDelayMs = 250;
    static constexpr int kConfigureWaitMs = 2000;
    // How long a scan waits for the cards' replies before it says that none answered.
    static constexpr int kScanReplyWaitMs = 2000;
    // A card's state index in the tree: its id, and id + 1000 for its info lines.
    static constexpr int32_t kInfoLineOffset = 1000;

    explicit TEthernetConfigurator(QObject* parent = nullptr);
    ~TEthernetConfigurator() override;

    OneBased<device_record, kMaxDevices> NetworkDevices;
    int32_t intNumberofDevices = 0;
    int32_t SelectedDevice = 0; // 0 = none
    bool boolUpdateInProgress = false;
    bool boolUpdateSuccessful = false;

    // Results for the caller.
    bool boolIPTransfer = false;
    TransferSelectedID intTransferSelected = TransferSelectedID::AllDevicesSelected;
    QString strIPSelected;

    // Where scans and requests go (settings ETHERNET_CONFIGURATOR BROADCAST and
    // PORT below the communication key; the port is used on both sides), read
    // from the settings file as it is at each showing and each scan.
    QHostAddress BroadcastAddress{QHostAddress(kOptionCardBroadcast)};
    uint16_t Port = kOptionCardPort;
    void LoadSettings();

    // The window is shown: clears every card and scans after kStartupScanDelayMs.
    void FormShow();
    // "&Scan Network": forgets the cards and broadcasts the scan request;
    // kScanReplyWaitMs later, the user is told when no card answered.
    void ScanNetwork();
    // The window closes: a scan's wait ends without a word.
    void FormClose();
    // A tree node was selected (its state index); the selected card, or nullptr for the root.
    const device_record* SelectNode(int32_t StateIndex);
    const device_record* SelectedRecord() const;

    // "&Update": checks the entered addresses, sends the configure request to
    // the selected card and waits for its acknowledgement. The entry's MAC is
    // taken from the selected card. On success the card's record takes the
    // entered values.
    CardUpdateResult UpdateDevice(CardConfiguration Entry, const QString& HostName);
    // "Open Drive Website": the selected card's page over HTTP.
    bool OpenDriveWebsite();
    // The transfer button: false, after saying so, when the selected card's address is none.
    bool TransferClick();

    NetworkConfiguratorResult Result() const;

    // The node texts of a card.
    static QString CardNodeText(const device_record& Record);
    static QStringList CardInfoLines(const device_record& Record);

signals:
    void devicesCleared();
    void deviceAdded(int32_t id);
    void deviceChanged(int32_t id);
    // Scan and update commands may change their enabled state.
    void stateChanged();
    // A scan's wait for replies ended with this many cards.
    void scanEnded(int32_t cards);

private:
    bool openPort();
    void closePort();
    void readDatagrams();
    void datagramReceived(const QByteArray& Datagram, const QHostAddress& Sender);
    void addCard(const QString& Reply, const QHostAddress& Sender);
    void portError();
    void endExchange();
    void scanReplyWaitEnded();

    QUdpSocket* socket_ = nullptr;
    QTimer NetworkStartupScan;
    QTimer ScanReplyWait;
    LinkWaiter waiter_;
    TReg REGIST;
    QByteArray lastRequest_;
    QHostAddress exchangeCard_;
    QString exchangeMac_;
    bool exchangeDecided_ = false;
    QString refusalText_;
};
