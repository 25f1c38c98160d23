/*
 * Checks the reading of project files, from whole files down to single parameter lines. The file
 * tests change a valid project, write it to a folder of their own, open it and then look at the
 * global project network, the drive records, the counters of the service fixture and the messages
 * shown. The reader writes into global state, so the fixture puts the temporary folder and the
 * services back after each test. The line tests need no fixture: they hold the parser to a table
 * of cases and then to a second parser built on regular expressions, fed with random lines.
 */
#include "AskedTexts.h"
#include "ProjectFileFixture.h"
#include "ProjectFileTestSupport.h"

#include "files/FileProject.h"
#include "files/ProjectFileReader.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace project_fixture;
using namespace project_test;

namespace
{

class ProjectFileReader : public ::testing::Test
{
protected:
    // The temporary folder is shared by every test program that runs at the
    // same time: the project information file goes to a folder of the test's own.
    void SetUp() override
    {
        folder = freshFolder();
        savedTempFolder = Temp_Folder;
        Temp_Folder = folder;
    }
    void TearDown() override { Temp_Folder = savedTempFolder; }

    QString save(const QStringList& lines, const QString& name = "plant.KTVSIMProj")
    {
        const QString path = folder + "/" + name;
        writeLines(path, lines);
        return path;
    }

    // Finds a record by its exact number, case included. A missing one throws, which fails the
    // test, instead of handing out a null pointer. The reference points into the drive's records,
    // so take it afresh after a project is opened.
    PRM_Rec& parameter(const QString& number, int drive = 1)
    {
        Drive_Prm_Array& d = DriveRecord(drive);
        for (int i = 1; i <= d.Number_of_Parameters; ++i)
            if (d.Parameters[i]->Parameter_Number == number)
                return *d.Parameters[i];
        throw std::runtime_error("no parameter " + number.toStdString());
    }

    QStringList messages() const { return AskedTexts(answers); }

