// The Network Configurator's scan and configure exchange against emulated
// option cards on loopback: the datagrams on the wire, which replies make a
// card, and which answers count as the card's acknowledgement.

#include "AskedTexts.h"
#include "OptionCardEmulator.h"
#include "TestSupport.h"
#include "comm/EthernetConfiguratorLogic.h"
#include "comm/TransferRunner.h"
#include "platform/LinkOpener.h"
#include "platform/ModalSeam.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace
{

// Runs TEthernetConfigurator over real UDP sockets. ScanNetwork broadcasts a request, the replies
// fill NetworkDevices from index 1, SelectNode picks an entry, and UpdateDevice sends that card a
// new setup and returns how it answered. The fixture stores this broadcast address and a free port
// in the settings, from which a scan takes them. Replies come in while the event loop runs, so the
// tests wait for the list to fill before they look at it. Scripted answers stand in for the user
// and record each message shown.
const QHostAddress kTestBroadcast(QStringLiteral("127.255.255.255"));

// A card added after every other: it answers last, so once the program lists
// it, every reply before it has been taken or passed over.
EmulatedOptionCard markerCard()
{
    EmulatedOptionCard c;
    c.address = QHostAddress(QStringLiteral("127.0.0.9"));
    c.driveType = QStringLiteral("MARKER");
    c.mac = QStringLiteral("00:50:C2:8A:10:FF");
    c.ip = QStringLiteral("192.168.1.99");
    return c;
}

// Its MAC is in lower case while the program lists it in upper case, so tests that look for this
// card in the list must compare upper case.
EmulatedOptionCard secondCard()
{
    EmulatedOptionCard c;
    c.address = QHostAddress(QStringLiteral("127.0.0.3"));
    c.driveType = QStringLiteral("TVP 2A0056");
    c.mac = QStringLiteral("00:50:c2:8a:10:02");
    c.ip = QStringLiteral("192.168.1.22");
    c.mode = QStringLiteral("dhcp");
    c.password = QStringLiteral("well");
    return c;
}

// Builds an entry the given card accepts, since the password is the card's own. The addresses
// differ from those the emulated cards start with, so a new address seen later can only come from
// the update. The password change stays off until a test turns it on.
CardConfiguration entryFor(const EmulatedOptionCard& card)
{
    CardConfiguration e;
    e.password = card.password;
    e.ip = QStringLiteral("192.168.1.50");
    e.subnet = QStringLiteral("255.255.0.0");
    e.gateway = QStringLiteral("192.168.1.254");
    e.mode = CardAddressMode::Dhcp;
    e.dns1 = QStringLiteral("8.8.8.8");
    e.dns2 = QStringLiteral("8.8.4.4");
    return e;
}

class EthernetConfigurator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        port = OptionCardEmulator::FreePort();
        // A fatal failure in SetUp makes gtest skip the test's body, so no test runs without a
        // port or a started emulator.
        ASSERT_NE(port, 0);
        QString why;
        ASSERT_TRUE(cards.start(kTestBroadcast, port, why)) << qPrintable(why);
        TReg reg;
        reg.setPath(kCommSettingsKeyPath);
        reg.WriteString(kEthernetConfiguratorSection, QStringLiteral("BROADCAST"), kTestBroadcast.toString());
        scanOn(port);
    }

    // The port setting, which the next scan takes.
    void scanOn(uint16_t p)
    {
        TReg reg;
        reg.setPath(kCommSettingsKeyPath);
        reg.WriteInteger(kEthernetConfiguratorSection, QStringLiteral("PORT"), p);
    }

    // Add the cards of a test before its first scanFinds, which puts the marker behind them; a
    // card added later would answer after the marker and spoil the count. A fatal failure here
    // leaves only this method: the calling test is marked as failed but goes on.
    void addCard(const EmulatedOptionCard& c)
    {
        QString why;
        ASSERT_TRUE(cards.addCard(c, why)) << qPrintable(why);
    }

    // Scans and waits for the marker card, which answers after the cards of
    // the test: true when just n cards came before it.
    bool scanFinds(int32_t n)
    {
        // The marker goes in once, so that a test may scan several times and still find a single
        // marker in the list.
        if (!markerAdded) {
            addCard(markerCard());
            markerAdded = true;
        }
        logic.ScanNetwork();
        const QString marker = markerCard().mac.toUpper();
        // Gives the marker's place in the list, or 0 while it is not there; 0 cannot be a card
        // because the list counts from 1.
        const auto markerListed = [&] {
            for (int32_t i = 1; i <= logic.intNumberofDevices; ++i)
                if (logic.NetworkDevices[i].strMacID == marker)
                    return i;
            return 0;
        };
        // With n = 2 the cards stand at 1 and 2, the marker at 3, and the count is 3. The marker's
        // place shows that nothing more and nothing less came before it, the count that nothing
        // was added behind it. The wait also runs the event loop in which the replies arrive; if
        // the marker does not show up in time, the result is false.
        return QTest::qWaitFor([&] { return markerListed() > 0; }) && markerListed() == n + 1 &&
               logic.intNumberofDevices == n + 1;
    }

    QStringList messages() const { return AskedTexts(answers); }

    modal::ScriptedAnswers answers;
    OptionCardEmulator cards;
    // Built before SetUp writes the settings, which does no harm because a scan takes the port and
    // broadcast address anew.
    TEthernetConfigurator logic;
    uint16_t port = 0;
    bool markerAdded = false;
};

