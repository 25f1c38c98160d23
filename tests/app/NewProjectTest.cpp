// New projects for a chosen drive and pump application, and the drive
// selection of an active project, through the real dialogs.

#include "EditingKeys.h"
#include "MainWindowInput.h"
#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "ScriptedFileDialogs.h"
#include "SliderClick.h"
#include "StrayKeys.h"
#include "TestSupport.h"
#include "app/project/Projectinfo.h"
#include "controls/AnalogDisplay.h"
#include "controls/DialGauge.h"
#include "controls/InstrumentSlider.h"
#include "controls/Led.h"
#include "drivedata/DefinitionFileLoader.h"
#include "model/MainWindowLogic.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetValue.h"
#include "platform/DialogPresenter.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "pumpmodel/ApplicationCodes.h"
#include "pumpmodel/ModelScheduler.h"
#include "simulators/SimulatorPicture.h"
#include "simulators/SimulatorWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

using Action = std::function<void(QWidget*)>;

// Chooses a series in the drive selection dialog, lets adjust change the
// other lists, then presses a button.
Action selectDrive(int32_t seriesId, std::function<void(TDrive_Select_Serial_Setup&)> adjust = {},
                   const char* button = "btnOk")
{
    // The lambda copies its captures because it runs later, when the dialog opens, and the
    // parameters of this function are gone by then. For the button name just the pointer is
    // copied, so pass a string literal.
    return [=](QWidget* w) {
        auto* form = qobject_cast<TDrive_Select_Serial_Setup*>(w);
        ASSERT_NE(form, nullptr) << "expected the drive selection, got " << qPrintable(w->objectName());
        // A series id of 0 leaves the list as the dialog filled it. An id that no series has also
        // leaves it unchanged, without a failure here.
        if (seriesId > 0) {
            // Product_Series counts from 1 and the combo box from 0, so series 3 is item 2. This
            // relies on the dialog listing the series in the order of Product_Series.
            for (int32_t s = 1; s <= Product_Series_Count; ++s)
                if (Product_Series[s]->InverterID == seriesId)
                    form->DriveSeries_Combo->setCurrentIndex(s - 1);
        }
        // The adjustment comes after the series choice, so it works on the lists as they stand for
        // that series, and before the click that ends the dialog. A failed ASSERT inside adjust
        // leaves adjust alone: the button is still pressed.
        if (adjust)
            adjust(*form);
        // The button is looked up by its object name, so the same helper accepts the dialog or,
        // given "btnCancel", cancels it.
        form->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    };
}

Action keepDrive()
{
    // Series 0 and no adjustment skip both changes above, so the dialog is accepted with the setup
    // it opened with.
    return selectDrive(0);
}

// Clicks an application in the picker (setting the lag pumps first), or
// closes the picker when code is 0.
Action pickApplication(int32_t code, int32_t lagPumps = 1, std::function<void()> before = {})
{
    // Like selectDrive, this returns an action that holds copies of its arguments and runs when
    // the picker is on screen.
    return [=](QWidget* w) {
        auto* picker = qobject_cast<TApplicationPicker*>(w);
        ASSERT_NE(picker, nullptr) << "expected an application picker, got " << qPrintable(w->objectName());
        // The callback runs while the picker is open, after the project's drive is set up and
        // before the choice is made. A value it changes is therefore already modified when the
        // application is clicked.
        if (before)
            before();
        // Code 0 has to return here, since the lookup below would report that application 0 is not
        // offered.
        if (code == 0) {
            picker->close();
            return;
        }
        // A picker may have no lag pump list, hence the null test. The number counts from 1 and
        // the index from 0, so three lag pumps are index 2; it is set before the click because the
        // click makes the choice.
        if (picker->LagPumps)
            picker->LagPumps->setCurrentIndex(lagPumps - 1);
        QToolButton* link = picker->ApplicationLink(code);
        ASSERT_NE(link, nullptr) << "application " << code << " is not offered";
        link->click();
    };
}

// Fixture for starting projects through the real dialogs. A test scripts the dialogs with a
// ModalSequence, in the order they open, and queues the answers to message questions in answers.
// The members are public because the free template RunShippedSimulator calls startProject from
// outside the class.
class NewProject : public ProjectStartTest
{
public:
    NewProject()
    {
        // The project information is accepted as it is, unless a test shows the real dialog.
        answers.handle(kProjectInformationKind, [this](modal::Question& q) {
            // The flag is read when the question comes, not when the handler is registered, so a
            // test can still switch to the real dialog in its body.
            return realProjectInformation ? ExecDialogPayload<TProject_Information>(q) : int(mrOk);
        });
    }

    // Starts a project for the series and application; false when it did not become active.
    bool startProject(int32_t seriesId, int32_t code, int32_t lagPumps = 1, std::function<void()> beforePick = {})
    {
        ModalSequence dialogs;
        // The order of the steps is the order in which the dialogs open: first the drive
        // selection, then the application picker. A start that opens a different number of dialogs
        // needs its own script, as several tests below show.
        dialogs.then(selectDrive(seriesId)).then(pick(code, lagPumps, std::move(beforePick)));
        window->NewProjectClick();
        // True says no more than that a project is active: with code 0 the picker closes without a
        // choice and the result is still true.
        return Project_Status == Project_Tabs_Type::Project_Active;
    }

    // The picker's choice after before() changed a value: the user agrees
    // that the defaults replace it.
    Action pick(int32_t code, int32_t lagPumps = 1, std::function<void()> before = {})
    {
        // Without a changed value no overwrite question is expected, so no answer is queued.
        if (!before)
            return pickApplication(code, lagPumps);
        // The callback and the code are captured by copy, because this wrapper runs after pick has
        // returned.
        return pickApplication(code, lagPumps, [this, code, before] {
            before();
            // The answer is queued from inside the picker, right before the click that brings up
            // the question. Code 0 closes the picker without a choice, so an answer queued for it
            // would be left over.
            if (code != 0)
                answers.push(mrYes);
        });
    }

    // Reads from the active record, not from record 1, so it also works for a test that starts its
    // project on another record.
    int32_t value(const QString& number) const { return parameterValue(Active_Drive_Record, number); }