    ProjectFileFixture fixture;
    modal::ScriptedAnswers answers;
    QString folder;
    QString savedTempFolder;
};

QStringList withoutDate(QStringList lines)
{
    lines.removeIf([](const QString& l) { return l.startsWith("DATE     : "); });
    return lines;
}

TEST_F(ProjectFileReader, ProjectRoundTripsByteForByte)
{
    fixture.openDrive();
    Drive_Prm_Array& d = DriveRecord(1);
    // Index 2 stands for model 22, control method 2 and initialization mode 1 in the fixture
    // catalogue. It differs from openDrive's index 1, so an index the reader failed to restore
    // would show.
    d.Active_Model_Series_Index = 2;
    d.Active_Control_Method_Index = 2;
    d.Active_Init_Mode_Index = 2;
    // Apart from the select ids of 0, these values differ from those of a freshly built drive, so
    // an attribute lost on the way would change the second file. They depend on i, so swapped
    // records show too.
    for (int i = 1; i <= d.Number_of_Parameters; ++i) {
        PRM_Rec& p = *d.Parameters[i];
        p.Actual_Value.SetValue(-17 * i);
        p.default_value.SetValue(i - 4);
        p.Min.SetValue(-1000 - i);
        p.Max.SetValue(2000 + i);
        p.Previous_Value.SetValue(-i);
        // A database series turns a type of 12 in the file into 212, so the types used here are
        // already above 200.
        p.Display_Type.SetValue(200 + i);
        p.Unit_Id.SetValue(i % 3);
        p.Select_Id.SetValue(i % 2 ? 0 : 40 + i);
    }
    // Opening a file leaves the display flag of Q1-01 as it was built, which is 1, so another flag
    // here would not come back.
    parameter("Q1-01").Display_Flag.SetValue(1);
    d.boolMultiTransferEnabled = true;
    d.intJockPumpSelected = 3;
    for (int n = 1; n <= 8; ++n) {
        // The reader takes these two in tenths, so -0.25 cannot return exactly. The test therefore
        // compares the two files and not these fields.
        d.prmE201[n] = -0.25 * n;
        d.prmE203[n] = 12.34 + n;
        d.prmP901[n] = -n;
        d.prmP902[n] = 2 * n;
        d.prmP905[n] = 0;
        d.prmP921[n] = -1;
        d.prmP924[n] = 99;
    }
    Project_Network.Project_Name = "Pump house";
    Project_Network.User_Name = "Anna Müller";
    // Blank and indented lines belong to this text and must come back as they are, although blank
    // lines around parameters and headers are skipped.
    const QString info = "{\\rtf1\\ansi\r\n{\\fonttbl Arial;}\r\n\r\n  indented \\par\r\n}\r\n";
    Project_Network.Project_Info = info;

    const QString first = folder + "/first.KTVSIMProj";
    ASSERT_TRUE(Write_Project_File(Project_Network, first));

    // Open it over another project, then save it again.
    Project_Network.Project_Name = "something else";
    ASSERT_TRUE(Open_Project_File(first));
    EXPECT_EQ(Project_Network.Saved_File_Name, first);
    EXPECT_EQ(Project_Network.Number_of_Drives_On_Network, 1);
    EXPECT_EQ(DriveRecord(1).Active_Model_Series_Index, 2);
    // The text in memory has plain line feeds while the original has CR LF, so each side is split
    // by its own line end.
    EXPECT_EQ(Project_Network.Project_Info.split('\n'), info.split("\r\n")); // line breaks survive
    const QString second = folder + "/second.KTVSIMProj";
    ASSERT_TRUE(Write_Project_File(Project_Network, second));

    EXPECT_EQ(withoutDate(fileLines(second)), withoutDate(fileLines(first)));
    // The comparison by lines gives a readable difference; the one by bytes would also show a
    // changed line end.
    QByteArray a = fileBytes(first);
    QByteArray b = fileBytes(second);
    const auto dropDate = [](QByteArray& bytes) {
        const qsizetype at = bytes.indexOf("DATE     : ");
        bytes.remove(at, bytes.indexOf("\r\n", at) - at);
    };
    dropDate(a);
    dropDate(b);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();

    // The information text went to the temporary folder as well.
    EXPECT_EQ(fileLines(Project_Info_File_Name()), info.split("\r\n"));
}

TEST_F(ProjectFileReader, TheInformationFileHoldsTheOpenedProjectsText)
{
    // Whatever the information file held before, it ends with the text of the
    // project opened; a file that already held it is left as it was.
    struct Case {
        const char* name;
        QByteArray before; // empty: no file
    };
    // Three of the texts are 14 bytes long, as the expected one is: the same text, the one with a
    // capital O and the one with two line feeds. Comparing sizes alone would leave the last two
    // wrong.
    const Case cases[] = {
        {"no file", {}},
        {"the same text", "{\\rtf1 Info}\r\n"},
        {"as long, other bytes", "{\\rtf1 InfO}\r\n"},
        {"a longer text", "{\\rtf1 Info}\r\nmore\r\n"},
        {"a shorter text", "{\\rtf1 Info}"},
        {"LF line ends", "{\\rtf1 Info}\n\n"},
    };
    const QString path = save(validProject());
    ASSERT_TRUE(Open_Project_File(path));
    const QByteArray expected = fileBytes(Project_Info_File_Name());
    ASSERT_EQ(expected, "{\\rtf1 Info}\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous round left behind; for the first case this is the whole setup.
        QFile::remove(Project_Info_File_Name());
        if (!c.before.isEmpty()) {
            QFile file(Project_Info_File_Name());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(c.before), c.before.size());
        }
        ASSERT_TRUE(Open_Project_File(path));
        EXPECT_EQ(fileBytes(Project_Info_File_Name()), expected);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

TEST_F(ProjectFileReader, TheTwoPassReaderReadsTheSameProject)
{
    const QString path = save(validProject({"A1-01=3;MAX:2;", "P2-13=-150;DEF:-20;MIN:-299;"}));
    // Pass 0 has to come first: it builds the drive whose values pass 1 then fills in.
    ASSERT_TRUE(Read_Project_File(path, Project_Network, 0));
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    EXPECT_EQ(parameter("A1-01").Actual_Value.loiValue, 2); // pass 0 only builds the drive
    ASSERT_TRUE(Read_Project_File(path, Project_Network, 1));
    EXPECT_EQ(parameter("A1-01").Actual_Value.loiValue, 3);
    EXPECT_EQ(parameter("A1-01").Max.loiValue, 2); // written as the file says, unchecked
    EXPECT_EQ(parameter("P2-13").Min.loiValue, -299);
    EXPECT_EQ(Project_Network.Project_Name, "Booster");
    EXPECT_EQ(Project_Network.User_Name, "Anna");
    EXPECT_EQ(Project_Network.Project_Info, "{\\rtf1 Info}");
    EXPECT_FALSE(Read_Project_File(path, Project_Network, 2));
}

TEST_F(ProjectFileReader, AttributesAreTakenOnlyWhereTheFileDiffers)
{
    const QString path = save(validProject({
        "A1-01=3;",                                    // head only: attributes stay
        "b1-01=1;DFL:0;DTY:12;SID:7;UID:9;PRV:4;",     // select list and unit follow their ids
        "P2-12=500;SID:0;UID:3;",                      // unchanged ids rebuild nothing
        "Q1-01=10;DFL:0;", "c6-07=1;DFL:0;",           // these keep their display flag
        "E2-01=85;DTY:12;MAX:86;DEF:80;trailing text", // text after the last tag is ignored
    }));
    ASSERT_TRUE(Open_Project_File(path));
    const PRM_Rec& a = parameter("A1-01");
    EXPECT_EQ(a.Actual_Value.loiValue, 3);
    EXPECT_EQ(a.Max.loiValue, 3);
    EXPECT_EQ(a.Display_Flag.loiValue, 1);
    const PRM_Rec& b = parameter("b1-01");
    EXPECT_EQ(b.Display_Flag.loiValue, 0);
    EXPECT_EQ(b.Display_Type.loiValue, 212); // a database series reads 12 as 212
    EXPECT_EQ(b.Previous_Value.loiValue, 4);
    // b1-01 is the second fixture parameter, so both lists hold index 2 alone. The SID:0 and UID:3
    // of P2-12 equal the ids the drive was built with and trigger nothing.
    EXPECT_EQ(fixture.selectListsBuilt, std::vector<int32_t>{2});
    EXPECT_EQ(fixture.unitsApplied, std::vector<int32_t>{2});
    // The file says DFL:0 for Q1-01 and C6-07, yet the 1 they were built with stays; b1-01 above
    // did take its 0.
    EXPECT_EQ(parameter("Q1-01").Display_Flag.loiValue, 1);
    EXPECT_EQ(parameter("C6-07").Display_Flag.loiValue, 1);
    EXPECT_EQ(parameter("C6-07").Actual_Value.loiValue, 1); // numbers match in any case
    EXPECT_EQ(parameter("E2-01").Max.loiValue, 86);
    EXPECT_EQ(parameter("E2-01").default_value.loiValue, 80);
}

TEST_F(ProjectFileReader, LibrarySeriesValuesGoThroughTheSetValuePath)
{
    QStringList lines = validProject({"A1-01=3;DTY:12;", "P2-13=-150;"});
    // lineOf counts from 1, so as an index it names the line after the header; the value stands
    // one further down. TVL with version 2000 is the catalogue's library-based entry.
    lines[lineOf(lines, "[DRIVE SERIES]") + 1] = "TVL";
    lines[lineOf(lines, "[SOFTWARE VERSION]") + 1] = "2000";
    ASSERT_TRUE(Open_Project_File(save(lines)));
    // No 200 is added here: the raised type belongs to database series.
    EXPECT_EQ(parameter("A1-01").Display_Type.loiValue, 12);
    EXPECT_EQ(parameter("A1-01").Actual_Value.loiValue, 3);
    EXPECT_EQ(parameter("P2-13").Actual_Value.loiValue, -150);
    // The first cycle changed two values, the second none.
    EXPECT_EQ(fixture.valuesSet, 4);
    EXPECT_EQ(fixture.libraryRefreshes, 1);
}

TEST_F(ProjectFileReader, LibraryValuesThatNeverSettleFailAfterElevenCycles)
{
    // Makes Set_Value_Unchanged answer false after each set, even when the value is the one
    // already there.
    fixture.libraryKeepsChanging = true;
    QStringList lines = validProject({"A1-01=3;"});
    lines[lineOf(lines, "[DRIVE SERIES]") + 1] = "TVL";
    lines[lineOf(lines, "[SOFTWARE VERSION]") + 1] = "2000";
    EXPECT_FALSE(Open_Project_File(save(lines)));
    // With a single parameter in the file each cycle makes one call, so eleven calls are eleven
    // cycles.
    EXPECT_EQ(fixture.valuesSet, 11);
    EXPECT_EQ(fixture.libraryRefreshes, 1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(" #MP10, "));
}

TEST_F(ProjectFileReader, NetworkLinesOutsideTheirRangesAreIgnored)
{
    QStringList lines = validProject();
    const int end = lineOf(lines, "[DEVICE END]");
    // Mixes good lines with ones to be skipped: J and N numbers of 9, an empty value, a letter in
    // place of a number, and an unknown parameter. None of them may stop the reading.
    const QStringList block = {"",
                               "[NETWORK]",
                               "",
                               "multiactive",
                               "J09",
                               "N01=E2-01=-3",
                               "N01=E2-03=125",
                               "N09=P9-01=5",
                               "N02=P9-21=",
                               "N02=P9-24=x",
                               "N03=P9-05=-7",
                               "N04=X9-99=1"};
    // end counts from 1, so as a length it takes in [DEVICE END] and the block lands right behind
    // it.
    lines = lines.mid(0, end) + block + lines.mid(end);
    ASSERT_TRUE(Open_Project_File(save(lines)));
    const Drive_Prm_Array& d = DriveRecord(1);
    EXPECT_TRUE(d.boolMultiTransferEnabled);
    EXPECT_EQ(d.intJockPumpSelected, 0);
    // These two are read in tenths: -3 becomes -0.3 and 125 becomes 12.5. The P9 values below are
    // whole numbers and -7 stays -7.
    EXPECT_DOUBLE_EQ(d.prmE201[1], -0.3);
    EXPECT_DOUBLE_EQ(d.prmE203[1], 12.5);
    EXPECT_DOUBLE_EQ(d.prmE201[2], -1.0); // reset by the first pass
    // -1 is the reset value: N09 stored nothing here, and the empty value and the x left the
    // fields of N02 alone.
    EXPECT_EQ(d.prmP901[1], -1);
    EXPECT_EQ(d.prmP921[2], -1);
    EXPECT_EQ(d.prmP924[2], -1);
    EXPECT_EQ(d.prmP905[3], -7);
}

TEST_F(ProjectFileReader, BlankLinesAnywhereAreIgnored)
{
    QStringList lines;
    // This also puts blank lines between a header and its value, not just between parameters.
    for (const QString& line : validProject())
        lines << "" << line << "   ";
    ASSERT_TRUE(Open_Project_File(save(lines)));
    EXPECT_EQ(parameter("P2-13").Actual_Value.loiValue, -150);
    EXPECT_EQ(Project_Network.Project_Name, "Booster");
}

TEST_F(ProjectFileReader, AnotherActiveDatabaseNeedsTheFilesOwn)
{
    // The file names the standard database, so it is refused while this one is active, with the
    // display name of the database it needs.
    Active_Database_Name = "PLUS.TVPSIMDATA";
    QStringList lines = validProject();
    EXPECT_FALSE(Open_Project_File(save(lines)));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], "This file requires the Standard drive data database.\n\nGo to the program setup "
                             "located under the file menu and select the correct database.");
    // The refusal comes before a drive is built.
    EXPECT_EQ(fixture.tablesBuilt, 0);

