// A working day with a project of each kind, the drive database's Tivera Max
// and the library's TVP, through the main window as a person gives it: New,
// Save, the group editor, Select Application, Open from the recent list and
// with the Open command (with and without the project information), Active
// Application with a value changed in the simulator window, Convert Project
// and Close. After every command the overview shows the active project as
// its records hold it.

#include "LoopbackTestDrive.h"
#include "MainWindowInput.h"
#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "app/mainwindow/SimulatorWindowCall.h"
#include "app/parameters/PRMGRP2.h"
#include "app/project/ProjectCommands.h"
#include "app/project/ProjectFileDialogs.h"
#include "app/project/Projectinfo.h"
#include "files/FileProject.h"
#include "files/ProjectFileTestSupport.h"
#include "files/forms/DriveConvert.h"
#include "model/CatalogueLookups.h"
#include "model/DisplayFormatting.h"
#include "model/DrvDatabase.h"
#include "model/ModifiedParameters.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/DialogPresenter.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "pumpmodel/ApplicationCodes.h"
#include "script/ScriptEngineChanges.h"
#include "simulators/KeypadLogic.h"
#include "simulators/SimulatorForm.h"
#include "simulators/SimulatorWindows.h"

#include <QBrush>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace project_test;
using namespace window_input;

namespace
{

using Action = std::function<void(QWidget*)>;

// Used both as a key into replies and in comparisons with the recorded messages, so it has to
// match the program's wording exactly.
const QString kSaveQuestion = QStringLiteral("Save active project?");
const QString kNoPickerMessage =
    QStringLiteral("This drive has no application picker: choose its simulator application in parameter A1-99 "
                   "(Simulator Application), then click Active Application.");

// The rows the overview shows that differ from the active project's records; empty when it shows the project.
QStringList overviewDifferences(TMainform1& w)
{
    // Differences are collected instead of asserted, so one failure reports them together and the
    // caller decides how many to print.
    QStringList wrong;
    const TOverviewTableModel& rows = w.ParameterOverview().Rows();
    // Without an active project there are no records to compare: the caption must be the bare
    // program name and both grids empty.
    if (Project_Status != Project_Tabs_Type::Project_Active) {
        if (w.windowTitle() != strPROGRAM_NAME_MAINFORM_TITLE)
            wrong << QStringLiteral("caption \"%1\" without a project").arg(w.windowTitle());
        if (rows.RowCount() > 0 || w.MonitorOverview().Rows().RowCount() > 0)
            wrong << QStringLiteral("rows without a project");
        return wrong;
    }
    const QString caption = strPROGRAM_NAME_MAINFORM_TITLE + QStringLiteral(" - ") + w.Get_active_project_filename();
    if (w.windowTitle() != caption)
        wrong << QStringLiteral("caption \"%1\", not \"%2\"").arg(w.windowTitle(), caption);

    // The active record is looked up on each call because a conversion moves the project from
    // record 1 to record 2.
    const int32_t d = Active_Drive_Record;
    const Drive_Prm_Array& drive = DriveRecord(d);
    // A row for every listed parameter of the drive, in the drive's order.
    QStringList listed, inGrid;
    // The sort table is 1-based and maps a place in the drive's order to a parameter index. The
    // assigned check comes first in the condition below, since the other two dereference the
    // parameter.
    for (int32_t s = 1; s <= drive.Number_of_Parameters; ++s) {
        const int32_t i = Parameter_Sort_Table[d][s].index;
        if (IsParameterAssigned(drive.Parameters, i) && drive.Parameters[i]->Visible_Prm &&
            drive.Parameters[i]->Offline_Edit == 1)
            listed << drive.Parameters[i]->Parameter_Number;
    }
    // Reads the source rows and not the filtered view, so the tree node or filter chosen at the
    // moment does not matter here.
    for (int r = 0; r < rows.RowCount(); ++r)
        inGrid << rows.Cell(r, PrmCol::ParameterNumber);
    // The lists are compared with their order. The message gives just the counts, so two equal
    // numbers mean a wrong order or a wrong parameter.
    if (inGrid != listed)
        wrong << QStringLiteral("%1 rows for the %2 parameters of the drive").arg(inGrid.size()).arg(listed.size());

    const Drive_Series_Rec* series = ActiveSeriesOf(drive);
    // For a project "Booster" of the series Tivera Max the subject must start with "Booster:
    // Tivera Max"; without a project name it starts with the series name. An unknown series adds
    // nothing.
    const QString subject =
        (Project_Network.Project_Name.isEmpty() ? QString() : Project_Network.Project_Name + QStringLiteral(": ")) +
        (series ? series->display_name : QString());
    if (!w.EmailSubject().startsWith(subject) || Report_File_Title.isEmpty())
        wrong << QStringLiteral("mail subject \"%1\", report title \"%2\"").arg(w.EmailSubject(), Report_File_Title);

    // With the monitor node selected the monitor grid is on view, so its rows are checked and the
    // parameter rows are skipped by the early return.
    if (w.SelectedTreeStateIndex() == kMonitorNodeStateIndex) {
        TOverviewFilterProxy& shown = w.MonitorOverview().Shown();
        if (shown.rowCount() == 0)
            wrong << QStringLiteral("no monitor rows");
        for (int r = 0; r < shown.rowCount(); ++r) {
            // The shown row is first mapped back to its source row, whose number cell is the index
            // into the drive's monitors. Using the filtered row directly would pick the wrong
            // monitor once rows are hidden or sorted.
            const int32_t m = w.MonitorOverview().Rows().Cell(shown.SourceRow(r), MonCol::MONNUM).toInt();
            monitor_info info;
            FormatMonitorInfo(d, *drive.Monitors[m], false, info);
            const QString text = shown.index(r, MonCol::MonitorValue).data().toString();
            if (text != info.Mon_Value + info.Mon_Unit_wSp)
                wrong << info.Mon_Number + QStringLiteral(" shows ") + text;
        }
        return wrong;
    }
    TOverviewFilterProxy& shown = w.ParameterOverview().Shown();
    if (shown.rowCount() == 0)
        wrong << QStringLiteral("no parameter rows");
    for (int r = 0; r < shown.rowCount(); ++r) {
        const int32_t i = w.ParameterOverview().ParameterIndexOfRow(shown.SourceRow(r));
        // A row whose index leads to no parameter is reported and skipped, because the formatting
        // below dereferences it.
        if (!IsParameterAssigned(drive.Parameters, i)) {
            wrong << QStringLiteral("row %1 of no parameter").arg(r);
            continue;
        }
        parameter_info a;
        // The expected text comes from the records through the formatter, so a cell left behind
        // after a change shows up as a difference.
        FormatParameterInfo(d, *drive.Parameters[i], Parameter_Value_Type::Current_Value, 0,
                            TScriptableValueMode::svmValue, a);
        const QModelIndex cell = shown.index(r, PrmCol::WORKVALUE);
        const QString text = cell.data().toString();
        // The background colour is the overview's mark for a modified value. It is compared both
        // ways below: a red cell with a default value is wrong, and so is a modified value that is
        // not red.
        const bool red = cell.data(Qt::BackgroundRole).value<QBrush>().color() == OverviewColours::ModifiedFromDefault;
        if (text != a.Prm_Value + a.Prm_Unit_wSp || red != IsModifiedFromDefault(drive, i))
            wrong
                << QStringLiteral("%1 shows %2%3").arg(a.Prm_Number, text, red ? QStringLiteral(" (red)") : QString());
    }
    return wrong;
}

// Runs the main window with scripted answers for its modal questions. A test sets nextFile,
// keypadEntry and replies before a command; the handlers read them when the question comes and
// record what was asked in messages and proposedFile.
class ProjectJourney : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        // A fatal failure inside a helper returns from that helper alone; the wrapper ends SetUp
        // as well.
        ASSERT_NO_FATAL_FAILURE(openShippedProgramFolder());
        // The program's own open command and simulator windows.
        window->Services.openFile = [this](const QString& FileName) { window->ProjectCommands().OpenFile(FileName); };
        window->ProjectStart.showSimulator = ShowApplicationSimulatorWindow;

