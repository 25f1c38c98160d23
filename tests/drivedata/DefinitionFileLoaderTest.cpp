// Reading definition files: the error dialog with file, section, line and
// error; the header checks; what pass 1 and pass 2 change on a drive; files
// made for another series; files cut short or full of binary bytes.

#include "drivedata/DefinitionFileLoader.h"

#include "DefinitionFileDrive.h"
#include "TestSupport.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace
{

const char* const kHeader = "[BASE DRIVE SERIES]\r\nA\r\n[BASE SOFTWARE VERSION]\r\n1000\r\n"
                            "[NEW SOFTWARE VERSION]\r\n1001\r\n"; // six lines

// One error dialog cut down to the parts the tests compare. The defaulted comparison lets whole
// vectors be checked at once, so the number and the order of the dialogs count as well as their
// texts.
struct Shown {
    QString section;
    int line;
    QString error;
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shown.
// Without it a failed comparison would print raw bytes instead of the dialog.
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "[" << s.section.toStdString() << "] line " << s.line << ": " << s.error.toStdString();
}

// Gives each test a folder of its own, a writer for definition files, and helpers that turn
// dialogs and selection lists into values that compare in one line.
class DefinitionFile : public ::testing::Test, protected DefinitionFileDrive
{
public:
    void SetUp() override
    {
        // The random name keeps tests apart although they write the same default file name, also
        // when several test processes share the scratch folder.
        folder = testing_support::scratchFolder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(folder);
    }

    // Writes a file and returns its full path for the loader. A second call with the same name
    // replaces the first content, which the loops over cases rely on.
    QString write(const QByteArray& text, const QString& name = QStringLiteral("custom.KCMTVPFls"))
    {
        const QString path = folder + u'/' + name;
        QFile f(path);
        // Opened without the Text flag, so the bytes reach the disk as given, line ends and binary
        // data included. The file is closed when f goes out of scope, before the caller can hand
        // the path to the loader.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return path;
    }
    // The dialogs a pass showed.
    static std::vector<Shown> shown(const modal::ScriptedAnswers& answers)
    {
        std::vector<Shown> list;
        // Questions of another kind are skipped, so an empty list does not prove that nothing was
        // asked. Tests that need that look at asked() itself.
        for (const modal::Question& q : answers.asked())
            if (q.kind == kDefinitionFileErrorKind)
                list.push_back({q.details.value("section").toString(), q.details.value("line").toInt(),
                                q.details.value("error").toString()});
        return list;
    }

    // Drive 1: series `series`, a version defined by `file`.
    static void makeDrive(const QString& series, const QString& file) { defineVersion(series, 1001, file); }
    // Puts a parameter's selection list into one string of "value=text:mask" entries in table
    // order, such as "0=Nought:3333333 1=One:3333333", so one comparison covers content, order and
    // count.
    static QString selections(const PRM_Rec& p)
    {
        QStringList list;
        // The selection arrays count from 1, so the entry at Total_Selections is the last one in
        // use and has to be included.
        for (int32_t k = 1; k <= p.Selections.Total_Selections.Value(); ++k)
            list << QStringLiteral("%1=%2:%3")
                        .arg(p.Selections.SelectionData[k].Value())
                        .arg(p.Selections.SelectionStrArray[k].Value(), p.Selections.ControlDisplay[k].Value());
        return list.join(u' ');
    }

    QString folder;
};

TEST_F(DefinitionFile, TheErrorDialogNamesFileSectionLineAndError)
{
    const QString file = write(QByteArray(kHeader) + "[PARAMETERS]\r\nP9-01=x;ADD:123;\r\nP9-02=y;ADD:1;\r\n");
    // It is not handed to the loader, so it has to exist before the load for the dialogs to be
    // caught and answered by it.
    modal::ScriptedAnswers answers;
    // The third argument is the pass and the fourth the drive. With 0 for the drive the file is
    // read on its own; this test sets up no drive at all.
    EXPECT_FALSE(Load_Definition_File(file, Project_Network, 0, 0));
    ASSERT_EQ(answers.asked().size(), 1u); // the first error ends the pass
    const modal::Question& q = answers.asked()[0];
    EXPECT_EQ(q.kind, kDefinitionFileErrorKind);
    EXPECT_EQ(q.title, "Error");
    EXPECT_EQ(q.text, "File: custom.KCMTVPFls\r\rSection: [PARAMETERS]\rLine Number: 8\r"
                      "Error: Data field requires hexadecimal value\r\rPress Abort to abort application.");
}

// Files and the dialogs they give, with the result of pass 0.
TEST_F(DefinitionFile, EachErrorGivesItsDialog)
{
    QByteArray eightModes = "[CONTROL MODES]\r\n";
    for (int m = 1; m <= 9; ++m)
        eightModes += QStringLiteral("CTM=%1;TXT:Mode %1;CTP:%2;\r\n").arg(m).arg(std::min(m, 8)).toLatin1();
    QByteArray groups = "[MAIN GROUPS]\r\n";
    for (int g = 1; g <= 101; ++g)
        groups += QStringLiteral("G=Q%1;TXT:Group;\r\n").arg(g).toLatin1();
    struct Case {
        const char* what;
        QByteArray text;
        // In the order they appear. One line can give two: a repeated control mode value without a
        // position is reported as a duplicate value and then as a duplicate position.
        std::vector<Shown> dialogs;
        // Kept apart from the dialogs because a dialog does not always mean failure: equal
        // versions and a minor version without its register are reported, yet the pass returns
        // true.
        bool result;
    };
    // Checks made once the whole file is read report section MAIN and the last line: 4 for the
    // four-line file without a series, 2 for the one without versions. Errors inside the beta,
    // region and minor sections carry MAIN too, but with their own line. Length cases use 41
    // characters, the first length past the limit of 40. A dotted version is read by its digits,
    // so V1.0.00 equals the base version 1000. Comments and blank lines are accepted, and so is
    // text in the sections that are skipped.
    const std::vector<Case> cases = {
        {"an error on the last line",
         QByteArray(kHeader) + "[MONITORS]\r\nU9-01=New;",
         {{"MONITORS", 8, "Data field missing"}},
         false},
        {"a base version without digits",
         "[BASE SOFTWARE VERSION]\r\nabc\r\n" + QByteArray(kHeader),
         {{"BASE SOFTWARE VERSION", 2, "Version Error"}},
         false},
        {"a version line with more after its number",
         "[BASE DRIVE SERIES]\r\nA\r\n[BASE SOFTWARE VERSION]\r\n1000\r\n[NEW SOFTWARE VERSION]\r\n1034'--\r\n",
         {{"NEW SOFTWARE VERSION", 6, "Version Error"}},
         false},
        {"a version line of two numbers",
         "[BASE DRIVE SERIES]\r\nA\r\n[BASE SOFTWARE VERSION]\r\n10 00\r\n" + QByteArray(kHeader),
         {{"BASE SOFTWARE VERSION", 4, "Version Error"}},
         false},
        {"a beta version with more after its number",
         QByteArray(kHeader) + "[BETA BP]\r\n12;x\r\n",
         {{"MAIN", 8, "beta Version Error"}},
         false},
        {"a version name longer than Drive Selection shows",
         QByteArray(kHeader) + "[SFWINFO]\r\n" + QByteArray(200000, 'W') + "\r\n",
         {{"SFWINFO", 8, "Software version name too long (more than 40 characters)"}},
         false},
        {"a control mode text longer than Drive Selection shows",
         QByteArray(kHeader) + "[CONTROL MODES]\r\nCTM=1;TXT:" + QByteArray(41, 'C') + ";\r\n",
         {{"CONTROL MODES", 8, "Control Mode text too long (more than 40 characters)"}},
         false},
        {"an initialization mode text longer than Drive Selection shows",
         QByteArray(kHeader) + "[REGIONS]\r\nINI=2;TXT:" + QByteArray(41, 'R') + ";\r\n",
         {{"MAIN", 8, "Initialization Mode text too long (more than 40 characters)"}},
         false},
        {"a minor register in decimal",
         QByteArray(kHeader) + "[NEW MINOR SOFTWARE REGISTER]\r\n291\r\n",
         {{"MAIN", 8, "Data field requires hexadecimal value"}},
         false},
        {"a minor version out of range",
         QByteArray(kHeader) + "[NEW MINOR SOFTWARE VERSION]\r\n40000\r\n",
         {{"MAIN", 8, "Software minor version out of range"}},
         false},
        {"a minor register out of range",
         QByteArray(kHeader) + "[NEW MINOR SOFTWARE REGISTER]\r\n0x10000\r\n",
         {{"MAIN", 8, "Software minor register out of range"}},
         false},
        {"no base series",
         "[BASE SOFTWARE VERSION]\r\n1000\r\n[NEW SOFTWARE VERSION]\r\n1001\r\n",
         {{"MAIN", 4, "Drive series missing"}},
         false},
        {"equal versions",
         "[BASE DRIVE SERIES]\r\nA\r\n[BASE SOFTWARE VERSION]\r\n1000\r\n"
         "[NEW SOFTWARE VERSION]\r\nV1.0.00\r\n",
         {{"MAIN", 6, "New software has to be different from the base software version"}},
         true},
        {"a minor version without its register",
         QByteArray(kHeader) + "[NEW MINOR SOFTWARE VERSION]\r\n3\r\n",
         {{"MAIN", 8, "New software minor version register missing"}},
         true},
        {"no versions",
         "[BASE DRIVE SERIES]\r\nA\r\n",
         {{"MAIN", 2, "Base software version missing"},
          {"MAIN", 2, "New software version missing"},
          {"MAIN", 2, "New software has to be different from the base software version"}},
         false},
        {"a ninth control mode",
         QByteArray(kHeader) + eightModes,
         {{"CONTROL MODES", 16, "Maximum number of Control Mode entries reached"}},
         false},
        {"a control mode position 9",
         QByteArray(kHeader) + "[CONTROL MODES]\r\nCTM=1;TXT:x;CTP:9;\r\n",
         {{"CONTROL MODES", 8, "Control Mode data postion value out of range (1 - 8)"}},
         false},
        {"two control modes without position",
         QByteArray(kHeader) + "[CONTROL MODES]\r\nCTM=1;TXT:x;\r\nCTM=2;TXT:y;\r\n",
         {{"CONTROL MODES", 9, "Control Mode field position duplicate found"}},
         false},
        {"a control mode value twice",
         QByteArray(kHeader) + "[CONTROL MODES]\r\nCTM=1;TXT:x;\r\nCTM=1;TXT:y;\r\n",
         {{"CONTROL MODES", 9, "Control Mode data value duplicate found"},
          {"CONTROL MODES", 9, "Control Mode field position duplicate found"}},
         false},
        {"a default selection below 0",
         QByteArray(kHeader) + "[CONTROL MODES]\r\nCTM=1;TXT:x;DPS:-2;\r\n",
         {{"CONTROL MODES", 8, "Control Mode default selection value missing"}},
         false},
        {"a region without text",
         QByteArray(kHeader) + "[REGIONS]\r\nINI=2;DIM:0;\r\n",
         {{"MAIN", 8, "Initialization Mode text is missing"}},
         false},
        {"a list id below 10000",
         QByteArray(kHeader) + "[SELECTIONS]\r\nSID=500;TXT:x;VAL:1;\r\n",
         {{"SELECTIONS", 8, "Selection ID value error"}},
         false},
        {"a list entry without value",
         QByteArray(kHeader) + "[SELECTIONS]\r\nSID=10500;TXT:x;\r\n",
         {{"SELECTIONS", 8, "Selection value missing"}},
         false},
        {"a fault without code",
         QByteArray(kHeader) + "[FAULTS]\r\nFID=Overcurrent;TXT:oC;\r\n",
         {{"FAULTS", 8, "Fault ID value error "}},
         false},
        {"a 101st main group",
         QByteArray(kHeader) + groups,
         {{"MAIN GROUPS", 108, "Maximum number of Main Groups reached"}},
         false},
        {"a unit without tags",
         QByteArray(kHeader) + "[UNITS]\r\nUID=10001;\r\n",
         {{"UNITS", 8, "Data field missing"}},
         false},
        {"a header in other letters is a content line",
         QByteArray(kHeader) + "[OPERATOR]\r\n[operator]\r\n",
         {{"OPERATOR", 8, "Data field missing"}},
         false},
        {"comments, skipped sections and versions in words",
         "// a definition file\r\n[BASE DRIVE SERIES] // the series\r\nA\r\n[BASE SOFTWARE VERSION]\r\nVersion 1000\r\n"
         "[NEW SOFTWARE VERSION]\r\nV1.0.01 // in words\r\n[CUSTOM START]\r\nnot read\r\n[CUSTOM END]\r\nnot read\r\n"
         "[PROJECT INFO]\r\nnot read\r\n[PARAMETERS]\r\n\r\n   \r\nP9-01=x; // new\r\n",
         {},
         true},
        {"a file cut short",
         QByteArray(kHeader) + "[PARAMETERS]\r\nP9-01=Ti",
         {{"PARAMETERS", 8, "Data field missing"}},
         false},
    };
    for (const Case& c : cases) {
        // All cases fail at the same source lines, so the case name is added to the message to
        // tell them apart.
        SCOPED_TRACE(c.what);
        const QString file = write(c.text);
        // Made anew in each round, so dialogs of an earlier case are not counted for this one.
        modal::ScriptedAnswers answers;
        EXPECT_EQ(Load_Definition_File(file, Project_Network, 0, 0), c.result);
        EXPECT_EQ(shown(answers), c.dialogs);
    }
    // What the read files stored.
    write("[BASE DRIVE SERIES]\r\nabc\r\n[BASE SOFTWARE VERSION]\r\n1000\r\n[NEW SOFTWARE VERSION]\r\n1001\r\n"
          "[NEW MINOR SOFTWARE VERSION]\r\n3\r\n[NEW MINOR SOFTWARE REGISTER]\r\n0x4E\r\n[SELECTIONS]\r\n"
          "SID=500;TXT:x;VAL:1;\r\n");
    modal::ScriptedAnswers answers;
    // The pass fails only at the SID=500 entry, after the minor version and register lines were
    // read. Their values are therefore already in Definition_Header although the result is false.
    EXPECT_FALSE(Load_Definition_File(folder + "/custom.KCMTVPFls", Project_Network, 0, 0));
    EXPECT_EQ(Definition_Header.liNewSubSoftwareVersion, 3);
    // The register line is hexadecimal, 0x4E or 78, while the minor version line above it is read
    // as decimal 3.
    EXPECT_EQ(Definition_Header.liNewSubSoftwareRegister, 0x4E);
    EXPECT_EQ(Custom_Selection_Count, 0); // the faulty entry is not kept
}

// A minor version or register line keeps only the characters of an integer
// notation (digits, A to H, a to h, "x") and reads what is left; a version line
// must hold a version number and nothing more. A good line lets the rest of
// the file be read.
TEST_F(DefinitionFile, MinorLinesAreFilteredWhileVersionLinesAreStrict)
{
    // The order matters: the expected line number is worked out from these values, and the
    // sections in the file below stand in the same order.
    enum Field { Minor, Register, Version };
    struct Case {
        Field field;
        const char* line;
        int32_t value; // read, when no error
        const char* error;
    };
    // Worked through: "3;drop" loses ";", "r", "o" and "p", and the "3d" left is read as 0x3D, or
    // 61. "minor 7" leaves "7", a good minor version but not a hexadecimal register. "0X7" fails
    // as a register because the capital X is dropped and "07" remains. "minor" leaves nothing to
    // read. 0x7FFF is accepted as a minor version and 40000 is not; 0x10000 is too large for a
    // register.
    const Case cases[] = {
        {Minor, "v12h", 0x12, nullptr},
        {Minor, "minor 7", 7, nullptr},
        {Minor, "3;drop", 0x3D, nullptr},
        {Minor, "  12  ", 12, nullptr},
        {Minor, "0x7FFF", 32767, nullptr},
        {Minor, "v40000", 0, "Software minor version out of range"},
        {Minor, "minor", 0, "Version Error"},
        {Register, "r 0x7", 7, nullptr},
        {Register, "R: 4Eh", 0x4E, nullptr},
        {Register, "minor 7", 0, "Data field requires hexadecimal value"},
        {Register, "0X7", 0, "Data field requires hexadecimal value"},
        {Register, "r 0x10000", 0, "Software minor register out of range"},
        {Version, "V1.0.3", 103, nullptr},
        {Version, "Version 1021", 1021, nullptr},
        {Version, "1034'--", 0, "Version Error"},
        {Version, "v12h", 0, "Version Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Puts the case's text into its own field and a valid value into the other two, so an
        // error can come only from the line under test.
        const auto line = [&](Field f, const char* otherwise) {
            return QByteArray(c.field == f ? c.line : otherwise) + "\r\n";
        };
        // Lines 6, 8 and 10 hold the minor version, the register and the version.
        const QString file =
            write("[BASE DRIVE SERIES]\r\nA\r\n[BASE SOFTWARE VERSION]\r\n1000\r\n"
                  "[NEW MINOR SOFTWARE VERSION]\r\n" +
                  line(Minor, "1") + "[NEW MINOR SOFTWARE REGISTER]\r\n" + line(Register, "0x1") +
                  "[NEW SOFTWARE VERSION]\r\n" + line(Version, "1001") + "[PRM SEQUENCE]\r\nP1-01,P1-02\r\n");
        modal::ScriptedAnswers answers;
        const bool loaded = Load_Definition_File(file, Project_Network, 0, 0);
        const Drive_Info_Record& h = Definition_Header;
        if (c.error) {
            const Shown expected{c.field == Version ? "NEW SOFTWARE VERSION" : "MAIN", 6 + 2 * c.field, c.error};
            EXPECT_EQ(shown(answers), std::vector<Shown>{expected});
            EXPECT_FALSE(loaded);
            // The queue section is the last in the file, so it stays unread. The good case before
            // "v40000" had filled this field, so an empty value also shows that a load clears what
            // the previous one left.
            EXPECT_EQ(h.strDependencyPrmQueue, ""); // the pass ended at the line
            continue;
        }
        // Compared with an empty list, not just tested for emptiness, so a failure prints the
        // dialogs that came up.
        EXPECT_EQ(shown(answers), std::vector<Shown>{});
        EXPECT_TRUE(loaded);
        EXPECT_EQ(c.field == Minor ? h.liNewSubSoftwareVersion
                                   : (c.field == Register ? h.liNewSubSoftwareRegister : h.liNewSoftwareVersion),
                  c.value);
        EXPECT_EQ(h.strDependencyPrmQueue, "P1-01,P1-02");
    }
}

TEST_F(DefinitionFile, BinaryOrMissingFilesGiveTheirDialogsNeverACrash)
{
    // Bytes from a fixed formula instead of random ones, so a failure can be repeated. For i = 7
    // it gives 259 + 1 = 260, cut to 4 by the mask.
    QByteArray blob;
    for (int i = 0; i < 4096; ++i)
        blob += char((i * 37 + i / 7) & 0xFF);
    // The first text has no header at all. The others pass the header checks and bring the binary
    // bytes into the line readers of three different sections.
    for (const QByteArray& text :
         {blob, QByteArray(kHeader) + "[PARAMETERS]\r\n" + blob, QByteArray(kHeader) + "[SELECTIONS]\r\n" + blob,
          QByteArray(kHeader) + "[MONITORS]\r\n" + blob}) {
        const QString file = write(text);
        // Pass 2 runs although pass 0 has just failed, so it has to refuse the file by itself.
        // Only the presence of a dialog is checked, since which error comes first depends on where
        // the bytes happen to break a line.
        for (uint16_t pass : {0, 2}) {
            modal::ScriptedAnswers answers;
            EXPECT_FALSE(Load_Definition_File(file, Project_Network, pass, 0));
            EXPECT_FALSE(answers.asked().empty());
        }
    }
    modal::ScriptedAnswers answers;
    EXPECT_FALSE(Load_Definition_File(folder + "/missing.KCMTVPFls", Project_Network, 0, 0));
    ASSERT_EQ(answers.asked().size(), 1u);
    // A file that cannot be opened has no section or line to name, so its dialog carries just this
    // text.
    EXPECT_EQ(answers.asked()[0].text, "FILE ERROR!");
}

TEST_F(DefinitionFile, AbortEndsTheProgramOnceItRunsItsLoop)
{
    const QString file = write(QByteArray(kHeader) + "[UNITS]\r\nUID=x;\r\n");
    modal::ScriptedAnswers answers;
    // The answer has to be queued before the load, because the dialog takes it while the pass is
    // running.
    answers.push(kDefinitionErrorAbort);
    EXPECT_FALSE(Load_Definition_File(file, Project_Network, 0, 0));
    // Abort does not end the program inside the load, which still returns false. It leaves a
    // running timer under the application object, and that can fire only once an event loop runs.
    QTimer* end = QCoreApplication::instance()->findChild<QTimer*>("DefinitionFileAbort");
    // An assertion that stops the test, because the pointer is used in the next lines.
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->isActive());
    // Left alive, the timer could fire in the event loop of a later test and end the whole test
    // program. Deleting it also takes it off the application object.
    delete end;
}

TEST_F(DefinitionFile, PassOneChangesTheDrivesParametersSelectionsAndScripts)
{
    // The order of the sections matters here: the unit and the list stand before the parameters
    // that use them, and a further entry for list 20001 comes after them.
    const QString file = write(
        QByteArray(kHeader) +
        "[UNITS]\r\nUID=10001;TXT:runs;DIG:0;RES:1;\r\n"
        "[SELECTIONS]\r\nSID=20001;VAL:4;TXT:Four;\r\nSID=20001;VAL:2;TXT:Two;\r\n"
        "PRM=P1-01;VAL:1;ACT:ADD;TXT:One;\r\nPRM=P1-01;VAL:3;ACT:REMOVE;\r\nPRM=p1-01;VAL:0;ACT:CHANGE;TXT:Nought;\r\n"
        "[PARAMETERS]\r\nP9-01=New list;ADD:0x10;SID:20001;PRV:5;DEF:2;\r\nP1-02=<SAME NAME>;DEF:20;\r\n"
        "P9-02=Counted;ADD:0x11;UID:10001;\r\nP3=Hidden;MNU:OFF;\r\n"
        "[SELECTIONS]\r\nSID=20001;VAL:-3;TXT:Too late;\r\n"
        "[SCRIPTS]\r\nSCP=P1-02;TRG:P1-01;ACT:END;TRG:P1-03;ACT:START;TRG:P1-04;\r\nCAL_P1-02\r\nSET P1-02.VAL=1\r\n"
        "ENDCAL\r\n");
    makeDrive("A", file);
    PRM_Rec& p101 = addParameter("P1-01", 7, "CAL_P1-01\r\nENDCAL");
    for (const auto& [value, text] : {std::pair{0, "Zero"}, {2, "Two"}, {3, "Three"}}) {
        // The new entry is filled in at the next free place, and the total is raised last so that
        // it then covers it.
        const int32_t k = p101.Selections.Total_Selections.Value() + 1;
        p101.Selections.SelectionData[k].SetValue(value);
        p101.Selections.SelectionStrArray[k].SetValue(text);
        // A mask the file does not use, so entries left alone can be told from those the file
        // changed.
        p101.Selections.ControlDisplay[k].SetValue("5555");
        p101.Selections.Total_Selections.SetValue(k);
    }
    PRM_Rec& p102 = addParameter("P1-02");
    p102.NAME = "Kept name";
    PRM_Rec& p103 = addParameter("P1-03", 0, "CAL_P1-03\r\nX\r\nENDCAL");
    PRM_Rec& p104 = addParameter("P1-04");
    // The file's P3 line gives only the group and a capital letter, and still has to reach this
    // lower-case number.
    PRM_Rec& p301 = addParameter("p3-01");

    modal::ScriptedAnswers answers;
    // Pass 0 reads and checks the file before pass 1 changes the drive. Both use assertions that
    // stop the test, as nothing below makes sense after a failed pass.
    ASSERT_TRUE(Load_Definition_File(file, Project_Network, 0, 1));
    ASSERT_TRUE(Load_Definition_File(file, Project_Network, 1, 1));
    EXPECT_TRUE(answers.asked().empty());

    // A change always writes the line's mask, the default one when it gives none.
    EXPECT_EQ(selections(p101), "0=Nought:3333333 1=One:3333333 2=Two:5555 3=Three:000000000");
    const Drive_Prm_Array& d = DriveRecord(1);
    // Five parameters were there and two are new. The P1-02 and P3 lines change what exists and
    // add nothing.
    ASSERT_EQ(d.Number_of_Parameters, 7);
    const PRM_Rec& added = *d.Parameters[6];
    EXPECT_EQ(added.Parameter_Number, "P9-01");
    // Parameters added from a file are numbered upwards from 1000001 in file order, so the next
    // one gets 1000002.
    EXPECT_EQ(added.ID, 1000001);
    EXPECT_EQ(added.Menu, u'P');
    EXPECT_EQ(added.Menu_Sub, u'9');
    EXPECT_EQ(added.PRMNUM, 1);
    EXPECT_EQ(added.ADDRESS, 0x10);
    // Previous and actual value both end at DEF:2; the PRV:5 of the same line does not show up
    // here.
    EXPECT_EQ(added.Previous_Value.Value(), 2);
    EXPECT_EQ(added.Actual_Value.Value(), 2);
    EXPECT_TRUE(added.Visible_Prm);
    EXPECT_EQ(selections(added), "4=Four:3333333 2=Two:3333333"); // file order; later entries not seen
    // The line gives no limits. Max ends at 4, the largest value of the list, while Min is 0
    // although the smallest value is 2.
    EXPECT_EQ(added.Min.Value(), 0);
    EXPECT_EQ(added.Max.Value(), 4);
    const PRM_Rec& counted = *d.Parameters[7];
    EXPECT_EQ(counted.ID, 1000002);
    EXPECT_EQ(counted.Unit_Name.Value(), "runs"); // the file's unit, added in pass 1
    EXPECT_EQ(p102.NAME, "Kept name");
    EXPECT_EQ(p102.default_value.Value(), 20);
    // The new default is also written to the actual value, so the two stay equal.
    EXPECT_EQ(p102.Actual_Value.Value(), 20);
    EXPECT_FALSE(p301.Visible_Prm);
    EXPECT_EQ(p301.Control_Display, "000000000");

    EXPECT_TRUE(p102.Script_Available);
    // The script is kept up to ENDCAL, with the assignment respaced from "VAL=1" to "VAL = 1".
    EXPECT_EQ(p102.Script, "CAL_P1-02\r\nSET P1-02.VAL = 1\r\nENDCAL\r\n");
    // Each ACT belongs to the trigger before it. END puts the call in front of ENDCAL and START
    // puts it right after the CAL_ line. The same text goes in both times, a line end, the call
    // and a line end, which explains the blank line before the call here and after it in P1-03.
    EXPECT_EQ(p101.Script, "CAL_P1-01\r\n\r\nCALL P1-02\r\nENDCAL");
    EXPECT_EQ(p103.Script, "CAL_P1-03\r\nCALL P1-02\r\n\r\nX\r\nENDCAL");
    EXPECT_TRUE(p104.Script.isEmpty()); // a trigger without a script of its own gets no call
}

TEST_F(DefinitionFile, ANewParameterWithoutAddressIsReportedInPassOneAndAddedAllTheSame)
{
    const QString file = write(QByteArray(kHeader) + "[PARAMETERS]\r\nP9-02=No address;\r\n");
    makeDrive("A", file);
    modal::ScriptedAnswers answers;
    ASSERT_TRUE(Load_Definition_File(file, Project_Network, 0, 1));
    EXPECT_TRUE(answers.asked().empty());
    // Pass 0 lets the missing address through and only pass 1 reports it. A false result from pass
    // 1 therefore does not mean that the drive was left unchanged.
    EXPECT_FALSE(Load_Definition_File(file, Project_Network, 1, 1));
    EXPECT_EQ(shown(answers), (std::vector<Shown>{{"PARAMETERS", 8, "Address missing"}}));
    ASSERT_EQ(DriveRecord(1).Number_of_Parameters, 1);
    EXPECT_EQ(DriveRecord(1).Parameters[1]->Parameter_Number, "P9-02");
}

TEST_F(DefinitionFile, PassTwoMonitorsChangeAndJoinTheDrive)
{
    const QString file =
        write(QByteArray(kHeader) + "[MONITORS]\r\nU2-03=Renamed;MAX:50;\r\nU1-05=Between;ADD:0x20;MAX:100;UID:10;\r\n"
                                    "U2-07=Visible;ADD:0x21;MAX:0;\r\nX1-01=Not a monitor number;ADD:0x22;\r\n"
                                    "U2-08=Masked;ADD:0x23;DTY:BIT;MAX:0;CTD:0000000;\r\n");
    makeDrive("A", file);
    addMonitor("U1-01");
    addMonitor("U1-10");
    // The same number twice, to show that a rename changes the first occurrence and hides the
    // second.
    addMonitor("U2-03");
    addMonitor("U2-03");
    auto* unit = new UnitData;
    unit->UnitID = 10;
    unit->UnitName = "kW";
    unit->UnitDigit = 2;
    unit->UnitCoef = 0.01;
    // The count is raised before it is used as the index, so the first unit of an empty table goes
    // to place 1. The table then holds the pointer.
    Units_Series[++Units_Series_Count] = unit;

    modal::ScriptedAnswers answers;
    ASSERT_TRUE(Load_Definition_File(file, Project_Network, 0, 1));
    ASSERT_TRUE(Load_Definition_File(file, Project_Network, 2, 1));
    EXPECT_EQ(DriveRecord(1).Number_of_Monitors, 4); // collected, not applied yet
    // Pass 2 only gathers the monitor lines; this call puts them into the drive's table.
    Apply_Custom_Definitions(1);
    EXPECT_TRUE(answers.asked().empty());

    const Drive_Prm_Array& d = DriveRecord(1);
    QStringList order;
    for (int32_t m = 1; m <= d.Number_of_Monitors; ++m)
        order << d.Monitors[m]->Monitor_Number;
    // Four monitors were there and four are new. New ones are placed by number, not at the end,
    // and the number that is no monitor number is still added, behind the others.
    EXPECT_EQ(order, (QStringList{"U1-01", "U1-05", "U1-10", "U2-03", "U2-03", "U2-07", "U2-08", "X1-01"}));
    const MON_Rec& renamed = *d.Monitors[4];
    EXPECT_EQ(renamed.NAME, "Renamed");
    EXPECT_EQ(renamed.Max, 50);
    EXPECT_EQ(d.Monitors[5]->Control_Display, "0000000"); // the second occurrence is hidden
    const MON_Rec& between = *d.Monitors[2];
    EXPECT_TRUE(between.Visible_Mon);
    // Name and digits come from unit 10, which the line names by its UID.
    EXPECT_EQ(between.Unit_Name, "kW");
    EXPECT_EQ(between.Display_Digits.Value(), 2);
    EXPECT_EQ(between.PRMNUM, 5);
    EXPECT_TRUE(d.Monitors[6]->Visible_Mon);
    // MAX:0 is not taken as a limit. It becomes 1000 for an ordinary monitor and 1 for one of type
    // BIT, as the next monitor shows.
    EXPECT_EQ(d.Monitors[6]->Max, 1000);
    EXPECT_FALSE(d.Monitors[7]->Visible_Mon);
    EXPECT_EQ(d.Monitors[7]->Max, 1);
    // A number outside the monitor pattern joins the drive hidden and with "-" as its menu.
    EXPECT_FALSE(d.Monitors[8]->Visible_Mon);
    EXPECT_EQ(d.Monitors[8]->Menu, u'-');
}

// A file changes only drives of its own version and series.
TEST_F(DefinitionFile, AFileNeverChangesADriveOfAnotherSeries)
{
    const QString file = write(QByteArray(kHeader) + "[PARAMETERS]\r\nP1-02=<SAME NAME>;DEF:20;\r\n"
                                                     "[MONITORS]\r\nU9-01=New;ADD:0x10;\r\n");
    makeDrive("B", file);
    PRM_Rec& p = addParameter("P1-02");
    modal::ScriptedAnswers answers;
    EXPECT_FALSE(Load_Definition_File(file, Project_Network, 0, 1));
    EXPECT_EQ(shown(answers), (std::vector<Shown>{{"MAIN", 10, "Base drive series does not match the drive (B)"}}));
    // The later passes are called in spite of the failed check, and each has to refuse by itself.
    // Applying afterwards must find nothing to add.
    EXPECT_FALSE(Load_Definition_File(file, Project_Network, 1, 1));
    EXPECT_FALSE(Load_Definition_File(file, Project_Network, 2, 1));
    Apply_Custom_Definitions(1);
    // The value the parameter had before the passes; the file would have made it 20.
    EXPECT_EQ(p.default_value.Value(), 10);
    EXPECT_EQ(DriveRecord(1).Number_of_Monitors, 0);

    // Tables read for the right series serve only the version of that file.
    Product_Series[1]->SeriesName = "A";
    ASSERT_TRUE(Load_Definition_File(file, Project_Network, 0, 1));
    ASSERT_TRUE(Load_Definition_File(file, Project_Network, 2, 1));
    // The monitor was gathered for series A, which now fits, but the version names another file by
    // the time it is applied, so it is not added.
    Product_Series[1]->Flash_Series[1]->strExternalFileName = folder + "/other.KCMTVPFls";
    Apply_Custom_Definitions(1);
    EXPECT_EQ(DriveRecord(1).Number_of_Monitors, 0);
}

} // namespace