    lines[lineOf(lines, "[DBNAME]") + 1] = "PLUS.TVPSIMDATA";
    EXPECT_TRUE(Open_Project_File(save(lines)));
    Active_Database_Name = "STD.TVPSIMDATA"; // the standard database opens any project
    lines[lineOf(lines, "[DBNAME]") + 1] = "OTHER.TVPSIMDATA";
    EXPECT_TRUE(Open_Project_File(save(lines)));
}

// A file that cannot be opened: how it is made, what the user is told.
struct MalformedCase {
    const char* name;
    std::function<QStringList(QStringList)> make;
    // Gets the damaged lines, because the expected line number depends on where the damage landed.
    std::function<QString(const QStringList&)> message;
    // The cases about an unsupported series, version or setup use mtInformation; the others keep
    // this default.
    TMsgDlgType type = TMsgDlgType::mtError;
};

// The line number counts from 1. This text is for faults in the structure of the file, the next
// one for a parameter line that cannot be cut into its fields.
QString deviceRecord(int line)
{
    return QString("Device Record line : %1 error, file transfer aborted!").arg(line);
}

QString parameterLine(int line)
{
    return QString("Parameter Line : %1 error, file transfer aborted!").arg(line);
}

// Puts the value two places below the header, past the line between them.
QStringList replaced(QStringList lines, const QString& header, const QString& value)
{
    lines[lineOf(lines, header) + 1] = value;
    return lines;
}