        answers.handle(kProjectInformationKind, [](modal::Question&) { return int(mrOk); });
        // Message dialogs are recorded and answered by their exact text. A text without an entry
        // in replies gets OK, so an unexpected message does not block the test but can be found in
        // messages.
        answers.handle(messages::kMessageDialogKind, [this](modal::Question& q) {
            messages << q.text;
            const auto reply = replies.find(q.text);
            return reply == replies.end() ? int(mrOk) : reply->second;
        });
        answers.handle(file_dialogs::kSaveFileKind, [this](modal::Question& q) {
            // The proposed name is kept before the choice overwrites the same detail, and it is
            // kept even when the dialog is then cancelled.
            proposedFile = q.details[file_dialogs::kFileName].toString();
            if (nextFile.isEmpty())
                return int(mrCancel);
            q.details[file_dialogs::kFileName] = nextFile;
            return int(mrOk);
        });
        // Unlike the save dialog, this one is not cancelled by an empty nextFile; a test sets the
        // file before it clicks Open.
        answers.handle(file_dialogs::kOpenFileKind, [this](modal::Question& q) {
            q.details[file_dialogs::kFileName] = nextFile;
            return int(mrOk);
        });
        answers.handle(keypad::kQuestionKind, [this](modal::Question& q) {
            TKeypadLogic* k = std::any_cast<TKeypadLogic*>(q.payload);
            // The entry is typed key by key and confirmed with Enter, so the keypad's own checks
            // decide: the answer is 1 if it accepted the value and 0 if not.
            for (QChar ch : keypadEntry)
                k->KEYClick(QString(ch));
            k->EnterbuttonClick();
            return k->boolKeypadAccept ? 1 : 0;
        });
        // Standing answers that a test may override at any time before the question. Declining to
        // save lets a test leave a modified project without touching its file.
        replies[kSaveQuestion] = mrNo;
        replies[QStringLiteral("Overwrite project file?")] = mrYes;
        replies[QStringLiteral("Would you like to view the conversion log?")] = mrNo;
    }
    void TearDown() override
    {
        // The simulator windows go before the base fixture takes down what it set up, and the
        // global startup name is cleared so that the next test does not open this file.
        DestroySimulatorForms();
        Startup_File_Name.clear();
        ProjectStartTest::TearDown();
    }

    // Shows the main window as the program starts it.
    void startProgram()
    {
        window->show();
        // The window becomes active through the event loop, so the wait has to process events;
        // commands given earlier would meet a window that is not ready.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->BoolMainFormActive; }));
    }

    // Runs a command with the actions for the windows it opens, then compares the overview with the project.
    void step(const char* name, const std::function<void()>& command, std::vector<Action> windows = {})
    {
        // Names the step in failures, including those raised inside the window actions.
        SCOPED_TRACE(name);
        // Cleared first, so after the step messages holds what this command alone asked.
        messages.clear();
        {
            // The actions are queued before the command runs, because the command does not return
            // until its modal windows are closed. They are used in the order in which the windows
            // open, and the block ends the sequence before the overview is compared.
            ModalSequence dialogs;
            for (Action& a : windows)
                dialogs.then(std::move(a));
            command();
        }
        expectOverviewShowsTheProject();
    }
    void expectOverviewShowsTheProject()
    {
        const QStringList wrong = overviewDifferences(*window);
        // Prints at most 12 differences; a grid that was not refreshed would otherwise list
        // hundreds of rows.
        EXPECT_TRUE(wrong.isEmpty()) << qPrintable(wrong.mid(0, 12).join(QStringLiteral("; ")));
    }
    void click(const char* command)
    {
        ASSERT_TRUE(clickRibbonButton(*window, QString::fromLatin1(command))) << command;
    }

    static Action selectSeries(const QString& name)
    {
        // The name is captured by value, as the action runs long after this function has returned.
        // The same holds for the other action makers.
        return [name](QWidget* w) {
            auto* form = qobject_cast<TDrive_Select_Serial_Setup*>(w);
            ASSERT_NE(form, nullptr) << qPrintable(w->objectName());
            form->DriveSeries_Combo->setCurrentIndex(form->DriveSeries_Combo->findText(name));
            QTest::mouseClick(form->btnOk, Qt::LeftButton);
        };
    }
    // Clicks an application of the picker, after checking the overview behind it.
    Action pick(int32_t code)
    {
        // Looks at the overview while the picker is still open: the new project must already be
        // shown behind it and not just after the command ends.
        return [this, code](QWidget* w) {
            auto* picker = qobject_cast<TApplicationPicker*>(w);
            ASSERT_NE(picker, nullptr) << qPrintable(w->objectName());
            {
                SCOPED_TRACE("behind the application picker");
                expectOverviewShowsTheProject();
            }
            QTest::mouseClick(picker->ApplicationLink(code), Qt::LeftButton);
        };
    }
    // Sets the start delay time on the keypad of the simulator window, then closes it.
    Action setStartDelay(const QString& seconds)
    {
        // The click on the display opens the keypad, which is answered from keypadEntry by the
        // handler of SetUp. The entry must therefore be set before the click.
        return [this, seconds](QWidget* w) {
            auto* form = qobject_cast<TSimulatorForm*>(w);
            ASSERT_NE(form, nullptr) << qPrintable(w->objectName());
            expectOverviewBehind(*form);
            QWidget* display = form->Control(QStringLiteral("dspStartTimer1"));
            ASSERT_NE(display, nullptr);
            // A display on a hidden page would not be reachable for a user, so visibility is
            // required before the click.
            ASSERT_TRUE(display->isVisible());
            keypadEntry = seconds;
            QTest::mouseClick(display, Qt::LeftButton, {}, display->rect().center());
            form->close();
        };
    }
    // Closes the simulator window, after checking the overview behind it.
    Action closeWindow()
    {
        return [this](QWidget* w) {
            auto* form = qobject_cast<TSimulatorForm*>(w);
            ASSERT_NE(form, nullptr) << qPrintable(w->objectName());
            expectOverviewBehind(*form);
            w->close();
        };
    }
    void expectOverviewBehind(const TSimulatorForm& form)
    {
        SCOPED_TRACE(qPrintable("behind " + form.objectName()));
        expectOverviewShowsTheProject();
    }
    // Double-clicks a parameter's row of the overview and saves the text typed or the entry chosen in the editor.
    void editParameter(const QString& number, const QString& text)
    {
        // A row filtered out of the overview cannot be double-clicked, so the parameter has to be
        // on view.
        ASSERT_TRUE(shownParameters(*window).contains(number)) << qPrintable(number);
        step(qPrintable("group editor on " + number), [&] { ASSERT_TRUE(doubleClickParameter(*window, number)); },
             {[text](QWidget* w) {
                 auto* editor = qobject_cast<TGroupPRM2*>(w);
                 ASSERT_NE(editor, nullptr) << qPrintable(w->objectName());
                 // A parameter with a fixed list of values has a combo box, and part of an entry's
                 // text is enough to choose it. Others have a line edit, where the old value is
                 // selected so that typing replaces it.
                 if (QComboBox* list = editor->ValueList()) {
                     list->setCurrentIndex(list->findText(text, Qt::MatchContains));
                 } else {
                     editor->ValueEdit()->selectAll();
                     QTest::keyClicks(editor->ValueEdit(), text);
                 }
                 QTest::mouseClick(editor->btnSavePrm, Qt::LeftButton);
             }});
    }
    QString shownValue(const QString& number)
    {
        const int32_t i = FindParameterByNumber(Active_Drive_Record, number);
        // Looks in the source rows, so a filtered-out parameter still has a value here. A
        // parameter without a row gives an empty string.
        const int row = window->ParameterOverview().RowOfParameter(i);
        return row < 0 ? QString() : window->ParameterOverview().Rows().Cell(row, PrmCol::WORKVALUE);
    }
    // Takes a pointer to the member, as in setOption(&TPSetupOptions::SHOW_PROJECT_INFO, false),
    // so one function serves the different switches.
    void setOption(bool TPSetupOptions::*option, bool on) { PSetup->*option = on; }
    // Changes are tracked in two places: the project's own flag, for its name for example, and the
    // drives' parameters. Either one makes the project modified.
    bool modified() const { return Project_Network.Project_Modified || AnyDriveModified(); }

    modal::ScriptedAnswers answers;
    // Keyed by the whole message text; a wording that differs in one character falls back to OK.
    std::map<QString, int> replies;
    QStringList messages;
    QString nextFile;     // the file the next file dialog chooses; none cancels it
    QString proposedFile; // the name the last save dialog proposed
    QString keypadEntry;
};

