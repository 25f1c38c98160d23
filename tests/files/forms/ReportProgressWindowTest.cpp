// A report export long enough to show its progress window gives the keyboard
// back to the window it started from once it has finished, so that window's
// keys and letters work on at once.

#include "files/forms/ReportProgressWindow.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

TEST(ReportProgressWindow, AFinishedExportGivesTheKeyboardBackToItsWindow)
{
    QWidget window;
    window.setObjectName(QStringLiteral("StartedFrom"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    constexpr int kPages = 3;
    TReportProgressWindow progress(&window);
    progress.ExportStarted(kPages);
    auto* dialog = window.findChild<QProgressDialog*>(QStringLiteral("ReportExportProgress"));
    ASSERT_TRUE(dialog);
    // A slow first page: the window shows and takes the keyboard.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            progress.ExportPage(1);
            return dialog->isVisible();
        },
        10000));
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    for (int page = 2; page <= kPages; ++page)
        progress.ExportPage(page);
    progress.ExportFinished();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }))
        << qPrintable(QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none"));
}

} // namespace
