// The main window's report commands: the frame around each (no project, busy
// flag, failures), the file names proposed, printing on the printer chosen,
// the preview, and the e-mail command handing the PDF to the mail program.

#include "FixtureDrive.h"
#include "ModalSequence.h"
#include "OverviewTestSupport.h"
#include "PlantedLinks.h"
#include "QtMessages.h"
#include "ScriptedFileDialogs.h"
#include "TestSupport.h"
#include "app/mainwindow/ReportPanel.h"
#include "files/ReportTestSupport.h"
#include "files/forms/ReportPreview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Drives the report commands of a real main window over a small hand-made project, with the
// dialogs answered by script instead of by a person. SetUp selects the view to be reported, a test
// registers its answers, and the command then runs to its end inside one call, so the answers must
// be in place before the click. Results are judged from the questions asked, the busy flag and the
// written files, which pdftotext and pdfinfo read back. The commands also depend on globals such
// as Program_Folder and Project_Status, which some tests change for their own case.
class ReportCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings are reset before the window is constructed, so nothing it reads from them can
        // come from an earlier test.
        testing_support::useFreshSettings();
        folder = report_test::freshFolder();
        window = std::make_unique<TMainform1>(QuietMainWindowServices());
        Mainform1 = window.get();
        window->Clear_Parameter_Overview();
        window->Initialize_parameter_tree(1);
        window->ParameterOverviewClick();
        // The selected node decides what is reported: this one gives the "(Program)" report, while
        // the modified node gives another title and fewer rows. A failure here is fatal in SetUp,
        // so the test body does not run.
        ASSERT_TRUE(window->SelectTreeNode(TFixtureDrive::BasicGroup)); // the whole parameter list
    }
    void TearDown() override
    {
        // The window goes first and the global pointer after it, so code that runs during the
        // window's destruction still finds Mainform1 set.
        window.reset();
        Mainform1 = nullptr;
    }
    // Answers the export file dialog with the proposed name in the test's folder.
    void exportInto(const QString& Folder)
    {
        // The handler runs later, inside the export command, so it holds its own copy of Folder.
        // It leaves what it saw in proposed and busyWhileAsked, which the tests read once the
        // command has returned.
        answers.handle(file_dialogs::kSaveFileKind, [this, Folder](modal::Question& q) {
            // Kept before the detail is overwritten with the full path, because the tests check
            // the bare name the command offered.
            proposed = q.details[file_dialogs::kFileName].toString();
            // Sampled while the dialog is open: after the command the flag is down again, so only
            // this moment can show that it was raised.
            busyWhileAsked = Report_Export_Busy;
            q.details[file_dialogs::kFileName] = Folder + u'/' + proposed;
            return int(mrOk);
        });
    }
    QString pdfText(const QString& File)
    {
        // The "-" makes pdftotext write to its standard output, which is what the helper returns.
        return QString::fromUtf8(report_test::run(u"pdftotext"_qs, {File, u"-"_qs}).output);
    }
    // Opens the real preview window and prints from its own print button, choosing
    // printing to File in the printer dialog that button opens.
    void printFromThePreview(const QString& File)
    {
        // Passes the preview question on to the real dialog, where other tests answer it without
        // opening a window.
        answers.handle(kReportPreviewKind, ShowReportPreview);
        ModalSequence windows;
        windows
            .then([](QWidget* w) {
                auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
                ASSERT_NE(preview, nullptr);
                QToolButton* print = nullptr;
                // The dialog has no accessor for its toolbar buttons, so the print button is
                // recognised by the text of its action.
                for (QToolButton* button : preview->findChildren<QToolButton*>())
                    if (button->defaultAction() && button->defaultAction()->text() == u"Print")
                        print = button;
                ASSERT_NE(print, nullptr);
                // The click opens another modal dialog and would not return until that one closes.
                // Posting it lets this step finish first, so the next step can take the printer
                // dialog.
                QTimer::singleShot(0, print, [print] { QTest::mouseClick(print, Qt::LeftButton); });
            })
            .then([File](QWidget* w) {
                auto* dialog = qobject_cast<QPrintDialog*>(w);
                ASSERT_NE(dialog, nullptr);
                // The output is set on the dialog's own printer, the one the preview goes on to
                // print with, and must be set before the dialog is accepted.
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(File);
                dialog->done(QDialog::Accepted);
            });
        window->Preview_reportClick();
        // Two windows mean that the print button really brought up the printer dialog; one would
        // mean that the click had no effect.
        EXPECT_EQ(windows.opened(), 2);
    }

    report_test::ReportProject project;
    std::unique_ptr<TMainform1> window;
    modal::ScriptedAnswers answers;
    QString folder, proposed;
    bool busyWhileAsked = false;
};

