// Opening, saving and closing projects through the main window, with the
// project file unit over the fixture drive and catalogue, and every question
// and file dialog answered through the modal seam.

#include "app/project/ProjectCommands.h"
#include "EnterAtEachBox.h"
#include "FileSizeLimit.h"
#include "ModalSequence.h"
#include "PipeWatchdog.h"
#include "PlantedLinks.h"
#include "ProjectStartFixture.h"
#include "ProjectWindowTest.h"
#include "ScriptedFileDialogs.h"
#include "StrayKeys.h"
#include "TestSupport.h"
#include "app/dialogs/MessagePresenters.h"
#include "app/mainwindow/Mainform1.h"
#include "app/project/ProjectFileDialogs.h"
#include "app/project/Projectinfo.h"
#include "files/CommandLineFile.h"
#include "files/ProjectFileFixture.h"
#include "files/ProjectFileTestSupport.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "pumpmodel/UnitInitialization.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace project_fixture;
using namespace project_test;

namespace
{

// Whether the saved project holds the parameter line that starts so.
bool holdsValue(const QString& path, const QString& start)
{
    // The match is on the start of a line, so callers close the value with its semicolon:
    // "P2-12=4321;" is not satisfied by a line "P2-12=43210;". An empty or absent list of lines
    // gives false.
    for (const QString& line : fileLines(path))
        if (line.startsWith(start))
            return true;
    return false;
}

// The tests drive one main window and read the program's global state directly: Project_Status,
// Project_Network and the drive records. Questions go to the modal::ScriptedAnswers object alive
// at that moment, so each step of a test opens a block with its own object and sees just the
// questions of that step.
class ProjectCommands : public ProjectWindowTest
{
protected:
    // A second call with the same name writes the same path again. The default name is the one
    // openModifiedProject() uses, so a test that needs another project or a support file beside it
    // passes a name of its own.
    QString save(const QStringList& lines, const QString& name = "plant.KTVSIMProj")
    {
        const QString path = folder + "/" + name;
        writeLines(path, lines);
        return path;
    }
    // A project opened from a file, then changed by the user.
    QString openModifiedProject()
    {
        // The file gets the default name plant.KTVSIMProj, which tests rely on when they list the
        // folder afterwards. Callers must start with no modified project open, because the opening
        // below has to pass without a question.
        const QString path = save(validProject());
        {
            // No answer is queued, and the empty list of texts shows that the opening asked
            // nothing. The object ends with this block, so the caller's own answers start with the
            // first question after the opening.
            modal::ScriptedAnswers none;
            window->OpenFile(path);
            EXPECT_EQ(texts(none), QStringList());
        }
        EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
        // The flag alone is enough to bring up the save question. No parameter value changes here,
        // so a test that wants to recognize the saved data also sets a value, such as P2-12 to
        // 4321.
        DriveRecord(1).Modified = true;
        return path;
    }
    // Returns the live record of drive 1, not a copy, so tests can change a value through it and
    // can compare its address later.
    PRM_Rec& parameter(const char* number)
    {
        const Drive_Prm_Array& d = DriveRecord(1);
        // The records are numbered from 1, and the last one has the index Number_of_Parameters,
        // hence the <= in the condition.
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
            if (d.Parameters[i]->Parameter_Number == QLatin1String(number))
                return *d.Parameters[i];
        // An unknown number marks the test as failed but does not stop it. The first record is
        // returned then, as the reference has to refer to something.
        ADD_FAILURE() << number;
        return *d.Parameters[1];
    }
    // Goes through the window's action as a click would, so a command that is not there or is
    // disabled fails the test. The ASSERT macros leave only this function: the test itself runs on
    // after such a failure.
    void trigger(const char* command)
    {
        QAction* a = window->command(QString::fromLatin1(command));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled()) << command;
        a->trigger();
    }
};

TEST_F(ProjectCommands, TheOpenCommandReadsTheChosenFileAndActivatesTheProject)
{
    const QString path = save(validProject());
    // Set to something other than 1, so that the check for 1 further down proves that opening
    // selects the first drive.
    Active_Drive_Record = 2;
    modal::ScriptedAnswers answers;
    chooseFile(answers, file_dialogs::kOpenFileKind, path);
    trigger("dxBarButtonOpen");

    // Stops the test here if the dialog was not shown once, because asked()[0] is read next.
    ASSERT_EQ(answers.count(file_dialogs::kOpenFileKind), 1);
    // The file dialog was asked and yet this list is empty: texts() without a kind leaves file
    // dialogs out and holds the message dialogs. An empty list therefore means that no message
    // appeared.
    EXPECT_EQ(texts(answers), QStringList());
    const modal::Question& dialog = answers.asked()[0];
    EXPECT_EQ(dialog.kind, file_dialogs::kOpenFileKind);
    EXPECT_EQ(dialog.title, "Open Project File");
    EXPECT_EQ(dialog.details.value(file_dialogs::kFilterIndex).toInt(), 0);
    EXPECT_EQ(
        DialogNameFilters(dialog.details.value(file_dialogs::kFilter).toString()),
        (QStringList{"Tivera Simulator Project (*.KTVSIMProj *.KTVSIMSProj)", "Tivera Simulator Project (*.KTVSIMProj)",
                     "Tivera Simulator Project Template (*.KTVSIMSProj)", "Ctrlmate Drive File (*.cmp *.CMP)"}));

    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(Project_Network.Saved_File_Name, path);
    EXPECT_EQ(Project_Network.Project_Name, "Booster");
    EXPECT_EQ(Active_Drive_Record, 1);
    // The value 3 comes from validProject(). Tests that open a second project write "A1-01=1;"
    // into it, so this parameter tells which of the two files is loaded.
    EXPECT_EQ(parameter("A1-01").Actual_Value.loiValue, 3);
    EXPECT_FALSE(Project_Network.Project_Modified || AnyDriveModified());
    for (const QString& name : MenuFunctionControlNames())
        EXPECT_TRUE(window->controlEnabledByRules(name)) << name.toStdString();
}

