// The Communication Error dialog: its question, its window, and the link's error log.

#include "comm/CommErrorLog.h"
#include "comm/CommOptions.h"
#include "comm/forms/Commerr.h"
#include "platform/ModalSeam.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Entries start at 1. A repeated parameter keeps its first code, so 22h does not replace 21h, and
// parameter 0 is not logged at all.
TEST(CommErrorLog, LogsEachRefusedParameterOnceAndAtMost1000)
{
    CommErrorLog log;
    log.AddtoErrorLogPrm(5, 0x21);
    log.AddtoErrorLogPrm(5, 0x22); // the same parameter again
    log.AddtoErrorLogPrm(0, 0x21);
    log.AddtoErrorLogPrm(6, 0x02);
    ASSERT_EQ(log.intPrmCountError, 2);
    EXPECT_EQ(log.PrmErrorIndex[1].Parameter_Index, 5);
    EXPECT_EQ(log.PrmErrorIndex[1].Error_Code, 0x21);
    EXPECT_EQ(log.PrmErrorIndex[2].Parameter_Index, 6);
    // The loop ends on the log's count rather than on i: two entries are present, so numbers 7 to
    // 1004 fill it to 1000.
    for (int i = 7; log.intPrmCountError < 1000; ++i)
        log.AddtoErrorLogPrm(i, 1);
    // A number not yet in the log, so only the limit can keep it out, not the check for repeats.
    log.AddtoErrorLogPrm(99999, 1);
    EXPECT_EQ(log.intPrmCountError, 1000);
    log.ClearErrorLogPrm();
    EXPECT_EQ(log.intPrmCountError, 0);
}

// The codes are decimal here: 33 is the 21h a drive returns for a value outside its limits. A code
// without a text, such as 4, gives a dash.
TEST(CommErrorLog, TextsOfTheCodes)
{
    const std::pair<int, const char*> texts[] = {
        {1, "FC Error"},  {2, "Not Available"}, {3, "Data bit Error"},      {33, "Out of range"},
        {34, "Readonly"}, {35, "Undervoltage"}, {36, "Data Process Error"}, {4, "-"}};
    for (const auto& [code, text] : texts)
        EXPECT_EQ(CommErrorLog::GetErrorfromLog(code), QString::fromLatin1(text)) << code;
}

// Only selector 2 of those checked for their message passes the caller's text through; 0, 6 and 7
// put their own in place of it. An unknown selector still returns a usable result, with a dash for
// the causes.
TEST(CommErrorQuestion, CauseTextsBySelector)
{
    EXPECT_EQ(CommErrorCauseTexts(0, "x").message, QStringLiteral("Communication Error"));
    EXPECT_EQ(CommErrorCauseTexts(2, "Caller").message, QStringLiteral("Caller"));
    EXPECT_TRUE(CommErrorCauseTexts(3, "").causes.startsWith(QStringLiteral("Incorrect IP address.\n\n")));
    EXPECT_EQ(CommErrorCauseTexts(6, "x").message,
              QStringLiteral("Communication port is not available or is already in use."));
    EXPECT_EQ(CommErrorCauseTexts(7, "x").message, QStringLiteral("Unable to open network connection."));
    EXPECT_EQ(CommErrorCauseTexts(42, "x").causes, QStringLiteral("-"));
}

// The second field of the question decides which answers are offered: -1 leaves Abort alone, 0
// adds Retry, and 1 adds Ignore as well. An answer that is not on offer, or no known answer at all
// like 17, is turned into Abort, so a caller never gets one it did not allow.
TEST(CommErrorQuestion, AnswersOnlyWhatTheButtonsOffer)
{
    modal::ScriptedAnswers script;
    script.push(comm_error_answer::Ignore);
    EXPECT_EQ(AskCommErrorQuestion({"m", 0, 2, ""}), comm_error_answer::Abort); // Ignore disabled
    script.push(comm_error_answer::Ignore);
    EXPECT_EQ(AskCommErrorQuestion({"m", 1, 2, ""}), comm_error_answer::Ignore);
    script.push(comm_error_answer::Retry);
    EXPECT_EQ(AskCommErrorQuestion({"m", -1, 8, ""}), comm_error_answer::Abort); // Abort only
    script.push(comm_error_answer::Retry);
    EXPECT_EQ(AskCommErrorQuestion({"m", 5, 2, ""}), comm_error_answer::Retry);
    script.push(17);
    EXPECT_EQ(AskCommErrorQuestion({"m", 1, 2, ""}), comm_error_answer::Abort);
    // The replaced answers count too: each of the five questions was really put.
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 5);
}

// The first option answers for the user, but only where Ignore is on offer. Mode 0 does not offer
// it, so that question is still asked and takes the scripted Retry.
TEST(CommErrorQuestion, IgnoringErrorsAutomaticallyAnswersIgnoreWithoutAsking)
{
    modal::ScriptedAnswers script;
    CommOptionsOverride options({true, false, false});
    EXPECT_EQ(AskCommErrorQuestion({"m", 1, 2, ""}), comm_error_answer::Ignore);
    EXPECT_EQ(AskCommErrorQuestion({"m", 5, 2, ""}), comm_error_answer::Ignore);
    EXPECT_EQ(script.count(kCommErrorQuestionKind), 0);
    script.push(comm_error_answer::Retry);
    EXPECT_EQ(AskCommErrorQuestion({"m", 0, 2, ""}), comm_error_answer::Retry); // mode 0 still asks
}

