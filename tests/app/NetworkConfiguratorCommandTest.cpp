// The main window's Network Configurator command against two emulated option
// cards: the cards' addresses become the drive link's stations and are stored
// with the link's settings.

#include "ModalRunner.h"
#include "OptionCardEmulator.h"
#include "ProjectStartFixture.h"
#include "comm/forms/EthernetConfigurator.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTreeView>

namespace
{

class NetworkConfiguratorCommand : public project_test::ProjectStartTest
{
};

TEST_F(NetworkConfiguratorCommand, TheFoundCardsBecomeTheDriveLinksStationsAndAreStored)
{
    openShippedDatabase();
    OptionCardEmulator cards;
    QString why;
    const uint16_t port = OptionCardEmulator::FreePort();
    ASSERT_TRUE(cards.start(QHostAddress(QStringLiteral("127.255.255.255")), port, why)) << qPrintable(why);
    EmulatedOptionCard b;
    b.address = QHostAddress(QStringLiteral("127.0.0.3"));
    b.driveType = QStringLiteral("TVP 2A0056");
    b.mac = QStringLiteral("00:50:C2:8A:10:02");
    b.ip = QStringLiteral("192.168.1.22");
    ASSERT_TRUE(cards.addCard(EmulatedOptionCard(), why)) << qPrintable(why);
    ASSERT_TRUE(cards.addCard(b, why)) << qPrintable(why);
    TReg reg;
    reg.setPath(kCommSettingsKeyPath);
    reg.WriteString(kEthernetConfiguratorSection, QStringLiteral("BROADCAST"), QStringLiteral("127.255.255.255"));
    reg.WriteInteger(kEthernetConfiguratorSection, QStringLiteral("PORT"), port);

    WhenModalShows transferAll([](QWidget* w) {
        auto* form = qobject_cast<TETHForm*>(w);
        ASSERT_NE(form, nullptr);
        auto* tree = static_cast<QStandardItemModel*>(form->NetworkTree->model());
        QDeadlineTimer deadline(3000);
        while (tree->item(0)->rowCount() < 2 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        form->btnSelectIP->click();
    });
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

} // namespace
