// The main window's Convert Project command on the shipped drive database: the
// converted drive becomes the project's drive, the project counts as modified
// and saving it asks where, proposing a name after the target series.

#include "MainWindowInput.h"
#include "ModalRunner.h"
#include "ProjectStartFixture.h"
#include "ScriptedFileDialogs.h"
#include "TestSupport.h"
#include "app/project/ProjectCommands.h"
#include "app/project/ProjectFileDialogs.h"
#include "files/FileProject.h"
#include "files/forms/DriveConvert.h"
#include "model/CatalogueLookups.h"
#include "model/DisplayFormatting.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetValue.h"
#include "model/SetupOptions.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

class ConvertProject : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        openShippedDatabase();
        // An open Tivera Max 1010 project saved in a folder of its own.
        Drive_Prm_Array& d = DriveRecord(1);
        d.Active_Drive_Series_Index = FindSeriesByName("TVM");
        d.Active_Flash_Series_Index = FindFlashVersion(d.Active_Drive_Series_Index, 1010);
        d.Active_Model_Series_Index = 1;
        d.Active_Control_Method_Index = 1;
        d.Active_Init_Mode_Index = 1;
        ASSERT_TRUE(database->create_drive_table(1, false));
        parameter(1, "C1-01")->Actual_Value.SetValue(123);
        Active_Drive_Record = 1;
        Project_Network.Number_of_Drives_On_Network = 1;
        window->Set_Project_Status(Project_Tabs_Type::Project_Active);
        saved = testing_support::scratchFolder() + "/pumps.KTVSIMProj";
        ASSERT_TRUE(Write_Project_File(Project_Network, saved));
        Project_Network.Saved_File_Name = saved;
        ClearProjectModified();
    }

    // A parameter's working value as the overview shows it.
    static QString shownValue(int32_t Drive_Record, int32_t Index)
    {
        parameter_info info;
        FormatParameterInfo(Drive_Record, *DriveRecord(Drive_Record).Parameters[Index],
                            Parameter_Value_Type::Current_Value, 0, TScriptableValueMode::svmValue, info);
        return info.Prm_Value + info.Prm_Unit_wSp;
    }

    QString saved;
};

TEST_F(ConvertProject, TheConvertedDriveIsAModifiedProjectWithoutAFile)
{
    modal::ScriptedAnswers answers;
    answers.push(mrNo); // the log need not be shown
    WhenModalShows act([](QWidget*) {
        ASSERT_TRUE(DriveConverterSelect);
        DriveConverterSelect->SoftwareVersion_Combo->setCurrentText("1020");
        DriveConverterSelect->YesButton->click();
        DriveConverterSelect->btnTransfer->click();
    });
    window->btnConvertProjectClick();

    EXPECT_EQ(Active_Drive_Record, 2);
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(ActiveVersionOf(DriveRecord(2))->flash_version, 1020);
    EXPECT_EQ(parameterValue(2, "C1-01"), 123);
    EXPECT_TRUE(Project_Network.Project_Modified);
    EXPECT_TRUE(Project_Network.Saved_File_Name.isEmpty());

    // Save asks where, in the old project's folder under a name after the target series.
    QString proposed;
    const QString chosen = testing_support::scratchFolder() + "/converted.KTVSIMProj";
    answers.handle(file_dialogs::kSaveFileKind, [&](modal::Question& q) {
        proposed = q.details[file_dialogs::kFileName].toString();
        q.details[file_dialogs::kFileName] = chosen;
        return mrOk;
    });
    window->SaveClickProject();
    EXPECT_EQ(proposed, testing_support::scratchFolder() + "/pumps Conversion to Tivera Max.KTVSIMProj");
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(Project_Network.Saved_File_Name, chosen);
    EXPECT_FALSE(Project_Network.Project_Modified);
}

TEST_F(ConvertProject, ACancelledConversionChangesNothing)
{
    modal::ScriptedAnswers answers;
    WhenModalShows act([](QWidget*) { DriveConverterSelect->btnCancel->click(); });
    window->btnConvertProjectClick();
    EXPECT_EQ(Active_Drive_Record, 1);
    EXPECT_EQ(Project_Network.Saved_File_Name, saved);
    EXPECT_FALSE(Project_Network.Project_Modified);
    EXPECT_TRUE(answers.asked().empty());
}

