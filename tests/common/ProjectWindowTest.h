#pragma once
// The main window over the project fixture for tests of its commands, with
// the program's own services but quiet, in fresh settings and a folder of the
// test's own.

#include "QuietProgramServices.h"
#include "TestSupport.h"
#include "app/mainwindow/Mainform1.h"
#include "files/ProjectFileFixture.h"
#include "files/ProjectFileTestSupport.h"
#include "model/ProgramGlobals.h"
#include "pumpmodel/UnitInitialization.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

class ProjectWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        InitializeProgramUnits();
        fixture = std::make_unique<project_fixture::ProjectFileFixture>();
        folder = project_test::freshFolder();
        window = std::make_unique<TMainform1>(QuietProgramServices([this] { return dataBaseOpen; }));
    }
    void TearDown() override
    {
        window.reset();
        fixture.reset();
        Project_Status = Project_Tabs_Type::Project_Closed;
        InitializeProgramUnits();
    }

    bool dataBaseOpen = true;
    std::unique_ptr<project_fixture::ProjectFileFixture> fixture;
    QString folder;
    std::unique_ptr<TMainform1> window;
};
