/*
 * Exercises the about box, the revision history, the documentation list, the link label and the
 * help window without a person at the screen or a desktop that opens anything. A modal window is
 * answered by the handler that ScriptedAnswers holds for its kind: the handler runs in place of
 * the user while ShowModal waits, and the value it returns becomes the result. URLs meant for the
 * desktop end up in the fixture's list, in the order they were opened. Tests steer the dialogs
 * through program-wide state such as Program_Folder, the product series table and the installed
 * openers, which the fixture puts back or clears after each test.
 */
#include "app/dialogs/InformationWindows.h"
#include "TestSupport.h"
#include "app/dialogs/AboutBox.h"
#include "app/dialogs/DriveDoc.h"
#include "app/dialogs/HelpWindow.h"
#include "app/dialogs/REVHIS1.h"
#include "controls/uLink.h"
#include "model/Catalogue.h"
#include "model/ProgramGlobals.h"
#include "platform/LinkOpener.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/uHelp.h"
#include "simulators/SimulatorServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// Links handed to the desktop are recorded instead.
class InformationWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedFolder = Program_Folder;
        // The recorder holds this fixture's address, so it may stay installed only as long as the
        // fixture lives; TearDown replaces it. Returning true reports each link as opened, so the
        // code under test takes its success path.
        platform::SetDesktopUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    // Runs after the test body's locals are gone. Openers and checks that captured those locals by
    // reference are replaced here, before a later test could call them.
    void TearDown() override
    {
        Program_Folder = savedFolder;
        platform::SetDesktopUrlOpener([](const QUrl&) { return false; });
        platform::SetPdfViewerCheck([] { return false; });
        TLink::SetOpener(nullptr);
        TCustomHelp::SetPageViewer(nullptr);
        SimulatorServices().getHelp = nullptr;
        // Slots are counted from 1, and the loop needs the old count, so the count is reset only
        // afterwards. The pointers lead to records on the test's stack and must not outlast it.
        for (int32_t i = 1; i <= Product_Series_Count; ++i)
            Product_Series[i] = nullptr;
        Product_Series_Count = 0;
    }

    QString savedFolder;
    std::vector<QUrl> opened;
};

TEST_F(InformationWindowsTest, AboutBoxShowsTheProgramAndLeadsToItsHistory)
{
    TAboutBox box;
    modal::ScriptedAnswers answers;
    answers.handle(kAboutBoxKind, [&](modal::Question&) {
        EXPECT_EQ(box.Version->text(), QStringLiteral("2.0.0.2"));
        EXPECT_EQ(box.windowTitle(), strMAIN_TITLE);
        EXPECT_EQ(box.URL->URL(), strWebAddress);
        EXPECT_EQ(box.URL->text(), strWebAddress);
        // Opens the revision history while the about box is still being answered, so two modal
        // windows are nested here. The handler for the inner one has to be registered before the
        // outer ShowModal starts.
        box.btnRevisionHistory->click();
        box.OKButton->click();
        // Passes on what the OK button set, so the mrOk expected from ShowModal below checks the
        // button and not a constant of the test.
        return box.result();
    });
    answers.handle(kRevisionHistoryKind, [](modal::Question&) { return mrOk; });
    EXPECT_EQ(box.ShowModal(), mrOk);
    EXPECT_EQ(answers.count(kRevisionHistoryKind), 1);
}