TEST_F(ReportCommandsTest, WithoutAProjectTheCommandsOnlySaySo)
{
    // Closed only now, because SetUp fills the overview from the project.
    Project_Status = Project_Tabs_Type::Project_Closed;
    window->Preview_reportClick();
    window->PDFClick();
    window->CreateMailClick();
    // One message for each of the three commands, and none of them gets as far as a preview or a
    // file dialog.
    EXPECT_EQ(texts(answers), QStringList(3, u"There is currently no project active!"_qs));
    EXPECT_EQ(answers.count(kReportPreviewKind), 0);
    EXPECT_EQ(answers.count(file_dialogs::kSaveFileKind), 0);
    EXPECT_FALSE(Report_Export_Busy);
}

TEST_F(ReportCommandsTest, PdfExportWritesTheProjectsReportUnderTheProposedName)
{
    exportInto(folder);
    window->PDFClick();
    EXPECT_EQ(proposed, u"Booster Station Parameters.pdf"_qs);
    EXPECT_TRUE(busyWhileAsked);
    EXPECT_FALSE(Report_Export_Busy);
    const QString text = pdfText(folder + u'/' + proposed);
    EXPECT_TRUE(text.contains(u"Parameter Settings Report (Program)"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Booster Station"_qs));
}

TEST_F(ReportCommandsTest, ReportTitlesMakeValidFileNames)
{
    // The title's slash, colon and both quotes each become an underscore, so Pump 1/2: "Main"
    // turns into Pump 1_2_ _Main_ behind the project's name.
    window->set_email_subject(u"Subject"_qs, u"Pump 1/2: \"Main\""_qs);
    exportInto(folder);
    window->HTMLClick();
    EXPECT_EQ(proposed, u"Booster Station Pump 1_2_ _Main_.html"_qs);
    EXPECT_TRUE(QFile::exists(folder + u'/' + proposed));
}

TEST_F(ReportCommandsTest, OnlyTheFailedPdfExportIsReported)
{
    // The folder is a global, so it is put back below; only non-fatal checks stand in between, so
    // a failed one cannot skip that.
    const QString program = Program_Folder;
    Program_Folder = report_test::freshFolder(); // no templates there
    exportInto(folder);
    // The XLS export goes first, while the list of messages is still empty, so its silence can be
    // told apart from the PDF export's message.
    window->XLSClick();
    EXPECT_TRUE(texts(answers).isEmpty());
    window->PDFClick();
    EXPECT_EQ(texts(answers), QStringList{u"An error occurred during export of the report !"_qs});
    Program_Folder = program;
    EXPECT_FALSE(Report_Export_Busy);
    // Both exports failed before a file name was asked for.
    EXPECT_EQ(answers.count(file_dialogs::kSaveFileKind), 0);
}

// An export to a place that cannot be written tells the user, in every
// format, with the file and the system's reason.
TEST_F(ReportCommandsTest, AnExportThatCannotBeWrittenSaysWhereAndWhy)
{
    // On Linux no file can be created here even by root, so the case also holds when the tests run
    // with full rights.
    const QString place = u"/proc"_qs;
    exportInto(place);
    for (const auto& [format, click] : {std::pair{"PDF", &TMainform1::PDFClick},
                                        {"RTF", &TMainform1::RTFClick},
                                        {"HTML", &TMainform1::HTMLClick},
                                        {"XLS", &TMainform1::XLSClick}}) {
        SCOPED_TRACE(format);
        // The list of questions grows through the whole loop, so each format is measured against
        // its own starting count.
        const size_t before = answers.asked().size();
        (window.get()->*click)();
        // Fatal, because with fewer questions the last one would be the file dialog and the checks
        // below would read the wrong entry.
        ASSERT_EQ(answers.asked().size(), before + 2); // the file dialog, then the error
        const modal::Question& error = answers.asked().back();
        EXPECT_EQ(error.text, u"An error occurred during export of the report !"_qs);
        // Only the start is compared, since the rest is the system's own wording. The handler has
        // renewed proposed for this format, so the extension matches.
        EXPECT_TRUE(error.comment.startsWith(u"The file "_qs + place + u'/' + proposed + u" cannot be written: "_qs))
            << error.comment.toStdString();
        EXPECT_FALSE(Report_Export_Busy);
    }
}

TEST_F(ReportCommandsTest, PrintingTakesThePrinterAndOrientationChosen)
{
    const QString file = folder + u"/printed.pdf"_qs;
    answers.handle(kReportPrintKind, [&](modal::Question& q) {
        // The request carries a pointer to the printer, so what is changed here is what the
        // command prints with.
        QPrinter* printer = std::any_cast<TReportPrintRequest*>(q.payload)->Printer;
        EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape); // the report's own
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setPageOrientation(QPageLayout::Portrait);
        return int(mrOk);
    });
    window->print_reportClick();
    const report_test::ProgramRun info = report_test::run(u"pdfinfo"_qs, {file});
    // A4 is 210 x 297 mm, which is 595 x 842 points at 72 to the inch. Had the chosen orientation
    // been ignored, the sizes would read 842 x 595.
    EXPECT_TRUE(info.output.contains("595 x 842")) << info.output.toStdString(); // A4 upright
    EXPECT_TRUE(pdfText(file).contains(u"Acceleration Time"_qs));
}

// Printed to a file whose name another user made, in a folder everyone may
// write, a link to the user's own file: that file stays, and the link is named.
TEST_F(ReportCommandsTest, PrintingToAFileWritesThroughNoLinkAnotherUserPlanted)
{
    if (!testing_support::CanPlantLinksOfOthers())
        GTEST_SKIP() << "giving a link to another user needs root";
    const QString notes = folder + u"/victim-notes.txt"_qs;
    {
        // The inner block closes the file, so its text is on disk before anything is printed.
        QFile victim(notes);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("my notes\n");
    }
    const QString shared = folder + u"/shared"_qs;
    ASSERT_TRUE(testing_support::MakeSharedFolder(shared));
    const QString link = shared + u"/printed.pdf"_qs;
    ASSERT_TRUE(testing_support::PlantLink(link, notes));
    answers.handle(kReportPrintKind, [&](modal::Question& q) {
        QPrinter* printer = std::any_cast<TReportPrintRequest*>(q.payload)->Printer;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(link);
        return int(mrOk);
    });
    const size_t before = answers.asked().size();
    window->print_reportClick();
    ASSERT_EQ(answers.asked().size(), before + 2); // the print dialog, then the error
    EXPECT_EQ(answers.asked().back().text, u"FILE ERROR!"_qs);
    EXPECT_EQ(answers.asked().back().comment,
              u"The file "_qs + link + u" cannot be written: "_qs + testing_support::RefusedLinkReason(link) + u'.');
    // The contents are compared as well as the message, since an error shown after the file had
    // been overwritten would come too late.
    QFile victim(notes);
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("my notes\n"));
}

