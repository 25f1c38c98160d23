#include "TestSupport.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

// The build lays the default drive database beside the program.
TEST(ShippedDatabase, OpensReadOnlyWithItsWorkingTables)
{
    testing_support::useFreshSettings();
    ASSERT_TRUE(QFileInfo::exists(Program_Folder + "/STD.TVPSIMDATA")) << qPrintable(Program_Folder);
    ASSERT_GE(TDDB::Find_Database_Files(), 1);
    TDDB ddb;
    ASSERT_TRUE(ddb.OpenDataBases()) << qPrintable(ddb.OpenFailureText);
    EXPECT_EQ(Active_Database_Name, "STD.TVPSIMDATA");
    const int32_t s = FindSeriesByName("TVM");
    ASSERT_GT(s, 0);
    ASSERT_GE(Product_Series[s]->Flash_Version_Total, 1);
    const Inverter_Flash_Version_Rec& v = *Product_Series[s]->Flash_Series[1];
    ddb.set_active_table_names(3, "TVM", Product_Series[s]->InverterID, v.flash_version, -1);
    EXPECT_TRUE(ddb.Drive_Tables_Exist(3));
    ddb.CloseDataBases();
    TDDB::Dispose_Product_Series();
}

} // namespace