// Shows one dialog object three times: with the shipped file, with a folder that lacks it, and
// with an empty file. The counts in answers add up over all three, so the history stays at 1 while
// the messages go from 0 to 1 to 2.
TEST_F(InformationWindowsTest, RevisionHistoryShowsTheShippedFileOrSaysItIsMissing)
{
    TREVHIS1 history;
    modal::ScriptedAnswers answers;
    answers.handle(kRevisionHistoryKind, [&](modal::Question&) {
        const QString text = history.REVEDIT->toPlainText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Tivera Pump Drive Simulator - Revision History")));
        EXPECT_TRUE(text.contains(QStringLiteral("Version 2.0.0.2")));
        EXPECT_TRUE(history.REVEDIT->isReadOnly());
        return mrOk;
    });
    EXPECT_EQ(history.ShowModal(), mrOk);
    EXPECT_EQ(answers.count(kRevisionHistoryKind), 1);

    Program_Folder = testing_support::scratchFolder() + "/no-history";
    QDir().mkpath(Program_Folder);
    EXPECT_EQ(history.ShowModal(), mrCancel);
    EXPECT_EQ(answers.count(kRevisionHistoryKind), 1); // not shown
    ASSERT_EQ(answers.count(messages::kMessageDialogKind), 1);
    EXPECT_EQ(answers.asked().back().text, QStringLiteral("Revision History Unavailable!"));

    // The file now exists but has no content, which must end as a missing file does: mrCancel and
    // a second message.
    QFile unreadable(Program_Folder + "/KSIMTV_REV.rtf");
    ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly)); // empty
    unreadable.close();
    EXPECT_EQ(history.ShowModal(), mrCancel);
    EXPECT_EQ(answers.count(messages::kMessageDialogKind), 2);
}

