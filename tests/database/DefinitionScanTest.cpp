/*
 * Checks the scan of external definition files: which are registered in ExtFlash_Version_Table,
 * how their control modes are gathered in one shared table, and which are refused. Files are laid
 * in the fixture's program folder before Scan_External_Definition_Files runs; one test calls
 * Append_External_Definition_Cases directly with counts set by hand. The tables are globals that
 * count from 1, and the errors are read from the dialogs that modal::ScriptedAnswers records.
 */
#include "AskedTexts.h"
#include "DatabaseFixture.h"
#include "ProgramFolderTampering.h"
#include "UserGroups.h"

#include "drivedata/DefinitionFileLoader.h"
#include "model/Catalogue.h"
#include "model/DefinitionFileScan.h"
#include "model/ProgramGlobals.h"
#include "platform/ModalSeam.h"
#include "platform/TrustedFilesReport.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <sys/stat.h>

namespace
{

class DefinitionScan : public db_test::ProgramFolderTest
{
};

TEST_F(DefinitionScan, NoFileLeavesEverythingEmpty)
{
    // A count left over from before shows that the scan resets it, even with no file to read.
    // Finding none counts as success.
    ExtFlash_Version_Count = 5;
    EXPECT_TRUE(Scan_External_Definition_Files());
    EXPECT_EQ(ExtFlash_Version_Count, 0);
    EXPECT_EQ(External_Control_Mode_Total, 0);
    EXPECT_EQ(External_Init_Mode_Total, 0);
}

// A file without its header is reported and not registered; a file with one
// is, with its control modes stamped with its version and series.
TEST_F(DefinitionScan, OnlyFilesWithTheirHeaderAreRegistered)
{
    writeFile("broken.KCMTVPFls", "[HEADER]\n");
    writeFile("custom.KCMTVPFls", "[SFWINFO]\nCustom 1001\n[BASE DRIVE SERIES]\nabc\n[BASE SOFTWARE VERSION]\n"
                                  "1000\n[NEW SOFTWARE VERSION]\nV1.0.01\n[CONTROL MODES]\nCTM=5;TXT:Vector;\n"
                                  "[OPERATOR]\nOPR=ON;SRF:2;\n");
    modal::ScriptedAnswers answers;
    // One bad file makes the whole scan return false, though the good one is still registered.
    EXPECT_FALSE(Scan_External_Definition_Files());
    QStringList errors;
    for (const modal::Question& q : answers.asked())
        errors << q.details.value("error").toString();
    // All four come from broken.KCMTVPFls. With both versions missing, the check that they differ
    // fails too.
    EXPECT_EQ(errors,
              (QStringList{"Drive series missing", "Base software version missing", "New software version missing",
                           "New software has to be different from the base software version"}));
    ASSERT_EQ(ExtFlash_Version_Count, 1);
    const Inverter_ExtFlash_Version_Rec& e = ExtFlash_Version_Table[1];
    EXPECT_EQ(e.intBaseDriveSeriesName, "abc");
    EXPECT_EQ(e.base_version, 1000);
    // "V1.0.01" is read as 1001: the letter and the dots drop out.
    EXPECT_EQ(e.flash_version, 1001);
    EXPECT_EQ(e.display_name, "Custom 1001");
    EXPECT_FALSE(e.boolSubRegisterUsed);
    EXPECT_EQ(e.OperatorControlMode, 15);
    EXPECT_EQ(e.SerialRefSetting, 2);
    // The file says nothing about a reference source, and -1 stands for that.
    EXPECT_EQ(e.ReferenceSourcePrmAddr, -1);
    EXPECT_EQ(e.ExtControlMethod_Total, 1);
    EXPECT_TRUE(e.strExtFlashFileName.endsWith("/custom.KCMTVPFls"));
    // A mode line without position and default selection is a valid mode.
    ASSERT_EQ(External_Control_Mode_Total, 1);
    const Parameter_Control_Mode_Data_Case& mode = External_Control_Mode_Cases[1];
    EXPECT_EQ(mode.DataValue.loiValue, 5);
    // The line "CTM=5;TXT:Vector;" names neither value: the position becomes 1 and the default
    // selection -1.
    EXPECT_EQ(mode.ControlModePosition.loiValue, 1);
    EXPECT_EQ(mode.DefaultValueSelection.loiValue, -1);
    EXPECT_EQ(mode.FlashID, 1001);
    // The mode carries the series name in upper case, while the version record keeps "abc" as
    // written.
    EXPECT_EQ(mode.strInverterID, "ABC");
}

TEST_F(DefinitionScan, ModesStopAtTheirLimitButLaterFilesStillRegister)
{
    // Sets the modes of the current file by hand, so that Append can be called without loading a
    // file.
    Custom_Control_Mode_Count = 8;
    Custom_Init_Mode_Count = 0;
    for (int k = 1; k <= 8; ++k)
        Custom_Control_Mode_Cases[k].ControlMode_Text = QString("mode %1").arg(k);
    for (int file = 1; file <= 12; ++file)
        EXPECT_TRUE(Append_External_Definition_Cases(QString("f%1.KCMTVPFls").arg(file)));
    // 12 files with 8 modes each fill 96 entries.
    EXPECT_EQ(External_Control_Mode_Total, 96);
    EXPECT_FALSE(Append_External_Definition_Cases("f13.KCMTVPFls"));
    // File 13 finds no room for its 8 modes and is left out as a whole, so the count stays at 12.
    EXPECT_EQ(ExtFlash_Version_Count, 12);
    EXPECT_EQ(External_Control_Mode_Cases[96].ControlMode_Text, "mode 8");

    // A file without modes needs no room and still registers as number 13: the limit is on the
    // modes, not on the files.
    Custom_Control_Mode_Count = 0;
    EXPECT_TRUE(Append_External_Definition_Cases("plain.KCMTVPFls"));
    EXPECT_EQ(ExtFlash_Version_Count, 13);
    EXPECT_TRUE(ExtFlash_Version_Table[13].strExtFlashFileName.endsWith("/plain.KCMTVPFls"));
    // SetUp doesn't reset this global, so it is cleared here for the tests that follow.
    Custom_Control_Mode_Count = 0;
}

} // namespace