// A conversion run and then cancelled: the project is neither modified nor changed.
TEST_F(ConvertProject, ACancelAfterAConversionLeavesTheProjectAsSaved)
{
    modal::ScriptedAnswers answers;
    answers.push(mrNo); // the log need not be shown
    WhenModalShows act([](QWidget*) {
        DriveConverterSelect->YesButton->click();
        EXPECT_TRUE(DriveConverterSelect->btnTransfer->isEnabled());
        DriveConverterSelect->btnCancel->click();
    });
    window->btnConvertProjectClick();
    EXPECT_EQ(Active_Drive_Record, 1);
    EXPECT_FALSE(Project_Network.Project_Modified);
    EXPECT_FALSE(AnyDriveModified());
    EXPECT_EQ(Project_Network.Number_of_Drives_On_Network, 1);
    const QString again = testing_support::scratchFolder() + "/again.KTVSIMProj";
    ASSERT_TRUE(Write_Project_File(Project_Network, again));
    QFile a(saved), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

// A pump application project converted through the main window keeps its
// simulator application and every value both versions share (or its log
// says why not), so Active Application opens the same simulator.
TEST_F(ConvertProject, TheConvertedProjectKeepsItsApplicationAndItsValues)
{
    window->show();
    Drive_Prm_Array& source = DriveRecord(1);
    for (const auto& [number, value] : {std::pair{"A1-99", 101.0}, std::pair{"P1-05", 3600.0}}) {
        const int32_t i = FindParameterByNumber(1, QString::fromLatin1(number));
        ASSERT_GT(i, 0) << number;
        ASSERT_EQ(SetParameterDisplayValue(1, source, i, value, false, false, true, true), 0) << number;
    }
    QMap<QString, QString> before;
    for (int32_t j = 1; j <= source.Number_of_Parameters; ++j)
        if (source.Parameters[j]->Visible_Prm)
            before.insert(source.Parameters[j]->Parameter_Number.toUpper(), shownValue(1, j));

    modal::ScriptedAnswers answers;
    answers.push(mrNo); // the modified project need not be saved first
    answers.push(mrNo); // the log need not be shown
    QStringList log;
    WhenModalShows act([&log](QWidget*) {
        ASSERT_TRUE(DriveConverterSelect);
        DriveConverterSelect->SoftwareVersion_Combo->setCurrentText("1020");
        QTest::mouseClick(DriveConverterSelect->YesButton, Qt::LeftButton);
        log = DriveConverterSelect->Log.Lines();
        QTest::mouseClick(DriveConverterSelect->btnTransfer, Qt::LeftButton);
    });
    ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("btnConvertProject")));
    ASSERT_EQ(Active_Drive_Record, 2);
    ASSERT_EQ(ActiveVersionOf(DriveRecord(2))->flash_version, 1020);

    EXPECT_EQ(parameterValue(2, "A1-99"), 101);
    const Drive_Prm_Array& target = DriveRecord(2);
    for (int32_t t = 1; t <= target.Number_of_Parameters; ++t) {
        const QString number = target.Parameters[t]->Parameter_Number.toUpper();
        if (!target.Parameters[t]->Visible_Prm || !before.contains(number) || before.value(number) == shownValue(2, t))
            continue;
        const bool listed = std::any_of(log.cbegin(), log.cend(), [&](const QString& line) {
            return line.mid(1).startsWith(target.Parameters[t]->Parameter_Number + u' ');
        });
        EXPECT_TRUE(listed) << qPrintable(number + ": " + before.value(number) + " became " + shownValue(2, t));
    }
    EXPECT_EQ(shownValue(2, FindParameterByNumber(2, "P1-05")), "3600.0 s");

    // Active Application opens the project's simulator, not the picker.
    ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("ApplicationDemoButton")));
    EXPECT_EQ(simulatorsShown, std::vector<int32_t>{101});
}