TEST_F(ProjectJourney, ATiveraMaxProject)
{
    startProgram();
    const QString a = folder + QStringLiteral("/Pumps A.KTVSIMProj");
    const QString b = folder + QStringLiteral("/Pumps B.KTVSIMProj");
    // Three windows follow each other: the series selection, the picker, where application 101 is
    // chosen, and the simulator window it opens.
    step("New Project", [&] { click("ButtonNewProject"); },
         {selectSeries(QStringLiteral("Tivera Max")), pick(101), closeWindow()});
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    nextFile = a;
    step("Save", [&] { click("SaveButton"); });
    ASSERT_EQ(Project_Network.Saved_File_Name, a);

    // Set before the command, as the question comes while it runs. The project already holds
    // application 101, so choosing another has something to overwrite.
    replies[QStringLiteral("The active project holds modified parameters. Selecting an application sets every "
                           "parameter to its default first. Overwrite the modified parameters?")] = mrYes;
    step("Select Application", [&] { click("SimulatorButton"); }, {pick(106), closeWindow()});
    // Parameter A1-99 holds the code of the application picked.
    EXPECT_EQ(parameterValue(1, QStringLiteral("A1-99")), 106);
    // From here file A holds application 101 and file B application 106, which the later Open of B
    // checks.
    nextFile = b;
    step("Save As", [&] { click("SaveAsButtonProject"); });
    // Edited after the save, so file B does not hold 7.7 and the project is modified when the next
    // file is opened.
    editParameter(QStringLiteral("C1-02"), QStringLiteral("7.7"));
    EXPECT_EQ(shownValue(QStringLiteral("C1-02")), QStringLiteral("7.7 s"));

    // The recent list opens through the window's open path.
    setOption(&TPSetupOptions::SHOW_PROJECT_INFO, false);
    step("Open from Recent Projects", [&] { window->OpenFile(a); }, {closeWindow()}); // its application's simulator
    // The edit makes the open ask first. The standing answer is No, so the change is dropped and A
    // is opened as saved.
    EXPECT_EQ(messages, QStringList{kSaveQuestion});
    EXPECT_EQ(Project_Network.Saved_File_Name, a);
    EXPECT_FALSE(modified());

    setOption(&TPSetupOptions::SHOW_PROJECT_INFO, true);
    nextFile = b;
    step("Open", [&] { click("dxBarButtonOpen"); }, {closeWindow()}); // its application's simulator
    EXPECT_EQ(parameterValue(1, QStringLiteral("A1-99")), 106);
    // Confirming the project information dialog on opening, without an edit, must not mark the
    // project.
    EXPECT_FALSE(modified());

    step("Active Application", [&] { click("ApplicationDemoButton"); }, {setStartDelay(QStringLiteral("7"))});
    // The 7 entered in the simulator window has reached the project's parameter, shown with its
    // decimal and unit.
    EXPECT_EQ(shownValue(QStringLiteral("P1-05")), QStringLiteral("7.0 s"));

    step("Convert Project", [&] { click("btnConvertProject"); }, {[](QWidget*) {
             ASSERT_TRUE(DriveConverterSelect);
             // The converter is reached through its global pointer and not through the widget
             // passed in. The target is confirmed with the Yes button before the transfer button
             // starts the conversion.
             DriveConverterSelect->SoftwareVersion_Combo->setCurrentText(QStringLiteral("1020"));
             QTest::mouseClick(DriveConverterSelect->YesButton, Qt::LeftButton);
             QTest::mouseClick(DriveConverterSelect->btnTransfer, Qt::LeftButton);
         }});
    // The converted drive is a new record that becomes the active one, so the comparison at the
    // end of the step already ran against record 2.
    EXPECT_EQ(Active_Drive_Record, 2);
    // The value set in the simulator window was carried over into the converted drive.
    EXPECT_EQ(shownValue(QStringLiteral("P1-05")), QStringLiteral("7.0 s"));

    step("Close Project", [&] { click("CloseProjectButton"); });
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
}

