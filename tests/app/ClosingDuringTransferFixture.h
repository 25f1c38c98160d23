#pragma once
// Closing the main window while a transfer runs, against the test drive
// behind a relay of the test's own: the closing sequence written down step by
// step (the boxes shown, the link and the databases closed), the question the
// close asks, a box answered as the user does, and the program run in its
// own event loop with the close coming from the window system once the
// transfer is under way, until the program quits with its last window.

#include "LoopbackTestDrive.h"
#include "MainWindowInput.h"
#include "ProjectStartFixture.h"
#include "TcpRelay.h"
#include "model/ProgramGlobals.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

inline const QString kCloseDuringTransferQuestion = QStringLiteral(
    "Parameters are being transferred to or from the drive. Stop the transfer and close the program? (No lets the "
    "transfer go on.)");

class ClosingDuringTransferFixture : public project_test::ProjectStartTest
{
protected:
    void TearDown() override
    {
        if (link)
            link->close_communications();
        relay.reset();
        testDrive.server.reset();
        ProjectStartTest::TearDown();
    }

    // A relay to the test drive that holds every reply back 100 ms.
    void relayLate()
    {
        relay = std::make_unique<emu::TcpRelay>(testDrive.server->port());
        ASSERT_TRUE(relay->listen());
        relay->setReplyDelay(100);
    }
    // The link's and the databases' closing go into steps.
    void noteClosing()
    {
        window->Services.closeCommunications = [this] {
            steps << QStringLiteral("link closed");
            return link->close_communications();
        };
        window->Services.closeDatabases = [this] { steps << QStringLiteral("databases closed"); };
    }
    // Answers the box as the user does, Enter (No to saving the project), and notes "<its text> -> <button>".
    void answer(QMessageBox& Box)
    {
        if (Box.text().startsWith(QStringLiteral("Save active project?"))) {
            steps << Box.text() + QStringLiteral(" -> No");
            Box.button(QMessageBox::No)->click();
            return;
        }
        const QPushButton* enter = Box.defaultButton();
        steps << Box.text() + QStringLiteral(" -> ") + (enter ? enter->text() : QStringLiteral("none"));
        QTest::keyClick(Box.focusWidget() ? Box.focusWidget() : &Box, Qt::Key_Return);
    }
    // Shows the window, clicks the ribbon command and runs the program's event
    // loop; the window system's close comes once closeNow holds (by default,
    // once a transfer runs and has sent 20 requests through the relay).
    // Fails the test when the program does not quit with its window.
    void runClosingDuring(const QString& RibbonCommand)
    {
        QTimer closeDuringTransfer;
        closeDuringTransfer.setInterval(1);
        QObject::connect(&closeDuringTransfer, &QTimer::timeout, [this] {
            if (closeAsked || (closeNow ? !closeNow() : (!Parameter_Transfer_Busy || relay->requestsPassed() < 20)))
                return;
            closeAsked = true;
            EXPECT_FALSE(window->close());
        });
        closeDuringTransfer.start();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTimer::singleShot(0, window.get(),
                           [&] { clicked = window_input::clickRibbonButton(*window, RibbonCommand); });
        QTimer stillRunning;
        stillRunning.setSingleShot(true);
        QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stillRunning.start(60000);
        EXPECT_EQ(QApplication::exec(), 0) << "the program did not quit when its window closed";
        ASSERT_TRUE(clicked);
        ASSERT_TRUE(closeAsked) << qPrintable(steps.join(QStringLiteral(" | ")));
    }
    // No window is left shown.
    static void expectNoWindowShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << qPrintable(w->objectName() + u' ' + w->windowTitle());
    }

    LoopbackTestDrive testDrive;
    std::unique_ptr<emu::TcpRelay> relay;
    std::function<bool()> closeNow;
    QStringList steps;
    bool closeAsked = false;
    bool clicked = false;
};
