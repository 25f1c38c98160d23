// A project of the series the sample drive data library serves (TVP), started
// and used through the main window as a person does: its groups list their
// parameters and its monitors, the search finds them (and says when it finds
// nothing), the report holds them and marks the modified ones as the overview
// does, and Active Application tells how to choose the simulator.

#include "MainWindowInput.h"
#include "ModalSequence.h"
#include "ProjectStartFixture.h"
#include "app/project/ProjectCommands.h"
#include "app/project/Projectinfo.h"
#include "files/FileProject.h"
#include "files/ReportEngine.h"
#include "files/ReportMarkup.h"
#include "files/forms/ReportPreview.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "pumpmodel/ApplicationCodes.h"

#include <QBrush>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace project_test;
using namespace window_input;

namespace
{

class LibraryProject : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        openShippedProgramFolder();
        window->show();
    }

    // New Project, series TVP, Select Drive.
    void startTvpProject()
    {
        ModalSequence dialogs;
        dialogs.then(EnterProjectInformation());
        dialogs.then([](QWidget* w) {
            TDrive_Select_Serial_Setup* form = ChooseDriveSeries(w, QStringLiteral("TVP"));
            ASSERT_NE(form, nullptr);
            QTest::mouseClick(form->btnOk, Qt::LeftButton);
        });
        ASSERT_TRUE(clickRibbonButton(*window, QStringLiteral("ButtonNewProject")));
        ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
        // Without an application picker the project shows its overview at once.
        EXPECT_EQ(window->CurrentPage(), 1);
        EXPECT_FALSE(shownParameters(*window).isEmpty());
    }

    QLabel* searchResult() const { return window->findChild<QLabel*>(QStringLiteral("lblSearchResult")); }

    // The numbers in the report preview of the shown view, with the "*" of a
    // modified one; Pages: how many pages the preview has.
    QStringList reportNumbers(size_t* Pages = nullptr)
    {
        modal::ScriptedAnswers answers;
        QStringList numbers;
        answers.handle(kReportPreviewKind, [&](modal::Question& q) {
            const TPreparedReport& report = *std::any_cast<TReportPreviewRequest*>(q.payload)->Report;
            if (Pages)
                *Pages = report.pages.size();
            for (const TPreparedPage& page : report.pages)
                for (const TPreparedBand& band : page.bands)
                    for (const TPreparedItem& item : band.items)
                        if (item.object.name == u"PrmField")
                            numbers << ReportMarkupPlainText(item.object.text).trimmed();
            return int(mrOk);
        });
        EXPECT_TRUE(clickRibbonButton(*window, QStringLiteral("PrintReportButton")));
        return numbers;
    }
};

TEST_F(LibraryProject, EveryGroupOfTheTreeListsItsParameters)
{
    startTvpProject();
    ASSERT_TRUE(clickRibbonButton(*window, QStringLiteral("ParameterOverviewButton")));
    ASSERT_TRUE(clickTreeNode(*window, QStringLiteral("A1 ")));
    EXPECT_EQ(shownParameters(*window), (QStringList{"A1-01", "A1-02", "A1-03", "A1-06", "A1-99"}));

    // Every group and sub group of the drive shows some of its parameters.
    const PARAMETER_GROUP& tree = DriveRecord(1).Parameter_Group_Tree;
    int groups = 0;
    for (int32_t i = 2; i <= tree.Number_Of_Groups; ++i) {
        const Parameter_Group_Item& item = *tree.GroupItems[i];
        if (IsSpecialTreeNode(item.TREE_NODE_ID))
            continue;
        ++groups;
        ASSERT_TRUE(clickTreeNode(*window, item.MAINTITLE)) << qPrintable(item.MAINTITLE);
        const QStringList shown = shownParameters(*window);
        ASSERT_FALSE(shown.isEmpty()) << qPrintable(item.MAINTITLE) << " is empty";
        const QChar letter = item.MAINTITLE.at(0);
        for (const QString& number : shown)
            EXPECT_EQ(number.at(0).toUpper(), letter.toUpper()) << qPrintable(number + " under " + item.MAINTITLE);
    }
    EXPECT_GE(groups, 30); // A to Q and their sub groups

    // The root lists every parameter the views show, as for a Tivera Max.
    ASSERT_TRUE(clickTreeNode(*window, QStringLiteral("Parameter Groups")));
    EXPECT_GT(shownParameters(*window).size(), 150);
}

