// Installing an update into the program folder when the run that installs is
// killed half way: the next start finishes or undoes it, and the folder holds
// either every old file or every new one, with nothing of the installation
// left beside them.

#include "files/UpdateInstallation.h"

#include "TestSupport.h"
#include "files/ProjectFileTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>

namespace
{

using Files = std::map<QString, QByteArray>;

const Files kOld = {{QStringLiteral("tvsim"), "old program"}, {QStringLiteral("zdata"), "old data"}};
const Files kNew = {{QStringLiteral("tvsim"), "new program"}, {QStringLiteral("zdata"), "new data, longer"}};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The child runs of the test run it again from its start up to the step
// they were made for: they work in the test's own folder, handed to them in
// the environment, and find the folders made before them as they were left.
QString sharedFolder()
{
    if (qEnvironmentVariableIsEmpty("TVSIM_TEST_KILLED_INSTALL"))
        qputenv("TVSIM_TEST_KILLED_INSTALL", QFile::encodeName(testing_support::scratchFolder() + "/killed-install-" +
                                                               QUuid::createUuid().toString(QUuid::WithoutBraces)));
    return QFile::decodeName(qgetenv("TVSIM_TEST_KILLED_INSTALL"));
}

// A program folder with the old files (made once), and the downloaded new ones beside it.
QList<UpdateFileToInstall> prepare(const QString& root)
{
    const QString program = root + "/program";
    const QString download = root + "/download";
    const bool made = QFileInfo::exists(root);
    QList<UpdateFileToInstall> files;
    if (!made) {
        QDir().mkpath(program);
        QDir().mkpath(download);
        for (const auto& [name, data] : kOld)
            writeFile(program + u'/' + name, data);
    }
    for (const auto& [name, data] : kNew) {
        if (!made)
            writeFile(download + u'/' + name, data);
        files << UpdateFileToInstall{name, download + u'/' + name, data.size(),
                                     QCryptographicHash::hash(data, QCryptographicHash::Sha256)};
    }
    return files;
}

// What the folder holds: its names, and whether they are wholly the old or the new files.
enum class Whole { Old, New, Mixed };
Whole wholeness(const QString& program)
{
    const QStringList names = QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (names != QStringList{"tvsim", "zdata"})
        return Whole::Mixed;
    const auto all = [&](const Files& files) {
        for (const auto& [name, data] : files)
            if (project_test::fileBytes(program + u'/' + name) != data)
                return false;
        return true;
    };
    return all(kOld) ? Whole::Old : all(kNew) ? Whole::New : Whole::Mixed;
}

std::string listing(const QString& program)
{
    QStringList lines;
    for (const QString& name : QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        lines << name + ": " + QString::fromLatin1(project_test::fileBytes(program + u'/' + name));
    return lines.join(" | ").toStdString();
}

bool endedOrKilled(int status)
{
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

ReplaceFileFunction failingFor(const QString& name)
{
    return [name](const QString& from, const QString& to) {
        return QFileInfo(to).fileName() != name &&
               std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
}

// Each installation is run once to count its steps, then again in a child
// killed after each of them in turn; the next start (FinishInterruptedUpdate)
// must leave the folder whole. A kill during that start's own work is followed
// by a further start.
TEST(UpdateInstallation, AnInstallationKilledAtAnyStepLeavesTheFolderWhollyOldOrWhollyNew)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString root = sharedFolder();
    const struct {
        const char* what;
        ReplaceFileFunction replace;
        Whole completed; // what the uninterrupted installation leaves
    } cases[] = {
        {"an installation", {}, Whole::New},
        {"an installation undone when its second file cannot be replaced", failingFor("zdata"), Whole::Old},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString caseRoot = root + QStringLiteral("/case%1").arg(++k);
        int steps = 0;
        {
            const QString counted = caseRoot + "/count";
            const QList<UpdateFileToInstall> files = prepare(counted);
            const QString why = InstallUpdateFiles(files, counted + "/program", c.replace, [&] { ++steps; });
            EXPECT_EQ(why.isEmpty(), c.completed == Whole::New) << why.toStdString();
            EXPECT_EQ(wholeness(counted + "/program"), c.completed) << listing(counted + "/program");
        }
        ASSERT_GT(steps, 6);
        std::map<Whole, int> outcomes;
        for (int n = 1; n <= steps; ++n) {
            SCOPED_TRACE(n);
            const QString here = caseRoot + QStringLiteral("/step%1").arg(n);
            const QString program = here + "/program";
            const QList<UpdateFileToInstall> files = prepare(here);
            EXPECT_EXIT(
                {
                    int step = 0;
                    InstallUpdateFiles(files, program, c.replace, [&] {
                        if (++step == n)
                            std::raise(SIGKILL);
                    });
                    std::exit(0);
                },
                ::testing::KilledBySignal(SIGKILL), "");
            // The start after the kill is itself killed half way once, then a further one finishes.
            EXPECT_EXIT(
                {
                    int step = 0;
                    FinishInterruptedUpdate(program, [&] {
                        if (++step == 2)
                            std::raise(SIGKILL);
                    });
                    std::exit(0);
                },
                endedOrKilled, "");
            const TInterruptedUpdate next = FinishInterruptedUpdate(program);
            EXPECT_NE(next.Result, TInterruptedUpdate::Outcome::Failed) << next.Message.toStdString();
            const Whole whole = wholeness(program);
            EXPECT_NE(whole, Whole::Mixed) << listing(program);
            ++outcomes[whole];
            EXPECT_EQ(FinishInterruptedUpdate(program).Result, TInterruptedUpdate::Outcome::None);
        }
        // Killed late, an installation that was to succeed is finished rather than undone.
        if (c.completed == Whole::New) {
            EXPECT_GT(outcomes[Whole::New], 0);
        }
    }
    qunsetenv("TVSIM_TEST_KILLED_INSTALL");
}

} // namespace
