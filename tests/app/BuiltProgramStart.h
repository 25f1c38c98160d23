#pragma once
// The built program started as a process of its own on a program folder of
// the test's (the shipped files copied there), with its own settings,
// runtime and temporary folders; the start reports "shown" on its standard
// output once its window shows, and ends then.

#include "TestSupport.h"
#include "platform/Folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/stat.h>

// Ends a program the test started, should it still run, and removes the test's folder Root.
inline void EndStartedProgram(QProcess& Started, const QString& Root)
{
    if (Started.state() != QProcess::NotRunning) {
        Started.kill();
        Started.waitForFinished(10000);
    }
    if (!Root.isEmpty()) // an empty name is the working folder
        QDir(Root).removeRecursively();
}

class BuiltProgramStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        built = platform::programFolder();
        root = testing_support::scratchFolder() + "/start-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        program = root + "/program";
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(QDir().mkpath(root + "/run"));
        ASSERT_TRUE(QDir().mkpath(root + "/tmp"));
        ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(root + "/run").constData(), 0700), 0);
    }
    void TearDown() override { EndStartedProgram(started, root); }

    // The shipped files of the build, without the program itself, in the program folder.
    void copyShippedFiles()
    {
        QDirIterator it(built, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString relative = QDir(built).relativeFilePath(source);
            if (relative == QStringLiteral("tvsim"))
                continue;
            const QString target = program + u'/' + relative;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
            ASSERT_TRUE(QFile::copy(source, target)) << qPrintable(target);
        }
    }

    // Starts Executable on the program folder; it ends once its window shows
    // (unless environmentAdded says otherwise).
    void start(const QString& Executable, const QStringList& Arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TVSIM_PROGRAM_FOLDER", program);
        environment.insert("TVSIM_SETTINGS", root + "/settings.ini");
        environment.insert("XDG_RUNTIME_DIR", root + "/run");
        environment.insert("TMPDIR", root + "/tmp");
        environment.insert("XDG_CACHE_HOME", root + "/cache");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TVSIM_STARTUP_PROBE", "1");
        for (const QString& name : environmentAdded.keys())
            environment.insert(name, environmentAdded.value(name));
        started.setProcessEnvironment(environment);
        started.start(Executable, Arguments);
        ASSERT_TRUE(started.waitForStarted(10000));
    }

    // Waits until the started program has said Text on its standard error.
    bool saysOnStandardError(const QString& Text, QByteArray& said)
    {
        (void)QTest::qWaitFor(
            [&] {
                said += started.readAllStandardError();
                return QString::fromLocal8Bit(said).contains(Text) || started.state() != QProcess::Running;
            },
            60000);
        said += started.readAllStandardError();
        return QString::fromLocal8Bit(said).contains(Text);
    }

    QString built;
    QString root;
    QString program;
    QProcess started;
    // Set for the start over what start() sets (another platform, another probe).
    QProcessEnvironment environmentAdded;
};
