// The search box and the search dialog, the modified-parameter views with
// their choice of compared values, and the quick setup node, over a drive made
// by hand.

#include "FixtureDrive.h"
#include "FixtureDriveTest.h"
#include "MainWindowInput.h"
#include "OverviewTestSupport.h"
#include "TestSupport.h"
#include "app/mainwindow/Mainform1.h"
#include "app/parameters/MODSELECT.h"
#include "app/parameters/ParameterGroupTree.h"
#include "app/parameters/SearchIt.h"
#include "files/PrintOverview.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

using namespace window_input;

namespace
{

class SearchViews : public FixtureDriveTest
{
protected:
    void SetUp() override
    {
        FixtureDriveTest::SetUp();
        fixture->addParameter(u"P1-04"_qs, u"Output Limit"_qs, 100, 0, 200, 1.0, 0, u"%"_qs, TFixtureDrive::BasicGroup,
                              TFixtureDrive::SetpointSubGroup);
        fixture->prm(u"P1-02"_qs).Drive_Value = 200; // the drive holds another acceleration time
        fixture->sort();
        openWindow([](TMainform1& w) { w.Services.chooseModifiedOverview = ChooseModifiedOverview; });
        window->clear_and_enable_search();
        window->SelectTreeNode(TFixtureDrive::ApplicationCategory); // every parameter of the drive
    }
    void TearDown() override
    {
        closeWindow();
        delete SearchIt;
        delete ModifiedSelection;
        FixtureDriveTest::TearDown();
    }

    // Types the text into the search box key by key, as a person would.
    void type(const QString& text)
    {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(window->SearchBox(), &press);
        }
    }
    // Answers the modified-overview choice with a button (or Cancel when null).
    void chooseNext(modal::ScriptedAnswers& answers, const char* button)
    {
        answers.handle(kModifiedSelectionKind, [button](modal::Question& q) {
            TModifiedSelection* d = std::any_cast<TModifiedSelection*>(q.payload);
            if (!button)
                return int(mrCancel);
            d->findChild<QRadioButton*>(QString::fromLatin1(button))->setChecked(true);
            d->AcceptButtonClick();
            return int(mrOk);
        });
    }
};

TEST_F(SearchViews, TheSearchBoxFindsItsTextLiterallyWithoutRegardToCase)
{
    const QStringList everything = shownParameters(*window);
    ASSERT_EQ(everything.size(), 11);

    // "%" is no wildcard: only the parameter in percent.
    type(u"%"_qs);
    EXPECT_EQ(shownParameters(*window), QStringList{u"P1-04"_qs});
    EXPECT_EQ(window->OVERVIEW_SELECTED, TMainform1::Overview_Type::Search_Parameter_Overview);
    EXPECT_EQ(window->EmailSubject(), window->findChild<QWidget*>(u"stDriveInfoLabel"_qs)->property("text").toString() +
                                          u" - Parameter Search Overview"_qs);

    window->SearchBox()->setText(u"PRESSURE"_qs);
    EXPECT_EQ(shownParameters(*window), (QStringList{u"P2-01"_qs, u"P2-04"_qs}));

    // An empty box searches everything of the display range.
    window->SearchBox()->clear();
    EXPECT_EQ(shownParameters(*window), everything);

    // "#" and "_" cannot be typed.
    type(u"a#b_c"_qs);
    EXPECT_EQ(window->SearchBox()->text(), u"abc"_qs);
}

TEST_F(SearchViews, TheSearchFiltersTheMonitorsAndAGroupShowsItselfAgain)
{
    ASSERT_TRUE(window->SelectTreeNode(kMonitorNodeStateIndex));
    window->SearchBox()->setText(u"output"_qs);
    EXPECT_EQ(shownMonitors(*window), (QStringList{u"U1-02"_qs, u"U1-04"_qs}));
    EXPECT_TRUE(window->EmailSubject().endsWith(u" - Monitor Search Overview"_qs));

    // Leaving the box, then the group: the tree change builds the group's filter again.
    window->SearchEditExit();
    ASSERT_TRUE(window->SelectTreeNode(TFixtureDrive::BasicGroup));
    EXPECT_EQ(shownParameters(*window), (QStringList{u"A1-01"_qs, u"P1-01"_qs, u"P1-02"_qs, u"P1-03"_qs, u"P1-04"_qs}));
    EXPECT_EQ(window->OVERVIEW_SELECTED, TMainform1::Overview_Type::Standard_Parameter_Overview);
}