// The preview's own print button prints to a file as the print command does:
// an old file of the user's own is replaced with the report...
TEST_F(ReportCommandsTest, ThePreviewsPrintButtonPrintsToTheFileChosen)
{
    const QString file = folder + u"/printed.pdf"_qs;
    {
        // Plain text that is no PDF: finding report words in the file afterwards proves that it
        // was replaced.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older print\n");
    }
    printFromThePreview(file);
    // Only message dialogs are listed here, so the preview question does not count.
    EXPECT_TRUE(texts(answers).isEmpty()) << texts(answers).join(u'\n').toStdString();
    EXPECT_TRUE(pdfText(file).contains(u"Acceleration Time"_qs));
}

// ...and a link another user planted in a folder everyone may write is not
// followed: the user's file it points to stays, and the link is named.
TEST_F(ReportCommandsTest, ThePreviewsPrintButtonWritesThroughNoLinkAnotherUserPlanted)
{
    if (!testing_support::CanPlantLinksOfOthers())
        GTEST_SKIP() << "giving a link to another user needs root";
    const QString notes = folder + u"/victim-notes.txt"_qs;
    {
        QFile victim(notes);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("my notes\n");
    }
    const QString shared = folder + u"/shared"_qs;
    ASSERT_TRUE(testing_support::MakeSharedFolder(shared));
    const QString link = shared + u"/printed.pdf"_qs;
    ASSERT_TRUE(testing_support::PlantLink(link, notes));
    // The printer dialog is opened by Qt's preview and not asked through the scripted answers, so
    // only the preview and the error are expected on top of this count.
    const size_t before = answers.asked().size();
    printFromThePreview(link);
    QFile victim(notes);
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("my notes\n"));
    ASSERT_EQ(answers.asked().size(), before + 2); // the preview, then the error
    EXPECT_EQ(answers.asked().back().text, u"FILE ERROR!"_qs);
    EXPECT_EQ(answers.asked().back().comment,
              u"The file "_qs + link + u" cannot be written: "_qs + testing_support::RefusedLinkReason(link) + u'.');
}

