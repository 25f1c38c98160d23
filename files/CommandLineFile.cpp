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
}
