// The main window's Network Configurator command against two emulated option
// cards: the cards' addresses become the drive link's stations and are stored
// with the link's settings.

#include "ModalRunner.h"
#include "OptionCardEmulator.h"
#include "ProjectStartFixture.h"
#include "comm/forms/EthernetConfigurator.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

namespace
{

class NetworkConfiguratorCommand : public project_test::ProjectStartTest
{
protected:
    // The cards on the loopback broadcast address, at a free port.
    void startCards(const QList<EmulatedOptionCard>& list)
    {
        QString why;
        port = OptionCardEmulator::FreePort();
        ASSERT_TRUE(cards.start(QHostAddress(QStringLiteral("127.255.255.255")), port, why)) << qPrintable(why);
        for (const EmulatedOptionCard& c : list)
            ASSERT_TRUE(cards.addCard(c, why)) << qPrintable(why);
    }
    // Where the Network Configurator scans: the loopback broadcast address at a port.
    static void scanAt(uint16_t at)
    {
        TReg reg;
        reg.setPath(kCommSettingsKeyPath);
        reg.WriteString(kEthernetConfiguratorSection, QStringLiteral("BROADCAST"), QStringLiteral("127.255.255.255"));
        reg.WriteInteger(kEthernetConfiguratorSection, QStringLiteral("PORT"), at);
    }

    // Lets events run until the window lists n cards, at most ms; the cards listed.
    static int waitForCards(TETHForm& form, int n, int ms = 3000)
    {
        auto* tree = static_cast<QStandardItemModel*>(form.NetworkTree->model());
        (void)QTest::qWaitFor([&] { return tree->item(0)->rowCount() >= n; }, ms);
        return tree->item(0)->rowCount();
    }

