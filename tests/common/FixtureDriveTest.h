#pragma once
// An active project whose drive record 1 is the fixture drive, in fresh
// settings; for the tests that need one, the main window over it, laid out
// as a project start lays it out.

#include "TestSupport.h"
#include "app/FixtureDrive.h"
#include "app/OverviewTestSupport.h"
#include "app/mainwindow/Mainform1.h"
#include "model/ProgramGlobals.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

class FixtureDriveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        Project_Status = Project_Tabs_Type::Project_Active;
        Active_Drive_Record = 1;
        fixture = std::make_unique<TFixtureDrive>();
    }
    void TearDown() override
    {
        closeWindow();
        fixture.reset();
        Project_Status = Project_Tabs_Type::Project_Closed;
    }

    // The window with quiet services, set up by Prepare before its overviews
    // are cleared and its parameter tree is built for drive record 1.
    void openWindow(const std::function<void(TMainform1&)>& Prepare = {})
    {
        window = std::make_unique<TMainform1>(QuietMainWindowServices());
        Mainform1 = window.get();
        if (Prepare)
            Prepare(*window);
        window->Clear_Parameter_Overview();
        window->Clear_Monitor_Overview();
        window->Initialize_parameter_tree(1);
    }
    void closeWindow()
    {
        window.reset();
        Mainform1 = nullptr;
    }

    std::unique_ptr<TFixtureDrive> fixture;
    std::unique_ptr<TMainform1> window;
};

// For the editors' tests: numbers typed and shown with a decimal point and a
// thousands comma.
class ParameterEditorTest : public FixtureDriveTest
{
protected:
    void SetUp() override
    {
        Decimal_Separator = u'.';
        Thousand_Separator = u',';
        FixtureDriveTest::SetUp();
    }
};
