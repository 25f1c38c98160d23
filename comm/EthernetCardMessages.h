#pragma once
// The text datagrams spoken with the drives' Ethernet option cards over UDP:
// the scan request, a card's scan reply (items "key = value;"), the
// configure request and its acknowledgement. Datagrams are Windows-1252 text.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <cstdint>

inline constexpr uint16_t kOptionCardPort = 6160;
// The port on which a card serves its drive over Modbus TCP (the standard one).
inline constexpr uint16_t kOptionCardModbusPort = 502;
inline const QString kOptionCardBroadcast = QStringLiteral("255.255.255.255");
inline const QString kScanRequestText = QStringLiteral("Korvane Network Scan");
inline const QString kConfigurationAcceptedText = QStringLiteral("Configuration Accepted = ");

// One card found by a scan. The card's password, which its reply carries,
// is read past and never kept.
struct device_record {
    int32_t intDeviceId = 0;
    QString strDevType;
    QString strSoftwareVersion;
    QString strMacID;
    QString strIPAddr;
    QString strSUBNET;
    QString strSoftVer;
    QString strGateway;
    QString strBootmode;
    QString strHostname;
    QString strDNS1;
    QString strDNS2;
    // Where the reply came from: only this address may acknowledge a configuration.
    QHostAddress senderAddress;
};

enum class CardAddressMode { Boot, Dhcp, Static };

// What the user entered for a card; the addresses as typed.
struct CardConfiguration {
    QString macId;
    QString password;
    bool changePassword = false;
    QString newPassword;
    QString ip;
    QString subnet;
    QString gateway;
    CardAddressMode mode = CardAddressMode::Static;
    QString dns1;
    QString dns2;
};

QByteArray ScanRequestDatagram();

// True when the text holds, ignoring case, each of the twelve keys of a scan
// reply followed by " =" or "=".
bool IsCardReply(const QString& Text);

// The value of an item "Key = value;": the characters after the key's "="
// up to the next ";"; empty when the key text (case-sensitive, with its
// " =") is missing or no ";" follows.
QString CardReplyValue(const QString& Reply, const QString& KeyText);

// A card record filled from a reply that passed IsCardReply.
device_record CardRecordFromReply(const QString& Reply);

QString RemoveSpaces(QString Text);
// Without control characters and line or paragraph separators; blanks stay.
QString RemoveControlCharacters(QString Text);

// What a card's record may hand to the drive link's settings: its address
// only when it reads as a dotted IPv4 address (else empty), its drive type
// as a station name without control characters.
QString CardStationAddress(const device_record& Record);
QString CardStationName(const device_record& Record);

// "BOOT", "DHCP" or "STATIC".
QString CardAddressModeText(CardAddressMode Mode);

QByteArray ConfigureRequestDatagram(const CardConfiguration& Entry);

// True when the datagram is the acknowledgement for the card with this MAC text.
bool IsConfigurationAccepted(const QByteArray& Datagram, const QString& MacId);

QString DatagramText(const QByteArray& Datagram);
