// The "Project Transfer Information" window: it shows the two drives and the
// list, saves the list under the chosen filter, asking before it replaces a
// file, and prints it on the printer chosen.

#include "comm/forms/DriveMessage.h"
#include "app/ModalRunner.h"
#include "app/StrayKeys.h"
#include "app/project/ProjectFileDialogs.h"
#include "comm/CommErrorLog.h"
#include "files/forms/ReportPreview.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace
{

// A file that cannot be opened reads as empty, so a file that was never written fails the content
// checks below instead of stopping the test.
QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DriveMessageWindow, ShowsTheDrivesAndSavesTheListAskingBeforeItReplacesAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto log = std::make_shared<TParameterTransferLog>();
    log->Project = {QStringLiteral("TVM"), QStringLiteral("1010"), QStringLiteral("TVM-2A0012"), QStringLiteral("V/f")};
    log->Target = {QStringLiteral("TVM"), QStringLiteral("1020"), QStringLiteral("TVM-4A0018"),
                   QStringLiteral("Open Loop Vector")};
    // The error log stays empty here; the document built from it and the transfer log must be
    // filled in before the window shows it.
    CommErrorLog errors;
    FillTransferLogDocument(*log, errors, 1);

    modal::ScriptedAnswers script;
    QString proposed;
    int32_t proposedFilter = 0;
    // Runs on every save. The window's own proposals are copied out first, because the lines after
    // them overwrite the same details with the user's answer.
    script.handle(file_dialogs::kSaveFileKind, [&](modal::Question& q) {
        proposed = q.details.value(file_dialogs::kFileName).toString();
        proposedFilter = q.details.value(file_dialogs::kFilterIndex).toInt();
        // The name says .rtf while filter 2 is chosen. The checks expect list.txt to be written
        // and list.rtf never to appear, so the filter decides the extension, not the typed name.
        q.details[file_dialogs::kFileName] = dir.filePath(QStringLiteral("list.rtf"));
        q.details[file_dialogs::kFilterIndex] = 2; // "Plain Text"
        return int(mrOk);
    });
    // No, then a user who goes on typing in the real box, then Yes.
    QList<modal::Presenter> replace{[](modal::Question&) { return int(mrNo); }, stray_keys::Answer,
                                    [](modal::Question&) { return int(mrYes); }};
    // Each question uses up one answer. The first save finds no list.txt and asks nothing, so the
    // three answers belong to the second, third and fourth saves; the list being empty at the end
    // proves that each of those asked once.
    script.handle(messages::kMessageDialogKind, [&](modal::Question& q) { return replace.takeFirst()(q); });

    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    script.handle(kReportPrintKind, [&](modal::Question& q) {
        // The payload points at the printer the window will print on, so setting it here sends the
        // output to a PDF file and no real printer is needed.
        QPrinter* printer = std::any_cast<TReportPrintRequest*>(q.payload)->Printer;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return int(mrOk);
    });

    const QString saved = dir.filePath(QStringLiteral("list.txt"));
    TDriveMsg window;
    QByteArray kept;
    // Must exist before ShowLog, which stays in its modal loop while this runs. The click on
    // btnClose at the end is what lets ShowLog return.
    const WhenModalShows act([&](QWidget* w) {
        ASSERT_EQ(w, &window);
        EXPECT_EQ(window.Lbl_002->text(), QStringLiteral("1010"));
        EXPECT_EQ(window.Lbl_004a->text(), QStringLiteral("Open Loop Vector"));
        EXPECT_TRUE(window.Pinfo->toPlainText().contains(QStringLiteral("Parameters:")));
        window.btnSave->click();
        EXPECT_TRUE(contents(saved).contains("Project: TVM TVM-2A0012 (#1010)"));
        // Saved again: "No" and stray keys keep the file, "Yes" replaces it.
        QFile f(saved);
        // Text the window would never write replaces the saved list, so a file left alone can be
        // told from one saved again.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
        f.close();
        window.btnSave->click();
        window.btnSave->click();
        // Read after the "No" and the stray keys but before the "Yes", the only moment that shows
        // both refusals left the file as it was.
        kept = contents(saved);
        window.btnSave->click();
        window.BtnPrint->click();
        window.btnClose->click();
    });
    window.ShowLog(log);
    // The proposed name is made from the second field of each drive, 1010 for the project and 1020
    // for the target.
    EXPECT_EQ(proposed, QStringLiteral("Project data transfer 1010 to 1020"));
    EXPECT_EQ(proposedFilter, 1);
    EXPECT_EQ(kept, "older");
    EXPECT_TRUE(contents(saved).contains("Parameters:"));
    EXPECT_TRUE(replace.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("list.rtf"))));
    EXPECT_TRUE(contents(pdf).startsWith("%PDF"));
}

// A list that cannot be saved tells where and why.
TEST(DriveMessageWindow, AListThatCannotBeSavedSaysWhy)
{
    // No drives are filled in: only the failure to write matters here.
    auto log = std::make_shared<TParameterTransferLog>();
    CommErrorLog errors;
    FillTransferLogDocument(*log, errors, 1);
    modal::ScriptedAnswers script;
    script.handle(file_dialogs::kSaveFileKind, [&](modal::Question& q) {
        // Linux's /proc takes no new ordinary files, even from root, so the save fails whatever
        // rights the test runs with.
        q.details[file_dialogs::kFileName] = QStringLiteral("/proc/list.txt");
        q.details[file_dialogs::kFilterIndex] = 2;
        return int(mrOk);
    });
    TDriveMsg window;
    const WhenModalShows act([&](QWidget*) {
        window.btnSave->click();
        window.btnClose->click();
    });
    window.ShowLog(log);
    // The file dialog is asked first and the error after it, so the error is the last question. If
    // none were shown, this would be the dialog and the text check would fail.
    const modal::Question& error = script.asked().back();
    EXPECT_EQ(error.text, QStringLiteral("The file /proc/list.txt could not be saved."));
    EXPECT_GT(error.comment.size(), 1) << "no reason";
}

} // namespace