TEST_F(InformationWindowsTest, DocumentsOpenByKind)
{
    Program_Folder = testing_support::scratchFolder() + "/docs-program";
    QDir().mkpath(Program_Folder);
    // An empty file is enough, since the opener only records the URL and nothing reads the PDF.
    QFile pdf(Program_Folder + "/TVM_QuickStart.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    Drive_Series_Rec series;
    series.display_name = QStringLiteral("Tivera Max");
    series.Quick_Start_Guide_Link = QStringLiteral("TVM_QuickStart.pdf");
    series.Technical_Manual_Link = QStringLiteral("https://www.korvane.example/tvm-manual.pdf");
    Drive_Series_Rec other;
    other.display_name = QStringLiteral("Tivera Pro");
    other.Quick_Start_Guide_Link = QStringLiteral("TVP_QuickStart.pdf"); // not beside the program
    Product_Series[1] = &series;
    Product_Series[2] = &other;
    Product_Series_Count = 2;

    TDocForm form;
    bool hasViewer = false;
    // The check captures the flag by reference, so setting hasViewer inside the handler changes
    // the answer for the next jump while the dialog stays open.
    platform::SetPdfViewerCheck([&] { return hasViewer; });
    modal::ScriptedAnswers answers;
    answers.handle(kDriveDocumentationKind, [&](modal::Question&) {
        // The first series gives a guide and a manual, the second only a guide, as its manual link
        // is empty: 2 + 1 = 3. The jumps below use the same order, with 0 and 1 for the first
        // series and 2 for the second.
        EXPECT_EQ(form.intDocumentsListed, 3);
        EXPECT_TRUE(form.PInfo->toPlainText().contains(QStringLiteral("Quick Start Guide (PDF)")));

        form.PInfoJump(0); // the local guide, without a PDF viewer
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(answers.asked().back().text,
                  QStringLiteral("This option requires a PDF viewer to be installed on your PC."));
        hasViewer = true;
        emit form.PInfo->anchorClicked(QUrl(QStringLiteral("document:0"))); // as a click does
        EXPECT_EQ(opened.size(), 1u);
        // The expected path is canonical because the opened one has its links resolved; a scratch
        // folder reached through a symbolic link would otherwise compare unequal.
        EXPECT_EQ(opened.at(0),
                  QUrl::fromLocalFile(QFileInfo(Program_Folder + "/TVM_QuickStart.pdf").canonicalFilePath()));

        form.PInfoJump(1); // the online manual
        EXPECT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened.at(1).toString(), QStringLiteral("https://www.korvane.example/tvm-manual.pdf"));

        form.PInfoJump(2); // a file name that is neither beside the program nor a web address
        EXPECT_EQ(opened.size(), 2u);
        EXPECT_EQ(answers.asked().back().text, QStringLiteral("The document \"TVP_QuickStart.pdf\" cannot be opened."));

        // One past the last entry, as three documents have the indexes 0 to 2.
        form.PInfoJump(3);
        EXPECT_EQ(answers.asked().back().text, QStringLiteral("Document Not Found."));
        // An address without the document: form gets the same message as a bad index. The text
        // alone can't tell this message from the one before it; the total after ShowModal does.
        emit form.PInfo->anchorClicked(QUrl(QStringLiteral("https://elsewhere.test/")));
        EXPECT_EQ(answers.asked().back().text, QStringLiteral("Document Not Found."));
        EXPECT_EQ(opened.size(), 2u);
        return mrOk;
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    // One message each for the absent viewer, the file that cannot be opened, index 3 and the
    // foreign address. The three successful or repeated steps in between add none: two opened URLs
    // and no extra question.
    EXPECT_EQ(answers.count(messages::kMessageDialogKind), 4);

    // A PDF that is gone when it is opened.
    hasViewer = true;
    // With a viewer reported as present, the message can only be about the file itself.
    Open_PDF_File(QStringLiteral("Gone.pdf"));
    EXPECT_EQ(answers.asked().back().text, QStringLiteral("PDF File not found!"));
}

TEST_F(InformationWindowsTest, HyperlinkLabel)
{
    QStringList urls;
    TLink::SetOpener([&](const QString& url) {
        urls << url;
        return true;
    });
    TLink link(QStringLiteral("Korvane"), nullptr);
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::blue));
    int clicks = 0;
    QObject::connect(&link, &TLink::clicked, [&] { ++clicks; });

    // Without a URL the label emits clicked and leaves the opener alone. Once a URL is set it is
    // the other way round, so clicks stays at 1 below.
    link.Click(); // no URL: the label's own click
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(urls.isEmpty());
    link.setURL(QStringLiteral("https://www.korvane.example"));
    link.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(urls, QStringList{QStringLiteral("https://www.korvane.example")});

    link.setHoverColor(Qt::yellow);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // sendEvent delivers at once, so the colour and cursor can be checked on the next lines
    // without running the event loop.
    QCoreApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::yellow));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&link, &leave);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(InformationWindowsTest, TheProgramsLinksAndHelpGoThroughTheCheckedOpener)
{
    InstallProgramLinks();
    modal::ScriptedAnswers answers;
    TLink link(QStringLiteral("x"), nullptr);
    link.setURL(QStringLiteral("file:///etc/passwd"));
    link.Click();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(answers.asked().back().text, QStringLiteral("The link \"file:///etc/passwd\" cannot be opened."));

    // Help pages show in the help window, which follows links between pages
    // and hands the others to the checked opener.
    ShowHelpTopic(help_topic::Welcome);
    THelpWindow* window = ProgramHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Viewer->source().toLocalFile().endsWith(QStringLiteral("/KSIMTVP.help/Welcome.htm")));
    EXPECT_TRUE(window->Viewer->toPlainText().contains(QStringLiteral("A first tour")));
    // The relative address is resolved against the page being shown, so it leads to a sibling of
    // Welcome.htm. Emitting the signal stands for a click on the link.
    emit window->Viewer->anchorClicked(QUrl(QStringLiteral("Simulation.htm")));
    EXPECT_TRUE(window->Viewer->source().toLocalFile().endsWith(QStringLiteral("/Simulation.htm")));
    EXPECT_TRUE(window->btnBack->isEnabled());
    EXPECT_TRUE(opened.empty());
    emit window->Viewer->anchorClicked(QUrl(QStringLiteral("https://www.korvane.example/")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://www.korvane.example/"));
    // One step up from the help folder is the program folder, so this file is handed to the
    // desktop and not shown as a page.
    emit window->Viewer->anchorClicked(QUrl(QStringLiteral("../KSIMTV_REV.rtf"))); // beside the program
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[1].toLocalFile().endsWith(QStringLiteral("/KSIMTV_REV.rtf")));
    // Two steps up leave the program folder. The link is refused: the list stays at 2 and the
    // viewer keeps its page.
    emit window->Viewer->anchorClicked(QUrl(QStringLiteral("../../CMakeCache.txt"))); // outside the program folder
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(window->Viewer->source().toLocalFile().endsWith(QStringLiteral("/Simulation.htm")));
    // The window stays open after ShowHelpTopic returns, so the test removes it itself.
    delete window;
}

