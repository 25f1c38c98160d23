// The box that asks what becomes of a motor running under the PC's control
// as Drive Control closes: only its "leave it running" button leaves the
// motor running; Enter, Escape and the close box stop it.

#include "comm/forms/DriveControlClosingQuestion.h"
#include "app/ModalRunner.h"
#include "comm/DriveControlClosing.h"
#include "platform/ModalSeam.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

namespace
{

enum class Answer { Enter, Escape, CloseBox, StopButton, LeaveButton };

// Finds a button by its exact text. The result is null when none has it, so callers check it
// before clicking.
QPushButton* buttonOf(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

// The key goes straight to the widget within this call, so the box needs no keyboard focus from
// the window system.
void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

TEST(DriveControlClosingQuestion, OnlyLeaveItRunningLeavesTheMotorRunning)
{
    // The question reaches the real message box only while this presenter is registered; it is
    // removed at the end so that later tests do not get the box.
    RegisterDriveControlClosingPresenter();
    const struct {
        Answer answer;
        bool stop;
    } cases[] = {{Answer::Enter, true},
                 {Answer::Escape, true},
                 {Answer::CloseBox, true},
                 {Answer::StopButton, true},
                 {Answer::LeaveButton, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        QString shown;
        // This is set up before the question is asked, since the asking call returns only once the
        // box has closed. The action runs in between, on the open box, and fills the text compared
        // afterwards.
        WhenModalShows act([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            shown = box->text() + u'|' + box->informativeText();
            QPushButton* stop = buttonOf(box, drive_control_closing::kStopButton);
            QPushButton* leave = buttonOf(box, drive_control_closing::kLeaveButton);
            ASSERT_TRUE(stop && leave);
            switch (c.answer) {
            case Answer::Enter:
                pressKey(box, Qt::Key_Return);
                break;
            case Answer::Escape:
                pressKey(box, Qt::Key_Escape);
                break;
            case Answer::CloseBox:
                ASSERT_TRUE(box->windowHandle());
                // Closing through the window handle takes the path of the window system's own
                // close, as a click on the close box does.
                box->windowHandle()->close();
                break;
            case Answer::StopButton:
                stop->click();
                break;
            case Answer::LeaveButton:
                leave->click();
                break;
            }
        });
        // True means stop the motor, so only the leave button may give false.
        EXPECT_EQ(AskStopMotorOnClosing(), c.stop);
        EXPECT_EQ(shown, drive_control_closing::kQuestion + u'|' + drive_control_closing::kQuestionComment);
    }
    modal::unregisterPresenter(kDriveControlClosingKind);
}

} // namespace