TEST_F(ProjectJourney, ATvpProject)
{
    startProgram();
    const QString c = folder + QStringLiteral("/Library C.KTVSIMProj");
    // For this series just one window opens: neither a picker nor a simulator window follows the
    // series selection.
    step("New Project", [&] { click("ButtonNewProject"); }, {selectSeries(QStringLiteral("TVP"))});
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
    // Selecting the monitors sends the overview check through its monitor branch. The tree is set
    // back afterwards so that the following steps compare parameter rows again.
    ASSERT_TRUE(clickTreeNode(*window, QStringLiteral("Monitors")));
    expectOverviewShowsTheProject();
    ASSERT_TRUE(clickTreeNode(*window, QStringLiteral("Parameter Groups")));

    nextFile = c;
    step("Save", [&] { click("SaveButton"); });
    EXPECT_FALSE(modified());

    // Opening the saved project changes nothing and asks nothing.
    setOption(&TPSetupOptions::SHOW_PROJECT_INFO, false);
    // No window action is given: no application is chosen yet, so opening brings up no simulator
    // window.
    step("Open from Recent Projects", [&] { window->OpenFile(c); });
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
    EXPECT_FALSE(modified());

    step("Select Application", [&] { click("SimulatorButton"); });
    EXPECT_EQ(messages, QStringList{kNoPickerMessage});
    // "Triplex" is a part of the list entry's text; its value is 106, the code that the picker
    // would have set for a Tivera Max.
    editParameter(QStringLiteral("A1-99"), QStringLiteral("Triplex"));
    EXPECT_EQ(parameterValue(1, QStringLiteral("A1-99")), 106);
    step("Save", [&] { click("SaveButton"); });
    EXPECT_FALSE(modified());

    setOption(&TPSetupOptions::SHOW_PROJECT_INFO, true);
    nextFile = c;
    // The saved file now names an application, so this time the open ends with its simulator
    // window, which has to be closed.
    step("Open", [&] { click("dxBarButtonOpen"); }, {closeWindow()}); // its application's simulator
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
    EXPECT_FALSE(modified());

    step("Active Application", [&] { click("ApplicationDemoButton"); }, {setStartDelay(QStringLiteral("7"))});
    EXPECT_EQ(shownValue(QStringLiteral("P1-05")), QStringLiteral("7.0 s"));
    EXPECT_TRUE(modified());

    // The drive database holds no conversion for the library's series: that is
    // said before anything is asked, and the project stays as it is.
    step("Convert Project", [&] { click("btnConvertProject"); });
    // The notice is not one of the message dialogs that messages records, so it is looked up as
    // the last entry of everything that was asked.
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
    ASSERT_FALSE(answers.asked().empty());
    EXPECT_EQ(answers.asked().back().text, QStringLiteral("Drive Conversion"));
    EXPECT_EQ(answers.asked().back().comment,
              QStringLiteral("This option is currently unavailable for the selected drive series."));
    EXPECT_EQ(shownValue(QStringLiteral("P1-05")), QStringLiteral("7.0 s"));

    step("Close Project", [&] { click("CloseProjectButton"); });
    // The start delay set above was not saved, so closing asks; the answer No closes the project
    // without writing.
    EXPECT_EQ(messages, QStringList{kSaveQuestion});
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
}

