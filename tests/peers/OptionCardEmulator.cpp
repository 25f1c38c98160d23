/*
 * Emulates option cards over UDP. start() binds the shared listener, whose readyRead signal drives
 * readBroadcasts(). Each datagram is recorded and then offered to every card in turn through
 * answer(), which replies from that card's own socket to the sender's address and port. An
 * accepted configure request rewrites the stored card, so later scan replies built from its fields
 * show the new settings. start() comes before addCard() for cards without an answerPort of their
 * own, as these take the port it stored.
 */
#include "OptionCardEmulator.h"

#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>

namespace
{

// Lets the listener and the cards bind the same port side by side, even beside another program
// that also shares it.
constexpr auto kShared = QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;

// The items of a configure request: "Configure: MAC", "PassWord: x",
// "New PassWord: y", then "KEY = value".
struct ConfigureRequest {
    QString mac;
    QString password;
    // Tells a request that sets an empty new password from one that leaves the password alone.
    bool hasNewPassword = false;
    QString newPassword;
    QString ip, subnet, gateway, mode, dns1, dns2;
};

// Splits the text at each ';' and sorts the items by their prefix, so their order after the first
// is free and a value cannot hold a ';'. Unknown items are skipped, a repeated one overwrites the
// earlier value, and a request without a MAC is turned down.
bool parseConfigure(const QString& text, ConfigureRequest& out)
{
    if (!text.startsWith(QStringLiteral("Configure: ")))
        return false;
    const QStringList items = text.split(u';');
    for (const QString& item : items) {
        auto after = [&item](const char* prefix, QString& value) {
            const QString p = QString::fromLatin1(prefix);
            if (!item.startsWith(p))
                return false;
            value = item.mid(p.size());
            return true;
        };
        if (after("Configure: ", out.mac) || after("PassWord: ", out.password) || after("IP = ", out.ip) ||
            after("SN = ", out.subnet) || after("GW = ", out.gateway) || after("MODE = ", out.mode) ||
            after("DNS1 = ", out.dns1) || after("DNS2 = ", out.dns2))
            continue;
        // Not caught by the "PassWord: " test above, since that one compares from the start of the
        // item and this item starts with "New".
        if (after("New PassWord: ", out.newPassword))
            out.hasNewPassword = true;
    }
    return !out.mac.isEmpty();
}

} // namespace

QByteArray EmulatedOptionCard::scanReply() const
{
    if (!scanReplyOverride.isEmpty())
        return scanReplyOverride;
    const QString text = QStringLiteral("SoftwareVersion = ") + softwareVersion + QStringLiteral(";Drive type = ") +
                         driveType + QStringLiteral(";HardwareVersion = ") + hardwareVersion +
                         QStringLiteral(";MAC = ") + mac + QStringLiteral(";IP = ") + ip + QStringLiteral(";SN = ") +
                         subnet + QStringLiteral(";GW = ") + gateway + QStringLiteral(";MODE = ") + mode +
                         QStringLiteral(";PSWD = ") + password + QStringLiteral(";OptionCode = ") + optionCode +
                         QStringLiteral(";DNS1 = ") + dns1 + QStringLiteral(";DNS2 = ") + dns2 + u';';
    return text.toLatin1();
}

OptionCardEmulator::OptionCardEmulator() = default;
OptionCardEmulator::~OptionCardEmulator() = default;

uint16_t OptionCardEmulator::FreePort()
{
    // The probe gives the port back when it goes out of scope, so another program can take it
    // before the caller binds. Returns 0 when even the probe cannot bind.
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0))
        return 0;
    return probe.localPort();
}

bool OptionCardEmulator::start(const QHostAddress& Broadcast, uint16_t Port, QString& why)
{
    listener_ = std::make_unique<QUdpSocket>();
    if (!listener_->bind(Broadcast, Port, kShared)) {
        why = QStringLiteral("cannot listen on %1:%2: %3")
                  .arg(Broadcast.toString())
                  .arg(Port)
                  .arg(listener_->errorString());
        return false;
    }
    port_ = Port;
    connect(listener_.get(), &QUdpSocket::readyRead, this, &OptionCardEmulator::readBroadcasts);
    return true;
}

bool OptionCardEmulator::addCard(const EmulatedOptionCard& Card, QString& why)
{
    auto socket = std::make_unique<QUdpSocket>();
    // Binding to the card's own address makes that address the sender of its replies.
    if (!socket->bind(Card.address, Card.answerPort ? Card.answerPort : port_, kShared)) {
        why = QStringLiteral("cannot bind the card at %1:%2: %3")
                  .arg(Card.address.toString())
                  .arg(port_)
                  .arg(socket->errorString());
        return false;
    }
    cards_.push_back({Card, std::move(socket)});
    return true;
}

void OptionCardEmulator::readBroadcasts()
{
    while (listener_->hasPendingDatagrams()) {
        const QNetworkDatagram d = listener_->receiveDatagram();
        if (!d.isValid())
            continue;
        // Recorded before the cards see it, so requests that no card answers are kept too.
        received_.append(d.data());
        for (Card& c : cards_)
            answer(c, d.data(), d.senderAddress(), static_cast<uint16_t>(d.senderPort()));
    }
}

void OptionCardEmulator::answer(Card& c, const QByteArray& request, const QHostAddress& to, uint16_t toPort)
{
    EmulatedOptionCard& card = c.card;
    auto send = [&](const QByteArray& bytes) { c.socket->writeDatagram(bytes, to, toPort); };
    if (request == "Korvane Network Scan") {
        send(card.scanReply());
        return;
    }
    ConfigureRequest r;
    if (!parseConfigure(QString::fromLatin1(request), r))
        return;
    // Comes before the MAC comparison, so the reply repeats whatever MAC the request named, and
    // neither password nor settings are looked at.
    if (card.acknowledgesEveryone) {
        send("Configuration Accepted = " + r.mac.toUpper().toLatin1());
        return;
    }
    // A request for another card gets silence, not a refusal; letter case in the MAC does not
    // matter.
    if (r.mac.compare(card.mac, Qt::CaseInsensitive) != 0)
        return;
    switch (card.onConfigure) {
    case EmulatedOptionCard::OnConfigure::Silent:
        return;
    case EmulatedOptionCard::OnConfigure::WrongMac:
        send("Configuration Accepted = 00:00:00:00:00:00");
        return;
    case EmulatedOptionCard::OnConfigure::Accept:
        break;
    }
    // Checked against the password held before this request; a new one counts from the next
    // request on. A refused request changes nothing.
    if (r.password != card.password) {
        send(card.refusal.isEmpty() ? kRefusedText.toLatin1() : card.refusal);
        return;
    }
    card.ip = r.ip;
    card.subnet = r.subnet;
    card.gateway = r.gateway;
    card.mode = r.mode;
    card.dns1 = r.dns1;
    card.dns2 = r.dns2;
    if (r.hasNewPassword)
        card.password = r.newPassword;
    send("Configuration Accepted = " + card.mac.toUpper().toLatin1());
}