TEST_F(ProjectCommands, AnOpenedProjectShowsItsInformationThenTheOverviewAndTheSimulator)
{
    QStringList steps;
    // These callbacks are replaced by ones that append to steps, so the test can check the order
    // in which opening calls them as well as the calls themselves. The drive number goes into the
    // text, which gives "tree 1" for drive 1.
    ProjectCommandCalls& calls = window->ProjectCommands().Calls();
    calls.showParameterOverview = [&] { steps << "overview"; };
    calls.startApplicationDemo = [&] { steps << "simulator"; };
    calls.initializeParameterTree = [&](int32_t drive) { steps << QString("tree %1").arg(drive); };
    const QString path = save(validProject());
    for (const int answer : {int(mrCancel), int(mrOk)}) {
        steps.clear();
        modal::ScriptedAnswers answers;
        // The handler stands in for showing the dialog: it receives the dialog object as the
        // payload, works on its fields and returns the button. std::any_cast throws if the payload
        // is of another type.
        answers.handle(kProjectInformationKind, [&](modal::Question& q) {
            auto* dialog = std::any_cast<TProject_Information*>(q.payload);
            EXPECT_EQ(dialog->ProjectName_Edit->text(), "Booster");
            EXPECT_EQ(dialog->UserName_Edit->text(), "Anna");
            EXPECT_EQ(dialog->info_rtf->toPlainText(), "Info");
            // The name is changed in both passes. After Cancel the project must still say "Anna",
            // which proves that the edited text is dropped; after OK it says "Ben" and the project
            // counts as modified.
            dialog->UserName_Edit->setText("Ben");
            return answer;
        });
        window->OpenFile(path);
        EXPECT_EQ(answers.count(kProjectInformationKind), 1);
        if (answer == mrOk) {
            EXPECT_EQ(steps, (QStringList{"tree 1", "overview", "simulator"}));
            EXPECT_EQ(Project_Network.User_Name, "Ben");
            EXPECT_TRUE(Project_Network.Project_Modified);
        } else {
            EXPECT_EQ(steps, (QStringList{"tree 1", "simulator"}));
            EXPECT_EQ(Project_Network.User_Name, "Anna");
            EXPECT_FALSE(Project_Network.Project_Modified);
        }
        // Puts the state back to a closed, unmodified project. Without this the next pass would
        // open its file over an active project, and a modified one would bring up the save
        // question.
        Project_Network.Project_Modified = false;
        Project_Status = Project_Tabs_Type::Project_Closed;
    }
}

// Enter in the project information accepts it; Enter at the question of
// "Clear information" confirms the clearing the user asked for, and Cancel of
// the dialog then still keeps the project's information. The real dialogs,
// with the real confirmation box.
TEST_F(ProjectCommands, EnterAcceptsTheProjectInformationAndConfirmsAClearing)
{
    // The presenters show the real boxes. They are registered outside the test object, so the end
    // of the test unregisters both kinds again; the ASSERTs inside the lambdas leave only their
    // lambda and cannot skip that.
    RegisterMessagePresenters();
    Project_Status = Project_Tabs_Type::Project_Active;
    Project_Network.Project_Name = "Booster";
    Project_Network.User_Name = "Anna";
    Project_Network.Project_Info.clear();
    Project_Network.Project_Modified = false;
    QAction* info = window->command("projectInformationButton");
    {
        ModalSequence dialogs;
        // The text " 2" is added to the name already in the field, so "Booster" becomes "Booster
        // 2" once Enter has accepted the dialog.
        dialogs.then(EnterProjectInformation(" 2"));
        info->trigger();
        EXPECT_EQ(dialogs.opened(), 1);
    }
    EXPECT_EQ(Project_Network.Project_Name, "Booster 2");
    EXPECT_EQ(Project_Network.User_Name, "Anna");
    EXPECT_TRUE(Project_Network.Project_Modified);

    {
        ModalSequence dialogs;
        // Three steps for three showings: the information dialog, the confirmation box on top of
        // it, and the information dialog again once the box is closed. The count of 3 below fails
        // if the box did not come up.
        dialogs
            .then([](QWidget* w) {
                auto* clear = w->findChild<QPushButton*>("btnNew");
                ASSERT_NE(clear, nullptr);
                // The click opens another modal box and does not return until that box is closed.
                // Posting it to the event loop lets this step finish first, so that the sequence
                // can go on to the box.
                QTimer::singleShot(0, clear, &QPushButton::click);
            })
            .then([](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->text(), "Clear project information?");
                QTest::keyClick(box, Qt::Key_Return);
            })
            .then([](QWidget* w) {
                auto* name = w->findChild<QLineEdit*>("ProjectName_Edit");
                ASSERT_NE(name, nullptr);
                // The field is empty, so the clearing took effect in the dialog. Escape then has
                // something to discard, and the checks after the block show that the project kept
                // its values.
                EXPECT_TRUE(name->text().isEmpty());
                QTest::keyClick(w, Qt::Key_Escape);
            });
        info->trigger();
        EXPECT_EQ(dialogs.opened(), 3);
    }
    EXPECT_EQ(Project_Network.Project_Name, "Booster 2");
    EXPECT_EQ(Project_Network.User_Name, "Anna");
    modal::unregisterPresenter(messages::kMessageKind);
    modal::unregisterPresenter(messages::kMessageDialogKind);
}

TEST_F(ProjectCommands, OpeningAsksNothingAndChangesNothingWhenItCannotStart)
{
    // The open project has A1-01 at 3 and the other file has it at 1. If one of the refused
    // openings read the file after all, the checks at the end of the test would see 1 and the
    // other file name.
    const QString open = openModifiedProject();
    const QString other = save(validProject({"A1-01=1;"}), "other.KTVSIMProj");

    { // No drive database: nothing at all, not even a message.
        // The later blocks need the database, so it is switched on again at the end of this one.
        dataBaseOpen = false;
        modal::ScriptedAnswers answers;
        window->OpenFile(other);
        EXPECT_EQ(answers.asked().size(), 0u);
        dataBaseOpen = true;
    }
    { // A file that is gone: told so, and no save question.
        modal::ScriptedAnswers answers;
        window->OpenFile(folder + "/gone.KTVSIMProj");
        // The open project is modified, so a save question would have come up if it were asked
        // first. The single text proves that the file's existence is looked at before that.
        EXPECT_EQ(texts(answers), QStringList{"File does not exist!"});
        EXPECT_EQ(answers.asked()[0].details.value("type").toInt(), int(TMsgDlgType::mtInformation));
    }
    { // Cancel at the save question: the file is not read.
        modal::ScriptedAnswers answers;
        answers.push(mrCancel);
        window->OpenFile(other);
        EXPECT_EQ(texts(answers), QStringList{"Save active project?"});
    }
    { // A cancelled dialog.
        modal::ScriptedAnswers answers;
        // An empty path stands for a dialog the user cancelled. The one recorded question is the
        // dialog itself, so neither a save question nor a message followed it.
        chooseFile(answers, file_dialogs::kOpenFileKind, {});
        trigger("dxBarButtonOpen");
        EXPECT_EQ(answers.asked().size(), 1u);
    }
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(Project_Network.Saved_File_Name, open);
    EXPECT_EQ(parameter("A1-01").Actual_Value.loiValue, 3);
    EXPECT_TRUE(AnyDriveModified());
}