TEST(EthernetCardMessages, ARepliesKeysAreCheckedAndItsValuesRead)
{
    const QString full = QString::fromLatin1(EmulatedOptionCard().scanReply());
    EXPECT_TRUE(IsCardReply(full));
    for (const char* key : {"SoftwareVersion", "Drive type", "HardwareVersion", "MAC", "IP", "SN", "GW", "MODE", "PSWD",
                            "OptionCode", "DNS1", "DNS2"}) {
        QString without = full;
        // Only the key's name goes and its value stays, so the reply fails for the missing key and
        // not for a damaged value.
        without.replace(QString::fromLatin1(key) + QStringLiteral(" ="), QStringLiteral("X ="));
        EXPECT_FALSE(IsCardReply(without)) << key;
    }
    // Keys pass the check in any case and without the blank, but only "Key =" gives a value.
    QString tight = full;
    tight.replace(QStringLiteral(";IP = "), QStringLiteral(";ip="));
    EXPECT_TRUE(IsCardReply(tight));
    const device_record r = CardRecordFromReply(tight);
    // The reply now says ";ip=", so the check passes but the search for "IP =" finds nothing and
    // the address stays empty. The MAC, still written in full, is read as usual.
    EXPECT_EQ(r.strIPAddr, QString());
    EXPECT_EQ(r.strMacID, QStringLiteral("00:50:C2:8A:10:01"));
    // A value must end with a semicolon; without one there is no value, even though the key is
    // found.
    EXPECT_EQ(CardReplyValue(QStringLiteral("MODE = BOOT"), QStringLiteral("MODE =")), QString());
    // The value is all that stands between "=" and the semicolon, so the blank after "=" belongs
    // to it.
    EXPECT_EQ(CardReplyValue(QStringLiteral("GW = 10.0.0.1;"), QStringLiteral("GW =")), QStringLiteral(" 10.0.0.1"));
}

