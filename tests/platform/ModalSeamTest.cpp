/*
 * Checks who answers a modal question: a live ScriptedAnswers before the registered presenter, and
 * the caller's default when neither has an answer.
 */
#include "platform/ModalSeam.h"

#include <gtest/gtest.h>

namespace {

TEST(ModalSeam, ScriptedAnswersTakePrecedenceAndAreRecorded)
{
    int shown = 0;
    modal::registerPresenter("message", [&](modal::Question&) {
        ++shown;
        return 1;
    });
    {
        modal::ScriptedAnswers script;
        // Serves one question only: the first message takes the 6, so the second gets 0 and counts
        // as unanswered. The comm-error question goes to its handler and uses up no pushed answer.
        script.push(6);
        script.handle("comm-error", [](modal::Question& q) {
            q.details["choice"] = 2;
            return 3;
        });
        modal::Question a{.kind = "message", .text = "Save active project?"};
        EXPECT_EQ(modal::ask(a), 6);
        modal::Question b{.kind = "comm-error"};
        EXPECT_EQ(modal::ask(b), 3);
        EXPECT_EQ(b.details.value("choice").toInt(), 2);
        modal::Question c{.kind = "message"};
        EXPECT_EQ(modal::ask(c), 0); // nothing scripted: the default
        EXPECT_EQ(script.unanswered(), 1);
        ASSERT_EQ(script.asked().size(), 3u);
        EXPECT_EQ(script.asked()[0].text, QStringLiteral("Save active project?"));
        EXPECT_EQ(script.count("message"), 2);
    }
    EXPECT_EQ(shown, 0);
    modal::Question d{.kind = "message"};
    EXPECT_EQ(modal::ask(d), 1); // the real presenter once the script is gone
    EXPECT_EQ(shown, 1);
    modal::unregisterPresenter("message");
    // Without a presenter, ask returns its second argument.
    EXPECT_EQ(modal::ask(d, 2), 2);
}

} // namespace