TEST_F(ProjectCommands, AFileThatCannotBeReadLeavesTheOpenProjectAsItWas)
{
    const QString open = openModifiedProject();
    // An unsaved value that is in no file. If a failed opening loaded the project again from disk
    // instead of leaving it alone, 4321 would be lost.
    parameter("P2-12").Actual_Value.SetValue(4321);
    // The address is kept as well as the value, so the test notices if the drive record was
    // rebuilt with the same contents. Other code may hold pointers to these records.
    const PRM_Rec* record = &parameter("P2-12");

    QStringList cutShort = validProject();
    // The file is cut shortly after the [PARAMETERS] header, inside the drive's block. The line
    // reported for it is the last one left, which is cutShort.size().
    cutShort = cutShort.mid(0, lineOf(cutShort, "[PARAMETERS]") + 1);
    const QStringList badLine = validProject({"A1-01=1;", "b1-01=1.5;"});
    const QString bad = folder + "/bad.KTVSIMProj";
    const auto deviceRecord = [](qsizetype line) {
        return QString("Device Record line : %1 error, file transfer aborted!").arg(line);
    };
    // Each message names the file and says what is wrong with it.
    const struct {
        const char* name;
        // Raw bytes, because one case contains zero bytes. Its length of 12 is given explicitly;
        // built from a plain C string, the array would end at the first zero.
        QByteArray bytes;
        QString message;
        QString details;
    } cases[] = {
        {"empty", "", deviceRecord(1), "The file " + bad + " is not a project file: it is empty."},
        {"binary", QByteArray("PK\x03\x04\0\0\x14\0\n\x01\x02", 12), deviceRecord(2),
         "The file " + bad + " is not a project file: it holds binary data, not text."},
        {"not a project file", "Pump curve\r\nflow=12\r\n", deviceRecord(2),
         "The file " + bad + " is not a project file: it holds no drive, no [DEVICE START] to [DEVICE END] block."},
        {"a drive's section outside its block", "[FILE INFO]\r\n\r\n[PARAMETERS]\r\nA1-01=1;\r\n", deviceRecord(3),
         "The file " + bad +
             ", line 3: a drive's section outside a [DEVICE START] to [DEVICE END] block.\r\"[PARAMETERS]\""},
        {"cut short", (cutShort.join("\r\n") + "\r\n").toLatin1(), deviceRecord(cutShort.size()),
         "The file " + bad + " ends inside a drive's block, before its [DEVICE END]: it is cut short."},
        {"a bad parameter line", (badLine.join("\r\n") + "\r\n").toLatin1(),
         QString("Parameter Line : %1 error, file transfer aborted!").arg(lineOf(badLine, "b1-01=1.5;")),
         QString("The file %1, line %2: no parameter line").arg(bad).arg(lineOf(badLine, "b1-01=1.5;"))},
    };
    // All cases write the same file one after the other, and the project stays open from case to
    // case. Each pass thus also depends on the one before having left the project active and
    // modified, or its save question would not appear.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        modal::ScriptedAnswers answers;
        answers.push(mrNo); // do not save the open project first
        window->OpenFile(bad);
        // The save question comes before the reading, so the error arrives after the user has
        // already given up the changes with No. Even then the open project has to survive in full.
        EXPECT_EQ(texts(answers), (QStringList{"Save active project?", c.message}));
        ASSERT_EQ(answers.asked().size(), 2u);
        // Only the start is compared, since the text for the bad parameter line goes on after "no
        // parameter line".
        EXPECT_TRUE(answers.asked()[1].comment.startsWith(c.details)) << answers.asked()[1].comment.toStdString();
        EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
        EXPECT_EQ(Project_Network.Saved_File_Name, open);
        EXPECT_EQ(Project_Network.Project_Name, "Booster");
        EXPECT_EQ(&parameter("P2-12"), record);
        EXPECT_EQ(parameter("P2-12").Actual_Value.loiValue, 4321);
        EXPECT_TRUE(AnyDriveModified());
        // The menu controls must still be enabled, so a failed opening may not leave the window in
        // the state it has without a project.
        for (const QString& name : MenuFunctionControlNames())
            EXPECT_TRUE(window->controlEnabledByRules(name)) << name.toStdString();
    }
}

// "FILE ERROR!" names the file and gives the reason, in the box the user
// sees: a file too large to be a project, a place that cannot be written.
TEST_F(ProjectCommands, FileErrorsNameTheFileAndTheReason)
{
    const QString big = folder + "/big.KTVSIMProj";
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 200 * 1024 * 1024 is 209715200 bytes, which the message shows as 200.0 MB: a megabyte is
        // 1024 * 1024 bytes there. The size is well above the 64.0 MB limit it names.
        ASSERT_TRUE(file.resize(200LL * 1024 * 1024)); // sparse: nothing written
    }
    // The kernel lets nobody create a file directly in /proc, not even root, so this case does not
    // depend on the user who runs the test, as a folder without write permission would.
    const QString readOnlyPlace = "/proc/plant.KTVSIMProj";
    const struct {
        const char* name;
        std::function<void(modal::ScriptedAnswers&)> act;
        QString details; // the box's further text, or its start before the system's reason
    } cases[] = {
        {"a 200 MB file", [&](modal::ScriptedAnswers&) { window->OpenFile(big); },
         "The file " + big + " cannot be read: at 200.0 MB it is larger than the 64.0 MB a file of the program holds."},
        {"a read-only place",
         [&](modal::ScriptedAnswers& answers) {
             // The first case ends without an open project, so this opening meets no save
             // question. The dialog for Save As is answered by the outer object, which is in
             // charge again once the helper has returned.
             openModifiedProject();
             chooseFile(answers, file_dialogs::kSaveFileKind, readOnlyPlace);
             trigger("SaveAsButtonProject");
         },
         "The file " + readOnlyPlace + " cannot be written: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString shownText, shownDetails;
        modal::ScriptedAnswers answers;
        // Unlike a scripted answer, this handler shows the real box. The object that reads the box
        // and clicks OK has to exist before PresentMessageQuestion is called, because that call
        // blocks until the box is closed.
        answers.handle(messages::kMessageDialogKind, [&](modal::Question& q) {
            const WhenModalShows read([&](QWidget* w) {
                auto* shown = qobject_cast<QMessageBox*>(w);
                shownText = shown->text();
                shownDetails = shown->informativeText();
                shown->button(QMessageBox::Ok)->click();
            });
            return PresentMessageQuestion(q);
        });
        c.act(answers);
        EXPECT_EQ(texts(answers), QStringList{"FILE ERROR!"});
        EXPECT_EQ(shownText, "FILE ERROR!");
        EXPECT_TRUE(shownDetails.startsWith(c.details)) << shownDetails.toStdString();
        if (c.details.endsWith(": ")) {
            // With no reason the text would be the expected start plus a full stop, which is
            // exactly size() + 1 characters. Anything longer holds at least one character of a
            // reason.
            EXPECT_GT(shownDetails.size(), c.details.size() + 1) << "no reason"; // a reason and its full stop
        }
    }
}

