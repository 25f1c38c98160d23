// Closing the main window while Write Parameters runs, against the test drive
// behind a relay of the test's own that answers every request 100 ms late:
// the close asks first, in the program's own box, whose Enter stops the
// transfer and closes; the write ends as a stopped write does and lists what
// it did not write, no Communication Error is told, and then the closing
// sequence runs whole (the save question, the link, the databases) and the
// program quits with its last window.

#include "LoopbackTestDrive.h"
#include "MainWindowInput.h"
#include "ModalRunner.h"
#include "ProjectStartFixture.h"
#include "TcpRelay.h"
#include "app/dialogs/MessagePresenters.h"
#include "comm/CommErrorQuestion.h"
#include "comm/ParameterTransferLog.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

const QString kCloseQuestion = QStringLiteral(
    "Parameters are being transferred to or from the drive. Stop the transfer and close the program? (No lets the "
    "transfer go on.)");

class ClosingDuringTransfer : public ProjectStartTest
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

    LoopbackTestDrive testDrive;
    std::unique_ptr<emu::TcpRelay> relay;
};

TEST_F(ClosingDuringTransfer, TheCloseAsksStopsTheWriteAndThenRunsTheWholeClosingSequence)
{
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    ASSERT_NO_FATAL_FAILURE(testDrive.start(*link));
    relay = std::make_unique<emu::TcpRelay>(testDrive.server->port());
    ASSERT_TRUE(relay->listen());
    ASSERT_NO_FATAL_FAILURE(LoopbackTestDrive::JoinLink(*link, relay->port()));
    relay->setReplyDelay(100);

    QStringList steps; // the boxes shown (their text, and the button Enter pressed), the link and the databases closed
    window->Services.closeCommunications = [&] {
        steps << QStringLiteral("link closed");
        return link->close_communications();
    };
    window->Services.closeDatabases = [&] { steps << QStringLiteral("databases closed"); };
    modal::ScriptedAnswers answers;
    // The program's own boxes: Enter at each, but No to saving the new project.
    answers.handle(messages::kMessageDialogKind, [&](modal::Question& q) {
        const WhenModalShows act([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            if (box->text().startsWith(QStringLiteral("Save active project?"))) {
                steps << box->text() + QStringLiteral(" -> No");
                box->button(QMessageBox::No)->click();
                return;
            }
            const QPushButton* enter = box->defaultButton();
            steps << box->text() + QStringLiteral(" -> ") + (enter ? enter->text() : QStringLiteral("none"));
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
        return PresentMessageQuestion(q);
    });
    answers.handle(kParameterTransferLogKind, [](modal::Question&) { return 0; });

    // The close comes from the window system once the write is under way.
    bool closeAsked = false;
    QTimer closeDuringWrite;
    closeDuringWrite.setInterval(1);
    QObject::connect(&closeDuringWrite, &QTimer::timeout, [&] {
        if (closeAsked || !Parameter_Transfer_Busy || relay->requestsPassed() < 20)
            return;
        closeAsked = true;
        EXPECT_FALSE(window->close());
    });
    closeDuringWrite.start();
    // The program's own event loop runs the write; it ends when the program quits with its last window.
    bool clicked = false;
    QTimer::singleShot(0, window.get(), [&] {
        window->show();
        clicked = window_input::clickRibbonButton(*window, QStringLiteral("WriteAllParametersButton"));
    });
    QTimer stillRunning;
    stillRunning.setSingleShot(true);
    QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stillRunning.start(60000);
    const int ended = QApplication::exec();
    EXPECT_EQ(ended, 0) << "the program did not quit when its window closed";

    ASSERT_TRUE(clicked);
    ASSERT_TRUE(closeAsked);
    EXPECT_EQ(answers.count(kCommErrorQuestionKind), 0);
    ASSERT_EQ(steps.size(), 6) << qPrintable(steps.join(QStringLiteral(" | ")));
    EXPECT_TRUE(steps[0].startsWith(QStringLiteral("Write the "))) << qPrintable(steps[0]);
    EXPECT_EQ(steps[1], kCloseQuestion + QStringLiteral(" -> &Yes"));
    EXPECT_TRUE(steps[2].startsWith(QStringLiteral("Writing to the drive was aborted."))) << qPrintable(steps[2]);
    EXPECT_TRUE(steps[2].contains(QStringLiteral(" Not written: "))) << qPrintable(steps[2]);
    EXPECT_EQ(steps[3], QStringLiteral("Save active project? -> No"));
    EXPECT_EQ(steps[4], QStringLiteral("link closed"));
    EXPECT_EQ(steps[5], QStringLiteral("databases closed"));
    EXPECT_FALSE(window->isVisible());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << qPrintable(w->objectName() + u' ' + w->windowTitle());
}

} // namespace
