/*
 * Exercises the status window of TDDB through its own widgets: stepping the bar, clicking abort
 * and showing the window over a parent. The step count, the abort flag and the hard-terminate
 * handler are shared outside the object, so the tests set them before use.
 */
#include "model/DriveLinkSeam.h"
#include "model/DrvDatabase.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

TEST(StatusWindow, StepsAdvanceTheBarFromZero)
{
    TDDB ddb;
    ddb.ResetProgressBar(26);
    // The count is not a member of ddb, so it is zeroed here for the first Update_Status to give
    // 1.
    Status_Step_Count = 0;
    for (int step = 1; step <= 3; ++step) {
        ddb.Update_Status();
        EXPECT_EQ(ddb.ProgressBar1->value(), step);
    }
    EXPECT_EQ(ddb.ProgressBar1->maximum(), 26);
    ddb.ResetProgressBar(10);
    EXPECT_EQ(ddb.ProgressBar1->value(), 0);
}

TEST(StatusWindow, AbortSetsTheFlagAndStopsTheDriveLink)
{
    TDDB ddb;
    bool linkStopped = false;
    SetDriveLinkHardTerminateHandler([&] { linkStopped = true; });
    boolAbortRequested = false;
    ddb.btnAbort->setVisible(true);
    ddb.btnAbort->click();
    EXPECT_TRUE(boolAbortRequested);
    EXPECT_FALSE(ddb.btnAbort->isEnabled());
    EXPECT_TRUE(linkStopped);
    // The handler holds a reference to the local linkStopped, so it must be gone before the test
    // returns.
    SetDriveLinkHardTerminateHandler({});
    boolAbortRequested = false;
}

TEST(StatusWindow, ShowsOverItsPopupParentAndHides)
{
    TDDB ddb;
    QWidget main;
    main.resize(800, 600);
    main.show();
    ddb.SetPopupParent(&main);
    ddb.lblStatus->setText("Working");
    ddb.ShowStatus();
    EXPECT_TRUE(ddb.StatusVisible());
    EXPECT_EQ(ddb.StatusWindow()->windowTitle(), "Status");
    EXPECT_TRUE(ddb.StatusWindow()->isWindow());
    ddb.HideStatus();
    EXPECT_FALSE(ddb.StatusVisible());
}

} // namespace
