// Closing the main window while a new project goes online and reads the
// drive, against the test drive behind a relay of the test's own that answers
// every request 100 ms late: the close asks first, Enter stops the read, which
// ends as a stopped read does, and then the program closes and quits. The
// command that went online goes no further: no application picker opens for
// a program the user is closing.

#include "ClosingBoxes.h"
#include "LoopbackTestDrive.h"
#include "MainWindowInput.h"
#include "ProjectStartFixture.h"
#include "TcpRelay.h"
#include "comm/CommErrorQuestion.h"
#include "comm/forms/CommSetupPage.h"
#include "model/DatabasePassword.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

class ClosingDuringOnlineRead : public ProjectStartTest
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

TEST_F(ClosingDuringOnlineRead, TheCloseStopsTheReadAndTheProgramQuitsWithoutOpeningTheApplicationPicker)
{
    ASSERT_NO_FATAL_FAILURE(openShippedDatabase());
    window->BoolMainFormActive = true;
    window->ProjectStart.showProjectInfo = [] { return 1; }; // the project's information as it is
    emu::PersonaDescription description;
    description.series = QStringLiteral("TVM");
    QString error;
    ASSERT_TRUE(emu::LoadPersona(QDir(Program_Folder).filePath(QStringLiteral("STD.TVPSIMDATA")),
                                 QByteArray(kDefaultDatabasePassword), description, testDrive.persona, error))
        << qPrintable(error);
    emu::ApplyPersona(testDrive.persona, testDrive.drive);
    testDrive.server = std::make_unique<emu::TcpEmulatorServer>(testDrive.drive);
    ASSERT_TRUE(testDrive.server->listen());
    relay = std::make_unique<emu::TcpRelay>(testDrive.server->port());
    ASSERT_TRUE(relay->listen());
    relay->setReplyDelay(100);

    QStringList steps; // the windows shown (a box's text and the button pressed), the link and the databases closed
    window->Services.closeCommunications = [&] {
        steps << QStringLiteral("link closed");
        return link->close_communications();
    };
    window->Services.closeDatabases = [&] { steps << QStringLiteral("databases closed"); };
    modal::ScriptedAnswers answers;
    answers.handle(messages::kMessageDialogKind, [](modal::Question& q) { return PresentMessageQuestion(q); });

    // Every modal window as the user meets it: Drive Selection connects to the
    // drive's station, a box takes Enter (No to saving), the picker is closed.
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
            steps << AnswerClosingBox(*box);
        } else {
            steps << QStringLiteral("another window: ") + w->windowTitle();
            w->close();
        }
    });
    modalWindows.start();

    // The close comes from the window system once the read is under way.
    bool closeAsked = false;
    QTimer closeDuringRead;
    closeDuringRead.setInterval(1);
    QObject::connect(&closeDuringRead, &QTimer::timeout, [&] {
        if (closeAsked || !Parameter_Transfer_Busy || relay->requestsPassed() < 20)
            return;
        closeAsked = true;
        EXPECT_FALSE(window->close());
    });
    closeDuringRead.start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    bool clicked = false;
    QTimer::singleShot(0, window.get(), [&] {
        clicked = window_input::clickRibbonButton(*window, QStringLiteral("ButtonNewProject"));
    });
    QTimer stillRunning;
    stillRunning.setSingleShot(true);
    QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stillRunning.start(60000);
    const int ended = QApplication::exec();
    EXPECT_EQ(ended, 0) << "the program did not quit when its window closed";

    ASSERT_TRUE(clicked);
    ASSERT_TRUE(closeAsked) << qPrintable(steps.join(QStringLiteral(" | ")));
    EXPECT_EQ(answers.count(kCommErrorQuestionKind), 0);
    // The new project is as the drive selection made it: there is nothing to save.
    ASSERT_EQ(steps.size(), 5) << qPrintable(steps.join(QStringLiteral(" | ")));
    EXPECT_EQ(steps[0], QStringLiteral("Drive Selection"));
    EXPECT_EQ(steps[1], kCloseDuringTransferQuestion + QStringLiteral(" -> &Yes"));
    EXPECT_TRUE(steps[2].startsWith(QStringLiteral("Reading from the drive was aborted. Not read: ")))
        << qPrintable(steps[2]);
    EXPECT_EQ(steps[3], QStringLiteral("link closed"));
    EXPECT_EQ(steps[4], QStringLiteral("databases closed"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << qPrintable(w->objectName() + u' ' + w->windowTitle());
}

} // namespace