// A value of the signed display ("+" marks a value below zero) is converted
// with its sign, whether it was changed or is the default, and saved so.
TEST_F(ConvertProject, ASignedValueKeepsItsSign)
{
    window->show();
    ASSERT_TRUE(MutableSetupOptions());
    // Opening shows neither the project information nor the application (options of this test's form only).
    MutableSetupOptions()->SHOW_PROJECT_INFO = false;
    MutableSetupOptions()->SHOWAPP_WINDOW = false;
    for (const bool modifiedOnly : {true, false}) {
        SCOPED_TRACE(modifiedOnly ? "modified parameters only" : "every parameter");
        {
            modal::ScriptedAnswers answers;
            answers.setDefaultAnswer(mrNo); // the converted project of the last round is not saved again
            chooseFile(answers, file_dialogs::kOpenFileKind, saved);
            ASSERT_TRUE(window->OpenProject());
        }
        ASSERT_EQ(Active_Drive_Record, 1);
        const int32_t start = parameterIndex(1, "P1-04");
        ASSERT_EQ(DriveRecord(1).Parameters[start]->default_value.Value(), -50);
        if (modifiedOnly) {
            ASSERT_EQ(SetParameterDisplayValue(1, DriveRecord(1), start, -10.0, false, false, true, true), 0);
        }
        const QString was = shownValue(1, parameterIndex(1, "P1-04"));
        ASSERT_EQ(was, modifiedOnly ? "+10.0 PSI" : "+5.0 PSI");

        modal::ScriptedAnswers answers;
        answers.setDefaultAnswer(mrNo); // no save first, no log shown
        QString line;
        WhenModalShows act([&](QWidget*) {
            ASSERT_TRUE(DriveConverterSelect);
            DriveConverterSelect->SoftwareVersion_Combo->setCurrentText("1020");
            if (DriveConverterSelect->cbConvertOnlyFromDefault->isChecked() != modifiedOnly)
                QTest::mouseClick(DriveConverterSelect->cbConvertOnlyFromDefault, Qt::LeftButton);
            QTest::mouseClick(DriveConverterSelect->YesButton, Qt::LeftButton);
            for (const QString& l : DriveConverterSelect->Log.Lines())
                if (l.mid(1).startsWith("P1-04 "))
                    line = l;
            QTest::mouseClick(DriveConverterSelect->btnTransfer, Qt::LeftButton);
        });
        ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("btnConvertProject")));
        ASSERT_EQ(Active_Drive_Record, 2);
        EXPECT_TRUE(line.endsWith(was + " -> " + was)) << qPrintable(line);
        EXPECT_EQ(line.startsWith(u'*'), modifiedOnly) << qPrintable(line);
        EXPECT_EQ(parameterValue(2, "P1-04"), modifiedOnly ? -100 : -50);

        const QString converted =
            testing_support::scratchFolder() + (modifiedOnly ? "/changed.KTVSIMProj" : "/defaults.KTVSIMProj");
        answers.handle(file_dialogs::kSaveFileKind, [&](modal::Question& q) {
            q.details[file_dialogs::kFileName] = converted;
            return mrOk;
        });
        window->SaveClickProject();
        QFile file(converted);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.contains(modifiedOnly ? "\nP1-04=-100;" : "\nP1-04=-50;")) << bytes.constData();
    }
}

TEST(ConvertedProjectFileName, FollowsTheTargetSeries)
{
    const QString to = QStringLiteral(" Conversion to ");
    EXPECT_EQ(ConvertedProjectFileName("/p/plant.KTVSIMProj", "Tivera Max", to),
              "/p/plant Conversion to Tivera Max.KTVSIMProj");
    EXPECT_EQ(ConvertedProjectFileName("", "Tivera Max", to), "Tivera Max Project");
}

// Between Go! and Transfer the project is still the one saved: the status
// bar shows no MODIFIED; once the converted drive is transferred it does.
TEST_F(ConvertProject, TheStatusBarShowsTheProjectNotTheConversionUnderWay)
{
    const auto* modified = window->findChild<QToolButton*>("stModified");
    ASSERT_NE(modified, nullptr);
    modal::ScriptedAnswers answers;
    answers.push(mrNo); // the log need not be shown
    bool modifiedBeforeTransfer = true;
    WhenModalShows act([&](QWidget*) {
        DriveConverterSelect->YesButton->click();
        ASSERT_TRUE(DriveConverterSelect->btnTransfer->isEnabled());
        window->StatusBarInfoUpdateTimer(); // the status bar's next pass
        modifiedBeforeTransfer = modified->isVisibleTo(window.get());
        DriveConverterSelect->btnTransfer->click();
    });
    window->btnConvertProjectClick();
    EXPECT_FALSE(modifiedBeforeTransfer);
    window->StatusBarInfoUpdateTimer();
    EXPECT_TRUE(modified->isVisibleTo(window.get()));
}

} // namespace