// A project named on the command line opens as the window shows: its rows
// and the report's title, which names the export after the project.
TEST_F(ProjectJourney, AProjectNamedOnTheCommandLine)
{
    // Builds the drive in memory, writes it to the file and disposes of it again, so that what the
    // window shows later can only come from the file.
    Drive_Prm_Array& d = DriveRecord(1);
    d.Active_Drive_Series_Index = FindSeriesByName(QStringLiteral("TVM"));
    // The software version is looked up within the series, so the series index must be set first.
    d.Active_Flash_Series_Index = FindFlashVersion(d.Active_Drive_Series_Index, 1020);
    d.Active_Model_Series_Index = 1;
    d.Active_Control_Method_Index = 1;
    d.Active_Init_Mode_Index = 1;
    // Creates the parameters for the selections above. These have to be complete before the call,
    // and values can be set only after it.
    ASSERT_TRUE(database->create_drive_table(1, false));
    // Raw values count in the parameter's smallest step: 77 is shown as 7.7 s.
    parameter(1, QStringLiteral("C1-02"))->Actual_Value.SetValue(77);
    parameter(1, QStringLiteral("A1-99"))->Actual_Value.SetValue(101);
    Project_Network.Number_of_Drives_On_Network = 1;
    Startup_File_Name = folder + QStringLiteral("/Pumps B.KTVSIMProj");
    ASSERT_TRUE(Write_Project_File(Project_Network, Startup_File_Name));
    TDDB::Dispose_active_record(d);

    setOption(&TPSetupOptions::SHOW_PROJECT_INFO, false);
    {
        // The sequence has to exist before the window is shown, because the project and its
        // simulator window open during the start.
        ModalSequence dialogs;
        dialogs.then(closeWindow()); // its application's simulator
        startProgram();
    }
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    expectOverviewShowsTheProject();
    EXPECT_EQ(shownValue(QStringLiteral("C1-02")), QStringLiteral("7.7 s"));

    // No next file is set, so the save dialog is cancelled and nothing is exported; the proposed
    // name is recorded all the same.
    click("ExportPDFButton");
    EXPECT_EQ(proposedFile, QStringLiteral("Pumps B Parameters.pdf"));
}

// A saved Tivera Max project of the model TVM-2A0012, opened from its file.
class ProjectChanges : public ProjectJourney
{
protected:
    void SetUp() override
    {
        // The base part comes first: it creates the window, the database and the answer handlers
        // used below.
        ProjectJourney::SetUp();
        Drive_Prm_Array& d = DriveRecord(1);
        d.Active_Drive_Series_Index = FindSeriesByName(QStringLiteral("TVM"));
        d.Active_Flash_Series_Index = FindFlashVersion(d.Active_Drive_Series_Index, 1020);
        d.Active_Model_Series_Index = 1;
        d.Active_Control_Method_Index = 1;
        d.Active_Init_Mode_Index = 1;
        ASSERT_TRUE(database->create_drive_table(1, false));
        parameter(1, QStringLiteral("A1-99"))->Actual_Value.SetValue(101);
        Project_Network.Number_of_Drives_On_Network = 1;
        // The name is set for the file and cleared again after writing, so that a later "Booster"
        // comes from reading the file.
        Project_Network.Project_Name = QStringLiteral("Booster");
        saved = folder + QStringLiteral("/Booster.KTVSIMProj");
        ASSERT_TRUE(Write_Project_File(Project_Network, saved));
        TDDB::Dispose_active_record(d);
        Project_Network.Project_Name.clear();
        // With both options off an open shows neither the information dialog nor the simulator
        // window, so openSaved needs no window actions.
        setOption(&TPSetupOptions::SHOW_PROJECT_INFO, false);
        setOption(&TPSetupOptions::SHOWAPP_WINDOW, false);
        // The program's own message boxes: Restore to Default asks by one.
        answers.handle(messages::kMessageKind, [this](modal::Question& q) {
            messages << q.text;
            const auto reply = replies.find(q.text);
            return reply == replies.end() ? int(mrOk) : reply->second;
        });
        // The parameters an edit changes through its dependencies, listed for the user: OK.
        answers.handle(kRelatedParametersQuestion, [](modal::Question&) { return kRelatedParametersAccept; });
        // A conversion to another model converts what does not depend on the size.
        replies[QStringLiteral("Tivera Max size selected does not match the size of the TVM in the project!")] = mrYes;
        // Last, when the file, the options and the answers are in place.
        startProgram();
    }
    void openSaved()
    {
        // The starting point of the change tests. It insists on an unmodified project and a hidden
        // MODIFIED mark, since otherwise a mark seen later would prove nothing. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop when it fails.
        step("Open", [&] { window->OpenFile(saved); });
        ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
        ASSERT_EQ(Project_Network.Saved_File_Name, saved);
        ASSERT_FALSE(modified());
        ASSERT_FALSE(window->findChild<QWidget*>(QStringLiteral("stModified"))->isVisible());
    }
    static Action chooseModel(const QString& model)
    {
        return [model](QWidget* w) {
            auto* form = qobject_cast<TDrive_Select_Serial_Setup*>(w);
            ASSERT_NE(form, nullptr) << qPrintable(w->objectName());
            // The entries begin with the model's name and may go on after it, so the start is
            // matched. A model that is not found gives -1 and fails before OK is clicked.
            const int m = form->ModelRating_Combo->findText(model, Qt::MatchStartsWith);
            ASSERT_GE(m, 0) << qPrintable(model);
            form->ModelRating_Combo->setCurrentIndex(m);
            QTest::mouseClick(form->btnOk, Qt::LeftButton);
        };
    }

