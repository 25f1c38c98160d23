// A project whose values did not come from its drive (as one made from the
// copy unit, which holds no read-only values) goes online to the test drive
// over Modbus TCP, and the main window's Monitor command opens the monitor
// panel. Start finds the drive's rated current other than the project's: the
// refusal offers to read the drive into the project, and OK does so and
// starts the meters; Cancel leaves the project and the meters as they were.

#include "LoopbackTestDrive.h"
#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "StrayKeys.h"
#include "comm/CommErrorQuestion.h"
#include "comm/PanelFlags.h"
#include "comm/forms/MonitorPanel.h"
#include "model/DriveRecords.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QAction>
#include <QComboBox>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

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
        testDrive.reset();
        Monitor_Panel_Active = Monitor_Running = false;
        ProjectStartTest::TearDown();
    }

    // What Start on the Monitor Panel did: the panel opens through the main
    // window's Monitor command, its first meter takes U1-02, and Start is pressed.
    struct MeterStart {
        int opened = 0;              // windows the command opened
        std::optional<bool> started; // whether the meters ran, once the panel showed
        QString metered;             // the first meter's signal then
        bool signalEnabled = false;  // whether its signal could still be chosen
    };
    MeterStart startMeteringU102()
    {
        MeterStart result;
        ModalSequence steps;
        steps.then([&](QWidget* w) {
            auto* panel = qobject_cast<TMonitorPanel*>(w);
            ASSERT_NE(panel, nullptr);
            QComboBox* signal = panel->Meters[1].MonSig;
            signal->setCurrentIndex(signal->findText(QStringLiteral("U1-02"), Qt::MatchStartsWith));
            ASSERT_GT(signal->currentIndex(), 0);
            panel->START1->trigger();
            result.started = Monitor_Panel_Active;
            result.metered = signal->currentText();
            result.signalEnabled = signal->isEnabled();
            panel->done(0);
        });
        window->command(QStringLiteral("MonitorButton"))->trigger();
        result.opened = steps.opened();
        return result;
    }

    std::unique_ptr<LoopbackTestDrive> testDrive;
};

TEST_F(MonitorPanelDriveSetup, AStartRefusedForTheDrivesSetupReadsTheDriveIntoTheProjectWhenAsked)
{
    constexpr int kStrayKeys = -1; // a user who goes on typing in the real box
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    const int32_t projectModel = DriveRecord(1).Active_Model_Series_Index;
    const struct {
        const char* name;
        int answer;
        const char* driveModel; // the test drive's, when it is not the project's
    } cases[] = {{"Cancel", mrCancel, nullptr},
                 {"stray keys", kStrayKeys, nullptr},
                 {"OK", mrOk, nullptr},
                 {"OK, another model", mrOk, "0x25"}};

    modal::ScriptedAnswers answers;
    int answer = mrOk;
    answers.handle(messages::kMessageKind,
                   [&](modal::Question& q) { return answer == kStrayKeys ? stray_keys::Answer(q) : answer; });
    answers.setDefaultAnswer(mrOk);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.answer;
        // The project's rated current is its own (a copy unit holds no read-only values); the drive's differs.
        PRM_Rec* rated = parameter(1, QStringLiteral("n9-01"));
        ASSERT_NE(rated, nullptr);
        ASSERT_EQ(DriveRecord(1).Parameters[DriveRecord(1).inverter_rated_current_address_index], rated);
        const int32_t projectValue = rated->Actual_Value.Value();
        const auto driveValue = static_cast<uint16_t>(projectValue + 37);
        const auto address = static_cast<uint16_t>(rated->ADDRESS);
        testDrive = std::make_unique<LoopbackTestDrive>();
        const QString model =
            c.driveModel ? QStringLiteral("model = %1\n").arg(QLatin1String(c.driveModel)) : QString();
        ASSERT_NO_FATAL_FAILURE(
            testDrive->start(*link, model, [&](emu::DriveEmulator& d) { d.registers.set(address, driveValue); }));

        const std::size_t askedBefore = answers.asked().size();
        const MeterStart start = startMeteringU102();
        EXPECT_EQ(start.opened, 1);
        if (start.started) {
            EXPECT_EQ(start.signalEnabled, !*start.started);
        }

        // The refusal names the way, and the way is the answer.
        ASSERT_GT(answers.asked().size(), askedBefore);
        const modal::Question& refusal = answers.asked()[askedBefore];
        EXPECT_EQ(refusal.kind, messages::kMessageKind);
        EXPECT_EQ(refusal.text, QStringLiteral("Monitor Panel - Drive setup does not match program setup"));
        EXPECT_TRUE(refusal.comment.startsWith(QStringLiteral(
            "Please read all parameters first in order to use the Trender Recorder with the proper setup.")));
        EXPECT_TRUE(refusal.comment.contains(QStringLiteral("Click OK to read all parameters from the drive")));
        EXPECT_EQ(MessageHVLayout(refusal.mode), 1); // OK and Cancel
        EXPECT_EQ(start.started, c.answer == mrOk);
        EXPECT_EQ(parameter(1, QStringLiteral("n9-01"))->Actual_Value.Value(),
                  c.answer == mrOk ? driveValue : projectValue);
        // Read from a drive of another model, the project takes its model, and the meter its signal in its lists.
        EXPECT_EQ(DriveRecord(1).Active_Model_Series_Index == projectModel, c.driveModel == nullptr);
        EXPECT_TRUE(start.metered.startsWith(QStringLiteral("U1-02"))) << qPrintable(start.metered);

        link->close_communications();
        if (c.answer == mrOk && !c.driveModel) {
            parameter(1, QStringLiteral("n9-01"))->Actual_Value.SetValue(projectValue); // for the next drive
        }
    }
}

// The drive refuses the read of its rated current and the user chooses
// Ignore: that read brought no value of the drive's, so Start says it could
// not read the drive's setup and the meters do not start.
TEST_F(MonitorPanelDriveSetup, AStartWhoseSetupReadWasIgnoredIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    const PRM_Rec* rated = parameter(1, QStringLiteral("n9-01"));
    ASSERT_NE(rated, nullptr);
    emu::LibmodbusServer server(0x10000);
    server.refuseReadsOf(rated->ADDRESS - 1, 0x04); // numbered from one lower over Modbus TCP
    testDrive = std::make_unique<LoopbackTestDrive>();
    ASSERT_NO_FATAL_FAILURE(testDrive->startLibmodbus(*link, server));

    modal::ScriptedAnswers answers;
    answers.handle(kCommErrorQuestionKind, [](modal::Question&) { return comm_error_answer::Ignore; });
    answers.setDefaultAnswer(mrOk);
    const MeterStart start = startMeteringU102();
    EXPECT_EQ(start.opened, 1);
    EXPECT_GE(answers.count(kCommErrorQuestionKind), 1);
    EXPECT_EQ(start.started, false);
    QStringList refusals;
    for (const modal::Question& q : answers.asked())
        if (q.kind == messages::kMessageKind)
            refusals << q.text + u'|' + q.comment;
    EXPECT_EQ(refusals, QStringList{QStringLiteral(
                            "Monitor Panel|Unable to read drive setup, please check communication and try again.")});
    link->close_communications();
}

} // namespace