TEST_F(ReportCommandsTest, PreviewShowsTheReportOfTheView)
{
    // Moves from the whole list to the modified view, whose report must hold just the one changed
    // parameter.
    ASSERT_TRUE(window->SelectTreeNode(TFixtureDrive::ModifiedNode));
    QStringList shown;
    answers.handle(kReportPreviewKind, [&](modal::Question& q) {
        const TPreparedReport& report = *std::any_cast<TReportPreviewRequest*>(q.payload)->Report;
        // Reads the prepared first page directly, without painting it. The group heading appears
        // among the results because it is a PrmField too, ahead of the parameter's number.
        for (const TPreparedBand& band : report.pages.at(0).bands)
            for (const TPreparedItem& item : band.items)
                if (item.object.name == u"ReportTitle" || item.object.name == u"PrmField")
                    shown << ReportMarkupPlainText(item.object.text).trimmed();
        return int(mrOk);
    });
    window->Preview_reportClick();
    EXPECT_EQ(shown,
              (QStringList{u"Modified Parameter Settings Report (Standard)"_qs, u"P2-0 Setpoints"_qs, u"P2-01"_qs}));
}

TEST_F(ReportCommandsTest, CreateMailHandsThePdfToTheMailProgram)
{
    report_test::FakeMailProgram mail;
    TReportPanel& panel = *window->ReportPanel();
    panel.EmailFormAddr->setText(u"service@example.com"_qs);
    panel.EmailBody->setPlainText(u"The settings of pump 1."_qs);
    // Read before the command runs, so the argument handed over is compared with what the form
    // showed.
    const QString subject = panel.EmailSubject->text();
    EXPECT_FALSE(subject.isEmpty()); // set by the tree's selection
    window->show();
    window->EmailReportButtonClick();
    panel.CreateMail->click();
    // Mailing asks for no file name: the PDF gets its usual name in the temporary folder.
    const QString pdf = Temp_Folder + u"/Booster Station Parameters.pdf"_qs;
    // Each value is one argument, so the spaces in the body and the path do not split it, and the
    // recipient comes last.
    EXPECT_EQ(mail.arguments(),
              (QStringList{u"--utf8"_qs, u"--subject"_qs, subject, u"--body"_qs, u"The settings of pump 1."_qs,
                           u"--attach"_qs, pdf, u"service@example.com"_qs}));
    // The PDF must still exist after the command returns, because a mail program may read the
    // attachment later.
    EXPECT_TRUE(pdfText(pdf).contains(u"Parameter Settings Report (Program)"_qs));
    EXPECT_EQ(panel.MAILSTAT->text(), u"Handed to the mail program"_qs);
    EXPECT_TRUE(panel.CreateMail->isEnabled());
    EXPECT_FALSE(Report_Export_Busy);
    EXPECT_TRUE(texts(answers).isEmpty());
}

TEST_F(ReportCommandsTest, TheMailStatusTellsWhyAMailWasNotHandedOver)
{
    report_test::FakeMailProgram mail;
    TReportPanel& panel = *window->ReportPanel();
    window->show();
    window->EmailReportButtonClick();
    struct Case {
        QString recipient;
        const char* exitCode;
        QString status;
        QStringList messages;
    };
    // The first two cases fail by the mail program's exit code, and only code 3 also brings a
    // message. The last uses exit code 0, so its failure can only come from the check of the
    // recipient, which refuses two addresses.
    const Case cases[] = {
        {u"service@example.com"_qs, "4", u"Failed: the mail program could not be opened"_qs, {}},
        {u"service@example.com"_qs, "3", u"Failed: no mail program is set up"_qs,
         {u"E-Mail function [MAPI] is not available."_qs}},
        {u"a@example.com, b@example.com"_qs, "0", u"Failed: the recipient must be one plain e-mail address"_qs,
         {u"Error detected while sending mail [INVALID RECIPIENTS]"_qs}},
    };
    for (const Case& c : cases) {
        // Fresh answers for each case, so the messages compared are those of this click alone.
        modal::ScriptedAnswers quiet;
        // Set in this process's environment, from which the fake mail program started by the click
        // inherits it.
        qputenv("FAKE_MAIL_EXIT", c.exitCode);
        panel.EmailFormAddr->setText(c.recipient);
        panel.CreateMail->click();
        EXPECT_EQ(panel.MAILSTAT->text(), c.status) << c.exitCode;
        EXPECT_EQ(texts(quiet), c.messages) << c.exitCode;
        // The next case needs this too: click() does nothing on a disabled button.
        EXPECT_TRUE(panel.CreateMail->isEnabled());
    }

    // Without a template there is no PDF to send: the status says so and no mail program is asked.
    const QString program = Program_Folder;
    Program_Folder = report_test::freshFolder();
    mail.arguments(); // forgets the calls so far
    panel.CreateMail->click();
    Program_Folder = program;
    // The form still holds the two addresses of the last case, yet the missing PDF is what the
    // status reports.
    EXPECT_EQ(panel.MAILSTAT->text(), u"Failed: the report could not be made as PDF"_qs);
    EXPECT_TRUE(mail.arguments().isEmpty());
}

