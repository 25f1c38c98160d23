/*
 * Checks the shipped help pages and the way THelp finds and opens them. The fixture turns a help
 * file name into the folder of pages and replaces the desktop's URL opener with one that records,
 * so each test reads in opened what the desktop would have been given. Topics without a page are
 * followed through the dialogs that modal::ScriptedAnswers catches, and a registered page viewer
 * takes the desktop's place.
 */
#include "TestSupport.h"
#include "platform/LinkOpener.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/uHelp.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

namespace
{

class HelpPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetDesktopUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        help.SetChmFile(QStringLiteral("KSIMTVP.chm"));
    }
    void TearDown() override
    {
        // The recorder holds the fixture's this pointer and a test's viewer may refer to a local
        // list, so both hooks must be replaced before those objects are gone.
        platform::SetDesktopUrlOpener([](const QUrl&) { return false; });
        TCustomHelp::SetPageViewer(nullptr);
    }

    THelp help;
    std::vector<QUrl> opened;
};

TEST_F(HelpPagesTest, EveryTopicOfTheProgramHasAShippedPage)
{
    ASSERT_FALSE(help.GetChmFile().isEmpty()) << "no help pages beside the program";
    for (const QString& topic : ProgramHelpTopics()) {
        // Emptied for each topic, so that a size of 1 means this request alone opened one page.
        opened.clear();
        EXPECT_EQ(help.HelpTopic(topic), 1) << topic.toStdString();
        ASSERT_EQ(opened.size(), 1u) << topic.toStdString();
        EXPECT_TRUE(opened[0].isLocalFile());
        EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).fileName(), topic + QStringLiteral(".htm"));
    }
}

TEST_F(HelpPagesTest, PagesLinkOnlyToPagesThatExist)
{
    const QDir folder(help.GetChmFile());
    const QStringList pages = folder.entryList({QStringLiteral("*.htm")}, QDir::Files);
    // Stops here when the folder has no pages, as the loop below would then pass without checking
    // anything.
    ASSERT_TRUE(pages.contains(QStringLiteral("index.htm")));
    // Group 1 ends at the closing quote or at "#": "Setup.htm#ports" gives Setup.htm, while
    // "#ports" gives an empty target, a jump within the page that needs no file.
    static const QRegularExpression ref(QStringLiteral("(?:href|src)=\"([^\"#]*)(#[^\"]*)?\""));
    for (const QString& page : pages) {
        QFile f(folder.filePath(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        for (auto m = ref.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            if (target.isEmpty() || target.startsWith(QStringLiteral("https://")))
                continue;
            EXPECT_TRUE(QFileInfo(folder.filePath(target)).isFile())
                << page.toStdString() << " -> " << target.toStdString();
        }
    }
}

TEST_F(HelpPagesTest, TheHelpFileNameStandsForThePagesFolder)
{
    THelp other;
    // Neither the other folder nor the .hlp ending counts: the base name KSIMTVP leads to the same
    // pages as KSIMTVP.chm.
    other.SetChmFile(QStringLiteral("C:\\Program Files\\Elsewhere\\KSIMTVP.hlp"));
    EXPECT_EQ(other.GetChmFile(), help.GetChmFile());
    EXPECT_TRUE(help.GetChmFile().endsWith(QStringLiteral("/KSIMTVP.help")));

    // A missing help leaves the component without pages: requests do nothing.
    modal::ScriptedAnswers answers;
    THelp none;
    none.SetChmFile(QStringLiteral("NOHELP.chm"));
    EXPECT_TRUE(none.GetChmFile().isEmpty());
    EXPECT_EQ(none.HelpTopic(help_topic::Welcome), 0);
    // Setting a missing file later keeps the pages in use.
    other.SetChmFile(QStringLiteral("NOHELP.chm"));
    EXPECT_EQ(other.GetChmFile(), help.GetChmFile());
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(answers.asked().empty());
}

TEST_F(HelpPagesTest, ATopicIsAPageNameWithinTheFolder)
{
    EXPECT_TRUE(help.TopicPage(QStringLiteral("Welcome.html")).endsWith(QStringLiteral("/Welcome.htm")));
    modal::ScriptedAnswers answers;
    // Each topic goes to both methods, yet six topics give six dialogs: TopicPage answers with an
    // empty path, and HelpTopic also returns 0.
    for (const char* topic : {"../KSIMTV_REV", "sub/Welcome", "/etc/passwd", "..", "", "No_Such_Topic"}) {
        EXPECT_TRUE(help.TopicPage(QString::fromLatin1(topic)).isEmpty()) << topic;
        EXPECT_EQ(help.HelpTopic(QString::fromLatin1(topic)), 0) << topic;
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(answers.count(messages::kMessageDialogKind), 6); // each is told that the page is missing
}

TEST_F(HelpPagesTest, ARegisteredViewerShowsThePages)
{
    QStringList viewed;
    // Returning true reports the page as shown, so HelpTopic returns 1 and the desktop gets no
    // URL.
    TCustomHelp::SetPageViewer([&](const QString& page) {
        viewed << page;
        return true;
    });
    EXPECT_EQ(help.HelpTopic(help_topic::Program_Setup), 1);
    ASSERT_EQ(viewed.size(), 1);
    EXPECT_EQ(QFileInfo(viewed[0]).fileName(), QStringLiteral("Program_Setup.htm"));
    EXPECT_TRUE(opened.empty());
}

} // namespace
