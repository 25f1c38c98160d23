/*
 * Checks how the program finds the project file its command line names, and what it reports when
 * there is none. The search rule is tried against a made-up file check, so Windows paths can be
 * tested without such files. The start-up reader, the existence check and the problem text then
 * run against real files and links in the scratch folder. The start-up reader leaves its answer in
 * the globals Startup_File_Exists and Startup_File_Name, so each call has to be checked before the
 * next one overwrites them.
 */
#include "TestSupport.h"
#include "files/CommandLineFile.h"
#include "model/ProgramGlobals.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The rule gets the same start twice: as the raw line with its quotes, and as the list already
// split into arguments. Where the raw line gives no usable name, the arguments after the program
// are joined with single blanks.
struct CommandLineCase {
    const char* label;
    QString commandLine;
    QStringList arguments;
    QString expected;
};

TEST(CommandLineFile, FindsTheProjectFileByTheCommandLineRule)
{
    const QString program = QStringLiteral("C:\\Program Files\\Sim\\tvsim.exe");
    const QString project = QStringLiteral("D:\\My Plant\\North Line.KTVSIMProj");
    // Just this one path counts as existing, so a case passes only when the rule puts the name
    // together exactly, blanks included.
    const auto exists = [&](const QString& p) { return p == project; };
    const std::vector<CommandLineCase> cases = {
        {"quoted program path, unquoted project path with blanks",
         u'"' + program + QStringLiteral("\" ") + project,
         {program, QStringLiteral("D:\\My"), QStringLiteral("Plant\\North"), QStringLiteral("Line.KTVSIMProj")},
         project},
        {"quoted project path: the rest keeps its quotes, the joined parameters name the file",
         u'"' + program + QStringLiteral("\" \"") + project + u'"',
         {program, project},
         project},
        {"program path without quotes: the parameters joined",
         program + u' ' + project,
         {program, QStringLiteral("D:\\My"), QStringLiteral("Plant\\North"), QStringLiteral("Line.KTVSIMProj")},
         project},
        {"no file named: the joined parameters, which name nothing",
         u'"' + program + QStringLiteral("\" a  b"),
         {program, QStringLiteral("a"), QStringLiteral("b")},
         QStringLiteral("a b")},
        {"only the program", u'"' + program + u'"', {program}, QString()},
    };
    // The "a  b" case shows which source was used: two blanks in the raw line, one in the expected
    // "a b", so the result comes from the joined arguments.
    for (const CommandLineCase& c : cases)
        EXPECT_EQ(ProjectFileFromCommandLine(c.commandLine, c.arguments, exists), c.expected) << c.label;
}

TEST(CommandLineFile, StartupFileWithBlanksGivenUnquotedIsFound)
{
    const QString folder = testing_support::scratchFolder() + QStringLiteral("/My Plant");
    QDir().mkpath(folder);
    const QString project = folder + QStringLiteral("/North Line.KTVSIMProj");
    QFile f(project);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The shell splits the unquoted path at its blanks.
    const QStringList split = (QStringLiteral("/usr/bin/tvsim ") + project).split(u' ');
    // With blanks in both folder and file name, the path arrives in pieces such as "Plant/North"
    // and "Line.KTVSIMProj", and must be joined again to name the file.
    ReadStartupFileFromCommandLine(split);
    EXPECT_TRUE(Startup_File_Exists);
    EXPECT_EQ(Startup_File_Name, project);

    // The flag is still true from the call before, so this also proves that a missing file clears
    // it.
    ReadStartupFileFromCommandLine({QStringLiteral("/usr/bin/tvsim"), folder + QStringLiteral("/missing.KTVSIMProj")});
    EXPECT_FALSE(Startup_File_Exists);

    ReadStartupFileFromCommandLine({QStringLiteral("/usr/bin/tvsim")});
    EXPECT_FALSE(Startup_File_Exists);
}

TEST(CommandLineFile, AFileOrFolderThatIsThereIsNamedWithLinksFollowed)
{
    const QString folder = testing_support::scratchFolder();
    const QString file = folder + QStringLiteral("/regular.KTVSIMProj");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString link = folder + QStringLiteral("/link.KTVSIMProj");
    const QString dangling = folder + QStringLiteral("/dangling.KTVSIMProj");
    // QFile::link fails if the name is already taken, so links left by an earlier run have to go
    // first. Removing a name that is not there does no harm.
    QFile::remove(link);
    QFile::remove(dangling);
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/none"), dangling));
    EXPECT_TRUE(NamesExistingFile(file));
    EXPECT_TRUE(NamesExistingFile(link));
    EXPECT_TRUE(NamesExistingFile(folder));
    // The link itself exists, but the check follows it to "/none", which does not.
    EXPECT_FALSE(NamesExistingFile(dangling));
    EXPECT_FALSE(NamesExistingFile(folder + QStringLiteral("/none")));
    EXPECT_FALSE(NamesExistingFile(QString()));
}

// What a command line that opens nothing is told: the name it gave, also
// one that is not UTF-8; nothing for a file that is there, no argument, or
// an option of the toolkit's.
TEST(CommandLineFile, ACommandLineThatNamesNoFileIsNamed)
{
    const QString folder = testing_support::scratchFolder();
    const QString there = folder + QStringLiteral("/there.KTVSIMProj");
    QFile f(there);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString program = QStringLiteral("/usr/bin/tvsim");
    const struct {
        QStringList arguments;
        QString detail;
    } cases[] = {
        {{program, there}, QString()},
        {{program}, QString()},
        {{program, QStringLiteral("-platform"), QStringLiteral("offscreen")}, QString()},
        {{program, folder + QStringLiteral("/gone.KTVSIMProj")},
         QStringLiteral("The command line names \"") + folder + QStringLiteral("/gone.KTVSIMProj\", which is no file.")},
        {{program, QStringLiteral("/plant/Nord\uFFFD.KTVSIMProj")},
         QStringLiteral("The name given on the command line is not UTF-8 text, so no file can be opened by it: "
                        "\"/plant/Nord\uFFFD.KTVSIMProj\" (each \uFFFD stands for bytes that are no character). "
                        "Rename the file to open it.")},
    };
    for (const auto& c : cases) {
        const TCommandLineProblem problem = CommandLineProblem(c.arguments);
        EXPECT_EQ(problem.Detail, c.detail) << c.arguments.join(u' ').toStdString();
        // Message and Detail go together: without a detail there is no message either.
        EXPECT_EQ(problem.Message, c.detail.isEmpty() ? QString() : QStringLiteral("File does not exist!"));
    }
}

} // namespace
