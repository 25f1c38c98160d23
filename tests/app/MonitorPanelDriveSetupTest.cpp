// A project whose values did not come from its drive (as one made from the
// copy unit, which holds no read-only values) goes online to the test drive
// over Modbus TCP, and the main window's Monitor command opens the monitor
// panel. Start finds the drive's rated current other than the project's: the
// refusal offers to read the drive into the project, and OK does so and
// starts the meters; Cancel leaves the project and the meters as they were.

#include "LoopbackTestDrive.h"
#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "comm/PanelFlags.h"
#include "comm/forms/MonitorPanel.h"
#include "model/DriveRecords.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QAction>
#include <QComboBox>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

class MonitorPanelDriveSetup : public ProjectStartTest
{
protected:
    void TearDown() override
    {
        if (link)
            link->close_communications();
        testDrive.server.reset();
        Monitor_Panel_Active = Monitor_Running = false;
        ProjectStartTest::TearDown();
    }

    LoopbackTestDrive testDrive;
};

TEST_F(MonitorPanelDriveSetup, AStartRefusedForTheDrivesSetupReadsTheDriveIntoTheProjectWhenAsked)
{
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    PRM_Rec* rated = parameter(1, QStringLiteral("n9-01"));
    ASSERT_NE(rated, nullptr);
    ASSERT_EQ(DriveRecord(1).Parameters[DriveRecord(1).inverter_rated_current_address_index], rated);
    const int32_t projectValue = rated->Actual_Value.Value();
    const auto driveValue = static_cast<uint16_t>(projectValue + 37);
    ASSERT_NO_FATAL_FAILURE(testDrive.start(
        *link, {}, [&](emu::DriveEmulator& d) { d.registers.set(static_cast<uint16_t>(rated->ADDRESS), driveValue); }));

    modal::ScriptedAnswers answers;
    int answer = mrOk;
    answers.handle(messages::kMessageKind, [&](modal::Question&) { return answer; });
    answers.setDefaultAnswer(mrOk);
    for (const int choice : {mrCancel, mrOk}) {
        SCOPED_TRACE(choice == mrOk ? "OK" : "Cancel");
        answer = choice;
        const std::size_t askedBefore = answers.asked().size();
        bool started = false;
        ModalSequence steps;
        steps.then([&](QWidget* w) {
            auto* panel = qobject_cast<TMonitorPanel*>(w);
            ASSERT_NE(panel, nullptr);
            QComboBox* signal = panel->Meters[1].MonSig;
            signal->setCurrentIndex(signal->findText(QStringLiteral("U1-02"), Qt::MatchStartsWith));
            ASSERT_GT(signal->currentIndex(), 0);
            panel->START1->trigger();
            started = Monitor_Panel_Active;
            EXPECT_EQ(signal->isEnabled(), !started);
            panel->done(0);
        });
        window->command(QStringLiteral("MonitorButton"))->trigger();
        EXPECT_EQ(steps.opened(), 1);

        // The refusal names the way, and the way is the answer.
        ASSERT_GT(answers.asked().size(), askedBefore);
        const modal::Question& refusal = answers.asked()[askedBefore];
        EXPECT_EQ(refusal.kind, messages::kMessageKind);
        EXPECT_EQ(refusal.text, QStringLiteral("Monitor Panel - Drive setup does not match program setup"));
        EXPECT_TRUE(refusal.comment.startsWith(QStringLiteral(
            "Please read all parameters first in order to use the Trender Recorder with the proper setup.")));
        EXPECT_TRUE(refusal.comment.contains(QStringLiteral("Click OK to read all parameters from the drive")));
        EXPECT_EQ(MessageHVLayout(refusal.mode), 1); // OK and Cancel
        EXPECT_EQ(started, choice == mrOk);
        EXPECT_EQ(rated->Actual_Value.Value(), choice == mrOk ? driveValue : projectValue);
    }
}

} // namespace
