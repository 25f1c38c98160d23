// Closing the main window while the copy unit is written or read, against
// the test peer as a copy unit on a socat serial pair that answers every
// request 150 ms late: the close asks first; Yes stops the transfer before
// its next block, says what the unit holds, and then the program closes and
// quits. A stopped write never commits the image; a stopped read opens no
// drive selection after the window has gone.

#include "ClosingDuringTransferFixture.h"
#include "CopyUnitEmulator.h"
#include "DriveEmulator.h"
#include "DrivePersona.h"
#include "EmulatorTransports.h"
#include "ModalRunner.h"
#include "SocatPair.h"
#include "app/dialogs/MessagePresenters.h"
#include "comm/CommErrorQuestion.h"
#include "comm/SerialDevices.h"
#include "comm/SerialPortNames.h"
#include "model/DatabasePassword.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

class ClosingDuringCopyUnit : public ClosingDuringTransferFixture
{
protected:
    void SetUp() override
    {
        ClosingDuringTransferFixture::SetUp();
        if (!emu::SocatPair::available())
            GTEST_SKIP() << "socat is not installed";
        ASSERT_TRUE(cable.start());
        ASSERT_TRUE(port.open(cable.endB()));
        unit.copyUnit = store;
        qputenv(kCopyUnitPortVariable, cable.endA().toUtf8());
        openShippedDatabase();
        window->Services.zendraConnected = [this] { return link->Link.ZENDRA_CONNECTED; };
        ASSERT_NO_FATAL_FAILURE(holdDrive());
        store->onCommit = [this](const QByteArray&) { ++commits; };
    }
    void TearDown() override
    {
        qunsetenv(kCopyUnitPortVariable);
        ClosingDuringTransferFixture::TearDown();
        ClearSerialPortDevices();
    }

    // The copy unit holds a Tivera Max as the shipped database describes it.
    void holdDrive()
    {
        emu::PersonaDescription d;
        d.series = QStringLiteral("TVM");
        d.version = 1010;
        d.model = 0x46;
        d.controlMethod = 2;
        emu::Persona persona;
        QString error;
        ASSERT_TRUE(emu::LoadPersona(QDir(Program_Folder).filePath(QStringLiteral("STD.TVPSIMDATA")),
                                     QByteArray(kDefaultDatabasePassword), d, persona, error))
            << qPrintable(error);
        store->image = emu::BuildCopyUnitImage(emu::CopyUnitContentOf(persona));
    }
    // The program's own boxes as the user answers them; any other modal window is noted and closed.
    void answerAsTheUser()
    {
        answers.handle(messages::kMessageDialogKind, [this](modal::Question& q) {
            const WhenModalShows act([this](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                ASSERT_NE(box, nullptr);
                if (box->text() == kCloseDuringTransferQuestion)
                    requestsAtYes = unit.requestsSeen();
                answer(*box);
            });
            return PresentMessageQuestion(q);
        });
        modalWindows.setInterval(5);
        QObject::connect(&modalWindows, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w == handled || qobject_cast<QMessageBox*>(w))
                return;
            handled = w;
            steps << QStringLiteral("another window: ") + w->objectName();
            w->close();
        });
        modalWindows.start();
    }
    // The close comes once the unit has had Blocks requests since now.
    void closeAfter(int Blocks)
    {
        const int from = unit.requestsSeen();
        closeNow = [this, from, Blocks] { return unit.requestsSeen() - from >= Blocks; };
    }

    emu::SocatPair cable;
    emu::DriveEmulator unit;
    emu::RtuEmulatorPort port{unit};
    std::shared_ptr<emu::CopyUnitStore> store = std::make_shared<emu::CopyUnitStore>();
    modal::ScriptedAnswers answers;
    QTimer modalWindows;
    QPointer<QWidget> handled;
    int requestsAtYes = -1;
    int commits = 0;
};

TEST_F(ClosingDuringCopyUnit, TheCloseDuringAWriteAsksStopsItAndSaysTheUnitMayHoldAPartlyWrittenImage)
{
    {
        // A project from the copy unit, to write back.
        modal::ScriptedAnswers start;
        start.setDefaultAnswer(mrOk);
        window->ButtonZendraNewProjectClick();
    }
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    noteClosing();
    answerAsTheUser();
    unit.injectAlways(emu::Fault::of(emu::FaultKind::None, 150));
    closeAfter(6);

    ASSERT_NO_FATAL_FAILURE(runClosingDuring(QStringLiteral("ButtonZendraWrite")));
    EXPECT_EQ(answers.count(kCommErrorQuestionKind), 0);
    // The project is as the copy unit gave it: there is nothing to save.
    ASSERT_EQ(steps.size(), 5) << qPrintable(steps.join(QStringLiteral(" | ")));
    EXPECT_TRUE(steps[0].startsWith(QStringLiteral("Write the drive of the active project"))) << qPrintable(steps[0]);
    EXPECT_EQ(steps[1], kCloseDuringTransferQuestion + QStringLiteral(" -> &Yes"));
    EXPECT_TRUE(steps[2].startsWith(QStringLiteral("Writing to the Zendra was stopped after ")) &&
                steps[2].contains(QStringLiteral("The Zendra may hold a partly written image")))
        << qPrintable(steps[2]);
    EXPECT_EQ(steps[3], QStringLiteral("link closed"));
    EXPECT_EQ(steps[4], QStringLiteral("databases closed"));
    // The block under way when the user said Yes was the last request.
    EXPECT_EQ(unit.requestsSeen(), requestsAtYes);
    EXPECT_EQ(commits, 0);
    expectNoWindowShown();
}

TEST_F(ClosingDuringCopyUnit, TheCloseDuringANewProjectFromTheUnitStopsTheReadAndOpensNoDriveSelection)
{
    noteClosing();
    answerAsTheUser();
    unit.injectAlways(emu::Fault::of(emu::FaultKind::None, 150));
    closeAfter(6);

    ASSERT_NO_FATAL_FAILURE(runClosingDuring(QStringLiteral("ButtonZendraNewProject")));
    EXPECT_EQ(answers.count(kCommErrorQuestionKind), 0);
    ASSERT_EQ(steps.size(), 4) << qPrintable(steps.join(QStringLiteral(" | ")));
    EXPECT_EQ(steps[0], kCloseDuringTransferQuestion + QStringLiteral(" -> &Yes"));
    EXPECT_TRUE(steps[1].startsWith(QStringLiteral("Reading from the Zendra was stopped after ")) &&
                steps[1].contains(QStringLiteral("The Zendra still holds what it held")))
        << qPrintable(steps[1]);
    EXPECT_EQ(steps[2], QStringLiteral("link closed"));
    EXPECT_EQ(steps[3], QStringLiteral("databases closed"));
    EXPECT_EQ(unit.requestsSeen(), requestsAtYes);
    EXPECT_NE(Project_Status, Project_Tabs_Type::Project_Active);
    expectNoWindowShown();
}

} // namespace
