// Mail through the desktop's mail command: a stand-in xdg-email on the PATH
// records its arguments and answers with the exit code the test asks for.

#include "files/OutlookMail.h"
#include "AskedTexts.h"
#include "ReportTestSupport.h"
#include "platform/MailAddress.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

class OutlookMailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        attachment = mail.folder() + u"/Booster Station Parameters.pdf"_qs;
        QFile pdf(attachment);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.6\n");
    }
    // The wait is a global that one test shortens to 100 ms. Without this reset the tests after it
    // would run with the short wait.
    void TearDown() override { Mail_Program_Wait_Ms = 30000; }
    QStringList arguments() { return mail.arguments(); }
    // Subject and attachment are fixed, so a test varies just the recipient and the text. The
    // subject holds a dash and an umlaut beyond ASCII, and the default text a line break, to show
    // that both arrive unchanged.
    int32_t send(const QString& recipient, const QString& body = u"Settings after commissioning.\nRegards"_qs)
    {
        return SendMailMAPI(u"Booster Station: Parameters – Ü"_qs, body, attachment, {}, {}, {}, {}, recipient);
    }
    QStringList messages() const { return AskedTexts(answers); }

    report_test::FakeMailProgram mail;
    modal::ScriptedAnswers answers;
    QString attachment;
};

TEST_F(OutlookMailTest, TheMailCommandGetsTheMessageAsAnArgumentList)
{
    // The blanks around the address are trimmed: the last argument expected below is the bare
    // address.
    EXPECT_EQ(send(u" service@example.com "_qs), 0);
    EXPECT_EQ(arguments(), (QStringList{u"--utf8"_qs, u"--subject"_qs, u"Booster Station: Parameters – Ü"_qs,
                                        u"--body"_qs, u"Settings after commissioning.\nRegards"_qs, u"--attach"_qs,
                                        attachment, u"service@example.com"_qs}));
    // Without a recipient or a message text the mail goes all the same, without them.
    EXPECT_EQ(send({}, {}), 0);
    // An empty text drops the --body option along with its value, rather than passing an empty
    // one, and nothing stands in the recipient's place.
    EXPECT_EQ(arguments(), (QStringList{u"--utf8"_qs, u"--subject"_qs, u"Booster Station: Parameters – Ü"_qs,
                                        u"--attach"_qs, attachment}));
    EXPECT_TRUE(messages().isEmpty());
}

// Each entry breaks the rule differently: an option instead of an address, two addresses parted by
// a blank or a comma, a mailto link, an added query, no @ at all, two of them, or an empty part in
// the domain.
TEST_F(OutlookMailTest, OnlyOnePlainAddressIsHandedOn)
{
    for (const char16_t* address :
         {u"--attach=/etc/passwd", u"a@example.com b@example.com", u"a@example.com,b@example.com",
          u"mailto:a@example.com?attach=/etc/passwd", u"a@example.com?cc=b@example.com", u"no address",
          u"a@b@example.com", u"a@example..com"}) {
        EXPECT_EQ(send(QString::fromUtf16(address)), 25) << QString::fromUtf16(address).toStdString();
        // No recorded arguments means that the address was refused before the command was started.
        EXPECT_TRUE(arguments().isEmpty());
    }
    EXPECT_EQ(messages().first(), u"Error detected while sending mail [INVALID RECIPIENTS]"_qs);
    EXPECT_TRUE(platform::IsPlainMailAddress(u"first.last+pumps@plant-3.example.com"_qs));
}

TEST_F(OutlookMailTest, FailuresOfTheMailCommandAreToldAsMapiResults)
{
    struct Case {
        const char* exit;
        int32_t result;
        const char16_t* message; // empty: nothing is shown
    };
    // Exit code 4 is the odd one: the caller gets result 2, but no message appears.
    const Case cases[] = {
        {"1", 17, u"Error detected while sending mail [INVALID MESSAGE]"},
        {"2", 11, u"Error detected while sending mail [ATTACHMENT NOT FOUND]"},
        {"3", 1, u"E-Mail function [MAPI] is not available."},
        {"4", 2, u""},
        {"5", 12, u"Error detected while sending mail [ATTACHMENT OPEN FAILURE]"},
    };
    for (const Case& c : cases) {
        qputenv("FAKE_MAIL_EXIT", c.exit);
        // The record of messages grows over the whole loop, so each case compares with the count
        // just before its own send: one more if a message is due, the same if not.
        const size_t before = answers.asked().size();
        EXPECT_EQ(send(u"service@example.com"_qs), c.result) << c.exit;
        const QString expected = QString::fromUtf16(c.message);
        if (expected.isEmpty()) {
            EXPECT_EQ(answers.asked().size(), before) << c.exit;
        } else {
            ASSERT_EQ(answers.asked().size(), before + 1) << c.exit;
            EXPECT_EQ(answers.asked().back().text, expected);
        }
    }
}

// Once the wait runs out, a command that is still running counts as success, since a mail window
// may stay open for as long as the user writes.
TEST_F(OutlookMailTest, AMailProgramStillOpenCountsAsHandedOver)
{
    qputenv("FAKE_MAIL_SLEEP", "1");
    Mail_Program_Wait_Ms = 100;
    EXPECT_EQ(send(u"service@example.com"_qs), 0);
    EXPECT_TRUE(messages().isEmpty());
    // The mail program ends on its own.
    QEventLoop wait;
    QTimer::singleShot(1500, &wait, &QEventLoop::quit);
    wait.exec();
    // Eight is the full list: --utf8, three options with a value each, and the recipient.
    EXPECT_EQ(arguments().size(), 8);
}

TEST_F(OutlookMailTest, NoMailCommandIsToldClearly)
{
    // The path now holds nothing but a new folder without an xdg-email in it, so the command
    // cannot be found.
    qputenv("PATH", QFile::encodeName(report_test::freshFolder()));
    EXPECT_EQ(send(u"service@example.com"_qs), -1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(u"xdg-email"_qs));
}

// Codes 15 and 16 share one text. The unknown ones lie below zero, between known codes and just
// past 26.
TEST(MapiErrorText, NamesEveryResult)
{
    const std::pair<int32_t, const char*> cases[] = {{0, "SUCCESS"},
                                                     {11, "ATTACHMENT NOT FOUND"},
                                                     {15, "NO MESSAGES / BAD RECIPIENT"},
                                                     {16, "NO MESSAGES / BAD RECIPIENT"},
                                                     {26, "NO SUPPORTED"},
                                                     {7, "UNKNOWN"},
                                                     {-1, "UNKNOWN"},
                                                     {27, "UNKNOWN"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(MapiErrorText(code), QString::fromLatin1(text)) << code;
}

} // namespace