// lineOf counts from 1 and insert from 0, so the new line goes right behind the P2-13 line, inside
// the parameter section. The list is passed by value, so the caller's stays whole.
QStringList withParameter(QStringList lines, const QString& parameterLine)
{
    lines.insert(lineOf(lines, "P2-13=-150;DEF:-20;"), parameterLine);
    return lines;
}

const MalformedCase kMalformed[] = {
    {"empty file", [](QStringList) { return QStringList(); }, [](const QStringList&) { return deviceRecord(1); }},
    {"not a project file",
     [](QStringList) {
         // No device turns up, which is known at the end of the file, so the last line, 3, is
         // named.
         return QStringList{"Hello", "this is", "a letter"};
     },
     [](const QStringList&) { return deviceRecord(3); }},
    {"cut short inside the parameters", [](QStringList l) { return l.mid(0, lineOf(l, "P2-13=-150;DEF:-20;")); },
     [](const QStringList& l) { return deviceRecord(static_cast<int>(l.size())); }},
    {"a parameter line cut in half", [](QStringList l) { return l.mid(0, lineOf(l, "A1-01=3;") - 1) << "P2-13=-15"; },
     [](const QStringList& l) { return parameterLine(static_cast<int>(l.size())); }},
    {"a third device",
     [](QStringList l) {
         // Copies the device from [DEVICE START] to [DEVICE END], both included. Appended twice to
         // the one already there it makes three, and the message names the start of the third,
         // since two devices are allowed.
         const QStringList device =
             l.mid(lineOf(l, "[DEVICE START]") - 1, lineOf(l, "[DEVICE END]") - lineOf(l, "[DEVICE START]") + 1);
         l.append(device);
         l.append(device);
         return l;
     },
     [](const QStringList& l) {
         return QString("Number of drives in project exceeded : %1 error, file transfer aborted!")
             .arg(l.lastIndexOf("[DEVICE START]") + 1);
     }},
    {"a device inside a device",
     [](QStringList l) {
         // Lands behind the [PARAMETERS] header, so a device starts while another is still open.
         // lastIndexOf finds this start and not the proper one.
         l.insert(lineOf(l, "[PARAMETERS]"), "[DEVICE START]");
         return l;
     },
     [](const QStringList& l) { return deviceRecord(static_cast<int>(l.lastIndexOf("[DEVICE START]")) + 1); }},
    {"a device end without a device",
     [](QStringList l) {
         l.prepend("[DEVICE END]");
         return l;
     },
     [](const QStringList&) { return deviceRecord(1); }},
    {"a device section outside a device",
     [](QStringList l) {
         l.prepend("[PARAMETERS]");
         return l;
     },
     [](const QStringList&) { return deviceRecord(1); }},
    {"an unknown series", [](QStringList l) { return replaced(l, "[DRIVE SERIES]", "TVZ"); },
     [](const QStringList&) {
         return QString("The project you are trying to open is associated with a drive model that is not supported.");
     },
     TMsgDlgType::mtInformation},
    {"an unknown software version", [](QStringList l) { return replaced(l, "[SOFTWARE VERSION]", "1031"); },
     [](const QStringList&) {
         return QString("The project you are trying to open is associated with a drive software version that is not "
                        "supported.");
     },
     TMsgDlgType::mtInformation},
    {"an unknown model", [](QStringList l) { return replaced(l, "[DRIVE MODEL]", "23"); },
     [](const QStringList&) {
         // The catalogue holds models 21 and 22. An unknown model and an unreadable control method
         // share one message.
         return QString("The project you are trying to open is associated with a drive setup that is not supported.");
     },
     TMsgDlgType::mtInformation},
    {"a control method that is no number", [](QStringList l) { return replaced(l, "[CONTROL METHOD]", "two"); },
     [](const QStringList&) {
         return QString("The project you are trying to open is associated with a drive setup that is not supported.");
     },
     TMsgDlgType::mtInformation},
    {"an unknown tag", [](QStringList l) { return withParameter(l, "b1-01=1;DEF:1;XYZ:3;"); },
     [](const QStringList& l) { return parameterLine(lineOf(l, "b1-01=1;DEF:1;XYZ:3;")); }},
    {"a decimal point in a value", [](QStringList l) { return withParameter(l, "b1-01=1.5;"); },
     [](const QStringList& l) { return parameterLine(lineOf(l, "b1-01=1.5;")); }},
    {"a value beyond the integers", [](QStringList l) { return withParameter(l, "b1-01=4294967296;"); },
     [](const QStringList& l) { return parameterLine(lineOf(l, "b1-01=4294967296;")); }},
    {"no tag after the value", [](QStringList l) { return withParameter(l, "b1-01=1;garbage"); },
     [](const QStringList& l) { return parameterLine(lineOf(l, "b1-01=1;garbage")); }},
    {"a parameter the drive does not have", [](QStringList l) { return withParameter(l, "X9-99=1;"); },
     [](const QStringList& l) {
         // The line itself is well formed; it fails at the lookup in the drive, hence a message
         // with the parameter's number.
         return QString("Parameter : X9-99 line #: %1 not found, file transfer aborted!").arg(lineOf(l, "X9-99=1;"));
     }},
};

