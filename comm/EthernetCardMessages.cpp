/*
 * Converts between the option cards' text datagrams and the program's values, holding no socket
 * and no state. Incoming bytes are decoded, tested for being a complete scan reply and then cut
 * item by item into a record; outgoing requests are put together as text and encoded in the last
 * step. CardRecordFromReply does not test its input, so callers run IsCardReply first.
 */
#include "EthernetCardMessages.h"

#include "model/SharedHelpers.h"
#include "platform/AnsiCodec.h"

namespace
{

// IsCardReply demands every entry, so a key added here shuts out the replies of cards that do not
// send it.
const char* const kReplyKeys[] = {"SoftwareVersion",
                                  "Drive type",
                                  "HardwareVersion",
                                  "MAC",
                                  "IP",
                                  "SN",
                                  "GW",
                                  "MODE",
                                  "PSWD",
                                  "OptionCode",
                                  "DNS1",
                                  "DNS2"};

// A datagram's text without the line end or terminating zero some senders add.
QString trimmedDatagramText(const QByteArray& Datagram)
{
    QString text = DatagramText(Datagram);
    // Works from the end only: a tail of "\r\n" goes in two rounds, while the same characters
    // inside the text stay.
    while (!text.isEmpty() && (text.back() == u'\0' || text.back() == u'\r' || text.back() == u'\n'))
        text.chop(1);
    return text;
}

} // namespace

QString DatagramText(const QByteArray& Datagram)
{
    return platform::fromWindows1252(Datagram);
}

QByteArray ScanRequestDatagram()
{
    return platform::toWindows1252(kScanRequestText);
}

bool IsCardReply(const QString& Text)
{
    // The keys may come in any order; neither their values nor the closing ";" are looked at here.
    for (const char* key : kReplyKeys) {
        const QString k = QString::fromLatin1(key);
        if (!Text.contains(k + QStringLiteral(" ="), Qt::CaseInsensitive) &&
            !Text.contains(k + u'=', Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QString CardReplyValue(const QString& Reply, const QString& KeyText)
{
    // The first match counts. For "MODE = DHCP;" and the key text "MODE =", the "=" is at 5 and
    // the ";" at 11, so 5 characters from position 6 are returned: " DHCP", still with its leading
    // blank.
    const qsizetype at = Reply.indexOf(KeyText);
    if (at < 0)
        return {};
    const qsizetype equals = Reply.indexOf(u'=', at);
    const qsizetype end = equals < 0 ? -1 : Reply.indexOf(u';', equals + 1);
    if (end < 0)
        return {};
    return Reply.mid(equals + 1, end - equals - 1);
}

QString RemoveSpaces(QString Text)
{
    return Text.remove(u' ');
}

QString CardStationAddress(const device_record& Record)
{
    const QString address = RemoveSpaces(Record.strIPAddr);
    return IsValidIPv4Text(address) ? address : QString();
}

QString RemoveControlCharacters(QString Text)
{
    Text.removeIf([](QChar c) {
        const QChar::Category k = c.category();
        return k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph;
    });
    return Text;
}

QString CardStationName(const device_record& Record)
{
    return RemoveControlCharacters(Record.strDevType);
}

device_record CardRecordFromReply(const QString& Reply)
{
    // An item that is not found leaves its field empty; the record is returned all the same.
    auto value = [&Reply](const char* key) { return CardReplyValue(Reply, QString::fromLatin1(key)); };
    device_record r;
    // A drive type is a name ("TVM 4A0025"): its own blanks stay, those around the item's "=" and ";" go.
    r.strDevType = RemoveControlCharacters(value("Drive type =")).trimmed();
    r.strSoftwareVersion = value("SoftwareVersion =");
    // Upper case without blanks is the form the configure request later sends and the
    // acknowledgement is compared with.
    r.strMacID = RemoveSpaces(value("MAC =")).toUpper();
    r.strIPAddr = RemoveSpaces(value("IP ="));
    r.strSUBNET = RemoveSpaces(value("SN ="));
    r.strSoftVer = r.strSoftwareVersion;
    r.strGateway = RemoveSpaces(value("GW ="));
    r.strBootmode = RemoveSpaces(value("MODE ="));
    r.strHostname = RemoveSpaces(value("OptionCode ="));
    r.strDNS1 = RemoveSpaces(value("DNS1 ="));
    r.strDNS2 = RemoveSpaces(value("DNS2 ="));
    return r;
}

QString CardAddressModeText(CardAddressMode Mode)
{
    switch (Mode) {
    case CardAddressMode::Boot:
        return QStringLiteral("BOOT");
    case CardAddressMode::Dhcp:
        return QStringLiteral("DHCP");
    // Leaves the switch for the shared return below, so a value outside the enumeration also gives
    // "STATIC".
    case CardAddressMode::Static:
        break;
    }
    return QStringLiteral("STATIC");
}

QByteArray ConfigureRequestDatagram(const CardConfiguration& Entry)
{
    QString text = QStringLiteral("Configure: ") + Entry.macId + u';';
    text += QStringLiteral("PassWord: ") + Entry.password + u';';
    if (Entry.changePassword)
        text += QStringLiteral("New PassWord: ") + Entry.newPassword + u';';
    text += QStringLiteral("IP = ") + Entry.ip + u';';
    text += QStringLiteral("SN = ") + Entry.subnet + u';';
    text += QStringLiteral("GW = ") + Entry.gateway + u';';
    text += QStringLiteral("MODE = ") + CardAddressModeText(Entry.mode) + u';';
    text += QStringLiteral("DNS1 = ") + Entry.dns1 + u';';
    text += QStringLiteral("DNS2 = ") + Entry.dns2 + u';';
    return platform::toWindows1252(text);
}

bool IsConfigurationAccepted(const QByteArray& Datagram, const QString& MacId)
{
    // Without the test for an empty MAC, the bare prefix would count as an acknowledgement. The
    // whole text must match, and the MAC in the datagram must be in upper case.
    return !MacId.isEmpty() && trimmedDatagramText(Datagram) == kConfigurationAcceptedText + MacId.toUpper();
}