namespace
{

class DefinitionFileTrust : public db_test::ProgramFolderTest
{
};

// A definition file decides the addresses and defaults written to drives: it is
// read under the rule of the libraries, and a file refused is named with the
// reason once per start, never registered.
TEST_F(DefinitionFileTrust, AFileOthersCouldChangeIsNamedAndNotRegistered)
{
    const QByteArray custom = "[SFWINFO]\nCustom 1001\n[BASE DRIVE SERIES]\nabc\n[BASE SOFTWARE VERSION]\n"
                              "1000\n[NEW SOFTWARE VERSION]\n1001\n";
    const auto cases = ProgramFolderTamperings(QStringLiteral(".KCMTVPFls"));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TamperedProgramFolder tampered(c);
        // A failed ASSERT in lay() would only return from lay(); the macro ends the test as well.
        ASSERT_NO_FATAL_FAILURE(
            tampered.lay(folder + QStringLiteral("/program%1").arg(++n), "custom.KCMTVPFls", custom));
        const QString& file = tampered.file;
        // Alive over both the scan and the second read, so the single message expected below
        // covers the two.
        modal::ScriptedAnswers answers;
        EXPECT_EQ(Scan_External_Definition_Files(), c.reason == nullptr);
        // No reason means that the file must be registered.
        EXPECT_EQ(ExtFlash_Version_Count, c.reason ? 0 : 1);
        // Read again in the same start (as for a drive of its version): not named twice.
        EXPECT_EQ(DefinitionFileLoader().Load(file, Project_Network, 0, 0), c.reason == nullptr);
        const QStringList shown = AskedTexts(answers);
        if (!c.reason) {
            EXPECT_EQ(shown, QStringList());
            continue;
        }
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown[0].startsWith(u"The definition file custom.KCMTVPFls was not read: "_qs +
                                        QString::fromLatin1(c.reason)))
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].endsWith(u". Only files in the program folder that no other user can change are read."_qs))
            << shown[0].toStdString();
        // Gives the folder its usual mode back, so that TearDown can remove it.
        SetFileMode(tampered.program, 0755);
    }
    // Back to the fixture's own folder after the folders of the cases.
    Program_Folder = folder;
}

} // namespace
