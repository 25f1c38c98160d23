#pragma once
// A program folder with a drive database made by the program's builder: the
// three drive models that have application pickers and one other series,
// each with versions, models, control methods, initialization modes and the
// parameters the project starts use. Until the drive loader is part of the
// program, a stand-in fills a drive from the same parameter list.

#include "app/dialogs/Setup.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/mainwindow/Mainform1.h"
#include "app/project/ApplicationPickers.h"
#include "app/project/NewProjectSelect.h"
#include "model/DrvDatabase.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace project_test
{

// One parameter of the fixture drives.
struct FixtureParameter {
    const char* number;
    int32_t id;
    int32_t fixedId;
    int32_t defaultValue;
    int32_t min;
    int32_t max;
    const char* script;
};
const std::vector<FixtureParameter>& FixtureParameters();

// The SQL of the fixture database.
QString FixtureDatabaseSql();

// Main window services that do nothing and record nothing.
MainWindowServices QuietServices();

// Acts on the project information dialog as the user does: types the names
// behind what the edits hold and presses Enter in the project name.
std::function<void(QWidget*)> EnterProjectInformation(const QString& name = {}, const QString& user = {});

// On the open Drive Selection dialog W: the series of that name chosen in
// its list. The dialog, or null (and a failure) when W is none or the list
// does not offer the series.
TDrive_Select_Serial_Setup* ChooseDriveSeries(QWidget* W, const QString& Series);

class ProjectStartTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the database into the program folder and opens it.
    void openDatabase(const QString& sql);
    // Opens the shipped database of the build's program folder.
    void openShippedDatabase();
    // Opens the shipped database and starts a new Tivera Max project as a new
    // user does: Drive Selection, Select Drive, Escape in the application picker.
    void startNewShippedProject();
    // startNewShippedProject, then the window shown with the project's parameter overview.
    void showNewShippedProjectOverview();
    // A project of one drive from the open database: a Tivera Max of the
    // software version, its first model, control method and initialization mode.
    void loadTiveraMaxProject(int32_t Version);
    // A program folder with the shipped database, the sample drive data
    // library, the shipped definition files, the report templates and the
    // pictures, started as the program starts: definition files, library
    // cache, then databases. Further files (name and bytes) go in beside them;
    // their definition files may be faulty. beforeStart changes the folder
    // before the start; the library need not be taken then. beforeDatabases
    // changes it once more after the definition files and the library cache,
    // before the databases are opened.
    void openShippedProgramFolder(const std::vector<std::pair<QString, QByteArray>>& furtherFiles = {},
                                  const std::function<void()>& beforeStart = {},
                                  const std::function<void()>& beforeDatabases = {});
    // The main window active, its status bar, heartbeat and monitor panel
    // asking the program's drive link, as in the program.
    void useProgramDriveLink();

    // For the built program started from the test (a process of its own, with
    // the test's settings): a project it opens shows neither its information
    // nor its application.
    static void saveOptionsOpeningOnlyTheProject();
    // The process, other than this one and alive, that holds the single-instance
    // claim whose socket is at SocketPath; 0 when there is none.
    static qint64 otherClaimHolder(const QString& SocketPath);
    // Where a program started with TMPDIR set to TemporaryFolder writes the
    // information of the project it opened.
    static QString openedProjectInformationFile(const QString& TemporaryFolder);
    // The catalogue position (1-based) of a series by its series id; 0 when absent.
    static int32_t seriesIndexOf(int32_t seriesId);
    static int32_t parameterValue(int32_t driveRecord, const QString& number);
    // The index of a parameter by its number (in any case); 0 when the drive has none.
    static int32_t parameterIndex(int32_t driveRecord, const QString& number);
    static PRM_Rec* parameter(int32_t driveRecord, const QString& number);

    QString folder;
    std::unique_ptr<TDDB> database;
    std::unique_ptr<TMainform1> window;
    std::unique_ptr<TDrive_Select_Serial_Setup> link;
    std::unique_ptr<TProjectView> pickerMax;
    std::unique_ptr<TProjectView2> pickerLite;
    std::unique_ptr<TProjectView3> pickerOmni;
    std::unique_ptr<TNewProjectSelect> newProjectSelect;
    std::vector<int32_t> simulatorsShown;
    bool zendraConnected = false;

private:
    void makeForms();
    QString savedProgramFolder_;
};

} // namespace project_test