    // A new project of the sample drive data library's series (TVP), as Drive Selection offers it.
    void startLibraryProject()
    {
        {
            // The script has a single step, because this series goes from the drive selection
            // straight to an active project without a picker.
            ModalSequence dialogs;
            dialogs.then([](QWidget* w) {
                TDrive_Select_Serial_Setup* form = ChooseDriveSeries(w, QStringLiteral("TVP"));
                ASSERT_NE(form, nullptr);
                form->btnOk->click();
            });
            window->NewProjectClick();
        }
        // This ASSERT ends just this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    }

    // The presets of an application, read from the active drive.
    void expectPresets(int32_t code, int32_t lagPumps)
    {
        // The expected initialization value comes from the application's own table entry; the
        // remaining expectations are spelled out below by code.
        const TApplicationEntry* app = ApplicationEntryOf(code);
        ASSERT_NE(app, nullptr);
        const Drive_Prm_Array& d = DriveRecord(Active_Drive_Record);
        // The index is used to address Parameters on the next line, so a drive without such a
        // parameter has to stop here.
        ASSERT_GT(d.init_address_app_index, 0);
        EXPECT_EQ(d.Parameters[d.init_address_app_index]->Actual_Value.Value(), app->PresetValue);
        EXPECT_EQ(value(QStringLiteral("A1-99")), code);
        // The presets are display values: P1-04 holds -5 in its own unit.
        const PRM_Rec* p104 = parameter(Active_Drive_Record, QStringLiteral("P1-04"));
        ASSERT_TRUE(p104);
        // The stored value times the unit multiplier gives the display value: with a multiplier of
        // 0.1, for example, -5 would be stored as -50. The small tolerance absorbs floating-point
        // rounding.
        EXPECT_NEAR(p104->Actual_Value.Value() * p104->Unit_Multiplier.Value(), -5.0, 1e-9);
        const PRM_Rec* p101 = parameter(Active_Drive_Record, QStringLiteral("P1-01"));
        const PRM_Rec* p923 = parameter(Active_Drive_Record, QStringLiteral("P9-23"));
        const PRM_Rec* p300 = parameter(Active_Drive_Record, QStringLiteral("P3-00"));
        ASSERT_TRUE(p101 && p923 && p300);
        // Code 104 sets 1, codes 105 and 106 set 3, and 101 to 103 leave the parameter at its
        // default.
        EXPECT_EQ(p101->Actual_Value.Value(), code == 104 ? 1 : code >= 105 ? 3 : p101->default_value.Value());
        // Two for code 105 and three for code 106; the other applications leave the default.
        EXPECT_EQ(p923->Actual_Value.Value(), code == 105 ? 2 : code == 106 ? 3 : p923->default_value.Value());
        // The lag pump number counts for code 104 alone. For the other codes the argument is
        // ignored and the default is expected, so a caller may pass whatever number it started
        // with.
        EXPECT_EQ(p300->Actual_Value.Value(), code == 104 ? lagPumps : p300->default_value.Value());
        ASSERT_FALSE(simulatorsShown.empty());
        // The last entry is compared, not the whole list, so this holds after several starts in
        // one test.
        EXPECT_EQ(simulatorsShown.back(), code);
    }

    // A project for every application that every series of the open database offers.
    int32_t startEveryApplication()
    {
        int32_t started = 0;
        for (int32_t s = 1; s <= Product_Series_Count; ++s) {
            // The id is what the dialog helper and the offered applications go by, while s is the
            // place in Product_Series that the drive record stores. The two must not be mixed up.
            const int32_t id = Product_Series[s]->InverterID;
            for (int32_t code : OfferedApplications(id)) {
                SCOPED_TRACE(QStringLiteral("series %1, application %2").arg(id).arg(code).toStdString());
                // The lag pumps cycle through 1, 2 and 3 with the number of starts: start 0 uses
                // 1, start 2 uses 3, start 3 uses 1 again. So code 104 may meet different numbers
                // in different series.
                const int32_t lagPumps = 1 + started % 3;
                ClearProjectModified(); // the previous project closes without the save question
                // A value the user changed before: once the user agrees, the preset starts from the defaults.
                PRM_Rec* changed = nullptr;
                // The callback runs inside the picker, when the new drive record is already
                // filled. It keeps the parameter in changed so that the check after the start can
                // look at the same one.
                EXPECT_TRUE(startProject(id, code, lagPumps, [&] {
                    changed = parameter(Active_Drive_Record, QStringLiteral("P5-01"));
                    // A drive without P5-01 gives null; nothing is changed then and the check
                    // below is skipped. Adding 7 to the default makes sure that the value differs
                    // from it.
                    if (changed)
                        changed->Actual_Value.SetValue(changed->default_value.Value() + 7);
                }));
                expectPresets(code, lagPumps);
                if (changed) {
                    // Had the application's presets been laid over the old values, this parameter
                    // would still be 7 above its default.
                    EXPECT_EQ(changed->Actual_Value.Value(), changed->default_value.Value());
                }
                // The record stores the place of the series, counted from 1 as s is.
                EXPECT_EQ(DriveRecord(Active_Drive_Record).Active_Drive_Series_Index, s);
                // Counted even when an expectation above failed, since EXPECT does not stop the
                // loop. The caller compares the total, which catches an application missing from
                // the offer.
                ++started;
            }
        }
        return started;
    }

    // Answers the message questions and keeps a list of those asked, which tests read through
    // asked() and count().
    modal::ScriptedAnswers answers;
    // While false, the project information question is answered with OK and no dialog opens. When
    // true, the dialog opens and the script needs a step for it, ahead of the drive selection.
    bool realProjectInformation = false;
};

// Goes through the fixture database from end to end. The three summands add up to 15 starts, and
// the same sum is used for the questions so that the numbers stay tied together.
TEST_F(NewProject, EachApplicationOfTheFixtureDatabaseStartsWithItsPresetsAndItsSimulator)
{
    openDatabase(FixtureDatabaseSql());
    EXPECT_EQ(startEveryApplication(), 6 + 5 + 4);
    // Each start asked for the project information, and once more before the defaults replaced the changed value.
    EXPECT_EQ(answers.count(kProjectInformationKind), 6 + 5 + 4);
    // Two questions for each of the 15 starts make 30. A start that asked nothing before
    // overwriting, or asked twice, would change the total.
    ASSERT_EQ(answers.asked().size(), size_t(2 * (6 + 5 + 4)));
    for (const modal::Question& q : answers.asked())
        if (q.kind != kProjectInformationKind) {
            // Apart from the project information, the overwrite question is the sole one accepted,
            // so a save question between two projects would fail here.
            EXPECT_TRUE(q.text.startsWith(QStringLiteral("The active project holds modified parameters.")))
                << qPrintable(q.text);
        }
}

// Runs the start twice with the real information dialog: cancelled at first, then filled in.
TEST_F(NewProject, TheProjectInformationComesFirstAndTheProjectKeepsIt)
{
    openDatabase(FixtureDatabaseSql());
    realProjectInformation = true;
    {
        // The script ends with the cancelled information dialog: no drive selection may follow it.
        ModalSequence dialogs;
        dialogs.then([](QWidget* w) {
            ASSERT_TRUE(qobject_cast<TProject_Information*>(w));
            w->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
        window->NewProjectClick();
    }
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    // A cancelled start has to give the command back, or the second half of this test could not
    // begin a project.
    EXPECT_TRUE(window->controlEnabledByRules(QStringLiteral("ButtonNewProject")));

    {
        ModalSequence dialogs;
        // With the real dialog the script has three steps, and the information comes ahead of the
        // drive and the application.
        dialogs.then(EnterProjectInformation(QStringLiteral("Booster station"), QStringLiteral("Anna")))
            .then(selectDrive(352))
            .then(pickApplication(101));
        window->NewProjectClick();
    }
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    // The names are compared after the whole start, so they also have to survive the steps that
    // set up the drive.
    EXPECT_EQ(Project_Network.Project_Name, QStringLiteral("Booster station"));
    EXPECT_EQ(Project_Network.User_Name, QStringLiteral("Anna"));
    expectPresets(101, 1);
}

// The same run as for the fixture database, on the shipped one, where one start is made for each
// of the six applications.
TEST_F(NewProject, EachApplicationOfTheShippedDatabaseStartsWithItsPresets)
{
    openShippedDatabase();
    // Its Tivera Max drive offers the six pump applications.
    EXPECT_EQ(startEveryApplication(), 6);
}

// The simulator window of the active project run live: the set point is
// reached in simulated time with the lamps of a healthy drive.
template <typename Form> void RunSimulatorToSetPoint()
{
    // The unit is created for the kind of window it will serve, which the window type itself
    // names.
    TSimulatorUnit unit{Form::WindowTraits().Kind};
    TModelScheduler timers;
    // The window gets pointers to the unit and the scheduler. Both are declared before it, so they
    // are destroyed after it.
    Form form{&unit, &timers};
    form.show();
    const auto type = editing_keys::TypeOver;
    // A click on the valve slider at 70 %, as the user does it.
    ClickSliderAt(form.ValvePercent, 70);
    // The feedback starts at 20, below the set point of 50, so the drive has to raise it. Both
    // values and the valve are set before Auto is pressed.
    type(form.FEEDBACK_EDITBOX, QStringLiteral("20"));
    type(form.SETPOINT_EDITBOX, QStringLiteral("50"));
    form.btnAuto->click();
    // The scheduler counts in nanoseconds: 90 times 1000000000 is 90 seconds of simulated time,
    // without a real wait. The cast matters, since the product does not fit into 32 bits.
    timers.AdvanceBy(int64_t(90) * 1000000000);

    // The feedback may differ from the set point by half a unit. On failure the frequency and the
    // valve are printed, which tell whether the drive was still climbing.
    EXPECT_NEAR(form.FeedbackGauge->value(), 50, 0.5)
        << form.FOUT1->value() << " Hz, valve " << form.ValvePercent->value();
    EXPECT_TRUE(form.RUNLED->isActive());
    EXPECT_TRUE(qobject_cast<controls::Led*>(form.Control(QStringLiteral("SYSTEM_OK_LED")))->isActive());
    EXPECT_FALSE(qobject_cast<controls::Led*>(form.Control(QStringLiteral("DRIVE_FAULT_LED")))->isActive());
    // Together with the next line this demands a frequency strictly between 0 and 120, so a drive
    // that stands still or runs at 120 fails even if the gauge reads right.
    EXPECT_GT(form.FOUT1->value(), 0);
    EXPECT_LT(form.FOUT1->value(), 120);
    EXPECT_FALSE(form.FB_UNIT->text().isEmpty());
    form.close();
}

// A new project on a shipped drive, then its simulator window run live.
template <typename Form> void RunShippedSimulator(NewProject& test, int32_t code)
{
    // Zero stands for not found and also ends the loop at the first series that offers the
    // application.
    int32_t series = 0;
    for (int32_t s = 1; s <= Product_Series_Count && series == 0; ++s)
        if (OfferedApplications(Product_Series[s]->InverterID).contains(code))
            series = Product_Series[s]->InverterID;
    ASSERT_NE(series, 0) << "no shipped drive offers application " << code;
    // The window reads the active project, so the project has to be started before the simulator
    // below is built. A failed ASSERT leaves this helper before that.
    ASSERT_TRUE(test.startProject(series, code));
    RunSimulatorToSetPoint<Form>();
}

// The window type and the code have to belong together: 101 goes with TSimTV1A here and 102 with
// TSimTV1B in the next test.
TEST_F(NewProject, TheSimplexSimulatorRunsAShippedDriveToItsSetPoint)
{
    openShippedDatabase();
    RunShippedSimulator<TSimTV1A>(*this, 101);
}

TEST_F(NewProject, TheSubmersibleSimulatorRunsAShippedDriveToItsSetPoint)
{
    openShippedDatabase();
    RunShippedSimulator<TSimTV1B>(*this, 102);
}

// The duplex or triplex window of the active project run live with a demand
// for as many pumps as it has drives: the set point is held with every drive
// running and healthy.
template <typename Form> void RunNetworkedSimulatorToSetPoint(double valve, int pumps)
{
    TSimulatorUnit unit{Form::WindowTraits().Kind};
    TModelScheduler timers;
    Form form{&unit, &timers};
    form.show();
    // The valve opening is a parameter because the demand decides how many pumps join: the duplex
    // test uses 80 % and the triplex test 84 %.
    ClickSliderAt(form.ValvePercent, valve);
    editing_keys::TypeOver(form.FEEDBACK_EDITBOX, QStringLiteral("0"));
    // The set point is the one the window took from the project, read before the start. Nothing is
    // typed into it, unlike in the single-pump run.
    const double setPoint = form.SetPoint->value();
    form.btnAuto->click();
    // 120 seconds of simulated time, longer than the 90 of a single drive, in which the further
    // drives have to join and the pressure has to settle.
    timers.AdvanceBy(int64_t(120) * 1000000000);

    // The feedback is taken from the first drive's model, not from a gauge of the window, while
    // the lamps below are read from the window itself.
    EXPECT_NEAR(unit.SimDrive1().pump_feedback, setPoint, 0.5) << form.FOUT1->value() << " Hz";
    // The number has to match exactly: holding the set point with fewer pumps is a failure as
    // well.
    EXPECT_EQ(unit.SimDrive1().pumps_running, pumps);
    EXPECT_TRUE(form.RUNLED->isActive());
    for (int n = 1; n <= pumps; ++n) {
        // The first drive's system lamp has no number in its name and the others do: drive 1 is
        // SYSTEM_OK_LED, drive 2 is SYSTEM2_OK_LED. The run lamps and frequency displays are
        // numbered from 1.
        const QString drive = n == 1 ? QString() : QString::number(n);
        EXPECT_TRUE(qobject_cast<controls::Led*>(form.Control(QStringLiteral("PUMP%1_RUN_LED").arg(n)))->isActive())
            << n;
        EXPECT_TRUE(
            qobject_cast<controls::Led*>(form.Control(QStringLiteral("SYSTEM%1_OK_LED").arg(drive)))->isActive())
            << n;
        EXPECT_GT(qobject_cast<controls::AnalogDisplay*>(form.Control(QStringLiteral("FOUT%1").arg(n)))->value(), 0)
            << n;
    }
    form.close();
}

TEST_F(NewProject, TheDuplexSimulatorRunsTwoShippedDrivesToTheSetPoint)
{
    openShippedDatabase();
    ASSERT_TRUE(startProject(kTiveraMaxSeriesId, 105));
    // The preset has to hold two network pumps before the window runs, since the run below expects
    // both of them.
    EXPECT_EQ(value(QStringLiteral("P9-25")), 2);
    RunNetworkedSimulatorToSetPoint<TSimTV2>(80, 2);
}

TEST_F(NewProject, TheTriplexSimulatorRunsThreeShippedDrivesToTheSetPoint)
{
    openShippedDatabase();
    ASSERT_TRUE(startProject(kTiveraMaxSeriesId, 106));
    // The preset's three network pumps are also the pump limit the drives read.
    EXPECT_EQ(value(QStringLiteral("P9-23")), 3);
    EXPECT_EQ(value(QStringLiteral("P9-25")), 3);
    // The lag drives at their fixed lag speed.
    const int32_t i = FindParameterByNumber(1, QStringLiteral("P9-05"));
    ASSERT_GT(i, 0);
    // The value 0.0 is given in display units, and a result of 0 means that it was accepted. It
    // has to be written before the window is built, so that the simulated drives start with it.
    ASSERT_EQ(SetParameterDisplayValue(1, DriveRecord(1), i, 0.0, false, false, true, true), 0);
    RunNetworkedSimulatorToSetPoint<TSimTV3>(84, 3);
}

// A new lag pump project with three lag pumps on a shipped drive: with a
// demand the drive alone cannot meet, its window adds all three.
TEST_F(NewProject, TheLagPumpSimulatorStagesTheLagPumpsOfAShippedDrive)
{
    openShippedDatabase();
    // The third argument picks three lag pumps in the application picker; with the drive's own
    // pump that makes the four expected below.
    ASSERT_TRUE(startProject(kTiveraMaxSeriesId, 104, 3));
    TSimulatorUnit unit{TSimTV2A::WindowTraits().Kind};
    TModelScheduler timers;
    TSimTV2A form{&unit, &timers};
    form.show();
    // The list is a pointer that may be null, so it is tested before its text is read.
    ASSERT_TRUE(form.LagPumps);
    EXPECT_EQ(form.LagPumps->currentText(), QStringLiteral("3"));
    editing_keys::TypeOver(form.FEEDBACK_EDITBOX, QStringLiteral("0"));
    // The set point is 90 % of the display's maximum, whatever scale the project gave it. With a
    // feedback starting at 0 that is a demand the lead pump cannot meet alone.
    editing_keys::TypeOver(form.SETPOINT_EDITBOX, QString::number(form.SetPoint->maximum() * 0.9));
    form.btnAuto->click();
    timers.AdvanceBy(int64_t(60) * 1000000000);

    // One pump on the drive plus three lag pumps. After 60 simulated seconds the whole group has
    // to be running.
    EXPECT_EQ(unit.SimDrive1().pumps_running, 4) << unit.SimDrive1().output_frequency_U2 << " Hz";
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(qobject_cast<controls::Led*>(form.Control(QStringLiteral("PUMP%1_MODE1").arg(k)))->isActive()) << k;
    EXPECT_GT(qobject_cast<controls::AnalogDisplay*>(form.Control(QStringLiteral("FLOW_DISPLAY")))->value(), 0);
    // While the pumps run, the number of lag pumps is locked in the window.
    EXPECT_FALSE(form.LagPumps->isEnabled());
    form.close();
}

// The series of the sample drive data library reaches Drive Selection
// through the library cache; its drive chooses its simulator by A1-99.
TEST_F(NewProject, TheLibrarySeriesStartsAProjectThatRunsInItsSimulator)
{
    openShippedProgramFolder();
    {
        ModalSequence dialogs;
        dialogs.then([](QWidget* w) {
            TDrive_Select_Serial_Setup* form = ChooseDriveSeries(w, QStringLiteral("TVP"));
            ASSERT_NE(form, nullptr);
            // The version is compared as text because its leading zero is part of what the list
            // shows.
            EXPECT_EQ(form->SoftwareVersion_Combo->currentText(), QStringLiteral("01013"));
            EXPECT_EQ(form->ModelRating_Combo->count(), 6);
            form->btnOk->click();
        });
        window->NewProjectClick();
    }
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    Drive_Prm_Array& d = DriveRecord(1);
    EXPECT_EQ(Product_Series[d.Active_Drive_Series_Index]->SeriesName, QStringLiteral("TVP"));
    EXPECT_GT(d.Number_of_Parameters, 100);
    // The program opened no simulator on its own, which the check for exactly one entry further
    // down builds on.
    EXPECT_TRUE(simulatorsShown.empty()); // no picker for this series

    const int32_t index = FindParameterByNumber(1, QStringLiteral("A1-99"));
    ASSERT_GT(index, 0);
    // Without a picker nothing has chosen an application, so its code is written into the drive by
    // hand. This call takes the stored value, unlike SetParameterDisplayValue, which takes display
    // units.
    EXPECT_EQ(SetParameterValue(1, d, index, 101, false, false, true, true), 0);
    window->ApplicationDemoClick();
    // A1-99 alone leads the command to the simulator of application 101, and the list holds that
    // one call and nothing else.
    EXPECT_EQ(simulatorsShown, std::vector<int32_t>{101});
    RunSimulatorToSetPoint<TSimTV1A>();
}

// The shipped definition file adds a software version of the Tivera Max:
// offered in Drive Selection, its project has the file's parameters.
TEST_F(NewProject, TheDefinitionFileVersionStartsAProjectWithItsParameters)
{
    openShippedProgramFolder();
    {
        ModalSequence dialogs;
        dialogs
            .then(selectDrive(kTiveraMaxSeriesId,
                              [](TDrive_Select_Serial_Setup& form) {
                                  const int item = form.SoftwareVersion_Combo->findText("1021 Scheduled Run");
                                  // findText gives -1 for a missing text, which would clear the
                                  // selection if it were set. The ASSERT ends the adjustment, and
                                  // selectDrive then still presses OK with the version that was
                                  // selected before.
                                  ASSERT_GE(item, 0) << "the definition file's version is not offered";
                                  form.SoftwareVersion_Combo->setCurrentIndex(item);
                              }))
            .then(pickApplication(101));
        window->NewProjectClick();
    }
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    const Drive_Prm_Array& d = DriveRecord(1);
    // The version number is found in two steps from the record: the place of the series, then the
    // place of the version within it.
    EXPECT_EQ(Product_Series[d.Active_Drive_Series_Index]->Flash_Series[d.Active_Flash_Series_Index]->flash_version,
              1021);
    const PRM_Rec* schedule = parameter(1, QStringLiteral("P2-20"));
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->Selections.Total_Selections.Value(), 4);
    EXPECT_EQ(parameterValue(1, QStringLiteral("P2-21")), 30);
    EXPECT_EQ(parameterValue(1, QStringLiteral("P2-03")), 100);
    // The application's presets also have to arrive on a drive whose parameters come from a
    // definition file.
    expectPresets(101, 1);
    RunSimulatorToSetPoint<TSimTV1A>();
}

// Faulty definition files beside the shipped one. A fault found as the file
// is read at start-up is reported there with its file, section and line, and
// the version is not offered. A new parameter without an address shows only
// against the base version's parameters: that is reported when a project of
// the version is made, and OK makes it.
TEST_F(NewProject, AFaultyDefinitionFileIsNotOfferedOrIsReportedWhenItsProjectIsMade)
{
    const QByteArray base = "[BASE DRIVE SERIES]\r\nTVM\r\n[BASE SOFTWARE VERSION]\r\n1020\r\n";
    const auto file = [&](const char* version, const QByteArray& name, const QByteArray& rest) {
        return base + "[NEW SOFTWARE VERSION]\r\n" + version + "\r\n[SFWINFO]\r\n" + name + "\r\n" + rest;
    };
    // Far beyond the limit of 40 characters, so that showing it in the list or measuring it would
    // be noticed.
    const QByteArray longName(200000, 'L');
    openShippedProgramFolder({
        {"TVM_1030_Line.KCMTVPFls", file("1030", "Unreadable Line", "[PARAMETERS]\r\nP2-30=Bad;ADD:xyz;\r\n")},
        {"TVM_1031_Name.KCMTVPFls", file("1031", longName, "[PARAMETERS]\r\nP2-31=Fine;ADD:0x0671;\r\n")},
        {"TVM_1032_Version.KCMTVPFls", file("1032'--", "Version And More", "")},
        {"TVM_1033_Address.KCMTVPFls",
         file("1033", "Unaddressed Value", "[PARAMETERS]\r\nP2-33=Unaddressed;DEF:1;\r\nP2-34=After;ADD:0x0674;\r\n")},
    });
    // Collects file, section, line and text of the definition file errors and leaves other
    // questions out.
    QStringList reported;
    for (const modal::Question& q : answers.asked())
        if (q.kind == kDefinitionFileErrorKind)
            reported << QStringLiteral("%1 [%2] %3: %4")
                            .arg(q.details.value("file").toString(), q.details.value("section").toString())
                            .arg(q.details.value("line").toInt())
                            .arg(q.details.value("error").toString());
    EXPECT_EQ(reported, (QStringList{"TVM_1030_Line.KCMTVPFls [PARAMETERS] 10: Data field requires hexadecimal value",
                                     "TVM_1031_Name.KCMTVPFls [SFWINFO] 8: Software version name too long (more "
                                     "than 40 characters)",
                                     "TVM_1032_Version.KCMTVPFls [NEW SOFTWARE VERSION] 6: Version Error"}));
    // Marks where the start-up questions end, so that the errors reported while the project is
    // made can be told from them.
    const size_t atStart = answers.asked().size();
    {
        ModalSequence dialogs;
        dialogs
            .then(selectDrive(kTiveraMaxSeriesId,
                              [&](TDrive_Select_Serial_Setup& form) {
                                  QStringList offered;
                                  for (int i = 0; i < form.SoftwareVersion_Combo->count(); ++i)
                                      offered << form.SoftwareVersion_Combo->itemText(i);
                                  EXPECT_TRUE(offered.contains("1021 Scheduled Run"));
                                  EXPECT_FALSE(offered.contains("Unreadable Line"));
                                  EXPECT_FALSE(offered.contains("Version And More"));
                                  EXPECT_FALSE(offered.contains(QString::fromLatin1(longName)));
                                  // The preferred width of the list shows whether the
                                  // 200000-character name got into its layout; the list has to fit
                                  // into 1024 pixels.
                                  EXPECT_LT(form.SoftwareVersion_Combo->sizeHint().width(), 1024);
                                  const int item = form.SoftwareVersion_Combo->findText("Unaddressed Value");
                                  ASSERT_GE(item, 0) << offered.join(", ").toStdString();
                                  form.SoftwareVersion_Combo->setCurrentIndex(item);
                              }))
            .then(pickApplication(101));
        window->NewProjectClick();
    }
    std::vector<modal::Question> whenMade;
    // Starts at the mark, so the three errors of the start-up are not counted again.
    for (size_t i = atStart; i < answers.asked().size(); ++i)
        if (answers.asked()[i].kind == kDefinitionFileErrorKind)
            whenMade.push_back(answers.asked()[i]);
    ASSERT_EQ(whenMade.size(), 1u);
    const modal::Question& made = whenMade.front();
    EXPECT_EQ(made.details.value("file").toString(), "TVM_1033_Address.KCMTVPFls");
    EXPECT_EQ(made.details.value("section").toString(), "PARAMETERS");
    EXPECT_EQ(made.details.value("line").toInt(), 10);
    EXPECT_EQ(made.details.value("error").toString(), "Address missing");
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    const Drive_Prm_Array& d = DriveRecord(1);
    EXPECT_EQ(Product_Series[d.Active_Drive_Series_Index]->Flash_Series[d.Active_Flash_Series_Index]->flash_version,
              1033);
    // The file applies up to the faulty line, which it still adds.
    EXPECT_NE(parameter(1, QStringLiteral("P2-33")), nullptr);
    // P2-34 is correct in itself but stands after the faulty line, so it is not applied.
    EXPECT_EQ(parameter(1, QStringLiteral("P2-34")), nullptr);
}

// A project names its software version by number alone, so one number has
// one definition: of two definition files with one version, the first in the
// order of their names (here the copy E_1021) is offered and the second is
// reported as faulty, with the file that holds the version already. A project
// of the version saved and opened again gets the offered file's parameters.
TEST_F(NewProject, ASecondDefinitionFileOfAVersionIsReportedAndNotOffered)
{
    // The callback changes the program folder before its definition files are read. It needs the
    // shipped file to be there already, because the copy is made from it.
    openShippedProgramFolder({}, [this] {
        QFile shipped(folder + "/TVM_1021_ScheduledRun.KCMTVPFls");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QByteArray copy = shipped.readAll();
        // A replace changes nothing when its text is missing, so the parameter line is looked for
        // first. Without this check the copy could keep the old parameter name and the test could
        // no longer tell the two files apart.
        ASSERT_TRUE(copy.contains("[SFWINFO]") && copy.contains("P2-20=Scheduled Run Mode;"));
        // The line break in front ties the match to the start of a line. The version number stays
        // 1021 and just the name changes, which makes it a second definition of the same version.
        copy.replace("\n1021 Scheduled Run", "\n1021 Duplicate");
        copy.replace("P2-20=Scheduled Run Mode;", "P2-20=Duplicate Run Mode;");
        QFile planted(folder + "/E_1021.KCMTVPFls");
        // The number of bytes written is compared with the size, so a file written in part stops
        // the test here. The name starts with E and therefore sorts before the shipped TVM file.
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly) && planted.write(copy) == copy.size());
    });
    // The whole list of messages is compared, so exactly one report is allowed, and it names both
    // files.
    EXPECT_EQ(texts(answers), QStringList{"The definition file TVM_1021_ScheduledRun.KCMTVPFls is faulty and not "
                                          "offered: software version 1021 of the series TVM is defined already by "
                                          "E_1021.KCMTVPFls."});
    {
        ModalSequence dialogs;
        dialogs
            .then(selectDrive(kTiveraMaxSeriesId,
                              [](TDrive_Select_Serial_Setup& form) {
                                  QStringList offered;
                                  for (int i = 0; i < form.SoftwareVersion_Combo->count(); ++i)
                                      offered << form.SoftwareVersion_Combo->itemText(i);
                                  // Filtering by the number would show both entries if the shipped
                                  // file were offered too.
                                  EXPECT_EQ(offered.filter("1021"), QStringList{"1021 Duplicate"});
                                  const int item = form.SoftwareVersion_Combo->findText("1021 Duplicate");
                                  ASSERT_GE(item, 0) << offered.join(", ").toStdString();
                                  form.SoftwareVersion_Combo->setCurrentIndex(item);
                              }))
            .then(pickApplication(101));
        window->NewProjectClick();
    }
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    ASSERT_NE(parameter(1, "P2-20"), nullptr);
    // The changed parameter name proves that the parameters come from the copy, not just the name
    // in the list.
    EXPECT_EQ(parameter(1, "P2-20")->NAME, "Duplicate Run Mode");