TEST_F(ReportCommandsTest, NoPageLayoutIsChangedWhileThePagesArePainted)
{
    // Enough parameters to spread over several pages, since a layout change between pages needs a
    // second page to show up.
    project.fixture.fillTo(260);
    project.placeInGroups();
    const QString active = u"Cannot be changed while printer is active"_qs;
    QtMessages messages;
    // The record is shared by all users of QtMessages, so older messages are dropped first. From
    // here the counts add up over the export, the mail, the print and the preview.
    QtMessages::recorded().clear();

    exportInto(folder);
    window->PDFClick();
    report_test::FakeMailProgram mail;
    window->CreateMailClick();
    EXPECT_FALSE(mail.arguments().isEmpty());
    EXPECT_EQ(QtMessages::count(active), 0) << "exporting and mailing";
    answers.handle(kReportPrintKind, [&](modal::Question& q) {
        QPrinter* printer = std::any_cast<TReportPrintRequest*>(q.payload)->Printer;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(folder + u"/printed.pdf"_qs);
        return int(mrOk);
    });
    window->print_reportClick();
    EXPECT_EQ(QtMessages::count(active), 0) << "printing";
    // The preview paints the same pages on its own engine.
    int previewPages = 0;
    answers.handle(kReportPreviewKind, [&](modal::Question& q) {
        const TPreparedReport& report = *std::any_cast<TReportPreviewRequest*>(q.payload)->Report;
        QPrinter printer(QPrinter::HighResolution);
        // The page is set before painting starts, because Qt refuses layout changes on an active
        // printer with the very warning counted here.
        SetPrinterPage(printer, report.pages.front());
        QPrintPreviewWidget preview(&printer);
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                         [&report](QPrinter* p) { PrintPreparedReport(*p, report); });
        // Paints at once through the connected signal, so the page count is valid on the next
        // line.
        preview.updatePreview();
        previewPages = preview.pageCount();
        return int(mrOk);
    });
    window->Preview_reportClick();

    // Guards the test itself: with a single page the warning could not arise between pages and the
    // zero counts would prove little.
    EXPECT_GE(previewPages, 3);
    EXPECT_EQ(QtMessages::count(active), 0) << QtMessages::recorded().join(u'\n').toStdString();
    const report_test::ProgramRun info = report_test::run(u"pdfinfo"_qs, {folder + u"/printed.pdf"_qs});
    EXPECT_TRUE(info.output.contains("842 x 595")) << info.output.toStdString(); // A4 across, every page
}

TEST_F(ReportCommandsTest, RibbonButtonsOpenTheReportPanelsPages)
{
    TReportPanel& panel = *window->ReportPanel();
    // The panel grows by one pixel for each dot per inch above 96 and does not shrink below that.
    // At 120 dpi the extra is 24, giving heights of 313 and 139.
    const int extra = std::max(0, window->logicalDpiY() - 96);
    window->EmailReportButtonClick();
    EXPECT_EQ(panel.currentIndex(), TReportPanel::EmailPage);
    EXPECT_EQ(panel.height(), 289 + extra);
    window->ExportReportButtonClick();
    EXPECT_EQ(panel.currentIndex(), TReportPanel::ExportPage);
    EXPECT_EQ(panel.height(), 115 + extra);
    // Pressed while the export page is showing, so the change to the e-mail page is really this
    // button's doing.
    window->MailQuickButtonClick();
    EXPECT_EQ(panel.currentIndex(), TReportPanel::EmailPage);
    window->clear_email_form();
    EXPECT_TRUE(panel.EmailSubject->text().isEmpty());
}

} // namespace
