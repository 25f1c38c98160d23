// A click the window system delivers while the main window's heartbeat
// request is out with a late reply: with a TVP project online and every reply
// held back 800 ms, Drive Selection clicked on the ribbon during a heartbeat
// request opens, and its Scan Drive reads the drive over the reopened link
// (the test drive behind a delaying relay on loopback).

#include "DriveEmulator.h"
#include "EmulatorTransports.h"
#include "MainWindowInput.h"
#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "QueuedClick.h"
#include "TcpRelay.h"
#include "app/drivelink/ProgramDriveLink.h"
#include "comm/DriveLink.h"
#include "comm/DriveSelectionSide.h"
#include "comm/forms/CommSetupPage.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DriveRecords.h"
#include "model/LinkState.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

class ClickDuringHeartbeat : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        openShippedProgramFolder();
        useProgramDriveLink();
        answers.setDefaultAnswer(mrOk);
        // A TVP drive: its identity, software version and model (registers one lower on the wire).
        drive.registers.define(0, 0x10000);
        drive.registers.set(0x24, 0x5654);
        drive.registers.set(0x25, 0x3150);
        drive.registers.set(0x4D, 1013);
        drive.registers.set(0x508, 0x63);
        drive.tcpRegisterOffset = 1;
        server = std::make_unique<emu::TcpEmulatorServer>(drive);
        ASSERT_TRUE(server->listen());
        relay = std::make_unique<emu::TcpRelay>(server->port());
        ASSERT_TRUE(relay->listen());
    }
    void TearDown() override
    {
        if (link)
            link->close_communications();
        relay.reset();
        server.reset();
        ProjectStartTest::TearDown();
    }
    // Station 1 of the link form: the relay, waiting 200 ms for a reply.
    void chooseRelay()
    {
        TCommSetupPage& page = *link->CommunicationSetupPage;
        link->SER2->click();
        page.Station[1]->click();
        page.IPADDR[1]->setText(QStringLiteral("127.0.0.1"));
        page.PortNo[1]->setText(QString::number(relay->port()));
        page.Response_Delay_Ethernet[1]->setText(QStringLiteral("200"));
    }
    int seriesNamed(const QString& Name)
    {
        for (int32_t s = 1; s <= Product_Series_Count; ++s)
            if (CatalogueSeries(s) && CatalogueSeries(s)->SeriesName == Name)
                return s;
        return 0;
    }

    emu::DriveEmulator drive;
    std::unique_ptr<emu::TcpEmulatorServer> server;
    std::unique_ptr<emu::TcpRelay> relay;
    modal::ScriptedAnswers answers;
};

TEST_F(ClickDuringHeartbeat, DriveSelectionOpensAfterTheLateReplyAndScansTheDrive)
{
    {
        ModalSequence steps;
        steps.then([&](QWidget*) {
            chooseRelay();
            link->btnConnect->click();
        });
        window->NewProjectClick();
    }
    const int tvp = seriesNamed(QStringLiteral("TVP"));
    ASSERT_GT(tvp, 0);
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    ASSERT_EQ(DriveRecord(1).Active_Drive_Series_Index, tvp);
    ASSERT_EQ(ProgramDriveLink()->State(), LinkState::Online);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QToolButton* driveSelection = ribbonButton(*window, QStringLiteral("DriveSelectionButton"));
    ASSERT_NE(driveSelection, nullptr);

    // Every reply comes 800 ms late; the click comes while a heartbeat request waits.
    relay->setReplyDelay(800);
    bool clicked = false;
    QTimer whileWaiting;
    whileWaiting.setInterval(1);
    QObject::connect(&whileWaiting, &QTimer::timeout, [&] {
        if (clicked || !ProgramDriveLink()->BackgroundRequestOut())
            return;
        clicked = true;
        queueClick(driveSelection);
    });
    whileWaiting.start();
    if (!window->HeartbeatTimer()->isActive())
        window->HeartbeatTimer()->start();

    int sentByScan = -1;
    int shown = -1;
    const int toldBefore = answers.count(messages::kMessageKind);
    {
        ModalSequence steps;
        steps.then([&](QWidget*) {
            whileWaiting.stop();
            relay->setReplyDelay(0); // the drive answers at once again
            link->setItemIndex(DriveSelectionList::Series, tvp == 1 ? 1 : 0); // another series first
            const int before = relay->requestsPassed();
            QTest::mouseClick(link->btnScan, Qt::LeftButton);
            sentByScan = relay->requestsPassed() - before;
            shown = link->itemIndex(DriveSelectionList::Series) + 1;
            QTest::mouseClick(link->btnCancel, Qt::LeftButton);
        });
        QTRY_VERIFY_WITH_TIMEOUT(shown >= 0, 20000);
    }
    EXPECT_TRUE(clicked);
    EXPECT_GT(sentByScan, 0);
    EXPECT_EQ(shown, tvp);
    EXPECT_EQ(answers.count(messages::kMessageKind), toldBefore)
        << qPrintable(answers.asked().empty() ? QString() : answers.asked().back().comment);
}

} // namespace