// New Project for every series the program offers, as a person starts it:
// the project ends on its overview, which lists rows, and the search finds them.
TEST_F(LibraryProject, EverySeriesStartsOnItsOverviewAndTheSearchFindsItsParameters)
{
    int started = 0;
    for (int32_t s = 1; s <= Product_Series_Count; ++s) {
        const QString series = Product_Series[s]->display_name;
        SCOPED_TRACE(series.toStdString());
        const QList<int32_t> offered = OfferedApplications(Product_Series[s]->InverterID);
        ClearProjectModified(); // the previous project closes without the save question
        {
            ModalSequence dialogs;
            dialogs.then(EnterProjectInformation());
            dialogs.then([s](QWidget* w) {
                auto* form = qobject_cast<TDrive_Select_Serial_Setup*>(w);
                ASSERT_NE(form, nullptr);
                form->DriveSeries_Combo->setCurrentIndex(s - 1);
                QTest::mouseClick(form->btnOk, Qt::LeftButton);
            });
            if (!offered.isEmpty())
                dialogs.then([code = offered.first()](QWidget* w) {
                    auto* picker = qobject_cast<TApplicationPicker*>(w);
                    ASSERT_NE(picker, nullptr);
                    QToolButton* link = picker->ApplicationLink(code);
                    ASSERT_NE(link, nullptr);
                    QTest::mouseClick(link, Qt::LeftButton);
                });
            ASSERT_TRUE(clickRibbonButton(*window, QStringLiteral("ButtonNewProject")));
        }
        ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
        ++started;
        EXPECT_EQ(window->CurrentPage(), 1);
        const QStringList shown = shownParameters(*window);
        ASSERT_FALSE(shown.isEmpty());
        typeSearch(*window, shown.last());
        EXPECT_TRUE(shownParameters(*window).contains(shown.last())) << qPrintable(shown.last());
        EXPECT_FALSE(searchResult()->isVisible());
        window->SearchEditExit();
    }
    EXPECT_GE(started, 2); // the database's series and the library's
}

TEST_F(LibraryProject, TheSearchFindsTheParametersAndSaysWhenItFindsNone)
{
    startTvpProject();
    ASSERT_TRUE(clickRibbonButton(*window, QStringLiteral("ParameterOverviewButton")));
    ASSERT_NE(searchResult(), nullptr);
    typeSearch(*window, QStringLiteral("a1-0"));
    EXPECT_EQ(shownParameters(*window), (QStringList{"A1-01", "A1-02", "A1-03", "A1-06"}));
    EXPECT_FALSE(searchResult()->isVisible());

    // A1-00 is the library's own: the drive has none.
    typeSearch(*window, QStringLiteral("A1-00"));
    EXPECT_TRUE(shownParameters(*window).isEmpty());
    EXPECT_TRUE(searchResult()->isVisible());
    EXPECT_EQ(searchResult()->text(), QStringLiteral("No parameter contains \"A1-00\"."));

    // A group shows itself again, without the note.
    window->SearchEditExit();
    ASSERT_TRUE(clickTreeNode(*window, QStringLiteral("P1 ")));
    EXPECT_FALSE(shownParameters(*window).isEmpty());
    EXPECT_FALSE(searchResult()->isVisible());
}

TEST_F(LibraryProject, AnEmptyPumpQuickSetupSaysWhyAndTheNextGroupDropsTheNote)
{
    startTvpProject();
    ASSERT_TRUE(clickTreeNode(*window, QStringLiteral("Pump Quick Setup")));
    EXPECT_TRUE(shownParameters(*window).isEmpty());
    ASSERT_TRUE(searchResult()->isVisible());
    EXPECT_TRUE(searchResult()->text().contains(QStringLiteral("quick setup")));

    ASSERT_TRUE(clickTreeNode(*window, QStringLiteral("P1 ")));
    EXPECT_FALSE(searchResult()->isVisible());
}