    const QString saved = testing_support::scratchFolder() + "/duplicate-version.KTVSIMProj";
    // Removes what an earlier run may have left, so that the check for the file after the save
    // proves that this save wrote it.
    QFile::remove(saved);
    chooseFile(answers, file_dialogs::kSaveFileKind, saved);
    window->SaveAsProjectClick();
    ASSERT_TRUE(QFileInfo::exists(saved));
    window->OpenFile(saved);
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    // The record is fetched anew after the project was opened, at the record that is active now.
    const Drive_Prm_Array& d = DriveRecord(Active_Drive_Record);
    const Inverter_Flash_Version_Rec& v =
        *Product_Series[d.Active_Drive_Series_Index]->Flash_Series[d.Active_Flash_Series_Index];
    EXPECT_EQ(v.flash_version, 1021);
    // The number would be the same for both files. The display name and the parameter name below
    // tell which definition was used for the reopened project.
    EXPECT_EQ(v.display_name, "1021 Duplicate");
    ASSERT_NE(parameter(Active_Drive_Record, "P2-20"), nullptr);
    EXPECT_EQ(parameter(Active_Drive_Record, "P2-20")->NAME, "Duplicate Run Mode");
}

// "U1-18 oPE Fault Parameter" names the parameter at the register it holds;
// 0 is no register (A1-99 is listed with address 0 for having none), so a
// saved project's monitor lines read "-----" for it.
TEST_F(NewProject, ASavedProjectsMonitorLinesNameNoParameterForRegisterZero)
{
    openShippedProgramFolder();
    {
        ModalSequence dialogs;
        dialogs.then(selectDrive(kTiveraMaxSeriesId)).then(pickApplication(101));
        window->NewProjectClick();
    }
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    window->show();
    ASSERT_TRUE(window->SelectTreeNode(kMonitorNodeStateIndex));
    const QString saved = testing_support::scratchFolder() + "/ope-fault.KTVSIMProj";
    // A file left by an earlier run would otherwise be read below in place of this save.
    QFile::remove(saved);
    chooseFile(answers, file_dialogs::kSaveFileKind, saved);
    window->SaveAsProjectClick();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The project file is read as Latin-1 text with CR LF line ends.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    // The blank after the number belongs to the search text, so a longer number beginning with
    // U1-18 would not match.
    const QStringList fault = lines.filter(QStringLiteral("U1-18 "));
    // Exactly one line is demanded before front() is used; on failure the whole file is printed.
    ASSERT_EQ(fault.size(), 1) << qPrintable(lines.join(u'\n'));
    EXPECT_EQ(fault.front().trimmed(), QStringLiteral("U1-18 oPE Fault Parameter: -----"));
}

