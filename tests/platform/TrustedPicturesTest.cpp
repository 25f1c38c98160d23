// The pictures and icons the windows draw from the program folder are read
// under the rule of the libraries: a pipe under a picture's name is never
// opened for reading (nothing waits for a writer), and a picture refused is
// left out and named with the reason on the standard error, once per start.

#include "QtMessages.h"
#include "TestSupport.h"
#include "platform/TrustedFilesReport.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// The picture is compared byte for byte with what was written, so the reader has to hand back the
// file's content unchanged.
const QByteArray kPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";

// chmod sets the mode exactly, whatever the umask. An ASSERT in here only returns from this
// helper: the failure is recorded and the calling test goes on.
void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

TEST(TrustedPictures, APictureRefusedIsLeftOutAndNamedWithTheReason)
{
    const QString root =
        testing_support::scratchFolder() + "/pictures-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Each change starts from a readable picture and spoils one thing only, so the reason found
    // must belong to that change. A null reason means the picture has to be read.
    const struct {
        const char* what;
        std::function<void(const QString& folder, const QString& file)> change;
        const char* reason; // none: read
    } cases[] = {
        {"a picture as shipped", [](const QString&, const QString&) {}, nullptr},
        {"a pipe under its name",
         [](const QString&, const QString& file) {
             // The file has to go first, since mkfifo fails on a path that exists.
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
         },
         "it is not a regular file"},
        {"its folder anyone can write", [](const QString& folder, const QString&) { setMode(folder, 0777); },
         "its folder is writable by others"},
        {"the folder above anyone can write",
         [](const QString& folder, const QString&) { setMode(QFileInfo(folder).absolutePath(), 0777); },
         "is writable by others"},
        {"a file anyone can write", [](const QString&, const QString& file) { setMode(file, 0666); },
         "the file is writable by others"},
        {"a link out of its folder",
         [](const QString& folder, const QString& file) {
             // The target lands beside the folder, as in program6/pictures-outside.svg, and keeps
             // its mode, so only its place can be refused.
             ASSERT_TRUE(QFile::rename(file, folder + "-outside.svg"));
             ASSERT_TRUE(QFile::link(folder + "-outside.svg", file));
         },
         "it lies outside its folder"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a tree of its own, so a changed mode or a pipe cannot reach the next
        // one.
        const QString program = root + QStringLiteral("/program%1").arg(++n);
        const QString folder = program + "/pictures";
        ASSERT_TRUE(QDir().mkpath(folder));
        // The modes of new folders depend on the umask; fixing them at 0755 leaves the case's
        // change as the only deviation.
        for (const QString& f : {root, program, folder})
            setMode(f, 0755);
        const QString file = folder + "/startup.svg";
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(kPicture) == kPicture.size());
        // Small writes wait in QFile's buffer, so the file is closed before anything reads it.
        written.close();
        setMode(file, 0644);
        c.change(folder, file);
        platform::ForgetReportedFiles(); // a new start
        QtMessages::recorded().clear();
        const QtMessages messages;
        const QByteArray read = platform::ReadTrustedPicture(file);
        // The second read may add no message: the check below allows exactly one line.
        EXPECT_TRUE(platform::ReadTrustedPicture(file) == read); // and again in the same start
        // A missing picture gives an empty result and no line, or the counts below would be one
        // too high.
        EXPECT_TRUE(platform::ReadTrustedPicture(program + "/pictures/missing.svg").isEmpty());
        setMode(program, 0755);
        setMode(folder, 0755);
        if (!c.reason) {
            EXPECT_EQ(read, kPicture);
            EXPECT_EQ(QtMessages::recorded(), QStringList());
            continue;
        }
        EXPECT_TRUE(read.isEmpty());
        // This has to be fatal, because the next line takes the first element.
        ASSERT_EQ(QtMessages::recorded().size(), 1) << QtMessages::recorded().join('\n').toStdString();
        const QString line = QtMessages::recorded()[0];
        EXPECT_TRUE(line.startsWith(u"picture "_qs + file + u" refused: "_qs)) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromLatin1(c.reason))) << line.toStdString();
    }
    QDir(root).removeRecursively();
}

} // namespace
