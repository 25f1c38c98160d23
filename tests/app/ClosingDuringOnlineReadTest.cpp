// Closing the main window while a new project goes online and reads the
// drive, against the test drive behind a relay of the test's own that answers
// every request 100 ms late: the close asks first, Enter stops the read, which
// ends as a stopped read does, and then the program closes and quits. The
// command that went online goes no further: no application picker opens for
// a program the user is closing.

#include "ClosingDuringTransferFixture.h"
#include "app/dialogs/MessagePresenters.h"
#include "comm/CommErrorQuestion.h"
#include "comm/forms/CommSetupPage.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

using ClosingDuringOnlineRead = ClosingDuringTransferFixture;

TEST_F(ClosingDuringOnlineRead, TheCloseStopsTheReadAndTheProgramQuitsWithoutOpeningTheApplicationPicker)
{
    ASSERT_NO_FATAL_FAILURE(openShippedDatabase());
    window->BoolMainFormActive = true;
    window->ProjectStart.showProjectInfo = [] { return 1; }; // the project's information as it is
    ASSERT_NO_FATAL_FAILURE(testDrive.listenAsSeries(QStringLiteral("TVM")));
    ASSERT_NO_FATAL_FAILURE(relayLate());

    noteClosing();
    modal::ScriptedAnswers answers;
    answers.handle(messages::kMessageDialogKind, [](modal::Question& q) { return PresentMessageQuestion(q); });
    // Every modal window as the user meets it: Drive Selection connects to the
    // drive's station, a box takes Enter, any other window is closed.
    QPointer<QWidget> handled;
    QTimer modalWindows;
    modalWindows.setInterval(5);
    QObject::connect(&modalWindows, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == handled)
            return;
        handled = w;
        if (w == link.get()) {
            steps << QStringLiteral("Drive Selection");
            link->SER2->click();
            TCommSetupPage& page = *link->CommunicationSetupPage;
            page.Station[1]->click();
            page.IPADDR[1]->setText(QStringLiteral("127.0.0.1"));
            page.PortNo[1]->setText(QString::number(relay->port()));
            QTest::mouseClick(link->btnConnect, Qt::LeftButton);
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            answer(*box);
        } else {
            steps << QStringLiteral("another window: ") + w->windowTitle();
            w->close();
        }
    });
    modalWindows.start();

    ASSERT_NO_FATAL_FAILURE(runClosingDuring(QStringLiteral("ButtonNewProject")));
    EXPECT_EQ(answers.count(kCommErrorQuestionKind), 0);
    // The new project is as the drive selection made it: there is nothing to save.
    ASSERT_EQ(steps.size(), 5) << qPrintable(steps.join(QStringLiteral(" | ")));
    EXPECT_EQ(steps[0], QStringLiteral("Drive Selection"));
    EXPECT_EQ(steps[1], kCloseDuringTransferQuestion + QStringLiteral(" -> &Yes"));
    EXPECT_TRUE(steps[2].startsWith(QStringLiteral("Reading from the drive was stopped. Not read: ")))
        << qPrintable(steps[2]);
    EXPECT_EQ(steps[3], QStringLiteral("link closed"));
    EXPECT_EQ(steps[4], QStringLiteral("databases closed"));
    expectNoWindowShown();
}

} // namespace