TEST_F(ProjectCommands, OpeningAnotherFileAfterSavingTheOpenProject)
{
    const QString open = openModifiedProject();
    parameter("P2-12").Actual_Value.SetValue(4321);
    const QString other = save(validProject({"A1-01=1;"}), "other.KTVSIMProj");
    modal::ScriptedAnswers answers;
    // Answers are used in the order of the questions. The second one is needed because the project
    // came from a file, and saving it back asks about overwriting even on the way to another file.
    answers.push(mrYes); // save the open project
    answers.push(mrYes); // overwrite its file
    window->OpenFile(other);
    EXPECT_EQ(texts(answers), (QStringList{"Save active project?", "Overwrite project file?"}));
    // The open project's changed value must be in its own file, so the saving took place before
    // the new project replaced the data in memory.
    EXPECT_TRUE(holdsValue(open, "P2-12=4321;"));
    EXPECT_EQ(Project_Network.Saved_File_Name, other);
    EXPECT_EQ(parameter("A1-01").Actual_Value.loiValue, 1);
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
}

TEST_F(ProjectCommands, SavingAnOpenedProjectAsksToOverwriteEveryTime)
{
    const QString path = openModifiedProject();
    parameter("P2-12").Actual_Value.SetValue(4321);
    const QByteArray before = fileBytes(path);
    {
        modal::ScriptedAnswers answers;
        answers.push(mrCancel);
        trigger("SaveButton");
        EXPECT_EQ(texts(answers), QStringList{"Overwrite project file?"});
        // Cancel leaves the file byte for byte the same and the drive still modified, so the user
        // can try again.
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_TRUE(AnyDriveModified());
    }
    {
        modal::ScriptedAnswers answers;
        answers.push(mrYes);
        trigger("SaveButtonSmall");
        EXPECT_EQ(texts(answers), QStringList{"Overwrite project file?"});
        EXPECT_TRUE(holdsValue(path, "P2-12=4321;"));
        EXPECT_FALSE(Project_Network.Project_Modified || AnyDriveModified());
    }
    {
        modal::ScriptedAnswers answers;
        answers.push(mrYes);
        // The block before has saved everything and cleared the flags. The question still appears,
        // so it does not depend on there being any change.
        window->findChild<QToolButton*>("stModified")->click();
        EXPECT_EQ(texts(answers), QStringList{"Overwrite project file?"});
    }
    // The folder holds just the project, so the saves leave no temporary or backup file behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"plant.KTVSIMProj"});
}

TEST_F(ProjectCommands, AProjectFromATemplateIsSavedAsAProjectFileBesideIt)
{
    const QString templ = save(validProject(), "Booster set.KTVSIMSProj");
    {
        modal::ScriptedAnswers none;
        window->OpenFile(templ);
        EXPECT_EQ(texts(none), QStringList());
    }
    EXPECT_EQ(Project_Network.Saved_File_Name, templ);
    const QString project = folder + "/Booster set.KTVSIMProj";
    // The first pass creates the project file and the second finds it there. That is why the
    // overwrite question is expected only in the second; in the first, the queued Yes is left
    // over.
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        // The save of the pass before has changed the name to the project file's, so the
        // template's name has to be set again to bring up the extension question.
        Project_Network.Saved_File_Name = templ;
        modal::ScriptedAnswers answers;
        answers.setDefaultAnswer(mrOk);
        answers.push(mrOk);
        answers.push(mrYes);
        EXPECT_TRUE(window->SaveProject());
        QStringList expected = {"The current project filename extention (.KTVSIMSProj) does not match the default "
                                "filename extention (.KTVSIMProj) the program will automatically update the active "
                                "project filename extention to the default extention."};
        if (exists)
            expected << "Overwrite project file?";
        EXPECT_EQ(texts(answers), expected);
        EXPECT_EQ(Project_Network.Saved_File_Name, project);
        EXPECT_TRUE(QFileInfo::exists(project));
    }
    // Cancel at the extension question keeps the template's name and writes nothing.
    QFile::remove(project);
    Project_Network.Saved_File_Name = templ;
    modal::ScriptedAnswers answers;
    answers.push(mrCancel);
    EXPECT_FALSE(window->SaveProject());
    EXPECT_EQ(Project_Network.Saved_File_Name, templ);
    EXPECT_FALSE(QFileInfo::exists(project));
}

