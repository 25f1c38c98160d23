// The start-up's calls into the drive database object: the loading screen
// reads the drive data libraries, opens the shipped database and builds the
// catalogue, once however often it is shown; the shutdown closes it.

#include "TestSupport.h"
#include "app/startup/Loadscr.h"
#include "app/startup/StartupSeams.h"
#include "drivedata/DriveDllRead.h"
#include "model/Catalogue.h"
#include "model/DrvDatabase.h"

#include <QProgressBar>
#include <gtest/gtest.h>

namespace
{

TEST(StartupWiring, TheLoadingScreenOpensTheShippedDatabaseOnceAndTheShutdownClosesIt)
{
    testing_support::useFreshSettings();
    RunDriveDatabaseUnitStartup();
    ASSERT_GE(Database_Series_Count, 1);
    CreateDriveDatabaseObjects();
    ASSERT_NE(DDB, nullptr);
    {
        TLOADING screen;
        LOADING = &screen;
        screen.show();
        screen.FormActivate();
        EXPECT_TRUE(DriveDatabaseOpen());
        EXPECT_EQ(ActiveDriveDatabaseName().toUpper(), QStringLiteral("STD.TVPSIMDATA"));
        EXPECT_GE(Product_Series_Count, 1);
        // The sample library beside the program joins the catalogue.
        EXPECT_EQ(DriveDataLibraryCount(), 1);
        bool library = false;
        for (int32_t s = 1; s <= Product_Series_Count; ++s)
            library |= Product_Series[s]->DriveSeriesDLLBased;
        EXPECT_TRUE(library);
        // The catalogue moved the bars: both on the catalogue's scale.
        EXPECT_EQ(screen.cxLoadBar->maximum(), 57);
        EXPECT_EQ(screen.cxLoadBar2->maximum(), 57);
        EXPECT_GT(screen.cxLoadBar->value(), 0);

        CloseDriveDatabases();
        EXPECT_FALSE(DriveDatabaseOpen());
        // Shown and activated again, the screen loads nothing a second time.
        screen.hide();
        screen.show();
        screen.FormActivate();
        EXPECT_FALSE(DriveDatabaseOpen());
        LOADING = nullptr;
    }
    EXPECT_FALSE(DDB->LoadingBar.UpdateBar); // the database object no longer reaches the freed screen
    HideDriveDatabaseStatusWindow();
    EXPECT_FALSE(DDB->StatusVisible());
    delete DDB;
    DDB = nullptr;
    ClearDllFlashVersionTable();
}

TEST(StartupWiring, ADriveWithoutAnAccessLevelParameterHasNoDisplayLevel)
{
    EXPECT_TRUE(ParameterDisplayLevel(1).isEmpty());
    EXPECT_TRUE(ParameterDisplayLevel(0).isEmpty());
}

} // namespace
