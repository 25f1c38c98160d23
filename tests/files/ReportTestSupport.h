#pragma once
// What the report tests share: readable QString output, a scratch folder,
// running an outside reader, and the fixture drive set up as a project whose
// parameters all sit in groups of the tree.

#include "TestSupport.h"
#include "app/FixtureDrive.h"
#include "model/ProgramGlobals.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <gtest/gtest.h>
#include <ostream>

namespace report_test
{

inline QString freshFolder()
{
    const QString path = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(path);
    return path;
}

struct ProgramRun {
    bool started = false;
    int exitCode = -1;
    QByteArray output;
};

// Runs a program with arguments and waits for it (at most Seconds).
inline ProgramRun run(const QString& program, const QStringList& arguments, int seconds = 60)
{
    ProgramRun r;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    r.started = p.waitForStarted(10000);
    if (!r.started)
        return r;
    if (!p.waitForFinished(seconds * 1000)) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = p.readAll();
    return r;
}

// The cells of an XLSX file's sheet, read back with openpyxl: a row per
// line, each cell "n|value|number format" for a number, "s|text" otherwise,
// "" when empty. Fails the test when the file cannot be read.
inline QList<QStringList> XlsxCells(const QString& file)
{
    const QString script =
        QStringLiteral("import sys, openpyxl\n"
                       "def cell(c):\n"
                       "    if c.value is None: return ''\n"
                       "    if c.data_type == 'n': return f'n|{float(c.value)!r}|{c.number_format}'\n"
                       "    return f's|{c.value}'\n"
                       "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows():\n"
                       "    print('\\t'.join(cell(c) for c in row))\n");
    const ProgramRun read = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    EXPECT_EQ(read.exitCode, 0) << read.output.toStdString();
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(read.output).split(u'\n', Qt::SkipEmptyParts))
        rows << line.split(u'\t');
    return rows;
}

// A stand-in xdg-email first on the PATH while it lives: it records its
// arguments, may sleep (FAKE_MAIL_SLEEP seconds) and ends with FAKE_MAIL_EXIT.
class FakeMailProgram
{
public:
    FakeMailProgram() : folder_(freshFolder()), log_(folder_ + QStringLiteral("/arguments")), path_(qgetenv("PATH"))
    {
        QFile script(folder_ + QStringLiteral("/xdg-email"));
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\n"
                         "for a in \"$@\"; do printf '%s\\n--end-of-argument--\\n' \"$a\" >> \"$FAKE_MAIL_LOG\"; done\n"
                         "[ -n \"$FAKE_MAIL_SLEEP\" ] && sleep \"$FAKE_MAIL_SLEEP\"\n"
                         "exit ${FAKE_MAIL_EXIT:-0}\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", folder_.toLocal8Bit() + ':' + path_);
        qputenv("FAKE_MAIL_LOG", log_.toLocal8Bit());
    }
    ~FakeMailProgram()
    {
        qputenv("PATH", path_);
        qunsetenv("FAKE_MAIL_LOG");
        qunsetenv("FAKE_MAIL_EXIT");
        qunsetenv("FAKE_MAIL_SLEEP");
    }
    FakeMailProgram(const FakeMailProgram&) = delete;
    FakeMailProgram& operator=(const FakeMailProgram&) = delete;

    // The arguments of the calls since the last look, one after the other.
    QStringList arguments()
    {
        QFile f(log_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QStringList list =
            QString::fromUtf8(f.readAll()).split(QStringLiteral("\n--end-of-argument--\n"), Qt::SkipEmptyParts);
        f.close();
        QFile::remove(log_);
        return list;
    }
    const QString& folder() const { return folder_; }

private:
    QString folder_;
    QString log_;
    QByteArray path_;
};

// The fixture drive as the active project's drive record 1; every listed
// parameter in a sub-group item, as the loader leaves them.
class ReportProject
{
public:
    ReportProject()
    {
        Active_Drive_Record = 1;
        Project_Status = Project_Tabs_Type::Project_Active;
        Project_Network.Project_Name = QStringLiteral("Booster Station");
        Project_Network.User_Name = QStringLiteral("Commissioning");
        placeInGroups();
    }
    ~ReportProject()
    {
        Project_Status = Project_Tabs_Type::Project_Closed;
        Project_Network.Project_Name.clear();
        Project_Network.User_Name.clear();
        Project_Network.Project_Info.clear();
    }
    void placeInGroups()
    {
        Drive_Prm_Array& d = fixture.drive();
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
            if (d.Parameters[i]->Tree_Node_Subgroup_ID < 1)
                d.Parameters[i]->Tree_Node_Subgroup_ID = d.Parameters[i]->Tree_Node_Group_ID;
    }

    TFixtureDrive fixture;
};

} // namespace report_test