    void TearDown() override
    {
        // The connection is closed before the test server it talks to is destroyed, and both
        // before the base fixture is taken down.
        if (link)
            link->close_communications();
        testDrive.server.reset();
        ProjectJourney::TearDown();
    }

    QString saved;
    LoopbackTestDrive testDrive;
};

// The model parameter's default is the project's own model: a project of any
// model shows it unmodified, stores the model's code as its default, and so
// do a conversion and a file that an earlier version saved.
TEST_F(ProjectChanges, TheModelParameterIsUnmodifiedInAProjectOfAnyModel)
{
    const QString small = folder + QStringLiteral("/Small.KTVSIMProj");
    // o2-04 as the project holds, the overview's Modified Parameters (Std) and the saved file show it.
    const auto modelLine = [](const QString& path) {
        // Finds the parameter's line in the saved file. Without one the result is an empty string,
        // which fails the callers' startsWith checks.
        for (const QString& line : fileLines(path))
            if (line.startsWith(QLatin1String("o2-04=")))
                return line;
        return QString();
    };
    // Checks the record's value and its default state, then that the overview of modified
    // parameters leaves o2-04 out. It ends by going back to the full overview, so the next step is
    // not run on the filtered one.
    const auto expectModelUnmodified = [&](const char* where, int32_t code) {
        SCOPED_TRACE(where);
        const Drive_Prm_Array& d = DriveRecord(Active_Drive_Record);
        const int32_t i = FindParameterByNumber(Active_Drive_Record, QStringLiteral("o2-04"));
        ASSERT_GT(i, 0);
        EXPECT_EQ(d.Parameters[i]->Actual_Value.Value(), code);
        EXPECT_FALSE(IsModifiedFromDefault(d, i));
        step("Modified Parameters (Std)", [&] { click("ModifiedParameterOverviewButton"); });
        EXPECT_FALSE(shownParameters(*window).contains(QStringLiteral("o2-04")));
        step("Parameter Overview", [&] { click("ParameterOverviewButton"); });
    };

    step("New Project", [&] { click("ButtonNewProject"); }, {[](QWidget* w) {
             TDrive_Select_Serial_Setup* form = ChooseDriveSeries(w, QStringLiteral("Tivera Max"));
             ASSERT_NE(form, nullptr);
             form->ModelRating_Combo->setCurrentIndex(
                 form->ModelRating_Combo->findText(QStringLiteral("TVM-4A0005"), Qt::MatchStartsWith));
             QTest::mouseClick(form->btnOk, Qt::LeftButton);
         },
                                                             pick(101), closeWindow()});
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    // 0x42 is 66 in decimal, the form in which the file below holds it as value and as default.
    expectModelUnmodified("a new project", 0x42);
    nextFile = small;
    step("Save", [&] { click("SaveButton"); });
    EXPECT_TRUE(modelLine(small).startsWith(QLatin1String("o2-04=66;DEF:66;"))) << qPrintable(modelLine(small));

    // A file of an earlier version holds the 2A0012's code as the default.
    QStringList lines = fileLines(small);
    // Just the default is changed, to 35; the value stays 66. Taken as it stands, the file would
    // make o2-04 look modified.
    lines.replaceInStrings(QStringLiteral("o2-04=66;DEF:66;"), QStringLiteral("o2-04=66;DEF:35;"));
    writeLines(small, lines);
    step("Open", [&] { window->OpenFile(small); });
    ASSERT_EQ(Project_Network.Saved_File_Name, small);
    // The default is set from the project's model on opening, so the stored 35 does not count, and
    // the next save writes 66 again.
    expectModelUnmodified("an earlier version's file", 0x42);
    step("Save", [&] { click("SaveButton"); });
    EXPECT_TRUE(modelLine(small).startsWith(QLatin1String("o2-04=66;DEF:66;"))) << qPrintable(modelLine(small));

    // Starts again from the saved TVM-2A0012 project, so that the conversion below changes the
    // model.
    ASSERT_NO_FATAL_FAILURE(openSaved());
    step("Convert Project", [&] { click("btnConvertProject"); }, {[](QWidget*) {
             ASSERT_TRUE(DriveConverterSelect);
             DriveConverterSelect->SoftwareVersion_Combo->setCurrentText(QStringLiteral("1010"));
             QComboBox* models = DriveConverterSelect->ModelRating_Combo;
             models->setCurrentIndex(models->findText(QStringLiteral("TVM-2A0056"), Qt::MatchStartsWith));
             ASSERT_GE(models->currentIndex(), 0);
             QTest::mouseClick(DriveConverterSelect->YesButton, Qt::LeftButton);
             QTest::mouseClick(DriveConverterSelect->btnTransfer, Qt::LeftButton);
         }});
    ASSERT_EQ(Active_Drive_Record, 2);
    // 0x28 is the code of the TVM-2A0056 chosen as the target. The check reads the active record,
    // which is now the converted one.
    expectModelUnmodified("a converted project", 0x28);
}

