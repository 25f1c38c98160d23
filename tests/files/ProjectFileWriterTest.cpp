/*
 * Checks the text Write_Project_File makes of Project_Network and DriveRecord(1), and what stays
 * on disk when a save fails. SetUp fills both, a test may then alter them, and the file is written
 * to a fresh folder and read back as lines. Positions are found with lineOf, which counts from 1
 * while the list counts from 0: its result, used as an index, is the line after the heading.
 * Dialogs raised by a failed save are read from a ScriptedAnswers object.
 */
#include "FileSizeLimit.h"
#include "ProjectFileFixture.h"
#include "ProjectFileTestSupport.h"

#include "files/FileProject.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

using namespace project_fixture;
using namespace project_test;

namespace
{

class ProjectFileWriter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The drive is opened first, as the lines below change its record.
        fixture.openDrive();
        Drive_Prm_Array& d = DriveRecord(1);
        // These are positions, not the values written: the file is expected to show model 22,
        // control method 2 and initialization mode 1.
        d.Active_Model_Series_Index = 2;
        d.Active_Control_Method_Index = 2;
        d.Active_Init_Mode_Index = 2;
        d.Parameters[4]->Actual_Value.SetValue(-150); // P2-13
        d.Parameters[3]->Max.SetValue(5800);          // P2-12
        Project_Network.Project_Name = "Pump house";
        Project_Network.User_Name = "Anna";
        Project_Network.Project_Info = "{\\rtf1 one\r\ntwo}";
        folder = freshFolder();
    }

    QStringList write(const QString& name = "plant.KTVSIMProj")
    {
        const QString path = folder + "/" + name;
        // EXPECT, since a gtest ASSERT cannot be used in a function that returns a value; after a
        // failure the lines are still read.
        EXPECT_TRUE(Write_Project_File(Project_Network, path));
        return fileLines(path);
    }

    ProjectFileFixture fixture;
    modal::ScriptedAnswers answers;
    QString folder;
};

TEST_F(ProjectFileWriter, WritesTheSectionsInOrder)
{
    const QString path = folder + "/plant.KTVSIMProj";
    ASSERT_TRUE(Write_Project_File(Project_Network, path));
    const QByteArray bytes = fileBytes(path);
    // The second information line, then the empty line that closes the file.
    EXPECT_TRUE(bytes.endsWith("two}\r\n\r\n"));
    EXPECT_FALSE(bytes.contains("\n\n")); // every line ends in CR LF
    QStringList lines = platform::ansiLines(bytes);
    ASSERT_GT(lines.size(), 4);
    EXPECT_TRUE(lines[4].startsWith("DATE     : "));
    // The date differs from run to run, so it is checked by its prefix and then replaced by a
    // fixed text.
    lines[4] = "DATE";
    // The changes from SetUp show here: P2-12 has MAX:5800, and P2-13 has the value -150 while DEF
    // and PRV remain -20.
    const QStringList expected = projectLines({
        .programLine = "PROGRAM  : " + strPROGRAM_ID,
        .dateLine = "DATE",
        .projectName = "Pump house",
        .parameterLines = {"A1-01=2;DEF:2;DFL:1;DTY:1;MAX:3;MIN:0;PRV:2;SID:0;UID:3;",
                           "b1-01=1;DEF:1;DFL:1;DTY:1;MAX:4;MIN:0;PRV:1;SID:0;UID:3;",
                           "P2-12=500;DEF:500;DFL:1;DTY:2;MAX:5800;MIN:0;PRV:500;SID:0;UID:3;",
                           "P2-13=-150;DEF:-20;DFL:1;DTY:2;MAX:300;MIN:-300;PRV:-20;SID:0;UID:3;",
                           "C6-07=0;DEF:0;DFL:1;DTY:1;MAX:9;MIN:0;PRV:0;SID:0;UID:3;",
                           "Q1-01=10;DEF:10;DFL:1;DTY:1;MAX:100;MIN:0;PRV:10;SID:0;UID:3;",
                           "E2-01=85;DEF:85;DFL:1;DTY:1;MAX:1000;MIN:0;PRV:85;SID:0;UID:3;"},
        // the tuning parameter and the one kept out of files are absent
        .informationLines = {"{\\rtf1 one", "two}"},
    });
    EXPECT_EQ(lines, expected);
}

TEST_F(ProjectFileWriter, MonitorMemoLinesGoBetweenFileInfoAndProjectName)
{
    Project_File_Monitor_Lines = [] { return QStringList{"U1-01 Frequency 50.00 Hz", "U1-02 Current 3.1 A"}; };
    const QStringList lines = write();
    // Reset before the assertions, because a failing ASSERT_GE leaves the test at once and the
    // hook would stay set for later tests.
    Project_File_Monitor_Lines = nullptr;
    const int at = lineOf(lines, "[PROJECT NAME]") - 1;
    ASSERT_GE(at, 4);
    EXPECT_EQ(lines[at - 4], " = MONITOR DATA " + QString(95, '='));
    // 16 characters of title and 95 equals signs; the closing rule has 110.
    EXPECT_EQ(lines[at - 4].size(), 111);
    EXPECT_EQ(lines[at - 3], "U1-01 Frequency 50.00 Hz");
    EXPECT_EQ(lines[at - 2], "U1-02 Current 3.1 A");
    EXPECT_EQ(lines[at - 1], QString(110, '='));
}

