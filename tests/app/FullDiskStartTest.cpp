// The built program (a process of its own) started where no file may grow
// beyond 200 bytes, as on a disk filled to its last byte but for the small
// files a start makes anew (its lock file), with SIGXFSZ as a shell leaves it:
// the start is not ended by the limit, the settings it would rewrite at the
// start (the update server configured) and the library summary it would write
// are kept as they were, and the start names both on its standard error.

#include "BuiltProgramStart.h"
#include "FileSizeLimit.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

class FullDiskStart : public BuiltProgramStart
{
};

QByteArray bytesOf(const QString& FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST_F(FullDiskStart, TheSettingsAndTheLibrarySummaryStayWholeAndTheStartSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(copyShippedFiles());
    // A summary that an earlier start left in the build's folder is not shipped: this start writes its own.
    QFile::remove(program + "/DATALIB_CMTIVERA_EN.DAT");
    const QString settings = root + "/settings.ini";
    const QByteArray before = "[HKEY_CURRENT_USER\\SOFTWARE\\KORVANE\\TVMAXSIM\\SETUP\\AutomaticUpdate\\Server]\n"
                              "InfoFileUrl=https://updates.plant.example/TVMAXSIM2.INF\n"
                              "UpdateFolderUrl=https://updates.plant.example/\n"
                              "HttpUserName=engineer\n"
                              "HttpPassword=plant-Secret-5\n\n";
    ASSERT_GT(before.size(), 200);
    {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(before), before.size());
    }

    started.setChildProcessModifier([] { FileSizeLimit::applyInChild(200); });
    ASSERT_NO_FATAL_FAILURE(start(built + "/tvsim"));
    ASSERT_TRUE(started.waitForFinished(60000));
    EXPECT_EQ(started.exitStatus(), QProcess::NormalExit) << "ended by a signal (SIGXFSZ is " << SIGXFSZ << ")";
    EXPECT_TRUE(started.readAllStandardOutput().contains("shown"));
    EXPECT_EQ(started.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(started.readAllStandardError());

    EXPECT_EQ(QString::fromUtf8(bytesOf(settings)), QString::fromUtf8(before));
    EXPECT_TRUE(said.contains("The settings could not be saved to " + settings + " (File too large)"))
        << qPrintable(said);
    for (const QString& summary : {program + "/DATALIB_CMTIVERA_EN.DAT", root + "/cache/tvsim/DATALIB_CMTIVERA_EN.DAT"})
        EXPECT_FALSE(QFile::exists(summary)) << qPrintable(summary) << " holds " << bytesOf(summary).size() << " bytes";
    EXPECT_TRUE(said.contains("The drive data library cache could not be written to " + program +
                              "/DATALIB_CMTIVERA_EN.DAT (File too large)"))
        << qPrintable(said);
}

} // namespace
