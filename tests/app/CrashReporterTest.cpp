/*
 * Checks how an exception caught by the program's guard ends: one error box, one report file and
 * one call of the terminator. The report folder, the reporting switch and the terminator are
 * process-wide settings, so the tests that change them set them back. A report is expected only
 * with reporting on and a folder set. The text taken from an exception is checked by itself,
 * without that state.
 */
#include "TestSupport.h"
#include "app/startup/CrashReporter.h"
#include "app/startup/TerminateHandler.h"
#include "app/startup/UnhandledExceptions.h"
#include "platform/ModalSeam.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(UnhandledException, TheErrorBoxIsFollowedByTheReportAndTheEnd)
{
    // A folder apart from the other test's, so that the count of one report below holds.
    const QString folder = testing_support::scratchFolder() + QStringLiteral("/aborts");
    QDir().mkpath(folder);
    SetCrashReportFolder(folder);
    SetCrashReportingEnabled(true);
    modal::ScriptedAnswers answers;
    answers.setDefaultAnswer(1);
    int ends = 0;
    // The inner step counts instead of ending the process, so the test can go on.
    SetProgramTerminator(ReportingTerminator([&] { ++ends; }));

    const bool handled = DeliverGuarded([]() -> bool { throw std::runtime_error("Index out of range"); });

    // Reset before the assertions, since a failed ASSERT leaves the function at once.
    SetProgramTerminator([] { std::exit(0); });
    SetCrashReportingEnabled(false);
    SetCrashReportFolder(QString());
    EXPECT_FALSE(handled);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked().front().text, QStringLiteral("EXCEPTION ERROR : Index out of range Program Aborted!"));
    EXPECT_EQ(ends, 1);
    const QStringList reports = QDir(folder).entryList({QStringLiteral("tvsim-crash-*.txt")});
    ASSERT_EQ(reports.size(), 1);
    QFile f(folder + u'/' + reports.front());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Exception: Index out of range"));
}

TEST(UnhandledException, MessageOfAnyThrownValue)
{
    EXPECT_EQ(ExceptionMessage(std::make_exception_ptr(std::logic_error("bad"))), QStringLiteral("bad"));
    // An int has no what(), so a fixed text is given.
    EXPECT_EQ(ExceptionMessage(std::make_exception_ptr(42)), QStringLiteral("Unknown exception"));
}

TEST(CrashReporter, WritesAReportWithABacktraceOnlyWhenSwitchedOn)
{
    const QString folder = testing_support::scratchFolder() + QStringLiteral("/reports");
    QDir().mkpath(folder);
    SetCrashReportFolder(folder);

    SetCrashReportingEnabled(false);
    EXPECT_TRUE(WriteCrashReport(QStringLiteral("off")).isEmpty());

    SetCrashReportingEnabled(true);
    const QString path = WriteCrashReport(QStringLiteral("Index out of range"));
    SetCrashReportingEnabled(false);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(folder));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Exception: Index out of range")));
    const qsizetype trace = text.indexOf(QStringLiteral("Backtrace:\n"));
    ASSERT_GE(trace, 0);
    // The heading's own newline counts as one, so three means at least two more lines.
    EXPECT_GE(text.mid(trace).count(u'\n'), 3); // some frames
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    SetCrashReportFolder(QString());
}

} // namespace
