// A click the window system delivers while the main window's heartbeat
// request is out with a late reply: with a TVP project online and every reply
// held back 800 ms, Drive Selection clicked on the ribbon during a heartbeat
// request opens, and its Scan Drive reads the drive over the reopened link
// (the test drive behind a delaying relay on loopback).

#include "LateDriveProject.h"
#include "MainWindowInput.h"
#include "ModalSequence.h"
#include "QueuedClick.h"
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

class ClickDuringHeartbeat : public LateDriveProjectTest
{
};

TEST_F(ClickDuringHeartbeat, DriveSelectionOpensAfterTheLateReplyAndScansTheDrive)
{
    startOnlineProject();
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
            relay->setReplyDelay(0);                                          // the drive answers at once again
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
