#include "DatabaseFixture.h"

#include "drivedata/DefinitionFileLoader.h"
#include "model/Catalogue.h"
#include "model/DefinitionFileScan.h"

namespace
{

class DefinitionScan : public db_test::ProgramFolderTest
{
};

TEST_F(DefinitionScan, NoFileLeavesEverythingEmpty)
{
    ExtFlash_Version_Count = 5;
    EXPECT_TRUE(Scan_External_Definition_Files());
    EXPECT_EQ(ExtFlash_Version_Count, 0);
    EXPECT_EQ(External_Control_Mode_Total, 0);
    EXPECT_EQ(External_Init_Mode_Total, 0);
}

// The reader of definition files is not part of the program yet: a file is
// found, reported as not loaded, and not registered.
TEST_F(DefinitionScan, FileThatIsNotLoadedIsNotRegistered)
{
    writeFile("custom.KCMTVPFls", "[HEADER]\n");
    EXPECT_FALSE(Scan_External_Definition_Files());
    EXPECT_EQ(ExtFlash_Version_Count, 0);
}

TEST_F(DefinitionScan, ModesStopAtTheirLimitButLaterFilesStillRegister)
{
    Custom_Control_Mode_Count = 8;
    Custom_Init_Mode_Count = 0;
    for (int k = 1; k <= 8; ++k)
        Custom_Control_Mode_Cases[k].ControlMode_Text = QString("mode %1").arg(k);
    for (int file = 1; file <= 12; ++file)
        EXPECT_TRUE(Append_External_Definition_Cases(QString("f%1.KCMTVPFls").arg(file)));
    EXPECT_EQ(External_Control_Mode_Total, 96);
    EXPECT_FALSE(Append_External_Definition_Cases("f13.KCMTVPFls"));
    EXPECT_EQ(ExtFlash_Version_Count, 12);
    EXPECT_EQ(External_Control_Mode_Cases[96].ControlMode_Text, "mode 8");

    Custom_Control_Mode_Count = 0;
    EXPECT_TRUE(Append_External_Definition_Cases("plain.KCMTVPFls"));
    EXPECT_EQ(ExtFlash_Version_Count, 13);
    EXPECT_TRUE(ExtFlash_Version_Table[13].strExtFlashFileName.endsWith("/plain.KCMTVPFls"));
    Custom_Control_Mode_Count = 0;
}

} // namespace