// The form is never shown, so the checks use isHidden, which reports an explicit hide; isVisible
// would be false for every button. One form serves all three questions, so each Prepare has to
// undo what the one before it hid or disabled.
TEST(CommErrorWindow, ButtonsAndTextsFollowTheQuestion)
{
    TERRFORM form;
    // With an empty message the window falls back on a text of its own.
    form.Prepare({QString(), -1, 8, QString()});
    EXPECT_TRUE(form.btnRetry->isHidden());
    EXPECT_TRUE(form.btnIgnore->isHidden());
    EXPECT_EQ(form.ERRMES2->text(), QStringLiteral("Unable to communicate to drive."));
    EXPECT_TRUE(form.ERRCAUSE->text().contains(QStringLiteral("USB cable not plugged in")));

    form.Prepare({QStringLiteral("Timeout: No message received from the X!"), 0, 1, QStringLiteral("-> log")});
    EXPECT_FALSE(form.btnRetry->isHidden());
    EXPECT_FALSE(form.btnIgnore->isEnabled());
    EXPECT_EQ(form.ERRMES2->text(), QStringLiteral("Timeout: No message received from the X!"));
    EXPECT_EQ(form.ERRCAUSE_DETAIL->toPlainText(), QStringLiteral("-> log"));
    form.Prepare({QStringLiteral("m"), 1, 2, QString()});
    EXPECT_TRUE(form.btnIgnore->isEnabled());
}

// Each click swaps the causes and the detail. Without a detail the click changes nothing, so the
// user never faces an empty box.
TEST(CommErrorWindow, PictureSwitchesToTheDetailOnlyWhenThereIsOne)
{
    TERRFORM form;
    form.Prepare({QStringLiteral("m"), 1, 2, QString()});
    form.Image2Click();
    EXPECT_FALSE(form.ERRCAUSE->isHidden());
    EXPECT_TRUE(form.ERRCAUSE_DETAIL->isHidden());
    form.Prepare({QStringLiteral("m"), 1, 2, QStringLiteral("bytes")});
    form.Image2Click();
    EXPECT_TRUE(form.ERRCAUSE->isHidden());
    EXPECT_FALSE(form.ERRCAUSE_DETAIL->isHidden());
    form.Image2Click();
    EXPECT_FALSE(form.ERRCAUSE->isHidden());
}

// The detail view makes the window as large as it asks for while it shows;
// closed again, and at the next question, the window is back at the size it
// had with its causes.
TEST(CommErrorWindow, TheDetailViewClosedLeavesTheWindowAtItsOwnSize)
{
    TERRFORM form;
    const CommErrorQuestion q{QStringLiteral("Timeout: No message received from the X!"), 1, 1,
                              QStringLiteral("-> Addr: 1F,FC: 03,REG: 0105,#: 01,Data: 0000")};
    // Filled in order: the causes at first, the detail open, the detail closed again, and the next
    // question.
    QList<QSize> sizes;
    // Ask does not return until the dialog is answered, so the steps are queued beforehand and run
    // inside its event loop.
    QTimer::singleShot(0, [&] {
        sizes << form.size();
        QTest::mouseClick(form.Image2, Qt::LeftButton);
        // Lets pending layout and resize events run, so the size read next is the settled one.
        QCoreApplication::processEvents();
        sizes << form.size();
        form.resize(form.size() + QSize(200, 150)); // made larger still to read the log
        QTest::mouseClick(form.Image2, Qt::LeftButton);
        QCoreApplication::processEvents();
        sizes << form.size();
        // Answers the question, which lets the first Ask return.
        form.btnabort->click();
    });
    form.Ask(q);
    // The second question uses the same form, so a size left over from the first would show up
    // here.
    QTimer::singleShot(0, [&] {
        sizes << form.size();
        form.btnabort->click();
    });
    form.Ask(q);
    // Stops the test before the indexing below if one of the callbacks did not run to its end.
    ASSERT_EQ(sizes.size(), 4);
    EXPECT_GT(sizes[1].height(), sizes[0].height()); // the detail gets room
    EXPECT_EQ(sizes[2], sizes[0]);
    EXPECT_EQ(sizes[3], sizes[0]);
}

// Closing the window presses no button, so the answer is whatever Prepare left there. If Prepare
// did not reset it, the Retry from the first showing would be returned for a question the user
// only dismissed.
TEST(CommErrorWindow, CloseBoxAnswersAbortEvenAfterAnEarlierRetry)
{
    TERRFORM form;
    form.Prepare({QStringLiteral("m"), 1, 2, QString()});
    form.show();
    form.btnRetryClick();
    EXPECT_EQ(form.Answer(), comm_error_answer::Retry);
    form.Prepare({QStringLiteral("m"), 1, 2, QString()}); // the next showing starts cleared
    form.show();
    form.close();
    EXPECT_EQ(form.Answer(), comm_error_answer::Abort);
    form.Prepare({QStringLiteral("m"), 1, 2, QString()});
    form.btnIgnoreClick();
    EXPECT_EQ(form.Answer(), comm_error_answer::Ignore);
}

// No scripted answers are set up here, so the question goes through the registered presenter to
// the real window. The click is queued first because the call blocks until the dialog is answered.
TEST(CommErrorWindow, RegisteredPresenterShowsTheRealDialog)
{
    RegisterCommErrorPresenter();
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(ERRFORM);
        ERRFORM->btnIgnore->click();
    });
    EXPECT_EQ(AskCommErrorQuestion({QStringLiteral("m"), 1, 2, QString()}), comm_error_answer::Ignore);
    // The presenter and ERRFORM are global and outlive the test. Both are cleared so that later
    // questions do not open this window or use a deleted form.
    modal::unregisterPresenter(kCommErrorQuestionKind);
    delete ERRFORM;
    ERRFORM = nullptr;
}

} // namespace