// Drive Selection shows the picture of every shipped series, the database's
// and the drive data library's.
TEST_F(NewProject, DriveSelectionShowsThePictureOfEachShippedSeries)
{
    openShippedProgramFolder();
    QStringList withoutPicture;
    int series = 0;
    ModalSequence dialogs;
    // Capturing by reference works here because the dialog opens and closes within NewProjectClick
    // below, while the local variables still exist.
    dialogs.then([&](QWidget* w) {
        auto* form = qobject_cast<TDrive_Select_Serial_Setup*>(w);
        ASSERT_NE(form, nullptr);
        series = form->DriveSeries_Combo->count();
        for (int i = 0; i < series; ++i) {
            form->DriveSeries_Combo->setCurrentIndex(i);
            const QPixmap picture = form->DriveImage->pixmap();
            // Three things count as a missing picture: the picture is hidden, the placeholder is
            // shown, or the pixmap is empty. isVisibleTo asks about the label within the form, so
            // it does not depend on the form being on screen.
            if (!form->DriveImage->isVisibleTo(form) || form->NoImage->isVisibleTo(form) || picture.isNull())
                withoutPicture << form->DriveSeries_Combo->currentText();
        }
        // Cancelled, since the test is about the dialog alone and needs no project.
        form->btnCancel->click();
    });
    window->NewProjectClick();
    // With an empty list the loop above would find nothing to complain about. Two is the least:
    // one series of the database and one of the library.
    EXPECT_GE(series, 2);
    EXPECT_EQ(withoutPicture, QStringList());
}

