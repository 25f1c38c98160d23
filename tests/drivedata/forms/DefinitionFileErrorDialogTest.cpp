// The window of the definition-file loader's error question.

#include "drivedata/DefinitionFileLoader.h"
#include "drivedata/forms/DefinitionFileErrorDialog.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Puts the definition-file error question through the modal seam to its registered presenter,
// presses each button in turn, and checks the answer returned and the text shown.
TEST(DefinitionFileErrorWindow, AnswersOkOrAbort)
{
    RegisterDefinitionFileErrorPresenter();
    for (const auto& [button, answer] :
         {std::pair{QMessageBox::Abort, kDefinitionErrorAbort}, {QMessageBox::Ok, mrOk}}) {
        QString shownText;
        // Queued before the question is asked, because ask returns only once the box is answered;
        // the timer fires in the box's own event loop and clicks from there.
        QTimer::singleShot(0, [&, button = button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownText = box->text();
            box->button(button)->click();
        });
        modal::Question q;
        q.kind = kDefinitionFileErrorKind;
        q.title = "Error";
        q.text = "File: x\r\rSection: [MAIN]";
        EXPECT_EQ(modal::ask(q, -1), answer);
        // Each carriage return reaches the box as a line feed, so "\r\r" still shows one blank
        // line.
        EXPECT_EQ(shownText, "File: x\n\nSection: [MAIN]");
    }
    modal::unregisterPresenter(kDefinitionFileErrorKind);
}

} // namespace
