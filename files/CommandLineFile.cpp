/*
 * Finds the project file named at program start. The arguments are joined back into one line and
 * the program name is cut off, so a path with unquoted single spaces still works as one name.
 * ReadStartupFileFromCommandLine stores the result in the startup globals, and CommandLineProblem
 * supplies the message when the name leads to no file.
 */
#include "CommandLineFile.h"

#include "model/ProgramGlobals.h"

#include <QFileInfo>

QString ProjectFileFromCommandLine(const QString& commandLine, const QStringList& arguments,
                                   const FileExistsTest& fileExists)
{
    QString text = commandLine;
    const QString programPrefix = u'"' + arguments.value(0) + QStringLiteral("\" ");
    if (text.contains(programPrefix))
        text.remove(0, programPrefix.size());
    // For example, the line "app" "a b.x" leaves "a b.x" with its quotes, which names no file, so
    // the arguments give a b.x instead. The result may still not exist, so CommandLineProjectFile
    // tests it again.
    if (!text.isEmpty() && !fileExists(text))
        text = arguments.mid(1).join(u' ');
    return text;
}

QString WholeCommandLine(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return u'"' + arguments.value(0) + u'"';
    return u'"' + arguments.value(0) + QStringLiteral("\" ") + arguments.mid(1).join(u' ');
}

bool NamesExistingFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString CommandLineProjectFile(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return {};
    const QString file = ProjectFileFromCommandLine(WholeCommandLine(arguments), arguments, NamesExistingFile);
    return NamesExistingFile(file) ? QFileInfo(file).absoluteFilePath() : QString();
}

void ReadStartupFileFromCommandLine(const QStringList& arguments)
{
    Startup_File_Exists = false;
    if (arguments.size() < 2)
        return;
    // The project is kept by its full path (its recent entry too), as a hand-over has it.
    Startup_File_Name = CommandLineProjectFile(arguments);
    Startup_File_Exists = !Startup_File_Name.isEmpty();
    StartupFileProblem() = CommandLineProblem(arguments);
}

TCommandLineProblem CommandLineProblem(const QStringList& arguments)
{
    if (arguments.size() < 2 || !CommandLineProjectFile(arguments).isEmpty())
        return {};
    const QString named = ProjectFileFromCommandLine(WholeCommandLine(arguments), arguments, NamesExistingFile);
    // Nothing named, or a leading dash as in an option: no message.
    if (named.isEmpty() || named.startsWith(u'-'))
        return {};
    // Undecodable bytes became U+FFFD, so the original name cannot be rebuilt from this text.
    if (named.contains(QChar::ReplacementCharacter))
        return {QStringLiteral("File does not exist!"),
                QStringLiteral("The name given on the command line is not UTF-8 text, so no file can be opened by it: "
                               "\"%1\" (each \uFFFD stands for bytes that are no character). Rename the file to open it.")
                    .arg(named)};
    return {QStringLiteral("File does not exist!"),
            QStringLiteral("The command line names \"%1\", which is no file.").arg(QFileInfo(named).absoluteFilePath())};
}

TCommandLineProblem& StartupFileProblem()
{
    // One instance for the whole program, written through the returned reference.
    static TCommandLineProblem problem;
    return problem;
}