// The parameter tree of the definition file's version lists its main groups
// in the order of its base version's, whatever the case of their names.
TEST_F(NewProject, TheDefinitionFileVersionsTreeIsOrderedAsItsBaseVersions)
{
    openShippedProgramFolder();
    window->show();
    // Starts a project of the given version, closes the picker without a choice, and returns the
    // names of the tree's main groups from top to bottom.
    const auto mainGroups = [this](const QString& version) {
        ModalSequence dialogs;
        dialogs
            .then(selectDrive(kTiveraMaxSeriesId,
                              [version](TDrive_Select_Serial_Setup& form) {
                                  const int item = form.SoftwareVersion_Combo->findText(version);
                                  ASSERT_GE(item, 0) << qPrintable(version);
                                  form.SoftwareVersion_Combo->setCurrentIndex(item);
                              }))
            .then(pickApplication(0));
        window->NewProjectClick();
        QStringList names;
        const QAbstractItemModel* tree = window->ParameterGroupTreeView()->model();
        // The tree has one root row, and the main groups are its children.
        const QModelIndex root = tree->index(0, 0);
        for (int r = 0; r < tree->rowCount(root); ++r)
            names << tree->index(r, 0, root).data().toString();
        return names;
    };
    const QStringList base = mainGroups(QStringLiteral("1020"));
    // Two empty lists would be equal, so the base version's list must hold something before the
    // comparison means anything.
    ASSERT_FALSE(base.isEmpty());
    EXPECT_EQ(mainGroups(QStringLiteral("1021 Scheduled Run")), base);
}