// A conversion to another model converts what does not depend on the drive's
// size: the user's set-point stays, the motor's rated current is the target's.
TEST_F(ProjectChanges, AConversionToAnotherModelKeepsTheSetPoint)
{
    ASSERT_NO_FATAL_FAILURE(openSaved());
    // What depends on the drive's size is what the series' capacity table sets:
    // the motor's and the drive's ratings and the voltage class.
    QStringList sizeDependent;
    const Drive_Prm_Array& d = DriveRecord(1);
    // Parameters are numbered from 1. A dependency other than 0 marks those that follow the
    // drive's size.
    for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
        if (d.Parameters[i]->PrmDependency != 0)
            sizeDependent << d.Parameters[i]->Parameter_Number;
    // Sorted as text, so the check does not depend on the order of the parameter table.
    sizeDependent.sort();
    EXPECT_EQ(sizeDependent.join(u' '), QStringLiteral("C6-02 E1-01 E1-05 E1-08 E1-10 E1-13 E2-01 E2-02 E2-03 E2-05 "
                                                       "E2-11 E5-02 E5-03 L2-02 n9-01"));
    editParameter(QStringLiteral("Q1-01"), QStringLiteral("1.0"));
    EXPECT_EQ(shownValue(QStringLiteral("Q1-01")), QStringLiteral("1.0 PSI"));
    // Taken before the edit: the converted project must show neither this value of the small model
    // nor the 9.00 A typed over it.
    const QString ratedCurrent = shownValue(QStringLiteral("E2-01"));
    editParameter(QStringLiteral("E2-01"), QStringLiteral("9.0"));
    EXPECT_EQ(shownValue(QStringLiteral("E2-01")), QStringLiteral("9.00 A"));

    step("Convert Project", [&] { click("btnConvertProject"); }, {[](QWidget*) {
             ASSERT_TRUE(DriveConverterSelect);
             DriveConverterSelect->SoftwareVersion_Combo->setCurrentText(QStringLiteral("1010"));
             QComboBox* models = DriveConverterSelect->ModelRating_Combo;
             models->setCurrentIndex(models->findText(QStringLiteral("TVM-2A0056"), Qt::MatchStartsWith));
             ASSERT_GE(models->currentIndex(), 0);
             QTest::mouseClick(DriveConverterSelect->YesButton, Qt::LeftButton);
             QTest::mouseClick(DriveConverterSelect->btnTransfer, Qt::LeftButton);
         }});
    ASSERT_EQ(Active_Drive_Record, 2);
    // The log says which value stayed behind, and the set-point is not one of them.
    const QStringList log = DriveConverterSelect->Log.Lines();
    // The trailing space keeps a number from matching a longer one that begins the same way. The
    // line must also carry the reason, so a parameter logged for something else does not count.
    const auto notConverted = [&](const QString& number) {
        return std::any_of(log.begin(), log.end(), [&](const QString& line) {
            return line.trimmed().startsWith(number + u' ') &&
                   line.contains(QLatin1String("-> Not converted, depends on the drive size"));
        });
    };
    EXPECT_FALSE(notConverted(QStringLiteral("Q1-01")));
    EXPECT_TRUE(notConverted(QStringLiteral("E2-01")));
    EXPECT_EQ(shownValue(QStringLiteral("Q1-01")), QStringLiteral("1.0 PSI"));
    // The stored value behind 1.0 PSI is 10, and it arrived unchanged in record 2.
    EXPECT_EQ(parameterValue(2, QStringLiteral("Q1-01")), 10);
    // The rated current is the larger model's own.
    const int32_t e201 = FindParameterByNumber(2, QStringLiteral("E2-01"));
    ASSERT_GT(e201, 0);
    // The edited current was not carried over: the target holds its own default, compared with the
    // record and not with a fixed number.
    EXPECT_EQ(parameterValue(2, QStringLiteral("E2-01")), DriveRecord(2).Parameters[e201]->default_value.Value());
    EXPECT_NE(shownValue(QStringLiteral("E2-01")), QStringLiteral("9.00 A"));
    EXPECT_NE(shownValue(QStringLiteral("E2-01")), ratedCurrent);
}

