// The main window's Network Configurator command against two emulated option
// cards: the cards' addresses become the drive link's stations and are stored
// with the link's settings.

#include "ModalRunner.h"
#include "OptionCardEmulator.h"
#include "ProjectStartFixture.h"
#include "comm/forms/EthernetConfigurator.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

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
        QDeadlineTimer deadline(ms);
        while (tree->item(0)->rowCount() < n && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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
    const QSet<QString> expected{QStringLiteral("192.168.1.20 TVM4A0018"), QStringLiteral("192.168.1.22 TVP2A0056")};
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
    EXPECT_EQ(shownName, QStringLiteral("TVM4A0018"));
    EXPECT_EQ(shownDirect, directBefore); // not handed over: the drive's own
}

} // namespace