// When the simulator of a new project closes, the project's overview is
// shown, as after opening a project (the start page holds nothing of it).
TEST_F(NewProject, ANewProjectEndsOnItsParameterOverview)
{
    openShippedDatabase();
    window->show();
    {
        ModalSequence dialogs;
        dialogs.then(selectDrive(kTiveraMaxSeriesId)).then(pickApplication(101));
        // The start goes through a click on the ribbon button in the shown window, as a user does
        // it, not through a direct call.
        ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("ButtonNewProject")));
    }
    EXPECT_EQ(simulatorsShown, std::vector<int32_t>{101});
    // Page 1 with parameters listed is the overview; a start that stayed on the start page would
    // fail here.
    EXPECT_EQ(window->CurrentPage(), 1);
    EXPECT_FALSE(window_input::shownParameters(*window).isEmpty());
}

// Select Application replaces every parameter by its default before the
// presets: with modified parameters it asks first, and Cancel keeps them.
TEST_F(NewProject, SelectApplicationAsksBeforeTheDefaultsReplaceModifiedParameters)
{
    openShippedDatabase();
    window->show();
    ASSERT_TRUE(startProject(kTiveraMaxSeriesId, 101));
    // The questions are counted from here, so the start of the project does not disturb the
    // numbers below.
    const size_t before = answers.asked().size(); // the project information
    Drive_Prm_Array& d = DriveRecord(1);
    const int32_t delay = FindParameterByNumber(1, QStringLiteral("P1-05"));
    ASSERT_GT(delay, 0);
    ASSERT_EQ(SetParameterDisplayValue(1, d, delay, 3600.0, false, false, true, true), 0);
    const int32_t changed = d.Parameters[delay]->Actual_Value.Value();
    // If 3600 happened to be the default, nothing would be modified and the question would not
    // come.
    ASSERT_NE(changed, d.Parameters[delay]->default_value.Value());

    // The answer is queued before the click, because the picker and the question both run inside
    // it: the picker first, the question after an application is chosen.
    const auto selectApplication = [&](int32_t code, int answer) {
        ModalSequence dialogs;
        dialogs.then(pickApplication(code));
        answers.push(answer);
        ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("SimulatorButton")));
    };
    selectApplication(102, mrCancel);
    ASSERT_EQ(answers.asked().size(), before + 1);
    EXPECT_EQ(answers.asked().back().text,
              QStringLiteral("The active project holds modified parameters. Selecting an application sets every "
                             "parameter to its default first. Overwrite the modified parameters?"));
    // After Cancel the changed value, the application and the list of simulators are as they were,
    // although application 102 had been clicked in the picker.
    EXPECT_EQ(d.Parameters[delay]->Actual_Value.Value(), changed);
    EXPECT_EQ(value(QStringLiteral("A1-99")), 101);
    EXPECT_EQ(simulatorsShown, std::vector<int32_t>{101});

    selectApplication(102, mrYes);
    EXPECT_EQ(answers.asked().size(), before + 2);
    expectPresets(102, 1);
    // After Yes the delay no longer holds the value the user gave it.
    EXPECT_NE(d.Parameters[delay]->Actual_Value.Value(), changed);

    // Only the values the application gave: nothing to ask.
    {
        // No answer is queued this time. The total staying at two questions shows that values set
        // by the application do not count as the user's changes.
        ModalSequence dialogs;
        dialogs.then(pickApplication(101));
        ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("SimulatorButton")));
    }
    EXPECT_EQ(answers.asked().size(), before + 2);
    expectPresets(101, 1);
}

// The same question in its real box, with a user who goes on typing: the
// letters and the Enter that follow never answer Yes.
TEST_F(NewProject, SelectApplicationsQuestionTakesNoStrayKeyAsYes)
{
    openShippedDatabase();
    window->show();
    ASSERT_TRUE(startProject(kTiveraMaxSeriesId, 101));
    Drive_Prm_Array& d = DriveRecord(1);
    const int32_t delay = FindParameterByNumber(1, QStringLiteral("P1-05"));
    ASSERT_GT(delay, 0);
    ASSERT_EQ(SetParameterDisplayValue(1, d, delay, 3600.0, false, false, true, true), 0);
    const int32_t changed = d.Parameters[delay]->Actual_Value.Value();

    // Message questions now go to a handler that sends stray keys to the box, in place of a queued
    // answer.
    answers.handle(messages::kMessageDialogKind, stray_keys::Answer);
    {
        ModalSequence dialogs;
        // The real question box is a dialog of its own and takes a step in the script, even though
        // the step does nothing.
        dialogs.then(pickApplication(102)).then([](QWidget*) {}); // the question, which gets the keys
        ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("SimulatorButton")));
    }
    ASSERT_FALSE(answers.asked().empty());
    const QString asked = answers.asked().back().text;
    EXPECT_TRUE(asked.startsWith(QStringLiteral("The active project holds modified parameters."))) << qPrintable(asked);
    // The value, the application and the simulators are unchanged, so the keys were not taken as a
    // Yes.
    EXPECT_EQ(d.Parameters[delay]->Actual_Value.Value(), changed);
    EXPECT_EQ(value(QStringLiteral("A1-99")), 101);
    EXPECT_EQ(simulatorsShown, std::vector<int32_t>{101});
}

// The record is switched to 2 before the start. The presets have to land there, and record 1 must
// still hold no parameters.
TEST_F(NewProject, ThePresetsGoToTheDriveRecordTheProjectStartedOn)
{
    openDatabase(FixtureDatabaseSql());
    Active_Drive_Record = 2;
    ASSERT_TRUE(startProject(352, 105));
    expectPresets(105, 1);
    EXPECT_EQ(DriveRecord(1).Number_of_Parameters, 0);
}

TEST_F(NewProject, ADriveOfAnotherSeriesStartsWithoutAPicker)
{
    openDatabase(FixtureDatabaseSql());
    {
        ModalSequence dialogs;
        // One step: series 300 has no application picker, so the project is active as soon as the
        // drive is accepted.
        dialogs.then(selectDrive(300));
        window->NewProjectClick();
    }
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(DriveRecord(1).Inverter_Series_ID, 300);
    EXPECT_TRUE(simulatorsShown.empty());
    // Zero in A1-99 means that no application is chosen.
    EXPECT_EQ(value(QStringLiteral("A1-99")), 0);
}

TEST_F(NewProject, APickerClosedWithoutAChoiceLeavesTheProjectActiveWithoutSimulator)
{
    openDatabase(FixtureDatabaseSql());
    // Code 0 closes the picker. The project counts as started because it is active before the
    // picker opens.
    EXPECT_TRUE(startProject(357, 0));
    EXPECT_TRUE(simulatorsShown.empty());
    EXPECT_EQ(value(QStringLiteral("A1-99")), 0);
    EXPECT_EQ(pickerOmni->Selection, 0);
}

TEST_F(NewProject, WithoutTheStartupWindowOptionNoPickerIsShown)
{
    openDatabase(FixtureDatabaseSql());
    // The option is switched off before the start. The script then has no step for a picker,
    // although series 352 offers applications.
    PSetup->SHOW_STARTUP_WINDOW = false;
    {
        ModalSequence dialogs;
        dialogs.then(selectDrive(352));
        window->NewProjectClick();
    }
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_TRUE(simulatorsShown.empty());
}

// A series is chosen and then Cancel is pressed, so the choice itself must not start anything.
TEST_F(NewProject, ACancelledDriveSelectionLeavesTheProjectClosedAndTheCommandsOn)
{
    openDatabase(FixtureDatabaseSql());
    {
        ModalSequence dialogs;
        dialogs.then(selectDrive(352, {}, "btnCancel"));
        window->NewProjectClick();
    }
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    EXPECT_EQ(link->Communication_Window_Result, 2);
    EXPECT_TRUE(window->controlEnabledByRules(QStringLiteral("ButtonNewProject")));
    // The flag is true while the dialog is open, as TheDialogShowsTheDrivesSetupAndItsPicture
    // checks, and has to be cleared on Cancel too.
    EXPECT_FALSE(Comm_Setup_Open);
}