TEST_F(ProjectFileReader, MalformedFilesLeaveTheOpenProjectUntouched)
{
    // The open project: drive 1 with a value of its own.
    fixture.openDrive();
    parameter("P2-12").Actual_Value.SetValue(4321);
    Project_Network.Project_Name = "Open project";
    Project_Network.Saved_File_Name = "/projects/open.KTVSIMProj";
    Project_Network.Project_Modified = true;
    Project_Status = Project_Tabs_Type::Project_Active;
    // The address is kept because equal values would not tell an untouched record from one that
    // was disposed of and rebuilt.
    const PRM_Rec* openRecord = &parameter("P2-12");
    writeLines(Project_Info_File_Name(), {"{\\rtf1 open}"});

    // The cases run against the same open project, so the state left by one is the start of the
    // next.
    for (const MalformedCase& c : kMalformed) {
        SCOPED_TRACE(c.name);
        const QStringList lines = c.make(validProject());
        // A script of this case's own takes the messages, so exactly one per file can be expected.
        // The fixture's answers must still be empty after the loop.
        modal::ScriptedAnswers script;
        EXPECT_FALSE(Open_Project_File(save(lines)));
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].text, c.message(lines));
        EXPECT_EQ(script.asked()[0].details.value("type").toInt(), int(c.type));
        EXPECT_EQ(&parameter("P2-12"), openRecord);
        EXPECT_EQ(parameter("P2-12").Actual_Value.loiValue, 4321);
        EXPECT_EQ(DriveRecord(1).Number_of_Parameters, static_cast<int>(fixture.parameters.size()));
        EXPECT_EQ(DriveRecord(1).Active_Model_Series_Index, 1);
        EXPECT_EQ(Project_Network.Project_Name, "Open project");
        EXPECT_EQ(Project_Network.Saved_File_Name, "/projects/open.KTVSIMProj");
        EXPECT_TRUE(Project_Network.Project_Modified);
        EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
        // The information file must not be overwritten before the whole project has been accepted.
        EXPECT_EQ(fileLines(Project_Info_File_Name()), QStringList{"{\\rtf1 open}"});
    }
    EXPECT_EQ(answers.asked().size(), 0u);
}