TEST_F(SearchViews, TheReportOfTheSearchViewListsTheRowsFound)
{
    window->SearchBox()->setText(u"%"_qs);
    window->Initialize_Print_Overview(1);
    QStringList texts;
    for (int32_t r = 1; r <= Print_Overview_Rows; ++r)
        texts << Print_Overview_Table.prm[r] + u' ' + Print_Overview_Table.title[r];
    EXPECT_TRUE(texts.join(u'|').contains(u"Output Limit"_qs)) << qPrintable(texts.join(u'|'));
    EXPECT_FALSE(texts.join(u'|').contains(u"Frequency Reference"_qs));
}

TEST_F(SearchViews, TheSearchDialogSearchesAndKeepsItsText)
{
    {
        modal::ScriptedAnswers answers;
        answers.handle(kParameterSearchKind, [](modal::Question& q) {
            TSearchIt* d = std::any_cast<TSearchIt*>(q.payload);
            d->SearchBox->setEditText(u"Hz"_qs);
            d->SearchButtonClick();
            return int(mrOk);
        });
        window->ParameterOperationsClick();
        window->FindParametersClick();
    }
    EXPECT_EQ(window->CurrentPage(), 1);
    EXPECT_EQ(window->SearchBox()->text(), u"Hz"_qs);
    EXPECT_EQ(shownParameters(*window), QStringList{u"P1-01"_qs});
    EXPECT_TRUE(window->Refresh_Tree_Node);

    // It opens again with the last text; Close changes nothing.
    modal::ScriptedAnswers answers;
    QString offered;
    answers.handle(kParameterSearchKind, [&](modal::Question& q) {
        TSearchIt* d = std::any_cast<TSearchIt*>(q.payload);
        offered = d->SearchBox->currentText();
        d->SearchBox->setEditText(u"Motor"_qs);
        d->CloseButtonClick();
        return int(mrCancel);
    });
    window->FindParametersClick();
    EXPECT_EQ(offered, u"Hz"_qs);
    EXPECT_EQ(window->SearchBox()->text(), u"Hz"_qs);
    EXPECT_FALSE(boolSearchAccepted);
}

TEST_F(SearchViews, TheModifiedViewsCompareThePairOfValuesChosen)
{
    // Without the drive's values: working values against their defaults, no question.
    window->ModifiedParameterOverviewClick();
    EXPECT_EQ(shownParameters(*window), QStringList{u"P2-01"_qs});
    EXPECT_EQ(window->OVERVIEW_SELECTED, TMainform1::Overview_Type::Modified_Parameter_Overview);

    // With the drive's values beside them, the choice decides.
    window->show_drive_setting_overview();
    struct Case {
        const char* button;
        QStringList rows;
    };
    const Case cases[] = {
        {"ProgramDefault", {u"P2-01"_qs}},
        {"DriveDefault", {u"P1-02"_qs, u"P2-01"_qs}}, // P2-01's drive value is its working value
        {"ProgramDrive", {u"P1-02"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        modal::ScriptedAnswers answers;
        chooseNext(answers, c.button);
        window->ModifiedParameterOverviewClick();
        EXPECT_EQ(answers.count(kModifiedSelectionKind), 1);
        EXPECT_EQ(shownParameters(*window), c.rows);
    }
    // A click on the modified node asks again; cancelled, the view stays.
    modal::ScriptedAnswers answers;
    chooseNext(answers, nullptr);
    ASSERT_TRUE(window->SelectTreeNode(TFixtureDrive::ModifiedNode));
    EXPECT_EQ(answers.count(kModifiedSelectionKind), 1);
    EXPECT_EQ(shownParameters(*window), QStringList{u"P1-02"_qs});
}

TEST_F(SearchViews, AModifiedViewTheTreeDoesNotHaveLeavesTheOverviewAtItsFirstNode)
{
    // The fixture's tree has no node for the application's presets.
    window->ModifiedParameterAppOverviewClick();
    EXPECT_EQ(window->CurrentPage(), 1);
    EXPECT_EQ(window->SelectedTreeStateIndex(), TFixtureDrive::ModifiedNode);
    EXPECT_EQ(window->TreeIndexOfNodeId(kTreeNodeModifiedApplication), -1);
}

TEST_F(SearchViews, ADriveWithoutAnApplicationSelectionHasNoQuickSetupRows)
{
    window->GetQuickPrmClick();
    EXPECT_EQ(QuickSetup_Parameter_Count, 0);
    ASSERT_TRUE(window->SelectTreeNode(TFixtureDrive::QuickSetupNode));
    EXPECT_TRUE(shownParameters(*window).isEmpty());
}

} // namespace