TEST_F(NewProject, TheLagPumpsOfTheTvOmniPickerGoIntoTheVtcApplication)
{
    openDatabase(FixtureDatabaseSql());
    ASSERT_TRUE(startProject(357, 104, 3));
    // The number chosen in the picker has to reach the drive's P3-00, and the picker keeps it as
    // well.
    expectPresets(104, 3);
    EXPECT_EQ(pickerOmni->intNumberofLagPumps, 3);
}

TEST_F(NewProject, TheActiveApplicationCommandReopensTheProjectsSimulatorOrThePicker)
{
    openDatabase(FixtureDatabaseSql());
    ASSERT_TRUE(startProject(352, 102));
    window->ApplicationDemoClick();
    // One entry from the start and a second from the command: a drive with an application goes
    // straight to its simulator, without a picker.
    EXPECT_EQ(simulatorsShown, (std::vector<int32_t>{102, 102}));

    // With A1-99 back at 0 the command no longer knows an application and opens the picker.
    parameter(1, QStringLiteral("A1-99"))->Actual_Value.SetValue(0);
    {
        ModalSequence dialogs;
        dialogs.then(pickApplication(103));
        window->ApplicationDemoClick();
    }
    EXPECT_EQ(simulatorsShown.back(), 103);
    expectPresets(103, 1);

    parameter(1, QStringLiteral("A1-99"))->Actual_Value.SetValue(3); // no application
    window->ApplicationDemoClick();
    // The value 3 is no application code, so neither a simulator nor the picker opens. The count
    // stays at three: 102, 102 and 103.
    EXPECT_EQ(simulatorsShown.size(), 3u);
}

TEST_F(NewProject, WithoutAProjectTheApplicationCommandsOfferANewProject)
{
    openDatabase(FixtureDatabaseSql());
    // Cancel ends it at the question, so no dialog is scripted. Yes, further down, leads into the
    // usual start, there through the other command.
    answers.push(mrCancel);
    window->ApplicationDemoClick();
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].text.startsWith(QStringLiteral("There is currently no project active")));
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);

    answers.push(mrYes);
    {
        ModalSequence dialogs;
        dialogs.then(selectDrive(355)).then(pickApplication(106));
        window->SimulatorClick();
    }
    expectPresets(106, 1);
}

TEST_F(NewProject, WithACopyUnitTheUserChoosesBetweenADriveAndACopyUnitProject)
{
    openDatabase(FixtureDatabaseSql());
    // With a copy unit connected a further dialog comes before the drive selection, so the scripts
    // below have one step more.
    zendraConnected = true;
    {
        ModalSequence dialogs;
        dialogs.then([](QWidget* w) {
            ASSERT_EQ(w->objectName(), QStringLiteral("NewProjectSelect"));
            w->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
        window->NewProjectClick();
    }
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);

    {
        ModalSequence dialogs;
        // btnStart chooses the drive project, which then goes on like a start without a copy unit.
        dialogs.then([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("btnStart"))->click(); })
            .then(selectDrive(352))
            .then(pickApplication(101));
        window->NewProjectClick();
    }
    expectPresets(101, 1);
}

TEST_F(NewProject, ACopyUnitProjectTakesTheDriveOfTheImageAndStoresTheImage)
{
    openDatabase(FixtureDatabaseSql());
    realProjectInformation = true;
    zendraConnected = true;
    const int32_t lite = seriesIndexOf(355);
    // Stands in for reading the copy unit: it delivers the image and selects the drive in the
    // lists, as a dialog would have done. The series, model and initialization mode checked at the
    // end come from this selection.
    link->LinkCalls.ScanAndReadZendraSetup = [&](QByteArray& data, bool) {
        data = QByteArrayLiteral("image");
        link->Lists.SelectDrive(lite, 1, 2, 1, 2);
        return true;
    };
    QByteArray stored;
    // Takes the place of storing the image, so the test can see which drive record and which bytes
    // it was given.
    window->ProjectStart.readProjectFromZendra = [&](int32_t drive, int32_t, const QByteArray& data) {
        EXPECT_EQ(drive, 1);
        stored = data;
        return true;
    };
    {
        // Neither a drive selection nor a picker is scripted, because the drive comes with the
        // image.
        ModalSequence dialogs;
        dialogs.then(EnterProjectInformation(QStringLiteral("Well 4"), QStringLiteral("Ben"))).then([](QWidget* w) {
            w->findChild<QPushButton*>(QStringLiteral("btnStartZendra"))->click();
        });
        window->NewProjectClick();
    }
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(stored, QByteArrayLiteral("image"));
    // The copy-unit start begins anew and stores the information just entered as its default.
    EXPECT_EQ(Project_Network.Project_Name, QStringLiteral("Well 4"));
    EXPECT_EQ(Project_Network.User_Name, QStringLiteral("Ben"));
    const Drive_Prm_Array& d = DriveRecord(1);
    EXPECT_EQ(d.Active_Drive_Series_Index, lite);
    EXPECT_EQ(d.Active_Model_Series_Index, 2);
    EXPECT_EQ(d.Active_Init_Mode_Index, 2);
    EXPECT_TRUE(simulatorsShown.empty());
}

// ---- The drive selection of an active project

class DriveSelection : public NewProject
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the database and the window used below depend on it.
        NewProject::SetUp();
        openDatabase(FixtureDatabaseSql());
        // These tests count the questions of the drive selection alone.
        window->ProjectStart.showProjectInfo = nullptr;
        // Needs the line above it: with showProjectInfo empty the start asks nothing, so
        // answers.asked() is still empty when a test begins.
        ASSERT_TRUE(startProject(352, 101));
        // The presets of the start must not pass for changes by the user, or another series would
        // bring a save question as well.
        ClearProjectModified();
    }
    // Runs the drive selection with one scripted dialog and returns its result. In the tests below
    // 2 means that the project goes on with the accepted setup, 1 that a new project was started,
    // and -1 that the change was cancelled or refused.
    int32_t changeDrive(Action action)
    {
        ModalSequence dialogs;
        dialogs.then(std::move(action));
        return window->DriveSelection();
    }
};

TEST_F(DriveSelection, SelectingTheSameDriveAgainChangesNothing)
{
    const int32_t control = DriveRecord(1).Active_Control_Method_Index;
    // Accepting the dialog unchanged gives the same result as a change made in place, but without
    // a question.
    EXPECT_EQ(changeDrive(keepDrive()), 2);
    EXPECT_TRUE(answers.asked().empty());
    EXPECT_EQ(DriveRecord(1).Active_Control_Method_Index, control);
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
}

TEST_F(DriveSelection, ANewControlMethodInPlaceRunsItsDependencies)
{
    answers.push(mrYes);
    const int32_t r = changeDrive(selectDrive(0, [](TDrive_Select_Serial_Setup& f) {
        // The combo box counts from 0 and the record from 1, so item 2 becomes control method
        // index 3 below.
        f.ControlMethod_Combo->setCurrentIndex(2); // "Method 5"
    }));
    EXPECT_EQ(r, 2);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].text.startsWith(QStringLiteral("The active project setup has changed")));
    EXPECT_EQ(DriveRecord(1).Active_Control_Method_Index, 3);
    // E1-01 takes the method's own number, 5, not its index, 3. P5-01 follows through the
    // dependency on the control method.
    EXPECT_EQ(value(QStringLiteral("E1-01")), 5);
    EXPECT_EQ(value(QStringLiteral("P5-01")), 51);
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
}