TEST_F(EthernetConfigurator, TheScanBroadcastsItsRequestAndListsEveryCardThatAnswers)
{
    addCard(EmulatedOptionCard());
    addCard(secondCard());
    ASSERT_TRUE(scanFinds(2));
    // The list holds what was sent, not what each card got: one broadcast reaches all three cards
    // and counts once.
    EXPECT_EQ(cards.received(), QList<QByteArray>{QByteArray("Korvane Network Scan")});

    // The two cards may be listed in either order, so the sender's address tells which entry is
    // the first card; the other one is then b.
    const device_record& a = logic.NetworkDevices[1].senderAddress == QHostAddress(QStringLiteral("127.0.0.2"))
                                 ? logic.NetworkDevices[1]
                                 : logic.NetworkDevices[2];
    const device_record& b = &a == &logic.NetworkDevices[1] ? logic.NetworkDevices[2] : logic.NetworkDevices[1];
    EXPECT_EQ(a.strDevType, QStringLiteral("TVM 4A0018")); // a name: its blank stays
    // Unlike the drive type and the MAC, the version keeps the blank that follows "=". That is why
    // its info line below has two blanks after "Software:".
    EXPECT_EQ(a.strSoftVer, QStringLiteral(" 2.10"));
    EXPECT_EQ(a.strHostname, QStringLiteral("TV-ETH01"));
    EXPECT_EQ(b.strMacID, QStringLiteral("00:50:C2:8A:10:02"));
    EXPECT_EQ(b.strBootmode, QStringLiteral("dhcp"));
    EXPECT_EQ(TEthernetConfigurator::CardNodeText(b), QStringLiteral("Drive: TVP 2A0056 [192.168.1.22]"));
    EXPECT_EQ(TEthernetConfigurator::CardInfoLines(b),
              (QStringList{QStringLiteral("Option: TV-ETH01"), QStringLiteral("Software:  2.10"),
                           QStringLiteral("MacID: 00:50:C2:8A:10:02"), QStringLiteral("Address Mode: dhcp")}));

    // An info line selects its card; the root selects all.
    const device_record* chosen = logic.SelectNode(b.intDeviceId + TEthernetConfigurator::kInfoLineOffset);
    // Compares addresses and not contents: SelectNode hands out the list's own entry.
    ASSERT_EQ(chosen, &b);
    EXPECT_EQ(logic.intTransferSelected, TransferSelectedID::SingleDeviceSelected);
    EXPECT_EQ(logic.strIPSelected, QStringLiteral("192.168.1.22"));
    // Node 0 is the root. It has no card to return, so a null result here means that all cards are
    // selected, not that the call failed.
    EXPECT_EQ(logic.SelectNode(0), nullptr);
    EXPECT_EQ(logic.intTransferSelected, TransferSelectedID::AllDevicesSelected);
    EXPECT_EQ(logic.Result().devices.size(), 3); // with the marker
}

TEST_F(EthernetConfigurator, AReplyMissingAKeyAddsNoCard)
{
    EmulatedOptionCard broken = secondCard();
    // Made from the card's own valid reply with one key cut out, so the missing DNS2 is the only
    // reason to pass it over.
    broken.scanReplyOverride =
        QString::fromLatin1(broken.scanReply()).remove(QStringLiteral("DNS2 = 0.0.0.0;")).toLatin1();
    addCard(EmulatedOptionCard());
    addCard(broken);
    ASSERT_TRUE(scanFinds(1));
    EXPECT_EQ(logic.NetworkDevices[1].strMacID, QStringLiteral("00:50:C2:8A:10:01"));
}

TEST_F(EthernetConfigurator, ANoCardNetworkLeavesTheListEmpty)
{
    // Nothing before the marker, not even the program's own broadcast, made a card.
    ASSERT_TRUE(scanFinds(0));
    // The one entry is the marker.
    EXPECT_EQ(logic.Result().devices.size(), 1);
}

