#pragma once
// Ethernet option cards on the loopback network, for tests and for trying
// the Network Configurator by hand. One socket listens on the broadcast
// address (127.255.255.255 reaches every program bound to the port on
// loopback, the program itself included, as a real broadcast does); each
// card answers from a socket of its own address (127.0.0.N), so a reply's
// sender is the card. A card answers the scan request with its settings and
// a configure request naming its MAC with the acknowledgement, or as told.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QUdpSocket;

struct EmulatedOptionCard {
    enum class OnConfigure {
        Accept,   // takes the setup when the password is right, then acknowledges it
        Silent,   // never answers a configure request
        WrongMac, // acknowledges with another MAC
    };

    QHostAddress address{QStringLiteral("127.0.0.2")}; // where the card answers from
    // The port it answers from; 0 for the cards' port. A card on the program's
    // own address (127.0.0.1) needs another port, the program holds that one.
    uint16_t answerPort = 0;
    QString driveType = QStringLiteral("TVM 4A0018");
    QString softwareVersion = QStringLiteral("2.10");
    QString hardwareVersion = QStringLiteral("B");
    QString mac = QStringLiteral("00:50:C2:8A:10:01");
    QString ip = QStringLiteral("192.168.1.20");
    QString subnet = QStringLiteral("255.255.255.0");
    QString gateway = QStringLiteral("192.168.1.1");
    QString mode = QStringLiteral("STATIC");
    QString password = QStringLiteral("pump");
    QString optionCode = QStringLiteral("TV-ETH01");
    QString dns1 = QStringLiteral("192.168.1.1");
    QString dns2 = QStringLiteral("0.0.0.0");
    OnConfigure onConfigure = OnConfigure::Accept;
    // Sent in place of the card's own scan reply when not empty.
    QByteArray scanReplyOverride;
    // Acknowledges every configure request, whatever card it names (a rogue host).
    bool acknowledgesEveryone = false;
    // Sent in place of kRefusedText, to a wrong password, when not empty.
    QByteArray refusal;

    QByteArray scanReply() const;
};

class OptionCardEmulator : public QObject
{
public:
    static inline const QString kRefusedText = QStringLiteral("Configuration Refused: Invalid Password");

    OptionCardEmulator();
    ~OptionCardEmulator() override;

    // Listens on the broadcast address; false with the reason when it cannot.
    bool start(const QHostAddress& Broadcast, uint16_t Port, QString& why);
    // Adds a card answering from its address; false with the reason when its socket cannot bind.
    bool addCard(const EmulatedOptionCard& Card, QString& why);

    EmulatedOptionCard& card(int index) { return cards_.at(static_cast<size_t>(index)).card; }
    // Every datagram heard on the broadcast address, as it came.
    const QList<QByteArray>& received() const { return received_; }
    uint16_t port() const { return port_; }

    // A UDP port that is free on loopback at the moment.
    static uint16_t FreePort();

private:
    struct Card {
        EmulatedOptionCard card;
        std::unique_ptr<QUdpSocket> socket;
    };
    void readBroadcasts();
    void answer(Card& c, const QByteArray& request, const QHostAddress& to, uint16_t toPort);

    std::unique_ptr<QUdpSocket> listener_;
    std::vector<Card> cards_;
    QList<QByteArray> received_;
    uint16_t port_ = 0;
};