TEST_F(ProjectFileReader, AFailedDriveBuildLeavesTheOpenProjectUntouched)
{
    fixture.openDrive();
    const PRM_Rec* openRecord = DriveRecord(1).Parameters[1];
    // create_drive_table counts the attempt and then returns false without touching a record, so a
    // changed record could come from the reader alone.
    fixture.failBuild = true;
    EXPECT_FALSE(Open_Project_File(save(validProject())));
    EXPECT_EQ(fixture.tablesBuilt, 1);
    EXPECT_EQ(DriveRecord(1).Parameters[1], openRecord);
    EXPECT_EQ(DriveRecord(1).Number_of_Parameters, static_cast<int>(fixture.parameters.size()));
}

TEST_F(ProjectFileReader, AFileThatCannotBeReadIsAFileError)
{
    EXPECT_FALSE(Open_Project_File(folder + "/missing.KTVSIMProj"));
    EXPECT_EQ(messages(), QStringList{"FILE ERROR!"});
    EXPECT_FALSE(Read_Project_File(folder + "/missing.KTVSIMProj", Project_Network, 0));
}

TEST_F(ProjectFileReader, TwoDevicesBuildTwoDrives)
{
    QStringList lines = validProject({"A1-01=3;"});
    // start counts from 0 and lineOf from 1, so their difference is the length of the block with
    // its [DEVICE END].
    const int start = lineOf(lines, "[DEVICE START]") - 1;
    QStringList second = lines.mid(start, lineOf(lines, "[DEVICE END]") - start);
    second.replace(second.indexOf("A1-01=3;"), "A1-01=1;");
    // indexOf finds the first line that reads 22, the model. Changing it to 21 gives drive 2 model
    // index 1 while drive 1 keeps index 2.
    second.replace(second.indexOf("22"), "21");
    lines = lines.mid(0, lineOf(lines, "[DEVICE END]")) + second + lines.mid(lineOf(lines, "[DEVICE END]"));
    ASSERT_TRUE(Open_Project_File(save(lines)));
    EXPECT_EQ(Project_Network.Number_of_Drives_On_Network, 2);
    EXPECT_EQ(fixture.tablesBuilt, 2);
    EXPECT_EQ(parameter("A1-01", 1).Actual_Value.loiValue, 3);
    EXPECT_EQ(parameter("A1-01", 2).Actual_Value.loiValue, 1);
    EXPECT_EQ(DriveRecord(2).Active_Model_Series_Index, 1);
    EXPECT_EQ(DriveRecord(1).Active_Model_Series_Index, 2);
}

TEST_F(ProjectFileReader, ClassifyingKeepsTheOpenSection)
{
    bool header = false;
    // The second argument tells whether this line is a header. The section carries over to the
    // lines that follow, so the calls here depend on their order.
    EXPECT_EQ(Classify_Project_File_Line(u"  [PARAMETERS]\t", header), TProjectFileSection::Parameters);
    EXPECT_TRUE(header);
    EXPECT_EQ(Classify_Project_File_Line(u"A1-01=3;", header), TProjectFileSection::Parameters);
    EXPECT_FALSE(header);
    EXPECT_EQ(Classify_Project_File_Line(u"[parameters]", header), TProjectFileSection::Parameters);
    EXPECT_FALSE(header); // headers are case-sensitive
    // A name that is no known header does not close the open section.
    EXPECT_EQ(Classify_Project_File_Line(u"[FILE INFO]", header), TProjectFileSection::Parameters);
    EXPECT_FALSE(header);
}

