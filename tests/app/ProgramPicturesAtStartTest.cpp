// The built program (a process of its own) with pipes under the names of the
// pictures and icons it draws: the start reads none of them, names those it
// would have drawn on its standard error, and shows its window.

#include "BuiltProgramStart.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

class ProgramPicturesAtStart : public BuiltProgramStart
{
};

TEST_F(ProgramPicturesAtStart, PipesUnderThePicturesNamesLetTheProgramShowItsWindow)
{
    ASSERT_NO_FATAL_FAILURE(copyShippedFiles());
    const QStringList pipes = {"pictures/startup.svg", "tvsim.svg",      "pictures/MainMenuBackground.svg",
                               "icons/new.svg",        "icons/open.svg", "icons/info.svg"};
    for (const QString& name : pipes) {
        const QString path = program + u'/' + name;
        QFile::remove(path);
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0) << qPrintable(path);
    }

    ASSERT_NO_FATAL_FAILURE(start(built + "/tvsim"));
    const bool ended = started.waitForFinished(60000);
    ASSERT_TRUE(ended) << "the start waits on a pipe";
    EXPECT_TRUE(started.readAllStandardOutput().contains("shown"));
    EXPECT_EQ(started.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(started.readAllStandardError());
    // The splash, the window icon and the start page's picture are drawn at every start.
    for (const char* name : {"pictures/startup.svg", "tvsim.svg", "pictures/MainMenuBackground.svg"})
        EXPECT_TRUE(said.contains(QStringLiteral("picture %1/%2 refused: it is not a regular file").arg(program, name)))
            << name << "\n"
            << qPrintable(said);
}

} // namespace
