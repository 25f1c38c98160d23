// The Related Parameters confirmation of a new Tivera Max project of the
// shipped database, reached from the main window's overview through the group
// editor: whether its proposals are accepted or cancelled, every parameter
// they touched is marked to be written to a connected drive.

#include "MainWindowInput.h"
#include "ModalRunner.h"
#include "ProjectStartFixture.h"
#include "TestSupport.h"
#include "app/parameters/PRMGRP2.h"
#include "model/ParameterLookup.h"
#include "platform/ModalSeam.h"
#include "script/ScriptEngineChanges.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

class RelatedParametersWindow : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showNewShippedProjectOverview());
    }
};

TEST_F(RelatedParametersWindow, TheTouchedParametersAreMarkedForTheDriveWhateverTheAnswer)
{
    for (const int answer : {kRelatedParametersCancel, kRelatedParametersAccept}) {
        const bool accepted = answer == kRelatedParametersAccept;
        SCOPED_TRACE(accepted ? "accepted" : "cancelled");
        Drive_Prm_Array& d = DriveRecord(1);
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
            d.Parameters[i]->Refresh_Prm2 = false;
        const int32_t baseFrequency = parameterValue(1, "E1-06");
        const int32_t maximum = parameterValue(1, "E1-04");
        ASSERT_GT(baseFrequency, 500); // above 50.0 Hz: lowering the maximum to 50.0 Hz lowers it too

        modal::ScriptedAnswers answers;
        answers.handle(kRelatedParametersQuestion, [answer](modal::Question&) { return answer; });
        {
            WhenModalShows act([](QWidget* w) {
                auto* editor = qobject_cast<TGroupPRM2*>(w);
                ASSERT_NE(editor, nullptr);
                ASSERT_NE(editor->ValueEdit(), nullptr);
                editor->ValueEdit()->setText(QStringLiteral("50.0"));
                QTest::mouseClick(editor->btnSavePrm, Qt::LeftButton);
            });
            ASSERT_TRUE(window_input::doubleClickParameter(*window, QStringLiteral("E1-04")));
        }
        ASSERT_EQ(answers.count(kRelatedParametersQuestion), 1);
        EXPECT_EQ(parameterValue(1, "E1-04"), accepted ? 500 : maximum);
        EXPECT_EQ(parameterValue(1, "E1-06"), accepted ? 500 : baseFrequency);
        EXPECT_TRUE(parameter(1, "E1-06")->Refresh_Prm2);
        EXPECT_TRUE(parameter(1, "P1-06")->Refresh_Prm2);         // its maximum follows E1-04
        EXPECT_EQ(parameter(1, "E1-04")->Refresh_Prm2, accepted); // a refused edit is not for the drive
    }
}

} // namespace
