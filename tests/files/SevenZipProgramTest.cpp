// Runs of the 7-Zip program: the password only on its standard input, its
// output stopped at the limit, its whole process group ended when the wait
// ends early, and no 7-Zip left running when the program itself is killed.
// A stand-in script plays the program where the real one cannot be made to
// misbehave on cue; the item reads use real archives.

#include "files/SevenZipProgram.h"
#include "CmpFileFixture.h"
#include "FakeSevenZip.h"
#include "ProjectFileTestSupport.h"
#include "TestSupport.h"
#include "files/CmpFile.h"
#include "files/CmpWorkFolders.h"
#include "files/SevenZipArchive.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace fake7z;
using cmpfixture::leftovers;
using cmpfixture::writeFile;
using project_test::fileBytes;

namespace
{

const QByteArray kSecret("pump-station-secret");

// A drive file whose archive the stand-in is handed.
QString someDriveFile()
{
    using namespace cmpfixture;
    return writeFile("fake.cmp", DriveFile(HeaderBlock(), SevenZip({{"CmEdtPrm.qpf", ParameterList({})}}, kSecret)));
}

} // namespace

TEST(SevenZipProgram, PasswordGoesOnlyToTheStandardInput)
{
    const FakeSevenZip fake("printf '%s\\n' \"$@\" > %DIR%/arguments\ncat > %DIR%/input\nexit 2\n");
    QList<TSevenZipItem> items;
    QByteArray data;
    QString error;
    const QDeadlineTimer deadline(10000);
    const struct {
        const char* name;
        std::function<bool()> run;
    } cases[] = {
        {"listing", [&] { return sevenzip::ListItems("a.7z", kSecret, items, error, 1 << 20, deadline); }},
        {"reading an item",
         [&] {
             return sevenzip::ReadItem("a.7z", kSecret, {"CmEdtPrm.qpf", 5}, 1 << 20, deadline, data, error);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(fake.file("input"));
        EXPECT_FALSE(c.run());
        EXPECT_EQ(fileBytes(fake.file("input")), kSecret + '\n');
        const QByteArray arguments = fileBytes(fake.file("arguments"));
        EXPECT_TRUE(arguments.contains("a.7z")) << arguments.constData();
        EXPECT_FALSE(arguments.contains(kSecret)) << arguments.constData();
        EXPECT_FALSE(error.contains(QString::fromLatin1(kSecret)));
    }
}

TEST(SevenZipProgram, OutputPastTheLimitStopsTheProgram)
{
    const FakeSevenZip fake("echo $$ > %DIR%/pid\nexec yes 'many bytes'\n");
    const TSevenZipRun run =
        sevenzip::RunProgram(sevenzip::ProgramPath(), {}, kSecret, 64 * 1024, QDeadlineTimer(60000));
    const QList<qint64> pids = pidsIn(fake.file("pid"));
    EXPECT_TRUE(run.Started);
    EXPECT_TRUE(run.OverLimit);
    EXPECT_FALSE(run.Finished);
    EXPECT_TRUE(run.Output.isEmpty());
    ASSERT_EQ(pids.size(), 1);
    EXPECT_TRUE(allEnd(pids));
    endAll(pids);
}

TEST(SevenZipProgram, AnItemIsNeverReadPastTheLimit)
{
    if (sevenzip::ProgramPath().isEmpty())
        GTEST_SKIP() << "the 7-Zip program is not installed (scripts/install-deps)";
    const QByteArray big(200 * 1000, 'z');
    const QString archive = writeFile("big.7z", cmpfixture::SevenZip({{"big.txt", big}}, kSecret));
    const struct {
        const char* name;
        int64_t listedSize;
        qint64 limit;
        const char* message; // empty: read
    } cases[] = {
        {"within the limit", qint64(big.size()), big.size(), ""},
        {"past the limit", qint64(big.size()), 64 * 1024, "is larger than 65536 bytes"},
        {"past the limit, listed small", 100, 64 * 1024, "is larger than 65536 bytes"},
        {"not of its listed size", 100, big.size(), "does not have the size the archive lists (100 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data("old");
        QString error;
        const bool read = sevenzip::ReadItem(archive, kSecret, {"big.txt", c.listedSize}, c.limit,
                                             QDeadlineTimer(20000), data, error);
        EXPECT_EQ(read, !*c.message) << qPrintable(error);
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << qPrintable(error);
        EXPECT_EQ(data, read ? big : QByteArray());
    }
}

TEST(SevenZipProgram, TimeOutEndsTheProgramsWholeGroup)
{
    // The stand-in starts a helper of its own and waits for it.
    const FakeSevenZip fake("sleep 60 &\necho $! > %DIR%/pids\necho $$ >> %DIR%/pids\nwait\n");
    TCmpFile file;
    ASSERT_TRUE(file.LoadHeader(someDriveFile())) << qPrintable(file.LastError);
    file.ArchiveTimeoutMs = 300;
    EXPECT_FALSE(file.LoadParameters(kSecret));
    EXPECT_TRUE(file.LastError.contains("did not finish in time")) << qPrintable(file.LastError);
    const QList<qint64> pids = pidsIn(fake.file("pids"));
    ASSERT_EQ(pids.size(), 2);
    EXPECT_TRUE(allEnd(pids));
    endAll(pids);
    EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(u' '));
}

TEST(SevenZipProgram, KilledProgramTakesItsSevenZipAlongAndItsFolderGoesAtTheNextStart)
{
    // The program runs in a child of the test, which the stand-in kills, as a user might while it waits.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString record = testing_support::scratchFolder() + "/killed-run";
    if (qEnvironmentVariableIsEmpty("TVSIM_TEST_KILLED_RUN"))
        qputenv("TVSIM_TEST_KILLED_RUN", QFile::encodeName(record)); // the child keeps the test's own
    const FakeSevenZip fake("for a in \"$@\"; do last=$a; done\n"
                            "echo \"$last\" > \"$TVSIM_TEST_KILLED_RUN.archive\"\n"
                            "echo $$ > \"$TVSIM_TEST_KILLED_RUN.pid\"\n"
                            // Holding none of the test's descriptors, so that the test does not wait for it.
                            "exec /bin/bash -c 'for fd in /proc/$$/fd/*; do n=${fd##*/};"
                            " [ $n -gt 2 ] && eval \"exec $n>&-\"; done 2>/dev/null; kill -9 $PPID; exec sleep 60'\n");
    EXPECT_EXIT(
        {
            TCmpFile file;
            if (file.LoadHeader(someDriveFile()))
                file.LoadParameters(kSecret);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    qunsetenv("TVSIM_TEST_KILLED_RUN");

    const QList<qint64> pids = pidsIn(record + ".pid");
    ASSERT_EQ(pids.size(), 1);
    EXPECT_TRUE(allEnd(pids));
    endAll(pids);

    // The killed run's work folder stays until the next start clears it.
    const QFileInfo archive(QString::fromLocal8Bit(fileBytes(record + ".archive").trimmed()));
    const QString workFolder = archive.absolutePath();
    ASSERT_TRUE(QFileInfo(workFolder).fileName().startsWith("cmpfile-")) << qPrintable(workFolder);
    ASSERT_TRUE(QFileInfo::exists(workFolder));
    EXPECT_EQ(RemoveStaleCmpWorkFolders(QFileInfo(workFolder).absolutePath()), 1);
    EXPECT_FALSE(QFileInfo::exists(workFolder));
}
