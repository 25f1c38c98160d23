// The "Data Transfer" progress dialog: its state rules and its window.

#include "comm/forms/StatusDialog.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

TEST(StatusDialogState, PercentRoundsHalfAwayAndKeepsTheMaximumForZero)
{
    TStatusDlgState s;
    s.Init(3, QStringLiteral("Reading"), false);
    // 1 of 3 is 33.3 percent and 2 of 3 is 66.7, so cutting off the fraction would pass here but
    // give 66 on the next line.
    EXPECT_EQ(s.PercentFor(1), 33);
    EXPECT_EQ(s.PercentFor(2), 67);
    EXPECT_EQ(s.PercentFor(4), 133); // beyond the maximum
    // A maximum of zero leaves the earlier 3 as the divisor, while the status text is still
    // replaced.
    s.Init(0, QStringLiteral("Again"), false);
    EXPECT_EQ(s.Max_Bar, 3);
    EXPECT_EQ(s.StatusLine, QStringLiteral("Again"));
    s.Init(8, QString(), false);
    EXPECT_EQ(s.PercentFor(1), 13); // 12.5 rounds up
}

TEST(StatusDialogState, LeavingTheWindowAsksOnlyWhileATransferShowsIt)
{
    TStatusDlgState s;
    // With true as the third argument there is no Abort to offer, so a running transfer doesn't
    // ask either.
    s.Init(10, QString(), true);
    EXPECT_FALSE(s.AbortVisible());
    EXPECT_FALSE(s.AsksOnDeactivation());
    s.Init(10, QString(), false);
    EXPECT_TRUE(s.AsksOnDeactivation());
    s.Hide();
    EXPECT_EQ(s.State(), TransferState::Ended);
    EXPECT_FALSE(s.AsksOnDeactivation());
}

TEST(StatusDialogState, YesToTheQuestionAborts)
{
    TStatusDlgState s;
    s.Init(10, QString(), false);
    // Stands in for the user, so each answer has to be pushed before the ConfirmAbort call that
    // takes it.
    modal::ScriptedAnswers script;
    script.push(2); // Cancel
    EXPECT_FALSE(s.ConfirmAbort());
    EXPECT_EQ(s.State(), TransferState::Running);
    script.push(6); // Yes
    EXPECT_TRUE(s.ConfirmAbort());
    EXPECT_EQ(s.State(), TransferState::Stopped);
    EXPECT_FALSE(s.AsksOnDeactivation());
    // The refused question counts as well as the accepted one.
    ASSERT_EQ(script.count(messages::kMessageDialogKind), 2);
    EXPECT_EQ(script.asked().front().text, QStringLiteral("Abort Data Transmission Operation?"));
}

TEST(StatusDialogWindow, ShowsProgressAndTakesAbort)
{
    TStatusDlg dlg;
    dlg.Init_Show_Status_Bar_Dialog(4, QStringLiteral("Reading parameters"), false);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.btnAbort->isHidden());
    dlg.SetBar(1);
    EXPECT_EQ(dlg.ProgressBar1->value(), 25);
    // 9 of 4 would be 225 percent; PercentFor doesn't limit its result, so the bar has to stop at
    // 100.
    dlg.SetBar(9);
    EXPECT_EQ(dlg.ProgressBar1->value(), 100);
    // No answer is scripted here: the button has to stop the transfer without ConfirmAbort's
    // question.
    dlg.btnAbort->click();
    EXPECT_EQ(dlg.State(), TransferState::Stopped);
    EXPECT_TRUE(dlg.isVisible()); // the operation hides it
    dlg.HideBar();
    dlg.HideBar(); // hiding twice is harmless
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.State(), TransferState::Stopped); // stopped until the next transfer starts
    // Only a new start leaves Stopped, even one with a maximum of zero.
    dlg.Init_Show_Status_Bar_Dialog(0, QString(), true);
    EXPECT_EQ(dlg.State(), TransferState::Running);
    EXPECT_TRUE(dlg.btnAbort->isHidden());
    dlg.HideBar();
}

} // namespace