// Every path that changes the project marks it: the status bar shows MODIFIED
// and Close Project asks to save what would otherwise be lost.
TEST_F(ProjectChanges, EveryChangeMarksTheProjectAndCloseAsksToSaveIt)
{
    // The key has to match the message to the character, line breaks (\r) included; otherwise the
    // question would get the default OK instead of Yes.
    replies[QStringLiteral("The active project setup has changed, would you like to change the active project to "
                           "match the new setup?\r\rNote: Parameters with dependencies to the drive setup will "
                           "automatically be changed.")] = mrYes;
    replies[QStringLiteral("The active project holds modified parameters. Selecting an application sets every "
                           "parameter to its default first. Overwrite the modified parameters?")] = mrYes;
    // One way of changing the project: a name for the failure trace and the commands that make the
    // change, run on the freshly opened project.
    struct Path {
        const char* name;
        std::function<void()> change;
    };
    // The order matters: an entry that saves changes the file for those after it, and the entries
    // that go online stand at the end.
    const std::vector<Path> paths = {
        {"Drive Selection, another model",
         [&] {
             step("Drive Selection", [&] { click("DriveSelectionButton"); }, {chooseModel("TVM-2A0021")});
             EXPECT_EQ(DriveRecord(Active_Drive_Record).Active_Model_Series_Index, 2);
             // The model parameter holds the drive's own model, as its default.
             const int32_t model = FindParameterByNumber(Active_Drive_Record, QStringLiteral("o2-04"));
             // The model changes and with it the parameter's default, so o2-04 itself is not
             // modified although the project is.
             EXPECT_FALSE(IsModifiedFromDefault(DriveRecord(Active_Drive_Record), model));
         }},
        {"Drive Selection, a larger model",
         [&] { step("Drive Selection", [&] { click("DriveSelectionButton"); }, {chooseModel("TVM-2A0056")}); }},
        {"the group editor", [&] { editParameter(QStringLiteral("C1-02"), QStringLiteral("7.7")); }},
        {"Project Information",
         [&] {
             // A local set of answers takes this one question in place of the fixture's handler,
             // which would confirm the dialog without an edit. The count shows that it was asked
             // here.
             modal::ScriptedAnswers information;
             information.handle(kProjectInformationKind, [](modal::Question& q) {
                 auto* dialog = std::any_cast<TProject_Information*>(q.payload);
                 dialog->ProjectName_Edit->setText(QStringLiteral("Booster 2"));
                 return int(mrOk);
             });
             click("projectInformationButton");
             EXPECT_EQ(information.count(kProjectInformationKind), 1);
             EXPECT_EQ(Project_Network.Project_Name, QStringLiteral("Booster 2"));
         }},
        {"Select Application",
         [&] {
             step("Select Application", [&] { click("SimulatorButton"); }, {pick(106), closeWindow()});
         }},
        {"the simulator window",
         [&] {
             step("Active Application", [&] { click("ApplicationDemoButton"); }, {setStartDelay(QStringLiteral("7"))});
             EXPECT_EQ(shownValue(QStringLiteral("P1-05")), QStringLiteral("7.0 s"));
         }},
        {"Convert Project",
         [&] {
             step("Convert Project", [&] { click("btnConvertProject"); }, {[](QWidget*) {
                      ASSERT_TRUE(DriveConverterSelect);
                      // No other model is chosen: a change of the software version alone is enough
                      // to mark the project.
                      DriveConverterSelect->SoftwareVersion_Combo->setCurrentText(QStringLiteral("1010"));
                      QTest::mouseClick(DriveConverterSelect->YesButton, Qt::LeftButton);
                      QTest::mouseClick(DriveConverterSelect->btnTransfer, Qt::LeftButton);
                  }});
             EXPECT_EQ(Active_Drive_Record, 2);
         }},
        {"Initialize, the application's initialization",
         [&] {
             // The command the drive's initialization parameters show; offline it edits the project's.
             replies[QStringLiteral("Initialization")] = mrYes; // "This selection requires initialization, continue?"
             step("Initialize", [&] { window->InitializeClick(); }, {[](QWidget* w) {
                      auto* editor = qobject_cast<TGroupPRM2*>(w);
                      ASSERT_NE(editor, nullptr) << qPrintable(w->objectName());
                      QComboBox* list = editor->ValueList();
                      ASSERT_NE(list, nullptr);
                      list->setCurrentIndex(list->findText(QStringLiteral("Lag Pump Control Preset"),
                                                           Qt::MatchContains));
                      ASSERT_GE(list->currentIndex(), 0);
                      QTest::mouseClick(editor->btnSavePrm, Qt::LeftButton);
                  }});
             EXPECT_EQ(parameterValue(1, QStringLiteral("A1-06")), 3); // the lag pump application's preset
         }},
        // This one saves the project with C1-02 changed.
        {"Restore to Default",
         [&] {
             editParameter(QStringLiteral("C1-02"), QStringLiteral("7.7"));
             // After saving, the restored defaults are the one difference from the file, so the
             // mark must come from the restore itself. From here on the file holds 7.7 s for
             // C1-02, also for the entries that follow.
             step("Save", [&] { click("SaveButton"); });
             ASSERT_FALSE(modified());
             step("Restore to Default", [&] { click("RestoreParametersButton"); });
             EXPECT_NE(shownValue(QStringLiteral("C1-02")), QStringLiteral("7.7 s"));
         }},
        // Last: the project's drive stays online.
        {"Read Parameters from the drive",
         [&] {
             const PRM_Rec& decel = *parameter(1, QStringLiteral("C1-02"));
             // The test drive's register is set to 88 before the read, which gives 8.8 s. That
             // differs from the 7.7 s the file holds by now, so the value shown must have come
             // from the drive.
             ASSERT_NO_FATAL_FAILURE(testDrive.start(
                 *link, {}, [&](emu::DriveEmulator& d) { d.registers.set(uint16_t(decel.ADDRESS), 88); }));
             step("Read Parameters", [&] { window->ReadAllParametersClick(); });
             EXPECT_EQ(shownValue(QStringLiteral("C1-02")), QStringLiteral("8.8 s"));
         }},
        {"Read Parameters from a drive of another model",
         [&] {
             // The drive reports model code 0x25 while the saved project is a TVM-2A0012 with code
             // 35, or 0x23. Reading takes over the drive's code.
             ASSERT_NO_FATAL_FAILURE(testDrive.start(*link, QStringLiteral("model = 0x25\n")));
             step("Read Parameters", [&] { window->ReadAllParametersClick(); });
             EXPECT_EQ(parameterValue(1, QStringLiteral("o2-04")), 0x25);
         }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        // Reopening the saved file gives each change an unmodified project and discards what the
        // one before left in memory.
        ASSERT_NO_FATAL_FAILURE(openSaved());
        path.change();
        EXPECT_TRUE(modified());
        // The status bar may follow the change a little later, so events are processed until the
        // mark is visible or the wait runs out.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window->findChild<QWidget*>(QStringLiteral("stModified"))->isVisible(); }));
        step("Close Project", [&] { click("CloseProjectButton"); });
        // Exactly one question, the one about saving. It is answered No, so the closing does not
        // write the change to the file that the next entry opens.
        EXPECT_EQ(messages, QStringList{kSaveQuestion});
        EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    }
}

} // namespace