    OptionCardEmulator cards;
    uint16_t port = 0;
};

TEST_F(NetworkConfiguratorCommand, TheFoundCardsBecomeTheDriveLinksStationsAndAreStored)
{
    openShippedDatabase();
    EmulatedOptionCard b;
    b.address = QHostAddress(QStringLiteral("127.0.0.3"));
    b.driveType = QStringLiteral("TVP 2A0056");
    b.mac = QStringLiteral("00:50:C2:8A:10:02");
    b.ip = QStringLiteral("192.168.1.22");
    ASSERT_NO_FATAL_FAILURE(startCards({EmulatedOptionCard(), b}));
    scanAt(port);

    WhenModalShows transferAll([](QWidget* w) {
        auto* form = qobject_cast<TETHForm*>(w);
        ASSERT_NE(form, nullptr);
        waitForCards(*form, 2);
        form->btnSelectIP->click();
    });
    window->refreshCommandStates(); // as the status tick after the drive link joined
    ASSERT_TRUE(window->command(QStringLiteral("dxBarButtonNetworkConfig"))->isEnabled());
    window->command(QStringLiteral("dxBarButtonNetworkConfig"))->trigger();

    const auto stations = [this] {
        const CommSetupFields& f = link->Setup.Fields;
        return QSet<QString>{f.ipAddress[1] + u' ' + f.stationName[1], f.ipAddress[2] + u' ' + f.stationName[2]};
    };
    const QSet<QString> expected{QStringLiteral("192.168.1.20 TVM 4A0018"), QStringLiteral("192.168.1.22 TVP 2A0056")};
    EXPECT_EQ(stations(), expected);
    EXPECT_TRUE(window->BoolMainFormActive);
    link->Setup.Fields.ipAddress[1].clear();
    link->Setup.Fields.ipAddress[2].clear();
    link->Setup.Load_Serial_Setup();
    EXPECT_EQ(stations(), expected);
}

// The scan reads where to go from the settings file as it is then, and the
// stations handed over are reached at the cards' Modbus port.
TEST_F(NetworkConfiguratorCommand, AScanGoesWhereTheSettingsSayNowAndStationsGetTheCardsModbusPort)
{
    openShippedDatabase();
    ASSERT_NO_FATAL_FAILURE(startCards({EmulatedOptionCard()}));
    const uint16_t elsewhere = OptionCardEmulator::FreePort(); // no card there
    ASSERT_NE(elsewhere, port);
    scanAt(elsewhere);
    link->Setup.Fields.ipPort[0] = QStringLiteral("1501");
    link->Setup.Fields.ipPort[1] = QStringLiteral("1502");

    bool foundBefore = true;
    WhenModalShows act([&](QWidget* w) {
        auto* form = qobject_cast<TETHForm*>(w);
        ASSERT_NE(form, nullptr);
        auto* tree = static_cast<QStandardItemModel*>(form->NetworkTree->model());
        foundBefore = waitForCards(*form, 1, 600) > 0; // the scan at showing, to the port with no card
        // The user points the settings at the cards in the file, as README tells, and scans again.
        QFile file(platform::SettingsStore::user().fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        ASSERT_TRUE(text.contains("PORT=" + QByteArray::number(elsewhere)));
        text.replace("PORT=" + QByteArray::number(elsewhere), "PORT=" + QByteArray::number(port));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        QToolButton* scan = nullptr;
        for (QToolButton* b : form->findChildren<QToolButton*>())
            if (b->defaultAction() == form->ScanNetworkCommand)
                scan = b;
        ASSERT_NE(scan, nullptr);
        QTest::mouseClick(scan, Qt::LeftButton);
        ASSERT_EQ(waitForCards(*form, 1), 1);
        // The card itself: to the direct IP field.
        const QRect card = form->NetworkTree->visualRect(tree->item(0)->child(0)->index());
        QTest::mouseClick(form->NetworkTree->viewport(), Qt::LeftButton, {}, card.center());
        ASSERT_EQ(form->btnSelectIP->text(), QStringLiteral("&Transfer Selected Device"));
        QTest::mouseClick(form->btnSelectIP, Qt::LeftButton);
    });
    window->refreshCommandStates();
    window->command(QStringLiteral("dxBarButtonNetworkConfig"))->trigger();
    EXPECT_FALSE(foundBefore);
    EXPECT_EQ(link->Setup.Fields.ipAddress[0], QStringLiteral("192.168.1.20"));
    EXPECT_EQ(link->Setup.Fields.ipPort[0], QStringLiteral("502"));

    // All cards: each station at its card's Modbus port.
    WhenModalShows transferAll([](QWidget* w) {
        auto* form = qobject_cast<TETHForm*>(w);
        ASSERT_NE(form, nullptr);
        waitForCards(*form, 1);
        QTest::mouseClick(form->btnSelectIP, Qt::LeftButton);
    });
    window->command(QStringLiteral("dxBarButtonNetworkConfig"))->trigger();
    EXPECT_EQ(link->Setup.Fields.ipAddress[1], QStringLiteral("192.168.1.20"));
    EXPECT_EQ(link->Setup.Fields.ipPort[1], QStringLiteral("502"));
    link->Setup.Load_Serial_Setup();
    EXPECT_EQ(link->Setup.Fields.ipPort[1], QStringLiteral("502")); // stored with the link's settings
}

// With a project open, Drive Selection shows the project drive's own link
// settings: the addresses handed over from the STARTUP tab reach them too.
TEST_F(NetworkConfiguratorCommand, DriveSelectionOfTheOpenProjectShowsTheHandedOverStations)
{
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    EmulatedOptionCard card;
    card.ip = QStringLiteral("192.168.1.31");
    ASSERT_NO_FATAL_FAILURE(startCards({card}));
    scanAt(port);
    const QString directBefore = DriveRecord(1).Comm_setup.IP_Address[0];

    WhenModalShows transferAll([](QWidget* w) {
        auto* form = qobject_cast<TETHForm*>(w);
        ASSERT_NE(form, nullptr);
        waitForCards(*form, 1);
        QTest::mouseClick(form->btnSelectIP, Qt::LeftButton);
    });
    window->refreshCommandStates();
    window->command(QStringLiteral("dxBarButtonNetworkConfig"))->trigger();

    QString shownAddress, shownPort, shownName, shownDirect;
    WhenModalShows look([&](QWidget* w) {
        const CommSetupFields& f = link->Setup.Fields;
        shownAddress = f.ipAddress[1];
        shownPort = f.ipPort[1];
        shownName = f.stationName[1];
        shownDirect = f.ipAddress[0];
        w->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    window->command(QStringLiteral("DriveSelectionButton"))->trigger();
    EXPECT_EQ(shownAddress, QStringLiteral("192.168.1.31"));
    EXPECT_EQ(shownPort, QStringLiteral("502"));
    EXPECT_EQ(shownName, QStringLiteral("TVM 4A0018"));
    EXPECT_EQ(shownDirect, directBefore); // not handed over: the drive's own
}

// Cards whose replies carry control characters: one whose IP text is no
// address, one whose drive type holds them. "Transfer Selected Device" of the
// first says the address is not valid and hands nothing over; "Transfer All
// Devices" hands over only the cards with an address, named without the
// control characters (their blanks kept), and that is what the settings store.
TEST_F(NetworkConfiguratorCommand, ACardsControlCharactersNeverReachTheStoredSettings)
{
    openShippedDatabase();
    EmulatedOptionCard garbled;
    garbled.ip = QStringLiteral("192.168.1.40\x01\x1b\r\n");
    garbled.driveType = QStringLiteral("TVM 4A0040");
    EmulatedOptionCard named;
    named.address = QHostAddress(QStringLiteral("127.0.0.3"));
    named.mac = QStringLiteral("00:50:C2:8A:10:02");
    named.ip = QStringLiteral("192.168.1.41");
    named.driveType = QStringLiteral("TVM\a 4A\0330041\x7f\t");
    ASSERT_NO_FATAL_FAILURE(startCards({garbled, named}));
    scanAt(port);
    link->Setup.Fields.ipAddress[0] = QStringLiteral("10.0.0.7");
    link->Setup.Save_Serial_Setup();
    modal::ScriptedAnswers answers;
    answers.setDefaultAnswer(mrOk);

    bool stayedOpen = false;
    WhenModalShows transferGarbled([&](QWidget* w) {
        auto* form = qobject_cast<TETHForm*>(w);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(waitForCards(*form, 2), 2);
        auto* tree = static_cast<QStandardItemModel*>(form->NetworkTree->model());
        for (int row = 0; row < 2; ++row) {
            QStandardItem* card = tree->item(0)->child(row);
            if (card->text().startsWith(QStringLiteral("Drive: TVM 4A0040")))
                QTest::mouseClick(form->NetworkTree->viewport(), Qt::LeftButton, {},
                                  form->NetworkTree->visualRect(card->index()).center());
        }
        ASSERT_EQ(form->btnSelectIP->text(), QStringLiteral("&Transfer Selected Device"));
        QTest::mouseClick(form->btnSelectIP, Qt::LeftButton);
        stayedOpen = form->isVisible();
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    window->refreshCommandStates();
    window->command(QStringLiteral("dxBarButtonNetworkConfig"))->trigger();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("IP Address entered is not valid!"));
    link->Setup.Load_Serial_Setup();
    EXPECT_EQ(link->Setup.Fields.ipAddress[0], QStringLiteral("10.0.0.7"));

    WhenModalShows transferAll([](QWidget* w) {
        auto* form = qobject_cast<TETHForm*>(w);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(waitForCards(*form, 2), 2);
        QTest::mouseClick(form->btnSelectIP, Qt::LeftButton);
    });
    window->command(QStringLiteral("dxBarButtonNetworkConfig"))->trigger();
    link->Setup.Fields.ipAddress[1].clear();
    link->Setup.Fields.stationName[1].clear();
    link->Setup.Load_Serial_Setup();
    const CommSetupFields& f = link->Setup.Fields;
    EXPECT_EQ(f.ipAddress[1] + u' ' + f.stationName[1], QStringLiteral("192.168.1.41 TVM 4A0041"));
    EXPECT_NE(f.ipAddress[2], QStringLiteral("192.168.1.40"));
    for (int i = 0; i <= 8; ++i)
        for (const QString& text : {f.ipAddress[i], f.stationName[i]})
            EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](QChar c) {
                return c.category() == QChar::Other_Control;
            })) << i;
}

} // namespace