// The library states the monitors; the monitor node lists them and the search finds them.
TEST_F(LibraryProject, TheMonitorNodeListsTheLibrarysMonitorsAndTheSearchFindsThem)
{
    startTvpProject();
    ASSERT_TRUE(clickTreeNode(*window, QStringLiteral("Monitors TVP")));
    const QStringList shown = shownMonitors(*window);
    EXPECT_EQ(shown.size(), 18) << qPrintable(shown.join(u' '));
    EXPECT_EQ(shown.value(0), QStringLiteral("U1-01"));
    EXPECT_EQ(shown.value(17), QStringLiteral("U5-10"));
    typeSearch(*window, QStringLiteral("PID"));
    EXPECT_EQ(shownMonitors(*window), (QStringList{"U5-01", "U5-04"}));
    EXPECT_FALSE(searchResult()->isVisible());
}

// A parameter the drive keeps out of its verify list (A1-03, o2-04) counts as
// modified nowhere, any other one everywhere: red in the overview, listed by
// the modified view, marked by the report.
TEST_F(LibraryProject, TheOverviewTheModifiedViewAndTheReportMarkTheSameParameters)
{
    startTvpProject();
    const struct {
        const char* number;
        int32_t value;
        bool modified;
    } cases[] = {{"A1-03", 2220, false}, {"o2-04", 0x62, false}, {"C1-02", 77, true}};
    // As a saved project holds them, opened again.
    for (const auto& c : cases)
        parameter(1, QString::fromLatin1(c.number))->Actual_Value.SetValue(c.value);
    const QString file = folder + QStringLiteral("/verify.KTVSIMProj");
    ASSERT_TRUE(Write_Project_File(Project_Network, file));
    ClearProjectModified();
    {
        modal::ScriptedAnswers answers;
        answers.handle(kProjectInformationKind, [](modal::Question&) { return int(mrOk); });
        window->ProjectCommands().OpenFile(file);
    }
    ASSERT_TRUE(clickRibbonButton(*window, QStringLiteral("ParameterOverviewButton")));
    ASSERT_TRUE(clickTreeNode(*window, QStringLiteral("Parameter Groups")));
    const TParameterOverview& overview = window->ParameterOverview();
    const QStringList marked = reportNumbers();
    ASSERT_TRUE(clickRibbonButton(*window, QStringLiteral("ModifiedParameterOverviewButton")));
    const QStringList listed = shownParameters(*window);
    for (const auto& c : cases) {
        const QString number = QString::fromLatin1(c.number);
        SCOPED_TRACE(c.number);
        ASSERT_EQ(parameterValue(1, number), c.value);
        const int row = overview.RowOfParameter(parameterIndex(1, number));
        ASSERT_GE(row, 0);
        const QColor colour =
            overview.Rows().index(row, PrmCol::WORKVALUE).data(Qt::BackgroundRole).value<QBrush>().color();
        EXPECT_EQ(colour == OverviewColours::ModifiedFromDefault, c.modified);
        EXPECT_EQ(listed.contains(number), c.modified);
        EXPECT_EQ(marked.contains(u'*' + number), c.modified);
        EXPECT_EQ(marked.contains(number), !c.modified);
    }
}

TEST_F(LibraryProject, TheReportPreviewHoldsTheParametersOfTheView)
{
    startTvpProject();
    ASSERT_TRUE(clickRibbonButton(*window, QStringLiteral("ParameterOverviewButton")));
    ASSERT_TRUE(clickTreeNode(*window, QStringLiteral("Parameter Groups")));
    size_t pages = 0;
    const QStringList numbers = reportNumbers(&pages);
    EXPECT_GT(pages, 1u);
    EXPECT_TRUE(numbers.contains(QStringLiteral("A1-99"))) << qPrintable(numbers.join(u' '));
    EXPECT_TRUE(numbers.contains(QStringLiteral("q1-01"))) << qPrintable(numbers.join(u' '));
    EXPECT_GT(numbers.size(), 150);
}

TEST_F(LibraryProject, ActiveApplicationWithoutASimulatorApplicationTellsHowToChooseOne)
{
    startTvpProject();
    ASSERT_EQ(parameterValue(1, QStringLiteral("A1-99")), 0);
    modal::ScriptedAnswers answers;
    ASSERT_TRUE(clickRibbonButton(*window, QStringLiteral("ApplicationDemoButton")));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked().front().text,
              QStringLiteral("This drive has no application picker: choose its simulator application in parameter "
                             "A1-99 (Simulator Application), then click Active Application."));
    EXPECT_TRUE(simulatorsShown.empty());
}

} // namespace
