/*
 * Tests the database status shown in the real TDDBStatusWindow, driving it through TDDB and
 * looking at the window's own widgets. The step counter and the abort flag are globals, and the
 * drive link's stop handler is set for the whole program, so the tests that touch them set their
 * starting values or restore them.
 */
#include "model/DriveLinkSeam.h"
#include "model/DrvDatabase.h"
#include "model/forms/DDBStatusWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

// A drive database object showing its status in the real window.
struct WindowedDatabase {
    WindowedDatabase() { ShowDatabaseStatusInWindow(ddb); }
    // The cast to a reference throws if the status is of another type, so a test fails at once
    // instead of using the wrong object.
    TDDBStatusWindow& window() { return dynamic_cast<TDDBStatusWindow&>(ddb.Status()); }
    TDDB ddb;
};

TEST(StatusWindow, StepsAdvanceTheBarFromZero)
{
    WindowedDatabase w;
    TDDB& ddb = w.ddb;
    ddb.ResetProgressBar(26);
    // The counter may still hold steps from elsewhere, and the loop expects the bar to start from
    // zero.
    Status_Step_Count = 0;
    for (int step = 1; step <= 3; ++step) {
        ddb.Update_Status();
        EXPECT_EQ(w.window().ProgressBar1->value(), step);
    }
    EXPECT_EQ(w.window().ProgressBar1->maximum(), 26);
    ddb.ResetProgressBar(10);
    EXPECT_EQ(w.window().ProgressBar1->value(), 0);
}

TEST(StatusWindow, AbortSetsTheFlagAndStopsTheDriveLink)
{
    WindowedDatabase w;
    bool linkStopped = false;
    SetDriveLinkHardTerminateHandler([&] { linkStopped = true; });
    boolAbortRequested = false;
    w.window().btnAbort->setVisible(true);
    w.window().btnAbort->click();
    EXPECT_TRUE(boolAbortRequested);
    EXPECT_FALSE(w.window().btnAbort->isEnabled());
    EXPECT_TRUE(linkStopped);
    // The handler refers to a local variable of this test, so it must be taken out before the test
    // returns.
    SetDriveLinkHardTerminateHandler({});
    boolAbortRequested = false;
}

TEST(StatusWindow, ShowsOverItsPopupParentAndHides)
{
    WindowedDatabase w;
    TDDB& ddb = w.ddb;
    QWidget main;
    main.resize(800, 600);
    main.show();
    ddb.SetPopupParent(&main);
    w.window().lblStatus->setText("Working");
    ddb.ShowStatus();
    EXPECT_TRUE(ddb.StatusVisible());
    EXPECT_EQ(w.window().windowTitle(), "Status");
    // Having a popup parent must not turn it into a child widget inside that parent.
    EXPECT_TRUE(w.window().isWindow());
    ddb.HideStatus();
    EXPECT_FALSE(ddb.StatusVisible());
}

} // namespace