TEST_F(ProjectFileWriter, MinorVersionIsPartOfTheVersionNumber)
{
    DriveRecord(1).Active_Flash_Series_Index = 2; // 1030 with minor version 2
    const QStringList lines = write();
    // The minor version sits above the low 16 bits: 2 * 65536 + 1030 = 132102.
    EXPECT_EQ(lines[lineOf(lines, "[SOFTWARE VERSION]") + 1], "132102");
}

TEST_F(ProjectFileWriter, NetworkBlockOfDriveOne)
{
    Drive_Prm_Array& d = DriveRecord(1);
    d.boolMultiTransferEnabled = true;
    d.intJockPumpSelected = 5;
    for (int n = 1; n <= 8; ++n) {
        d.prmE201[n] = -1.0;
        d.prmE203[n] = n;
        d.prmP901[n] = n * 10;
        d.prmP902[n] = -n;
        d.prmP905[n] = 0;
        d.prmP921[n] = 7;
        d.prmP924[n] = 100 + n;
    }
    d.prmE201[1] = 12.34;
    d.prmE201[2] = -0.25;
    const QStringList lines = write();
    const int header = lineOf(lines, "[NETWORK]");
    ASSERT_GT(header, 0);
    EXPECT_EQ(lines[header - 2], "");
    EXPECT_EQ(lines[header - 3], "[DEVICE END]");
    // Two lines for the whole network, then seven for each of eight nodes: 2 + 8 * 7 = 58. Node n
    // starts at block[2 + 7 * (n - 1)], so N02 is at 9.
    const QStringList block = lines.mid(header + 1, 58);
    EXPECT_EQ(block[0], "MULTIACTIVE");
    EXPECT_EQ(block[1], "J05");
    // E2-01 is written in tenths, rounded to the nearest: 12.34 gives 123, and -0.25 gives -2.5,
    // which rounds away from zero to -3.
    EXPECT_EQ(block[2], "N01=E2-01=123");
    EXPECT_EQ(block[3], "N01=E2-03=10");
    EXPECT_EQ(block[9], "N02=E2-01=-3");
    EXPECT_EQ(block[57], "N08=P9-24=108");
    EXPECT_EQ(block[54], "N08=P9-02=-8");
    EXPECT_EQ(lines[header + 59], "");
    EXPECT_EQ(lines[header + 60], "[PROJECT INFO]");
}

TEST_F(ProjectFileWriter, EmptyNamesAndInformationStayEmptyLines)
{
    Project_Network.Project_Name.clear();
    Project_Network.User_Name.clear();
    Project_Network.Project_Info.clear();
    const QStringList lines = write();
    const int name = lineOf(lines, "[PROJECT NAME]");
    EXPECT_EQ(lines.mid(name, 4), (QStringList{"", "", "[USER NAME]", ""}));
    // The blank line under the heading, the empty information and the closing line.
    EXPECT_EQ(lines.mid(lineOf(lines, "[PROJECT INFO]")), (QStringList{"", "", ""}));
    EXPECT_EQ(lineOf(lines, "[NETWORK]"), 0);
}

TEST_F(ProjectFileWriter, AFailedSaveKeepsThePreviousFile)
{
    const QString path = folder + "/plant.KTVSIMProj";
    ASSERT_TRUE(Write_Project_File(Project_Network, path));
    const QByteArray before = fileBytes(path);

    // The disk runs full in the middle of the file, of a large one and of
    // one that the file's buffer would hold whole.
    for (const int infoLength : {20000, 2000}) {
        SCOPED_TRACE(infoLength);
        Project_Network.Project_Info = QString(infoLength, 'x');
        // Made anew in each pass, so the count below covers this save alone.
        modal::ScriptedAnswers asked;
        bool written = true;
        {
            // The limit is confined to this block, so it ends before the checks; both texts exceed
            // 1024 bytes.
            const FileSizeLimit full(1024);
            written = Write_Project_File(Project_Network, path);
        }

        EXPECT_FALSE(written);
        ASSERT_EQ(asked.asked().size(), 1u);
        EXPECT_EQ(asked.asked()[0].text, "FILE ERROR!");
        EXPECT_EQ(asked.asked()[0].kind, messages::kMessageDialogKind);
        EXPECT_EQ(asked.asked()[0].details.value("type").toInt(), int(TMsgDlgType::mtWarning));
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"plant.KTVSIMProj"}); // no temporary left
    }
}

TEST_F(ProjectFileWriter, AFolderThatDoesNotExistIsAFileError)
{
    EXPECT_FALSE(Write_Project_File(Project_Network, folder + "/missing/plant.KTVSIMProj"));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "FILE ERROR!");
}

} // namespace