TEST_F(DriveSelection, ANewInitializationModeAndModelInPlaceRunTheirDependencies)
{
    // The mode chosen below must differ from the present one, otherwise nothing would change and
    // no dependency would run.
    ASSERT_NE(DriveRecord(1).Active_Init_Mode_Index, 3);
    answers.push(mrYes);
    const int32_t r = changeDrive(selectDrive(0, [](TDrive_Select_Serial_Setup& f) {
        f.Initialization_Combo->setCurrentIndex(2); // "Mode 2"
        f.ModelRating_Combo->setCurrentIndex(2);
    }));
    EXPECT_EQ(r, 2);
    EXPECT_EQ(DriveRecord(1).Active_Init_Mode_Index, 3);
    // A1-02 gets the mode's number, 2, while the record above holds its index, 3.
    EXPECT_EQ(value(QStringLiteral("A1-02")), 2);
    EXPECT_EQ(value(QStringLiteral("P5-02")), 102);
    EXPECT_EQ(DriveRecord(1).Active_Model_Series_Index, 3);
    EXPECT_EQ(value(QStringLiteral("o2-04")), 0x43);
}

// The drive is marked as online first. After Cancel the program's setup may differ from the
// connected drive, so the link has to go offline while the old setup stays.
TEST_F(DriveSelection, RefusingTheChangeOfAnOnlineDriveKeepsItsSetupAndTakesItOffline)
{
    DriveRecord(1).Comm_setup.Online_Active = true;
    const int32_t control = DriveRecord(1).Active_Control_Method_Index;
    answers.push(mrCancel);
    const int32_t r =
        changeDrive(selectDrive(0, [](TDrive_Select_Serial_Setup& f) { f.ControlMethod_Combo->setCurrentIndex(0); }));
    EXPECT_EQ(r, -1);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].text.startsWith(QStringLiteral("The program drive setup currently does not match")));
    EXPECT_EQ(DriveRecord(1).Active_Control_Method_Index, control);
    // Both the record and the check box have to show the drive as offline.
    EXPECT_FALSE(DriveRecord(1).Comm_setup.Online_Active);
    EXPECT_FALSE(link->Online_checkbox->isChecked());
}

TEST_F(DriveSelection, AnotherSeriesClosesTheProjectAndStartsANewOne)
{
    answers.push(mrYes); // "Project setup has changed ... proceed?"
    // The script is written out here because the new series brings up a picker after the drive
    // selection, and changeDrive has room for one dialog.
    ModalSequence dialogs;
    dialogs.then(selectDrive(355)).then(pickApplication(105));
    EXPECT_EQ(window->DriveSelection(), 1);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].text.startsWith(QStringLiteral("Project setup has changed")));
    EXPECT_EQ(DriveRecord(1).Inverter_Series_ID, 355);
    // The new project must not take over the file name of the one it replaced.
    EXPECT_TRUE(Project_Network.Saved_File_Name.isEmpty());
    expectPresets(105, 1);
}

TEST_F(DriveSelection, DecliningANewSeriesKeepsTheProject)
{
    answers.push(mrCancel);
    // One step is enough: after the refusal no picker opens, and series 352 stays with its project
    // active.
    EXPECT_EQ(changeDrive(selectDrive(355)), -1);
    EXPECT_EQ(DriveRecord(1).Inverter_Series_ID, 352);
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
}

TEST_F(DriveSelection, AnInvalidDriveRecordIsRefused)
{
    answers.push(mrOk);
    // Called on the link directly with record 4, which it refuses with a message before a dialog
    // opens, so nothing is scripted.
    EXPECT_EQ(link->Change_drive_setup(4, false), -1);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text,
              QStringLiteral("Invalid drive selection record, serial setup currently unavailable!"));
}

TEST_F(DriveSelection, TheDialogShowsTheDrivesSetupAndItsPicture)
{
    ModalSequence dialogs;
    dialogs.then([this](QWidget* w) {
        auto* f = qobject_cast<TDrive_Select_Serial_Setup*>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(Comm_Setup_Open);
        const Drive_Prm_Array& d = DriveRecord(1);
        // The lists count from 0 and the record from 1, hence the 1 added in these five
        // comparisons.
        EXPECT_EQ(f->DriveSeries_Combo->currentIndex() + 1, d.Active_Drive_Series_Index);
        EXPECT_EQ(f->SoftwareVersion_Combo->currentIndex() + 1, d.Active_Flash_Series_Index);
        EXPECT_EQ(f->ModelRating_Combo->currentIndex() + 1, d.Active_Model_Series_Index);
        EXPECT_EQ(f->ControlMethod_Combo->currentIndex() + 1, d.Active_Control_Method_Index);
        EXPECT_EQ(f->Initialization_Combo->currentIndex() + 1, d.Active_Init_Mode_Index);
        // The fixture series have no picture: the placeholder shows.
        EXPECT_TRUE(f->NoImage->isVisibleTo(f));
        EXPECT_FALSE(f->DriveImage->isVisibleTo(f));
        f->btnCancel->click();
    });
    // Cancelling gives -1, the same result as declining the question after a change.
    EXPECT_EQ(window->DriveSelection(), -1);
    EXPECT_FALSE(Comm_Setup_Open);
}

// The current scale of a simulator window: its slider's top, as the window shows it.
template <typename Form> double CurrentScaleTop()
{
    // Builds a fresh window on the active project, so the scale is the one for the project at the
    // time of the call.
    TSimulatorUnit unit{Form::WindowTraits().Kind};
    TModelScheduler timers;
    Form form{&unit, &timers};
    form.show();
    const double top = form.Output_Current->maximum();
    form.close();
    return top;
}

// The current scales of the six windows, simplex to triplex.
std::vector<double> EveryCurrentScaleTop()
{
    // The entries are evaluated from left to right, and each window is closed before the next one
    // opens.
    return {CurrentScaleTop<TSimTV1A>(), CurrentScaleTop<TSimTV1B>(), CurrentScaleTop<TSimTV1C>(),
            CurrentScaleTop<TSimTV2A>(), CurrentScaleTop<TSimTV2>(),  CurrentScaleTop<TSimTV3>()};
}

// Every simulator window scales the motor current to the motor's rated
// current E2-01, the lag pump window too (its lag pumps run on contactors):
// a library series' project without lag pumps, and a lag pump project.
TEST_F(NewProject, EverySimulatorWindowScalesTheCurrentToTheMotorsRatedCurrent)
{
    openShippedProgramFolder();
    ASSERT_NO_FATAL_FAILURE(startLibraryProject());
    // The stored value has two decimals: 350 is 3.50 A, the top expected for the six windows on
    // the next line.
    ASSERT_EQ(value(QStringLiteral("E2-01")), 350); // 3.50 A
    EXPECT_EQ(EveryCurrentScaleTop(), std::vector<double>(6, 3.5));

    // Marks the project as unmodified, so that the next start closes it without a save question.
    ClearProjectModified();
    ASSERT_TRUE(startProject(kTiveraMaxSeriesId, 104, 3));
    const PRM_Rec* rated = parameter(Active_Drive_Record, QStringLiteral("E2-01"));
    ASSERT_TRUE(rated);
    // Stored value times unit multiplier gives amperes, so the test needs no fixed number for the
    // shipped drive.
    const double amps = rated->Actual_Value.Value() * rated->Unit_Multiplier.Value();
    // A rated current of 0 would make the comparison meaningless.
    ASSERT_GT(amps, 0);
    const std::vector<double> tops = EveryCurrentScaleTop();
    for (double top : tops)
        EXPECT_NEAR(top, amps, 1e-9);
}

// The drive on a simulator window's picture carries the name of the
// project's series: a library series' own, the Tivera Max's for its drives.
TEST_F(NewProject, TheSimulatorsDriveCarriesTheNameOfTheProjectsSeries)
{
    // The window is built anew at each call and captures nothing from the test, so the name comes
    // from the project that is active then.
    const auto shownName = [] {
        TSimulatorUnit unit{TSimTV1A::WindowTraits().Kind};
        TModelScheduler timers;
        TSimTV1A form{&unit, &timers};
        form.show();
        // The name is taken while the window is open and returned after it is closed.
        const QString name = form.Picture->DriveNameShown();
        form.close();
        return name;
    };
    openShippedProgramFolder();
    ASSERT_NO_FATAL_FAILURE(startLibraryProject());
    EXPECT_EQ(shownName(), QStringLiteral("TVP"));

    ClearProjectModified();
    ASSERT_TRUE(startProject(kTiveraMaxSeriesId, 101));
    // The picture shows the product name in capitals, where the library series shows its series
    // name unchanged.
    EXPECT_EQ(shownName(), QStringLiteral("TIVERA MAX"));
}

} // namespace