TEST_F(EthernetConfigurator, AnAcknowledgedUpdateSendsTheRequestByteForByteAndKeepsTheNewSetup)
{
    struct Case {
        bool newPassword;
        QByteArray request;
    };
    const Case cases[] = {
        {false, "Configure: 00:50:C2:8A:10:01;PassWord: pump;IP = 192.168.1.50;SN = 255.255.0.0;"
                "GW = 192.168.1.254;MODE = DHCP;DNS1 = 8.8.8.8;DNS2 = 8.8.4.4;"},
        {true, "Configure: 00:50:C2:8A:10:01;PassWord: pump;New PassWord: well2;IP = 192.168.1.50;"
               "SN = 255.255.0.0;GW = 192.168.1.254;MODE = DHCP;DNS1 = 8.8.8.8;DNS2 = 8.8.4.4;"},
    };
    addCard(EmulatedOptionCard());
    for (const Case& c : cases) {
        // The second case changes the card's password to well2. Setting it back before each pass
        // lets both requests start from "pump", whatever the order of the cases.
        cards.card(0).password = QStringLiteral("pump");
        ASSERT_TRUE(scanFinds(1));
        // The card was added before the marker and is the only other one, so it stands at 1.
        ASSERT_NE(logic.SelectNode(1), nullptr);
        CardConfiguration e = entryFor(cards.card(0));
        e.changePassword = c.newPassword;
        // Set in both passes on purpose: with changePassword off, the request must not carry it.
        e.newPassword = QStringLiteral("well2");
        EXPECT_EQ(logic.UpdateDevice(e, QStringLiteral("TV-ETH01")), CardUpdateResult::Accepted);
        // The scans are recorded too, so the update is the last datagram and not the only one.
        EXPECT_EQ(cards.received().last(), c.request);
        EXPECT_EQ(answers.asked().size(), 0u) << qPrintable(messages().join(u'|'));
        const device_record& r = logic.NetworkDevices[1];
        // The list takes over the accepted setup without another scan, with the mode written as it
        // was sent.
        EXPECT_EQ(r.strIPAddr, QStringLiteral("192.168.1.50"));
        EXPECT_EQ(r.strGateway, QStringLiteral("192.168.1.254"));
        EXPECT_EQ(r.strBootmode, QStringLiteral("DHCP"));
        EXPECT_EQ(cards.card(0).password, c.newPassword ? QStringLiteral("well2") : QStringLiteral("pump"));
        EXPECT_FALSE(logic.boolUpdateInProgress);
    }
}

// Neither the program's own request coming back, nor an acknowledgement
// from another host, is the card's answer: the wait runs out. An
// acknowledgement of another MAC from the card is a refusal.
TEST_F(EthernetConfigurator, OnlyTheSelectedCardsOwnAcknowledgementCounts)
{
    struct Case {
        const char* name;
        EmulatedOptionCard::OnConfigure onConfigure;
        bool rogueNeighbour;
        bool onProgramsHost; // its replies come from where the program's own broadcast comes from
        CardUpdateResult result;
        QString message;
    };
    const QString noAnswer = EthernetConfiguratorTexts()[QStringLiteral("IDS_NoAnswer")];
    const Case cases[] = {
        {"echo only", EmulatedOptionCard::OnConfigure::Silent, false, true, CardUpdateResult::NoAnswer, noAnswer},
        {"another host", EmulatedOptionCard::OnConfigure::Silent, true, false, CardUpdateResult::NoAnswer, noAnswer},
        {"another MAC", EmulatedOptionCard::OnConfigure::WrongMac, false, false, CardUpdateResult::Refused,
         QStringLiteral("Configuration Accepted = 00:00:00:00:00:00")}};
    // Answers configure requests meant for other cards, from its own address 127.0.0.3. The text
    // of its answer would pass; only the sender is wrong.
    EmulatedOptionCard rogue = secondCard();
    rogue.acknowledgesEveryone = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own emulator on its own port, so neither the fixture's cards nor
        // those of the case before can answer.
        OptionCardEmulator segment;
        QString why;
        const uint16_t p = OptionCardEmulator::FreePort();
        ASSERT_TRUE(segment.start(kTestBroadcast, p, why)) << qPrintable(why);
        EmulatedOptionCard card;
        card.onConfigure = c.onConfigure;
        if (c.onProgramsHost) {
            card.address = QHostAddress::LocalHost;
            card.answerPort = OptionCardEmulator::FreePort();
        }
        ASSERT_TRUE(segment.addCard(card, why)) << qPrintable(why);
        if (c.rogueNeighbour) {
            ASSERT_TRUE(segment.addCard(rogue, why)) << qPrintable(why);
        }
        // Has to come before ScanNetwork, which would otherwise broadcast on the port of the case
        // before.
        scanOn(p);
        // There is no marker in these segments, so the wait below is for the exact number of
        // cards.
        const int32_t expected = c.rogueNeighbour ? 2 : 1;
        logic.ScanNetwork();
        ASSERT_TRUE(QTest::qWaitFor([&] { return logic.intNumberofDevices == expected; }));
        // With the rogue present the card may be listed first or second; its MAC decides which
        // entry to select.
        const int32_t id = logic.NetworkDevices[1].strMacID == card.mac.toUpper() ? 1 : 2;
        ASSERT_NE(logic.SelectNode(id), nullptr);

        // A new script for each case, so that it holds only the message of this update.
        modal::ScriptedAnswers script;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(logic.UpdateDevice(entryFor(card), QString()), c.result);
        if (c.result == CardUpdateResult::NoAnswer) {
            // The lower bound shows that the wait ran to its end and was not cut short by the echo
            // or the rogue's answer; 50 ms are allowed for timer tolerance.
            EXPECT_GE(clock.elapsed(), TEthernetConfigurator::kConfigureWaitMs - 50);
        }
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].text, c.message);
        // Still the address from the scan: the entry changes only after an accepted update.
        EXPECT_EQ(logic.NetworkDevices[id].strIPAddr, QStringLiteral("192.168.1.20"));
        EXPECT_EQ(segment.received().size(), 2); // the scan and the request
        EXPECT_FALSE(logic.boolUpdateInProgress);
    }
}

