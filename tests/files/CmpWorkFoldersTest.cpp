// The drive file reader's work folders: those of processes that no longer
// run (and the older unnamed ones from before this process) are removed at
// start-up; the folders of running processes and everything else stay.

#include "files/CmpWorkFolders.h"
#include "ProjectFileTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// The kernel never gives a process id this high.
constexpr qint64 kNeverAPid = (1 << 22) + 7;

// A work folder with something in it, as a killed run leaves one.
void makeWorkFolder(const QString& Path)
{
    QDir().mkpath(Path + "/list/Data");
    QFile copy(Path + "/drive.cmp.7z");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("7z archive");
    QFile list(Path + "/list/Data/CmEdtPrm.qpf");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("prmcnt, 1");
}

void setModified(const QString& Path, time_t When)
{
    const timespec times[2] = {{When, 0}, {When, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace

TEST(CmpWorkFolders, OnlyFoldersNoRunningProcessOwnsAreRemoved)
{
    const QString folder = project_test::freshFolder();
    // This process's own name: cmpfile-<id>-<start>-XXXXXX.
    const QString own = QFileInfo(CmpWorkFolderTemplate(folder)).fileName();
    const QRegularExpressionMatch m = QRegularExpression("^cmpfile-(\\d+)-(\\d+)-XXXXXX$").match(own);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(own);
    const QString pid = m.captured(1);
    const QString started = m.captured(2);
    const QString outside = project_test::freshFolder();
    makeWorkFolder(outside);

    const QString ended = QString::number(kNeverAPid);
    const struct {
        const char* why;
        QString name;
        bool removed;
        const char* kind = "folder"; // or "file", "link", "old folder"
    } cases[] = {
        {"in use here", "cmpfile-" + pid + u'-' + started + "-Ab12Cd", false},
        {"another process had the id", "cmpfile-" + pid + u'-' + QString::number(started.toULongLong() + 1) + "-Ab12Cd",
         true},
        {"its process ended", "cmpfile-" + ended + "-5-x1y2z3", true},
        {"unnamed, from before this start", "cmpfile-Qw12Er", true, "old folder"},
        {"unnamed, made since", "cmpfile-Qw12Et", false},
        {"a file", "cmpfile-" + ended + "-5-file01", false, "file"},
        {"a link", "cmpfile-" + ended + "-5-link01", false, "link"},
        {"no process id", "cmpfile-12x-5-x1y2z3", false},
        {"more after the name", "cmpfile-" + ended + "-5-x1y2z3-kept", false},
        {"not the reader's", "other-" + ended + "-5-x1y2z3", false},
    };
    int expected = 0;
    for (const auto& c : cases) {
        const QString path = folder + u'/' + c.name;
        const QString kind = QString::fromLatin1(c.kind);
        if (kind == "file") {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else if (kind == "link") {
            ASSERT_TRUE(QFile::link(outside, path));
        } else {
            makeWorkFolder(path);
        }
        if (kind == "old folder")
            setModified(path, 1000000000); // 2001
        expected += c.removed ? 1 : 0;
    }

    EXPECT_EQ(RemoveStaleCmpWorkFolders(folder), expected);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QFileInfo entry(folder + u'/' + c.name);
        EXPECT_NE(entry.exists() || entry.isSymLink(), c.removed);
    }
    // What a link points at is never touched.
    EXPECT_TRUE(QFile::exists(outside + "/list/Data/CmEdtPrm.qpf"));
    EXPECT_EQ(RemoveStaleCmpWorkFolders(QString()), 0);
}
