// Every reader of a file the user names, handed a name that holds a named
// pipe or a folder instead (another user swapped it since it was chosen):
// it returns at once, blocking on nothing, and says what the name holds.

#include "PipeWatchdog.h"
#include "TestSupport.h"
#include "drivedata/TaggedTextFile.h"
#include "files/CmpFile.h"
#include "files/CmpImport.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// Gives each test a folder of its own for the pipe or subfolder, and removes it with its content
// afterwards.
class NoRegularFileRead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testing_support::folderOfTheRunningTest(QStringLiteral("no-regular-"));
        ASSERT_FALSE(folder.isEmpty());
    }
    void TearDown() override { QDir(folder).removeRecursively(); }
    QString folder;
};

// Brings readers with different interfaces to one form, so that both tests can run the same checks
// over the whole table.
struct Reader {
    const char* what;
    // What the reader says of the name: its failure's reason, and the file type it found.
    std::function<std::pair<QString, mode_t>(const QString&)> read;
};

// A new reader of user-named files needs just one entry here to be covered by both tests. Each
// entry turns its reader's own way of reporting, be it a result record, members or output
// parameters, into the pair of reason and file type.
const Reader kReaders[] = {
    {"a project's lines",
     [](const QString& name) {
         QStringList lines;
         const TFileIOResult r = Read_Ansi_Text_Lines(name, lines);
         return std::pair{r.Reason, r.NotRegular};
     }},
    {"a project's text",
     [](const QString& name) {
         QString text;
         std::vector<QStringView> lines;
         const TFileIOResult r = Read_Ansi_Text_Views(name, text, lines);
         return std::pair{r.Reason, r.NotRegular};
     }},
    {"the tagged text file",
     [](const QString& name) {
         const TFileIOResult r = Tagged_Text_File.openForReading(name);
         Tagged_Text_File.close();
         return std::pair{r.Reason, r.NotRegular};
     }},
    {"a drive file's header",
     [](const QString& name) {
         TCmpFile cmp;
         cmp.LoadHeader(name);
         return std::pair{cmp.LastError, mode_t(cmp.NotRegularFile)};
     }},
    {"a drive file's import",
     [](const QString& name) {
         QString error;
         uint32_t type = 0;
         EXPECT_FALSE(ReadImportedDriveFile(name, error, &type));
         return std::pair{error, mode_t(type)};
     }},
};

// Opening a pipe for reading normally blocks until someone opens it for writing, and nobody does
// here.
TEST_F(NoRegularFileRead, ANamedPipeIsRefusedWithoutWaitingForAWriter)
{
    const QString pipe = folder + QStringLiteral("/plant.KTVSIMProj");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.what);
        // Declared outside the inner block, so the answer outlives the watchdog, which covers the
        // read alone and is gone before the checks.
        std::pair<QString, mode_t> said;
        {
            const testing_support::PipeWatchdog watchdog(pipe);
            said = reader.read(pipe);
            // Checked before the answer is: a read that had to be freed from its wait has failed,
            // whatever it says afterwards.
            ASSERT_FALSE(watchdog.fired()) << "the read waited for a writer of the pipe";
        }
        EXPECT_EQ(said.second, mode_t(S_IFIFO));
        EXPECT_TRUE(said.first.contains(QStringLiteral("it is a named pipe, not a regular file")))
            << said.first.toStdString();
    }
}

// A folder, unlike a pipe, does not block when opened, so no watchdog is needed. The name ends
// like a drive file's, so the refusal has to come from what the name holds, not from its ending.
TEST_F(NoRegularFileRead, AFolderIsRefusedAsAFolder)
{
    const QString subfolder = folder + QStringLiteral("/drive.cmp");
    ASSERT_TRUE(QDir().mkpath(subfolder));
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.what);
        const std::pair<QString, mode_t> said = reader.read(subfolder);
        EXPECT_EQ(said.second, mode_t(S_IFDIR));
        EXPECT_TRUE(said.first.contains(QStringLiteral("it is a folder, not a regular file")))
            << said.first.toStdString();
    }
}

} // namespace