TEST_F(EthernetConfigurator, ARefusalIsShownAndChangesNothing)
{
    addCard(EmulatedOptionCard());
    ASSERT_TRUE(scanFinds(1));
    logic.SelectNode(1);
    CardConfiguration e = entryFor(cards.card(0));
    e.password = QStringLiteral("guess");
    EXPECT_EQ(logic.UpdateDevice(e, QString()), CardUpdateResult::Refused);
    // The user sees the card's own words, not a text of the program.
    EXPECT_EQ(messages(), QStringList{OptionCardEmulator::kRefusedText});
    // Both sides keep the old address: the program's list here, the emulated card in the next
    // line.
    EXPECT_EQ(logic.NetworkDevices[1].strIPAddr, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(cards.card(0).ip, QStringLiteral("192.168.1.20"));
}

TEST_F(EthernetConfigurator, AnInvalidAddressIsNamedAndNothingIsSent)
{
    addCard(EmulatedOptionCard());
    ASSERT_TRUE(scanFinds(1));
    logic.SelectNode(1);
    // Pairs each address field with its message through a pointer to member, so that one loop can
    // spoil one field at a time.
    const std::pair<QString CardConfiguration::*, const char*> fields[] = {
        {&CardConfiguration::ip, "IP Address entered is not valid!"},
        {&CardConfiguration::subnet, "Subnet mask entered is not valid!"},
        {&CardConfiguration::gateway, "Gateway entered is not valid!"},
        {&CardConfiguration::dns1, "Primary DNS entered is not valid!"},
        {&CardConfiguration::dns2, "Secondary DNS entered is not valid!"}};
    for (const auto& [field, message] : fields) {
        modal::ScriptedAnswers script;
        CardConfiguration e = entryFor(cards.card(0));
        // The last number is missing. The other four addresses stay valid, so the message has to
        // name this field.
        e.*field = QStringLiteral("192.168.1.");
        EXPECT_EQ(logic.UpdateDevice(e, QString()), CardUpdateResult::InvalidEntry);
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].text, QString::fromLatin1(message));
        EXPECT_FALSE(logic.boolUpdateInProgress);
    }
    // A valid update goes out after them: before it, the scan alone reached the cards.
    EXPECT_EQ(logic.UpdateDevice(entryFor(cards.card(0)), QString()), CardUpdateResult::Accepted);
    // One scan and one update: a datagram sent by any of the five rejected entries would raise the
    // count.
    ASSERT_EQ(cards.received().size(), 2);
    EXPECT_EQ(cards.received()[0], QByteArray("Korvane Network Scan"));
    EXPECT_TRUE(cards.received()[1].startsWith("Configure: 00:50:C2:8A:10:01;"));
}