TEST_F(ProjectCommands, SaveAsGivesTheNameTheProjectExtension)
{
    // This project does not come from a file, so it has no saved name yet and Save As has to give
    // it one.
    fixture->openDrive();
    Project_Status = Project_Tabs_Type::Project_Active;
    Project_Network.Project_Name = "Pump 1/2";
    Project_Network.Project_Modified = true;
    // All three end as plant.KTVSIMProj: ".txt" is replaced, a name without extension gets one,
    // and the right extension stays as it is and is not added twice.
    for (const char* typed : {"plant.txt", "plant", "plant.KTVSIMProj"}) {
        SCOPED_TRACE(typed);
        // The file of the pass before would bring up the replace question, and the check for a
        // single question, the file dialog, would fail.
        QFile::remove(folder + "/plant.KTVSIMProj");
        Project_Network.Project_Modified = true;
        modal::ScriptedAnswers answers;
        chooseFile(answers, file_dialogs::kSaveFileKind, folder + "/" + typed);
        trigger("SaveAsButtonProject");
        ASSERT_EQ(answers.asked().size(), 1u);
        const modal::Question& dialog = answers.asked()[0];
        EXPECT_EQ(dialog.title, "Save Tivera Simulator Project File");
        EXPECT_EQ(DialogNameFilters(dialog.details.value(file_dialogs::kFilter).toString()),
                  QStringList{"Ctrlmate Tivera Application Project (*.KTVSIMProj)"});
        // With "plant.txt" typed this also shows that no file was created under the typed name.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"plant.KTVSIMProj"});
        EXPECT_EQ(Project_Network.Saved_File_Name, folder + "/plant.KTVSIMProj");
        EXPECT_FALSE(Project_Network.Project_Modified);
    }
    // The proposed name is the saved file's name without folder and extension.
    modal::ScriptedAnswers answers;
    // Cancelling is enough here, because the dialog's details are recorded when it is asked. The
    // saved name ends in "/plant.KTVSIMProj" after the loop, which leaves "plant" as the proposal.
    chooseFile(answers, file_dialogs::kSaveFileKind, {});
    EXPECT_FALSE(window->SaveProjectAs());
    EXPECT_EQ(answers.asked()[0].details.value(file_dialogs::kFileName).toString(), "plant");
}

TEST_F(ProjectCommands, SaveAsDoesNotReplaceAFileWithoutAYes)
{
    fixture->openDrive();
    Project_Status = Project_Tabs_Type::Project_Active;
    Project_Network.Project_Modified = true;
    const QString existing = save({"someone else's project"});
    const QByteArray before = fileBytes(existing);
    // No and Cancel have the same effect: the save counts as failed, the file keeps its contents,
    // and the project neither takes over the name nor loses its modified flag.
    for (const int answer : {int(mrNo), int(mrCancel)}) {
        modal::ScriptedAnswers answers;
        chooseFile(answers, file_dialogs::kSaveFileKind, existing);
        answers.push(answer);
        EXPECT_FALSE(window->SaveProjectAs());
        ASSERT_EQ(texts(answers).size(), 1);
        // The check for existence belongs to the program, not to the scripted file dialog, so the
        // question arrives as a message after the dialog has returned the path.
        EXPECT_EQ(texts(answers)[0], existing + " already exists!\rDo you want to replace it?");
        EXPECT_EQ(fileBytes(existing), before);
        EXPECT_TRUE(Project_Network.Project_Modified);
        EXPECT_TRUE(Project_Network.Saved_File_Name.isEmpty());
    }
}

// In a folder everyone may write, another user made the chosen name a link
// to the user's own file, or to one not there yet: Save As, Yes at the
// replace question, writes through neither, and names the link and its owner.
TEST_F(ProjectCommands, SaveAsWritesThroughNoLinkAnotherUserPlanted)
{
    if (!testing_support::CanPlantLinksOfOthers())
        GTEST_SKIP() << "giving a link to another user needs root";
    fixture->openDrive();
    Project_Status = Project_Tabs_Type::Project_Active;
    Project_Network.Project_Modified = true;
    const QString notes = folder + "/victim-notes.txt";
    writeLines(notes, {"my notes"});
    const QByteArray before = fileBytes(notes);
    // This file is not created, which makes the link to it a dangling one. It must still not exist
    // after the save, as writing through the link would create it.
    const QString keys = folder + "/authorized_keys";
    const QString shared = folder + "/shared";
    ASSERT_TRUE(testing_support::MakeSharedFolder(shared));
    const QString link = shared + "/plan.KTVSIMProj";
    const QString dangling = shared + "/keys.KTVSIMProj";
    ASSERT_TRUE(testing_support::PlantLink(link, notes));
    ASSERT_TRUE(testing_support::PlantLink(dangling, keys));
    // The two links differ in what is asked. The one with a target counts as an existing file and
    // gets the replace question; the dangling one does not, and goes straight to the error.
    const struct {
        QString name;
        QStringList asked;
    } cases[] = {
        {link, {link + " already exists!\rDo you want to replace it?", "FILE ERROR!"}},
        {dangling, {"FILE ERROR!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        modal::ScriptedAnswers answers;
        chooseFile(answers, file_dialogs::kSaveFileKind, c.name);
        // Yes is given to whatever message comes, so the refusal cannot be the result of a
        // declined question.
        answers.setDefaultAnswer(mrYes);
        EXPECT_FALSE(window->SaveProjectAs());
        EXPECT_EQ(texts(answers), c.asked);
        EXPECT_EQ(answers.asked().back().comment,
                  "The file " + c.name + " cannot be written: " + testing_support::RefusedLinkReason(c.name) + ".");
        EXPECT_EQ(fileBytes(notes), before);
        EXPECT_FALSE(QFileInfo::exists(keys));
        // The link itself has to stay too: the save does not solve the conflict by putting a
        // regular file in its place.
        EXPECT_TRUE(QFileInfo(c.name).isSymLink());
        EXPECT_TRUE(Project_Network.Project_Modified);
        EXPECT_TRUE(Project_Network.Saved_File_Name.isEmpty());
    }
}

TEST_F(ProjectCommands, AFailedSaveKeepsThePreviousFileTheNameAndTheModifiedFlags)
{
    const QString path = openModifiedProject();
    const QByteArray before = fileBytes(path);
    // The disk runs full in the middle of the file.
    Project_Network.Project_Info = QString(20000, 'x');
    modal::ScriptedAnswers answers;
    // Starts as true so that the check for false below depends on what Check_Project_Active_Save()
    // returned.
    bool closed = true;
    {
        // The project information alone has 20000 characters, so a limit of 1024 bytes is reached
        // in the middle of writing. The limit belongs to this block and is gone before the results
        // are checked.
        const FileSizeLimit full(1024);
        answers.push(mrYes); // save before closing
        answers.push(mrYes); // overwrite
        closed = window->Check_Project_Active_Save();
        // Queued only after the first attempt has ended. Its error box comes after the two
        // questions and could otherwise use up this answer, which is meant for the overwrite
        // question of the second save.
        answers.push(mrYes);
        trigger("SaveButton");
    }

    EXPECT_FALSE(closed);
    EXPECT_EQ(texts(answers), (QStringList{"Save active project?", "Overwrite project file?", "FILE ERROR!",
                                           "Overwrite project file?", "FILE ERROR!"}));
    for (const modal::Question& q : answers.asked()) {
        if (q.text == "FILE ERROR!") {
            EXPECT_EQ(q.comment, "The file " + path + " cannot be written: File too large.");
        }
    }
    // A save that wrote straight into the old file would have left it truncated or half new.
    // Together with the folder listing below, this shows that the partial data is not left
    // anywhere.
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"plant.KTVSIMProj"});
    EXPECT_EQ(Project_Network.Saved_File_Name, path);
    EXPECT_TRUE(AnyDriveModified());
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
}

