#pragma once
// What the report tests share: readable QString output, a scratch folder,
// running an outside reader, and the fixture drive set up as a project whose
// parameters all sit in groups of the tree.

#include "TestSupport.h"
#include "app/FixtureDrive.h"
#include "model/ProgramGlobals.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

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