// Sending a card its new setup is a transfer of the program's runner while
// the card's acknowledgement is awaited, so that a close meanwhile asks first.
TEST_F(EthernetConfigurator, AnUpdateRunsAsATransferThatTheClosingKnows)
{
    addCard(EmulatedOptionCard());
    ASSERT_TRUE(scanFinds(1));
    ASSERT_NE(logic.SelectNode(1), nullptr);
    QList<TransferState> states;
    QList<TransferKind> kinds;
    const QMetaObject::Connection watch =
        QObject::connect(&TransferRunner(), &TTransferRunner::stateChanged, [&](TransferState State) {
            states << State;
            // The kind is read while the state changes, to catch what the runner reports at that
            // moment and not after the update is over.
            kinds << TransferRunner().Kind();
        });
    EXPECT_EQ(logic.UpdateDevice(entryFor(cards.card(0)), QString()), CardUpdateResult::Accepted);
    // The lambda holds references to the two local lists, and the runner outlives this test, so
    // the connection must end before they do.
    QObject::disconnect(watch);
    EXPECT_EQ(states, (QList<TransferState>{TransferState::Running, TransferState::Ended}));
    // value(0) gives a default kind if no state was reported, where an index would reach past the
    // end of the list.
    EXPECT_EQ(kinds.value(0), TransferKind::CardConfiguration);
    EXPECT_FALSE(TransferRunner().Running());
}

TEST_F(EthernetConfigurator, TheWebPageOpensOnlyAsAnHttpAddressOfTheCard)
{
    QList<QUrl> opened;
    // The opener is shared by the whole program. It records the address instead of starting a
    // browser, and must be reset before the list it refers to goes away.
    platform::SetDesktopUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    // Written as ";IP=x;" the key passes the reply check but yields no value, so this card is
    // listed without an address.
    EmulatedOptionCard noAddress = secondCard();
    noAddress.scanReplyOverride = QString::fromLatin1(noAddress.scanReply())
                                      .replace(QStringLiteral(";IP = 192.168.1.22;"), QStringLiteral(";IP=x;"))
                                      .toLatin1();
    addCard(EmulatedOptionCard());
    addCard(noAddress);
    ASSERT_TRUE(scanFinds(2));
    // Nothing is selected yet, so the call fails and asks for a selection.
    EXPECT_FALSE(logic.OpenDriveWebsite());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please select device from the list.")});
    for (int32_t id = 1; id <= 2; ++id) {
        logic.SelectNode(id);
        logic.OpenDriveWebsite();
    }
    platform::SetDesktopUrlOpener({});
    // Two cards were selected in turn but one page opened: the card without an address opens none.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("http://192.168.1.20/"))});
}

TEST_F(EthernetConfigurator, APortThatCannotBeOpenedIsReportedWithItsErrorCode)
{
    QUdpSocket holder;
    // Port 0 lets the system choose a free port, and DontShareAddress keeps others from binding it
    // while holder lives, so the scan cannot open it.
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
    scanOn(holder.localPort());
    logic.ScanNetwork();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.asked().empty(); }));
    // The failure is told once, not repeated while the loop runs.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].text.startsWith(QStringLiteral("Error Code:"))) << qPrintable(messages()[0]);
}

TEST_F(EthernetConfigurator, BadSettingsFallBackToTheCardsBroadcast)
{
    TReg reg;
    reg.setPath(kCommSettingsKeyPath);
    // 300 is above 255, the largest number in an IPv4 address, and the port 70000 below is above
    // 65535.
    reg.WriteString(kEthernetConfiguratorSection, QStringLiteral("BROADCAST"), QStringLiteral("10.0.0.300"));
    reg.WriteString(kEthernetConfiguratorSection, QStringLiteral("PORT"), QStringLiteral("70000"));
    // Reads the settings without a scan, so that nothing is broadcast to the real network with the
    // fallback address.
    logic.LoadSettings();
    EXPECT_EQ(logic.BroadcastAddress, QHostAddress(QStringLiteral("255.255.255.255")));
    EXPECT_EQ(logic.Port, 6160);
}

} // namespace