TEST_F(ProjectCommands, SavingWithoutAProjectTellsTheUser)
{
    // One command for Save and one for Save As. Both stay enabled without a project, as trigger()
    // checks, and answer with a message instead of a file dialog.
    for (const char* command : {"SaveButton", "SaveAsButtonSmall"}) {
        modal::ScriptedAnswers answers;
        trigger(command);
        EXPECT_EQ(texts(answers), QStringList{"There is currently no project active!"});
    }
}

TEST_F(ProjectCommands, CloseProjectAsksTheSaveQuestionAndShowsTheStartPage)
{
    {
        modal::ScriptedAnswers answers;
        trigger("CloseProjectButton");
        EXPECT_EQ(texts(answers), QStringList{"There is currently no project active!"});
    }
    openModifiedProject();
    {
        modal::ScriptedAnswers answers;
        answers.push(mrCancel);
        trigger("dxbtnCloseProject");
        EXPECT_EQ(texts(answers), QStringList{"Save active project?"});
        EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    }
    {
        modal::ScriptedAnswers answers;
        answers.push(mrNo);
        // The status-bar item is a second way to the same closing, with the same save question. No
        // closes the project without writing and clears the file name and the drive's modified
        // flag.
        window->findChild<QToolButton*>("stProjectActive")->click();
        EXPECT_EQ(texts(answers), QStringList{"Save active project?"});
        EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
        EXPECT_TRUE(Project_Network.Saved_File_Name.isEmpty());
        EXPECT_FALSE(AnyDriveModified());
    }
    // The status-bar item of a closed project starts a new one.
    int newProjects = 0;
    // The real command is replaced by a counter, so the test sees that the status-bar item leads
    // to it.
    window->bindCommand("ButtonNewProject", [&] { ++newProjects; });
    {
        modal::ScriptedAnswers answers; // the new project stops at its project information
        window->findChild<QToolButton*>("stProjectClosed")->click();
    }
    EXPECT_EQ(newProjects, 1);
}

TEST_F(ProjectCommands, AHandedOverFileIsOpened)
{
    const QString path = save(validProject());
    modal::ScriptedAnswers answers;
    // With no project open, a path handed to the running window opens without a question, and the
    // project takes its file name from it.
    window->WMCopyData(path);
    EXPECT_EQ(texts(answers), QStringList());
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(Project_Network.Saved_File_Name, path);
}