TEST(ProjectParameterLine, LinesAreCutIntoTheirFields)
{
    struct Case {
        const char16_t* line;
        bool ok;
        const char* number;
        int32_t value;
        std::vector<std::pair<int, int32_t>> attributes; // 0 DEF .. 7 UID
    };
    // The last rows mark the ends of the range: 2147483648 is one too many and is refused,
    // -2147483648 is the smallest int32_t and is taken, in the head and in a tag.
    const Case cases[] = {
        {u"A1-01=3;", true, "A1-01", 3, {}},
        {u"P2-13=-150;DEF:-20;DFL:1;DTY:2;MAX:300;MIN:-300;PRV:-20;SID:0;UID:3;",
         true,
         "P2-13",
         -150,
         {{0, -20}, {1, 1}, {2, 2}, {3, 300}, {4, -300}, {5, -20}, {6, 0}, {7, 3}}},
        {u"b1-01=1;MAX:7;MAX:9;", true, "b1-01", 1, {{3, 9}}},           // a later tag wins
        {u"b1-01=1;MAX:7;rest", true, "b1-01", 1, {{3, 7}}},             // what follows the last tag is ignored
        {u"b1-01=1;MAX:7;xyMIN:5;", true, "b1-01", 1, {{3, 7}, {4, 5}}}, // found further on, cut from the front
        {u"b1 01 x=-0;", true, "b1 01 x", 0, {}},
        {u"b1-01=1;max:7;", false, "", 0, {}},
        {u"b1-01=1;ABC:7;", false, "", 0, {}},
        {u"b1-01=1;MAX:;", false, "", 0, {}},
        {u"b1-01=;", false, "", 0, {}},
        {u"=5;", false, "", 0, {}},
        {u"b1-01=2147483648;", false, "", 0, {}},
        {u"b1-01=-2147483648;MIN:-2147483648;", true, "b1-01", INT32_MIN, {{4, INT32_MIN}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.line).toStdString());
        Parameter_Data data;
        data.Max.SetValue(12345); // left over from an earlier line
        ASSERT_EQ(Parse_Project_Parameter_Line(QStringView(c.line), data), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(data.Parameter_Number, c.number);
        EXPECT_EQ(data.File_Value, c.value);
        const TOptionalInteger* fields[] = {&data.Default_Value, &data.Display_Flag, &data.Display_Type,
                                            &data.Max,           &data.Min,          &data.Previous_Value,
                                            &data.Select_Id,     &data.Unit_Id};
        for (int k = 0; k < 8; ++k) {
            const auto it =
                std::find_if(c.attributes.begin(), c.attributes.end(), [k](const auto& a) { return a.first == k; });
            EXPECT_EQ(fields[k]->blnHasValue, it != c.attributes.end()) << k;
            // An attribute missing from the line must read 0 and not the 12345 set above.
            EXPECT_EQ(fields[k]->loiValue, it != c.attributes.end() ? it->second : 0) << k;
        }
    }
}

// A reading of a parameter line by regular expressions alone: the head
// "number=value;", then each "TAG:value;" found in what is left, until none
// is found. Text after the head without any tag, or a tag that is unknown or
// out of range, refuses the line.
bool referenceParse(const QString& line, Parameter_Data& data)
{
    // The number ends at the first equals sign: P2=137; is parameter P2 with value 137, and
    // P2=13=7; is refused because no semicolon follows the 13.
    static const QRegularExpression head(QStringLiteral("^([^=]+)=(-?[0-9]+);"));
    // Not anchored, so text before a tag is skipped. MAXX:7; is found as the tag AXX:, which is
    // unknown and refuses the line.
    static const QRegularExpression tag(QStringLiteral("([A-Z]{3}:)(-?[0-9]+);"));
    // Leading zeros do not count towards the range.
    const auto inRange = [](const QString& digits, int32_t& value) {
        const bool minus = digits.startsWith('-');
        QString magnitude = digits.mid(minus ? 1 : 0);
        while (magnitude.size() > 1 && magnitude.startsWith('0'))
            magnitude.remove(0, 1);
        bool ok = false;
        // Ten digits are enough for any int32_t and fit a qlonglong with room to spare, so longer
        // numbers are refused before they can overflow. The range check then tells 2147483648 from
        // -2147483648.
        const qlonglong v = magnitude.size() <= 10 ? magnitude.toLongLong(&ok) * (minus ? -1 : 1) : 0;
        if (!ok || v < INT32_MIN || v > INT32_MAX)
            return false;
        value = static_cast<int32_t>(v);
        return true;
    };
    const QRegularExpressionMatch h = head.match(line);
    if (!h.hasMatch() || !inRange(h.captured(2), data.File_Value))
        return false;
    data.Parameter_Number = h.captured(1);
    TOptionalInteger* fields[] = {&data.Default_Value, &data.Display_Flag,   &data.Display_Type, &data.Max,
                                  &data.Min,           &data.Previous_Value, &data.Select_Id,    &data.Unit_Id};
    // Clears what an earlier line left, as the parser under test must do too.
    for (TOptionalInteger* f : fields)
        *f = TOptionalInteger{};
    // Same order as fields, because one index k serves both.
    const QStringList names = {"DEF:", "DFL:", "DTY:", "MAX:", "MIN:", "PRV:", "SID:", "UID:"};
    QString rest = line.mid(h.capturedLength());
    // This covers text with no tag at all. Text behind the last tag just ends the loop below.
    if (!rest.isEmpty() && !tag.match(rest).hasMatch())
        return false;
    for (QRegularExpressionMatch t = tag.match(rest); t.hasMatch(); t = tag.match(rest)) {
        const qsizetype k = names.indexOf(t.captured(1));
        int32_t value = 0;
        if (k < 0 || !inRange(t.captured(2), value))
            return false;
        fields[k]->SetValue(value);
        // Goes on behind the match, so the rest shrinks each round and the loop ends. A repeated
        // tag overwrites the earlier value.
        rest = rest.mid(t.capturedEnd());
    }
    return true;
}

// Random lines made of what real and damaged files hold, read both ways.
TEST(ProjectParameterLine, ReadsEveryLineAsTheExpressionsDo)
{
    const QStringList numbers = {"A1-01", "b1 01 x", "P2=13", "U1;02", "Ω-1", "a", "=", ""};
    // 18446744073709551621 is 2 to the power of 64 plus 5 and would pass as 5 if a 64-bit sum
    // wrapped around. The long runs of zeros must not count as overflow, and the Arabic digit must
    // not count as a digit.
    const QStringList values = {"0",
                                "-0",
                                "7",
                                "-150",
                                "2147483647",
                                "-2147483648",
                                "2147483648",
                                "-2147483649",
                                "00000000000000000000042",
                                "-0000000000000000000002147483648",
                                "99999999999999999999",
                                "18446744073709551621",
                                "",
                                "-",
                                "1x",
                                "+5",
                                "٣"};
    // The first eight are the known tags in the writer's order; the loop below relies on that with
    // its index modulo 8.
    const QStringList tags = {
        "DEF:", "DFL:", "DTY:", "MAX:", "MIN:", "PRV:", "SID:", "UID:", "ABC:", "max:", "MA:", "MAXX:", "MAX", "ÄAX:"};
    const QStringList junk = {"", "", "", "rest", ";", "xy", " ", "=", ":"};
    // The fixed seed makes a failing line come up again in the next run.
    std::mt19937 random(20261216);
    const auto pick = [&](const QStringList& from) { return from[int(random() % from.size())]; };
    for (int n = 0; n < 20000; ++n) {
        // On average one line in eight lacks the equals sign and one in eight the semicolon, so
        // both refused and accepted lines come up.
        QString line = pick(numbers) + (random() % 8 ? "=" : "") + pick(values) + (random() % 8 ? ";" : "");
        // Half the tags come in the writer's order, from any tag on.
        int next = int(random() % 8);
        // Adds none to four tags. A tag from the ordered run raises next, which wraps from UID:
        // back to DEF:.
        for (int t = int(random() % 5); t > 0; --t)
            line +=
                pick(junk) + (random() % 2 ? tags[next++ % 8] : pick(tags)) + pick(values) + (random() % 8 ? ";" : "");
        line += pick(junk);
        SCOPED_TRACE(line.toStdString());
        Parameter_Data expected;
        Parameter_Data read;
        const bool ok = referenceParse(line, expected);
        ASSERT_EQ(Parse_Project_Parameter_Line(QStringView(line), read), ok);
        if (!ok)
            continue;
        EXPECT_EQ(read.Parameter_Number, expected.Parameter_Number);
        EXPECT_EQ(read.File_Value, expected.File_Value);
        // Pointers to members let one loop read the same field from both results.
        const TOptionalInteger Parameter_Data::*fields[] = {
            &Parameter_Data::Default_Value, &Parameter_Data::Display_Flag, &Parameter_Data::Display_Type,
            &Parameter_Data::Max,           &Parameter_Data::Min,          &Parameter_Data::Previous_Value,
            &Parameter_Data::Select_Id,     &Parameter_Data::Unit_Id};
        for (const auto field : fields) {
            ASSERT_EQ((read.*field).blnHasValue, (expected.*field).blnHasValue);
            ASSERT_EQ((read.*field).loiValue, (expected.*field).loiValue);
        }
    }
}

} // namespace
