/*
 * An exception thrown inside event delivery must end in one error box and one call of the abort
 * action, not leave the guard. The other tests check how a thrown value becomes text and what a
 * crash report holds. The abort action, report switch and report folder are set through free
 * functions and outlive a test.
 */
#include "TestSupport.h"
#include "app/CrashReporter.h"
#include "app/ExceptionHandler.h"
#include "platform/ModalSeam.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class Thrower : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Index out of range");
        return QObject::event(e);
    }
};

TEST(UnhandledException, ShowsTheErrorBoxThenEndsTheProgram)
{
    modal::ScriptedAnswers answers;
    answers.setDefaultAnswer(1);
    int aborts = 0;
    // Counts in place of ending the program, so the test can go on. The lambda refers to a local,
    // hence the reset to nullptr at the end.
    SetProgramAbortAction([&] { ++aborts; });
    SetCrashReportingEnabled(false);

    Thrower target;
    QEvent event(QEvent::User);
    // The delivery our application object wraps around every event.
    const bool handled = RunGuarded([&] { return QCoreApplication::sendEvent(&target, &event); });
    EXPECT_FALSE(handled);

    ASSERT_EQ(answers.count(kUnhandledExceptionQuestion), 1);
    EXPECT_EQ(answers.asked().front().text, QStringLiteral("EXCEPTION ERROR : Index out of range Program Aborted!"));
    EXPECT_EQ(aborts, 1);
    SetProgramAbortAction(nullptr);
}

TEST(UnhandledException, MessageOfAnyThrownValue)
{
    EXPECT_EQ(ExceptionMessage(std::make_exception_ptr(std::logic_error("bad"))), QStringLiteral("bad"));
    // An int is no std::exception and has no what() to read, so a fixed text stands in.
    EXPECT_EQ(ExceptionMessage(std::make_exception_ptr(42)), QStringLiteral("Unknown exception"));
    EXPECT_EQ(UnhandledExceptionText(QStringLiteral("x")), QStringLiteral("EXCEPTION ERROR : x Program Aborted!"));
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
    // Switched off before the first ASSERT, which would leave the test early with reporting still
    // on.
    SetCrashReportingEnabled(false);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(folder));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Exception: Index out of range")));
    const qsizetype trace = text.indexOf(QStringLiteral("Backtrace:\n"));
    ASSERT_GE(trace, 0);
    // The heading's own line break counts as one, so three means at least two more lines.
    EXPECT_GE(text.mid(trace).count(u'\n'), 3); // some frames
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    SetCrashReportFolder(QString());
}

} // namespace