TEST_F(ProjectCommands, BrowsingToASupportFileImportsItIntoTheProgramFolder)
{
    const QString programFolder = Program_Folder;
    // A global setting, pointed at an empty folder for the test and put back at the end, since the
    // tests after this one use it too.
    Program_Folder = freshFolder();
    const QString support = save({"[HEADER]", "one"}, "Booster.kcmTVPfls");
    const QString target = Program_Folder + "/Booster.kcmTVPfls";
    int restarts = 0;
    // Counts the restarts instead of carrying them out. The count runs through all the blocks, so
    // later blocks compare with the total so far.
    window->ProjectCommands().Calls().restartProgram = [&] { ++restarts; };

    { // No at the import question.
        modal::ScriptedAnswers answers;
        chooseFile(answers, file_dialogs::kOpenFileKind, support);
        answers.push(mrCancel);
        // OpenProject() returns true here although nothing was imported, and also in the blocks
        // where the copy is declined or fails. Its result does not tell whether the file arrived.
        EXPECT_TRUE(window->OpenProject());
        // These questions are of the kind kMessageKind: the short heading is the text, and the
        // question itself is in the comment. They have to be asked for by kind, as texts() leaves
        // them out otherwise.
        EXPECT_EQ(texts(answers, messages::kMessageKind), QStringList{"Import support file"});
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    { // Imported, restart declined.
        modal::ScriptedAnswers answers;
        chooseFile(answers, file_dialogs::kOpenFileKind, support);
        answers.push(mrYes);
        answers.push(mrCancel);
        EXPECT_TRUE(window->OpenProject());
        EXPECT_EQ(texts(answers, messages::kMessageKind),
                  (QStringList{"Import support file", "Support file successfully imported!"}));
        EXPECT_EQ(fileBytes(target), fileBytes(support));
        EXPECT_EQ(restarts, 0);
    }
    { // Present already: the overwrite question, then the restart after the save question.
        // The source changes from "one" to "two", so equal bytes afterwards prove that the
        // existing file was really replaced.
        writeLines(support, {"[HEADER]", "two"});
        openModifiedProject();
        modal::ScriptedAnswers answers;
        chooseFile(answers, file_dialogs::kOpenFileKind, support);
        // The three Yes answers go to import, overwrite and restart, in this order. In asked() the
        // file dialog has index 0 and the import question 1, which puts overwrite at 2 and restart
        // at 3; the save question follows last.
        answers.push(mrYes);
        answers.push(mrYes);
        answers.push(mrYes);
        answers.push(mrNo); // do not save the project
        EXPECT_TRUE(window->OpenProject());
        ASSERT_EQ(answers.count(messages::kMessageKind), 3);
        EXPECT_EQ(answers.asked()[2].comment, "Support file already exists, overwrite?");
        EXPECT_EQ(answers.asked()[3].comment, "To use the support file the program needs to be restarted.\r\r"
                                              "Would you like to restart the program now?");
        EXPECT_EQ(texts(answers), QStringList{"Save active project?"});
        EXPECT_EQ(fileBytes(target), fileBytes(support));
        EXPECT_EQ(restarts, 1);
        // The project is closed before the restart is requested, so the restart does not run into
        // the save question again.
        EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    }
    { // Present already, and the user goes on typing at the overwrite question: the file stays.
        const QByteArray kept = fileBytes(target);
        writeLines(support, {"[HEADER]", "three"});
        modal::ScriptedAnswers answers;
        chooseFile(answers, file_dialogs::kOpenFileKind, support);
        // Only the overwrite question gets the stray typing; the import question before it is
        // answered with Yes so that it is reached. A success message or restart question would
        // show up as the last one asked.
        answers.handle(messages::kMessageKind, [](modal::Question& q) {
            return q.comment == "Support file already exists, overwrite?" ? stray_keys::Answer(q) : int(mrYes);
        });
        EXPECT_TRUE(window->OpenProject());
        EXPECT_EQ(answers.asked().back().comment, "Support file already exists, overwrite?");
        EXPECT_EQ(fileBytes(target), kept);
        EXPECT_EQ(restarts, 1);
    }
    { // A program folder that cannot be written: where and why.
        // The target does not exist in /proc, so one Yes for the import is enough and the copying
        // itself fails. The error has a kind of its own and is therefore found by texts() without
        // a kind.
        Program_Folder = "/proc";
        modal::ScriptedAnswers answers;
        chooseFile(answers, file_dialogs::kOpenFileKind, support);
        answers.push(mrYes);
        EXPECT_TRUE(window->OpenProject());
        EXPECT_EQ(texts(answers), QStringList{"Error copying support file!"});
        EXPECT_TRUE(answers.asked().back().comment.startsWith("The file /proc/Booster.kcmTVPfls cannot be written: "))
            << answers.asked().back().comment.toStdString();
    }
    Program_Folder = programFolder;
}

// Saving the project's own file is what the user asked for: Enter at each
// question, in its real box, answers Yes, and Yes is the box's default.
TEST_F(ProjectCommands, EnterAtTheSaveQuestionsSavesTheProjectIntoItsFile)
{
    // Closing the window calls these services. The replacements let it close without real
    // connections or databases; the first one returns true so that the closing goes on.
    window->Services.closeCommunications = [] { return true; };
    window->Services.closeDatabases = [] {};
    const struct {
        const char* name;
        std::function<bool()> act;
        QStringList asked; // each question and the button Enter pressed
    } cases[] = {
        {"HOME > Save",
         [&] {
             trigger("SaveButton");
             return true;
         },
         {"Overwrite project file? -> &Yes"}},
        {"closing the window",
         [&] { return window->close(); },
         {"Save active project? -> &Yes", "Overwrite project file? -> &Yes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has saved its changes, so opening again asks nothing. Each case starts
        // with the same file and a new unsaved value.
        const QString path = openModifiedProject();
        parameter("P2-12").Actual_Value.SetValue(4321);
        QStringList asked;
        modal::ScriptedAnswers answers;
        // The list is filled while the boxes are shown, with the question and the button that
        // Enter pressed, for example "Overwrite project file? -> &Yes".
        EnterAtEachBox(answers, asked);
        EXPECT_TRUE(c.act());
        EXPECT_EQ(asked, c.asked);
        EXPECT_TRUE(holdsValue(path, "P2-12=4321;"));
        EXPECT_FALSE(Project_Network.Project_Modified || AnyDriveModified());
    }
}

// The program's own box makes the button Enter presses its default, also
// once the focus has left it (a click beside the buttons): Yes, where Yes goes
// on with what the user asked for; Cancel, where Yes would replace a file the
// user did not name.
TEST_F(ProjectCommands, TheOwnBoxShowsTheButtonEnterPresses)
{
    const QString programFolder = Program_Folder;
    Program_Folder = freshFolder();
    // The extension is spelled in other letter case than in the import test above and is still
    // taken as a support file. The target has the same spelling, since file names on Linux
    // distinguish case.
    const QString support = save({"[HEADER]", "one"}, "Booster.KCMTVPFls");
    writeLines(Program_Folder + "/Booster.KCMTVPFls", {"[HEADER]", "kept"});
    const QByteArray kept = fileBytes(Program_Folder + "/Booster.KCMTVPFls");
    QStringList asked;
    modal::ScriptedAnswers answers;
    chooseFile(answers, file_dialogs::kOpenFileKind, support);
    answers.handle(messages::kMessageKind, [&](modal::Question& q) {
        const WhenModalShows act([&](QWidget* w) {
            // A focused button could react to Enter by itself. Without focus, only the box's
            // default button decides what the key does.
            if (QWidget* focused = w->focusWidget())
                focused->clearFocus();
            QStringList defaults;
            // Every visible default button is collected, so a box with none or with two gives a
            // different text and fails the comparison.
            for (const QPushButton* b : w->findChildren<QPushButton*>())
                if (b->isVisible() && b->isDefault())
                    defaults << b->objectName();
            asked << q.comment + " -> " + defaults.join(' ');
            QTest::keyClick(w, Qt::Key_Return);
            // If Enter did not close the box, Escape does, so the test ends with a failure instead
            // of waiting in the box for ever.
            if (w->isVisible())
                QTest::keyClick(w, Qt::Key_Escape);
        });
        return PresentMessageQuestion(q);
    });
    EXPECT_TRUE(window->OpenProject());
    EXPECT_EQ(asked, (QStringList{"Would you like to import the selected file? -> btnYes",
                                  "Support file already exists, overwrite? -> btnCancel"}));
    EXPECT_EQ(fileBytes(Program_Folder + "/Booster.KCMTVPFls"), kept);
    Program_Folder = programFolder;
}

// A project of a drive the database does not offer: each message keeps its
// text and names the file and what it asked for.
TEST_F(ProjectCommands, AnUnsupportedDriveIsNamedWithTheFile)
{
    // Starts from the valid project and replaces one value under the given header, so each case
    // has a single cause. An empty value stands for a project that does not name it.
    const auto with = [](const char* header, const char* value) {
        QStringList lines = validProject();
        lines[lineOf(lines, header) + 1] = value;
        return lines;
    };
    const QString model = "The project you are trying to open is associated with a drive model that is not supported.";
    const QString software = "The project you are trying to open is associated with a drive software version that is "
                             "not supported.";
    const QString setup = "The project you are trying to open is associated with a drive setup that is not supported.";
    const QString file = folder + "/plant.KTVSIMProj";
    // An unknown series and an unknown version have a text each, while an unknown model or control
    // method falls under the "drive setup" text. The details then say which part did not fit.
    const struct {
        const char* name;
        QStringList lines;
        QString text;
        QString details;
    } cases[] = {
        {"an unknown series", with("[DRIVE SERIES]", "TVZ"), model,
         "The file " + file + " asks for the drive series \"TVZ\", which the drive database does not hold."},
        {"no series", with("[DRIVE SERIES]", ""), model, "The file " + file + " names no drive series."},
        {"an unknown software version", with("[SOFTWARE VERSION]", "1031"), software,
         "The file " + file +
             " asks for software version 1031 of the drive series TVX, which the drive database "
             "does not hold."},
        {"an unknown model", with("[DRIVE MODEL]", "23"), setup,
         "The file " + file +
             " asks for the drive series TVX, software version 1030, model 23, control method 2 "
             "and initialization mode 1; that software version has no model 23."},
        {"no control method", with("[CONTROL METHOD]", ""), setup,
         "The file " + file +
             " asks for the drive series TVX, software version 1030, model 22 and "
             "initialization mode 1; the file names no control method."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes plant.KTVSIMProj anew for each case, the path that file holds. No project gets
        // opened by a failed case, so the next one meets no save question.
        save(c.lines);
        modal::ScriptedAnswers answers;
        window->OpenFile(file);
        ASSERT_EQ(texts(answers), QStringList{c.text});
        EXPECT_EQ(answers.asked()[0].comment, c.details);
        EXPECT_EQ(answers.asked()[0].details.value("type").toInt(), int(TMsgDlgType::mtInformation));
        EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    }
}

// The chosen name holds a project when it is looked at, and a named pipe
// when it is read (another user swapped them while the save question was
// open): the window says what the name holds, and waits for no writer. The
// open project stays. A support file swapped so is refused as well.
TEST_F(ProjectCommands, ANameSwappedForAPipeAfterItWasChosenIsNamedAndNothingWaits)
{
    const QString open = openModifiedProject();
    const QString path = save(validProject(), "swapped.KTVSIMProj");
    modal::ScriptedAnswers answers;
    // The save question is the moment between the first look at the path and the reading, so the
    // swap is done in it. The message that follows just gets OK, without a second swap.
    answers.handle(messages::kMessageDialogKind, [&](modal::Question&) {
        if (answers.asked().size() > 1)
            return int(mrOk);
        EXPECT_TRUE(QFile::remove(path));
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return int(mrNo); // the save question
    });
    {
        // Opening a named pipe for reading normally blocks until something opens it for writing,
        // and nothing here does. The watchdog turns such a wait into a failed test.
        const testing_support::PipeWatchdog watchdog(path);
        window->OpenFile(path);
        ASSERT_FALSE(watchdog.fired()) << "the open waited for a writer of the pipe";
    }
    ASSERT_EQ(texts(answers).size(), 2);
    EXPECT_EQ(texts(answers)[1], "File is not a regular file!");
    EXPECT_EQ(answers.asked()[1].comment,
              path + " is a named pipe, not a regular file. Only a regular file opens as a project.");
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(Project_Network.Saved_File_Name, open);

    QString why;
    {
        const testing_support::PipeWatchdog watchdog(path);
        // The copying is called directly, as there is no question in between at which to swap the
        // file. On failure it returns false, puts the reason into why and creates no target.
        EXPECT_FALSE(CopyFileReplacing(path, folder + "/Booster.kcmTVPfls", &why));
        ASSERT_FALSE(watchdog.fired()) << "the copy waited for a writer of the pipe";
    }
    EXPECT_EQ(why, "The file " + path + " cannot be read: it is a named pipe, not a regular file.");
    EXPECT_FALSE(QFile::exists(folder + "/Booster.kcmTVPfls"));
}

// A path that is there but no regular file is named as what it is, from
// the open command and from the command line.
TEST_F(ProjectCommands, WhatIsNoRegularFileIsNamedAsWhatItIs)
{
    const QString pipe = folder + "/pipe.KTVSIMProj";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString subfolder = folder + "/folder.KTVSIMProj";
    // A folder with a project's extension: the name alone would pass as a project, so the kind of
    // the entry has to be checked.
    ASSERT_TRUE(QDir().mkpath(subfolder));
    const struct {
        QString path;
        QString details;
    } cases[] = {
        {pipe, pipe + " is a named pipe, not a regular file. Only a regular file opens as a project."},
        {subfolder, subfolder + " is a folder, not a regular file. Only a regular file opens as a project."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        {
            modal::ScriptedAnswers answers;
            chooseFile(answers, file_dialogs::kOpenFileKind, c.path);
            trigger("dxBarButtonOpen");
            EXPECT_EQ(texts(answers), QStringList{"File is not a regular file!"});
            // The file dialog and one message. The message is at index 1, after the dialog.
            ASSERT_EQ(answers.asked().size(), 2u);
            EXPECT_EQ(answers.asked()[1].comment, c.details);
        }
        {
            modal::ScriptedAnswers answers;
            // The first argument is the program's own path, as in argv, and the second is the file
            // to open.
            ReadStartupFileFromCommandLine({"/usr/bin/tvsim", c.path});
            window->FormShow(); // the window's first showing opens the command line's file
            ASSERT_EQ(texts(answers), QStringList{"File is not a regular file!"});
            EXPECT_EQ(answers.asked().back().comment, c.details);
        }
        EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    }
    // Reading the command line has set these globals. They are cleared so that a window shown in a
    // later test does not try to open this path.
    Startup_File_Name.clear();
    Startup_File_Exists = false;
}

TEST(ProjectFileNames, ExtensionsAreThoseOfTheFileNameOnly)
{
    // The extension begins at the last dot: "a.b.KTVSIMProj" gives ".KTVSIMProj", with the dot
    // included.
    EXPECT_EQ(FileNameExtension("/p/a.b.KTVSIMProj"), ".KTVSIMProj");
    // The dot in the folder "p.d" does not count. If it did, changing the extension would cut the
    // path at the folder and give "/p.KTVSIMProj".
    EXPECT_EQ(FileNameExtension("/p.d/plant"), "");
    EXPECT_EQ(ChangeFileNameExtension("/p.d/plant", ".KTVSIMProj"), "/p.d/plant.KTVSIMProj");
    EXPECT_EQ(ChangeFileNameExtension("/p/plant.txt", ".KTVSIMProj"), "/p/plant.KTVSIMProj");
    // A name ending in a dot has an empty extension that is replaced together with its dot, so the
    // result does not contain two dots in a row.
    EXPECT_EQ(ChangeFileNameExtension("/p/plant.", ".KTVSIMProj"), "/p/plant.KTVSIMProj");
}

} // namespace