// A help folder whose pages reach for files elsewhere: through links in the
// folder, through "..", through absolute file addresses. None of them shows.
TEST_F(InformationWindowsTest, TheHelpWindowShowsAndLoadsOnlyFilesOfTheHelpFolder)
{
    const QString root = testing_support::scratchFolder() + QStringLiteral("/help-reach");
    // QFile::link does not replace an existing name, so leftovers of an earlier run would make the
    // links below fail.
    QDir(root).removeRecursively();
    const QString help = root + QStringLiteral("/program/KSIMTVP.help");
    const QString elsewhere = root + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(help) && QDir().mkpath(elsewhere));
    // The file is closed when the lambda returns, so its bytes are on disk before a page or link
    // uses it.
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(help + QStringLiteral("/inside.png")));
    ASSERT_TRUE(picture.save(elsewhere + QStringLiteral("/secret.png")));
    put(elsewhere + QStringLiteral("/secret.htm"), "<html><body>secret page</body></html>");
    put(help + QStringLiteral("/Welcome.htm"), "<html><body>welcome page</body></html>");
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/secret.htm"), help + QStringLiteral("/linked.htm")));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/secret.htm"), help + QStringLiteral("/index.htm")));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/secret.png"), help + QStringLiteral("/linked.png")));
    // Makes the folder built above the program's own help folder; it has to be set before the
    // first page is shown.
    Program_Folder = root + QStringLiteral("/program");
    modal::ScriptedAnswers answers;

    ASSERT_TRUE(ShowHelpPageInWindow(help + QStringLiteral("/Welcome.htm")));
    THelpWindow* window = ProgramHelpWindow();
    ASSERT_NE(window, nullptr);
    // The address every refused link must leave in place.
    const QUrl welcome = window->Viewer->source();
    ASSERT_TRUE(window->Viewer->toPlainText().contains(QStringLiteral("welcome page")));

    // The first name lies in the folder but links out of it; the second steps out and back in to
    // reach that same link. Judging by the spelling of the path would let both through.
    for (const char* link : {"linked.htm", "../KSIMTVP.help/linked.htm", "../elsewhere/secret.htm"}) {
        SCOPED_TRACE(link);
        emit window->Viewer->anchorClicked(QUrl(QString::fromLatin1(link)));
        EXPECT_EQ(window->Viewer->source(), welcome);
        EXPECT_FALSE(window->Viewer->toPlainText().contains(QStringLiteral("secret")));
    }
    EXPECT_TRUE(opened.empty()) << "the checked opener refuses them too";
    window->btnContents->click(); // its index is a link to a page elsewhere
    EXPECT_EQ(window->Viewer->source(), welcome);

    const QTextDocument* page = window->Viewer->document();
    const struct {
        QString source;
        bool loads;
    } pictures[] = {
        {QStringLiteral("inside.png"), true},
        {QStringLiteral("linked.png"), false},
        {QStringLiteral("../../elsewhere/secret.png"), false},
        {QUrl::fromLocalFile(elsewhere + QStringLiteral("/secret.png")).toString(), false},
        {QStringLiteral("../KSIMTVP.help/linked.png"), false},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.source.toStdString());
        // Asks the document for the picture directly, the way layout does for an image in a page,
        // so no page with these pictures is needed.
        const QVariant data = page->resource(QTextDocument::ImageResource, QUrl(p.source));
        // The result may be a decoded pixmap or raw bytes. A null pixmap, empty bytes or an
        // invalid value all count as not loaded.
        const bool loaded =
            data.typeId() == QMetaType::QPixmap ? !data.value<QPixmap>().isNull() : !data.toByteArray().isEmpty();
        EXPECT_EQ(loaded, p.loads) << data.typeName();
    }
    delete window;
}

} // namespace
