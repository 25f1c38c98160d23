// Closing the main window while Write Parameters runs, against the test drive
// behind a relay of the test's own that answers every request 100 ms late:
// the close asks first, in the program's own box, whose Enter stops the
// transfer and closes; the write ends as a stopped write does and lists what
// it did not write, no Communication Error is told, and then the closing
// sequence runs whole (the save question, the link, the databases) and the
// program quits with its last window.

#include "ClosingDuringTransferFixture.h"
#include "app/dialogs/MessagePresenters.h"
#include "ModalRunner.h"
#include "comm/CommErrorQuestion.h"
#include "comm/ParameterTransferLog.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace
{

using ClosingDuringTransfer = ClosingDuringTransferFixture;

TEST_F(ClosingDuringTransfer, TheCloseAsksStopsTheWriteAndThenRunsTheWholeClosingSequence)
{
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    ASSERT_NO_FATAL_FAILURE(testDrive.start(*link));
    ASSERT_NO_FATAL_FAILURE(relayLate());
    ASSERT_NO_FATAL_FAILURE(LoopbackTestDrive::JoinLink(*link, relay->port()));

    noteClosing();
    modal::ScriptedAnswers answers;
    // The program's own boxes: Enter at each, but No to saving the new project.
    answers.handle(messages::kMessageDialogKind, [&](modal::Question& q) {
        const WhenModalShows act([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            answer(*box);
        });
        return PresentMessageQuestion(q);
    });
    answers.handle(kParameterTransferLogKind, [](modal::Question&) { return 0; });

    ASSERT_NO_FATAL_FAILURE(runClosingDuring(QStringLiteral("WriteAllParametersButton")));
    EXPECT_EQ(answers.count(kCommErrorQuestionKind), 0);
    ASSERT_EQ(steps.size(), 6) << qPrintable(steps.join(QStringLiteral(" | ")));
    EXPECT_TRUE(steps[0].startsWith(QStringLiteral("Write the "))) << qPrintable(steps[0]);
    EXPECT_EQ(steps[1], kCloseDuringTransferQuestion + QStringLiteral(" -> &Yes"));
    EXPECT_TRUE(steps[2].startsWith(QStringLiteral("Writing to the drive was stopped."))) << qPrintable(steps[2]);
    EXPECT_TRUE(steps[2].contains(QStringLiteral(" Not written: "))) << qPrintable(steps[2]);
    EXPECT_EQ(steps[3], QStringLiteral("Save active project? -> No"));
    EXPECT_EQ(steps[4], QStringLiteral("link closed"));
    EXPECT_EQ(steps[5], QStringLiteral("databases closed"));
    EXPECT_FALSE(window->isVisible());
    expectNoWindowShown();
}

} // namespace
