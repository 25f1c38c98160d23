// The built program's main window destroyed by the window system from outside
// (`xdotool windowclose` on an X server of the test's own): Qt sends the
// window no close event, and yet the program ends as a close of its window
// ends it, instead of going on with no window.

#include "BuiltProgramStart.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class MainWindowDestroyed : public BuiltProgramStart
{
protected:
    void TearDown() override
    {
        BuiltProgramStart::TearDown();
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(10000))
                server.kill();
            server.waitForFinished(10000);
        }
    }

    // An X server on a display it chooses itself; its name (":N"), empty when it did not start.
    QString startServer(const QString& Xvfb)
    {
        server.start(Xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1280x1024x24")});
        if (!server.waitForStarted(10000))
            return {};
        QByteArray said;
        (void)QTest::qWaitFor(
            [&] {
                said += server.readAllStandardOutput();
                return said.contains('\n') || server.state() != QProcess::Running;
            },
            30000);
        bool ok = false;
        const int number = said.trimmed().toInt(&ok);
        return ok ? QStringLiteral(":%1").arg(number) : QString();
    }

    // xdotool on the test's display; its standard output.
    QByteArray xdotool(const QStringList& Arguments)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        tool.setProcessEnvironment(environment);
        tool.start(xdotoolProgram, Arguments);
        if (!tool.waitForFinished(30000))
            return {};
        return tool.readAllStandardOutput();
    }

    QProcess server;
    QString display;
    QString xdotoolProgram;
};

TEST_F(MainWindowDestroyed, TheProgramEndsAsAClosedWindowEndsIt)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    xdotoolProgram = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotoolProgram.isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    display = startServer(xvfb);
    ASSERT_FALSE(display.isEmpty()) << qPrintable(server.readAllStandardError());

    ASSERT_NO_FATAL_FAILURE(copyShippedFiles());
    environmentAdded.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environmentAdded.insert(QStringLiteral("DISPLAY"), display);
    // Says "shown" and stays until its window closes.
    environmentAdded.insert(QStringLiteral("TVSIM_STARTUP_PROBE"), QStringLiteral("close"));
    ASSERT_NO_FATAL_FAILURE(start(built + "/tvsim"));
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            said += started.readAllStandardOutput();
            return said.contains("shown") || started.state() != QProcess::Running;
        },
        60000));
    ASSERT_TRUE(said.contains("shown")) << started.readAllStandardError().toStdString();

    // The program's main window (its largest on the screen), destroyed as another program destroys it.
    const QString pid = QString::number(started.processId());
    QList<QByteArray> windows;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            windows = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid})
                          .trimmed()
                          .split('\n');
            windows.removeAll(QByteArray());
            return !windows.isEmpty();
        },
        30000));
    QString main;
    int largest = 0;
    for (const QByteArray& w : windows) {
        int width = 0, height = 0;
        for (const QByteArray& line :
             xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(w)})
                 .split('\n')) {
            if (line.startsWith("WIDTH="))
                width = line.mid(6).toInt();
            else if (line.startsWith("HEIGHT="))
                height = line.mid(7).toInt();
        }
        if (width * height > largest) {
            largest = width * height;
            main = QString::fromLatin1(w);
        }
    }
    ASSERT_FALSE(main.isEmpty());
    xdotool({QStringLiteral("windowclose"), main});

    EXPECT_TRUE(started.waitForFinished(30000)) << "the program goes on with no window";
    EXPECT_EQ(started.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(started.exitCode(), 0);
}

} // namespace
