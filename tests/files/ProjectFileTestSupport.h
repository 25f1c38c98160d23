#pragma once
// Reading back what a test wrote, and a valid project file to start from.

#include "TestSupport.h"
#include "platform/AnsiCodec.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUuid>

namespace project_test {

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline QStringList fileLines(const QString& path)
{
    return platform::ansiLines(fileBytes(path));
}

inline void writeLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(platform::ansiText(lines));
}

// A fresh folder of the test's own.
inline QString freshFolder()
{
    const QString path = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(path);
    return path;
}

// The lines of a project file of one device of the fixture's series TVX,
// version 1030, model 22, control method 2 and initialization mode 1.
struct ProjectText {
    QString programLine = "PROGRAM  : Tivera";
    QString dateLine = "DATE     : 01.02.2024";
    QString projectName = "Booster";
    QStringList parameterLines = {"A1-01=3;", "P2-13=-150;DEF:-20;"};
    QStringList informationLines = {"{\\rtf1 Info}"};
};

inline QStringList projectLines(const ProjectText& text)
{
    QStringList lines = {"[FILE INFO]",
                         "",
                         text.programLine,
                         "VERSION  : 2.0.0.2",
                         text.dateLine,
                         "",
                         "[PROJECT NAME]",
                         "",
                         text.projectName,
                         "[USER NAME]",
                         "",
                         "Anna",
                         "",
                         "[DEVICE START]",
                         "",
                         "[DBINFO]",
                         "",
                         "Standard drive data",
                         "",
                         "[DBNAME]",
                         "",
                         "STD.TVPSIMDATA",
                         "",
                         "[DRIVE SERIES]",
                         "",
                         "TVX",
                         "",
                         "[SOFTWARE VERSION]",
                         "",
                         "1030",
                         "",
                         "[DRIVE MODEL]",
                         "",
                         "22",
                         "",
                         "[CONTROL METHOD]",
                         "",
                         "2",
                         "",
                         "[INITIALIZATION MODE]",
                         "",
                         "1",
                         "",
                         "[PARAMETERS]",
                         ""};
    lines += text.parameterLines;
    lines += QStringList{"", "[DEVICE END]", "", "[PROJECT INFO]", ""};
    lines += text.informationLines;
    lines += "";
    return lines;
}

// A valid project of the fixture's drive with the given parameter lines.
inline QStringList validProject(const QStringList& parameterLines = ProjectText{}.parameterLines)
{
    return projectLines({.parameterLines = parameterLines});
}

// The line number (from 1) of the first line equal to the text, or 0.
inline int lineOf(const QStringList& lines, const QString& text)
{
    return static_cast<int>(lines.indexOf(text)) + 1;
}

} // namespace project_test
